#pragma once
// The Strategy Code pane: the selected strategy's code, read-only, in a fixed
// font, coloured by the rules of its code type. Its context menu copies the
// selection or the whole strategy, and hands Edit Strategy and the code-file
// saves to the main window.

#include <QTextEdit>
#include <functional>

class CVarkelDoc;

class StrategyCodePane : public QTextEdit {
  Q_OBJECT

 public:
  explicit StrategyCodePane(QWidget* parent = nullptr);

  void SetProject(CVarkelDoc* project) { project_ = project; }
  // Refills the pane from the project's selection.
  void ShowStrategyCode();
  // Whether a run keeps the copy commands disabled.
  void SetRunningQuery(std::function<bool()> running) { running_ = std::move(running); }
  // The main window's commands of the menu: whether one may run now, and running it.
  void SetFrameCommands(std::function<bool(int command)> enabled, std::function<void(int command)> run) {
    frameEnabled_ = std::move(enabled);
    frameRun_ = std::move(run);
  }

  void CopySelection();
  void CopyStrategy();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool Running() const { return running_ && running_(); }

  CVarkelDoc* project_ = nullptr;
  std::function<bool()> running_;
  std::function<bool(int)> frameEnabled_;
  std::function<void(int)> frameRun_;
};
