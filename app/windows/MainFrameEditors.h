#pragma once
// The editor programs the main window starts: Edit Strategy hands the selected
// strategy to an editor and a 250 ms poll takes its saves back while the editor
// runs; Open Editor starts an editor without a strategy. Before the project or
// the window closes the editors are asked to save and close, each within a
// bounded wait.

#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ChildProcess.h"

class CVarkelDoc;
class EditorProcesses;
class QTimer;

class FrameEditors : public QObject {
  Q_OBJECT

 public:
  // `project` gives the open project (null when none); `selectedReplaced` is
  // called when a read-back replaced the selected strategy.
  FrameEditors(QObject* parent, std::function<CVarkelDoc*()> project, std::function<void()> selectedReplaced);
  // Ends the editors still running.
  ~FrameEditors() override;

  // The editor program (by default the one beside this program) and how long an
  // editor's answer to the close request is awaited.
  void SetProgram(std::filesystem::path program) { program_ = std::move(program); }
  void SetAnswerWait(int ms);

  // Edit Strategy: the selected strategy of the open project goes to an editor.
  void EditStrategy();
  // Open Editor: an editor with an empty strategy, not supervised beyond the close.
  void OpenEditor();
  // The project was opened, replaced or closed: the editors of the one before
  // are ended (their edits were taken back when it was closed).
  void ProjectChanged();

  // Before the project closes: its editors save, give their edits back and end.
  // False when one did not answer (it was named to the user): keep the project.
  bool CloseEditorProcesses();
  // Before the window closes: the project's editors, then those of Open Editor.
  bool CloseAllEditors();

  // The records of the editors on strategies; null before the first Edit Strategy.
  const EditorProcesses* Strategies() const { return editors_.get(); }
  // The editors of Open Editor that were running at the last look.
  const std::vector<platform::ChildProcess>& OpenEditors() const { return openEditors_; }
  QTimer* PollTimer() const { return poll_; }

 private:
  void Poll();

  std::function<CVarkelDoc*()> project_;
  std::function<void()> selectedReplaced_;
  std::filesystem::path program_;
  int answerWaitMs_;
  CVarkelDoc* document_ = nullptr;  // the project editors_ works on
  std::unique_ptr<EditorProcesses> editors_;
  std::vector<platform::ChildProcess> openEditors_;
  QTimer* poll_;
};
