/*
 * Runs external strategy editors along two separate paths. EditStrategy gives the work to an
 * EditorProcesses bound to one project, remembered in document_, and starts a timer whose Poll
 * takes edits back until that object reports itself empty. OpenEditor starts plain child processes
 * kept in openEditors_, which the timer doesn't look at. ProjectChanged drops the first group and
 * leaves the second running. When closing, the project's editors go first, and the standalone ones
 * are asked only if that succeeded.
 */
#include "app/windows/MainFrameEditors.h"

#include <QTimer>
#include <algorithm>
#include <string>

#include "app/shell/ProjectCommands.h"
#include "app/windows/MainFrame.h"
#include "files/CVarkelDoc.h"
#include "files/EditorChannel.h"
#include "files/EditorProcesses.h"
#include "platform/UserPrompts.h"

namespace {

constexpr int kPollMs = 250;

}  // namespace

// Both callbacks may be empty, since each use tests them first. The timer is created stopped;
// EditStrategy starts it.
FrameEditors::FrameEditors(QObject* parent, std::function<CVarkelDoc*()> project,
                           std::function<void()> selectedReplaced)
    : QObject(parent),
      project_(std::move(project)),
      selectedReplaced_(std::move(selectedReplaced)),
      program_(DefaultEditorProgram()),
      answerWaitMs_(kEditorAnswerWaitMs),
      poll_(new QTimer(this)) {
  setObjectName(QStringLiteral("frameEditors"));
  poll_->setObjectName(QStringLiteral("timer586"));
  connect(poll_, &QTimer::timeout, this, &FrameEditors::Poll);
}

FrameEditors::~FrameEditors() {
  // This ends the standalone editors without a save request, so CloseAllEditors has to run earlier
  // if their work is to be kept.
  for (platform::ChildProcess& editor : openEditors_) editor.Terminate();
}

void FrameEditors::SetAnswerWait(int ms) {
  answerWaitMs_ = ms;
  // An EditorProcesses that exists already is told here; a later one gets the stored value when
  // EditStrategy creates it.
  if (editors_ != nullptr) editors_->SetAnswerWait(ms);
}

void FrameEditors::EditStrategy() {
  CVarkelDoc* project = project_ ? project_() : nullptr;
  if (project == nullptr) return;
  // Dropping the old project's EditorProcesses leaves editors_ null, so the block below builds one
  // bound to the current project.
  if (project != document_) ProjectChanged();
  if (editors_ == nullptr) {
    editors_ = std::make_unique<EditorProcesses>(*project, program_);
    editors_->SetAnswerWait(answerWaitMs_);
    document_ = project;
  }
  // A running timer is left alone, because start() would begin its interval again and delay the
  // next poll.
  if (editors_->EditStrategyInEditor() != 0 && !poll_->isActive()) poll_->start(kPollMs);
}

void FrameEditors::OpenEditor() {
  // Editors the user closed meanwhile need no close request later.
  std::erase_if(openEditors_, [](platform::ChildProcess& editor) { return !editor.Running(); });
  platform::ChildProcess editor;
  std::string error;
  if (program_.empty() || !editor.Start(program_, {}, error)) {
    platform::ShowMessageBox(kEditorCaption, L"Unable to run editor.", platform::kMbOk, platform::kMbIconExclamation);
    return;
  }
  openEditors_.push_back(std::move(editor));
}

void FrameEditors::ProjectChanged() {
  editors_.reset();
  document_ = nullptr;
  poll_->stop();
}

void FrameEditors::Poll() {
  CVarkelDoc* project = project_ ? project_() : nullptr;
  // document_ is only compared, not followed, as its project may be gone by now.
  if (editors_ == nullptr || project != document_) {
    poll_->stop();
    return;
  }
  if (editors_->PollEditedStrategies() && selectedReplaced_) selectedReplaced_();
  // The next Edit Strategy starts the poll again.
  if (editors_->Empty()) poll_->stop();
}

bool FrameEditors::CloseEditorProcesses() {
  CVarkelDoc* project = project_ ? project_() : nullptr;
  if (editors_ == nullptr || project != document_) return true;
  if (editors_->Empty()) return true;
  // The result is kept until the callback has run: some editors may have given edits back even if
  // another did not answer.
  const bool closed = editors_->CloseEditorProcesses() != 0;
  // A read-back may have replaced the selected strategy.
  if (selectedReplaced_) selectedReplaced_();
  return closed;
}

// Example: three running editors answer with a close, with silence and with not listening. The
// first is terminated and dropped, the second stays and is counted, the third stays uncounted.
// notClosed is 1, so the user is told and the result is false; without the silent one it would be
// true.
bool FrameEditors::CloseAllEditors() {
  if (!CloseEditorProcesses()) return false;
  std::size_t notClosed = 0;
  for (auto it = openEditors_.begin(); it != openEditors_.end();) {
    if (!it->Running()) {
      it = openEditors_.erase(it);
      continue;
    }
    // The answer is not used: the editor saved its own file, or the user chose not to.
    const int answer = RequestEditorClose(it->Id(), answerWaitMs_);
    if (answer == kEditorNoAnswer) {
      ++notClosed;
      ++it;
      continue;
    }
    // An editor that does not listen is left to end with the program.
    if (answer != kEditorNotListening) it->Terminate();
    it = answer != kEditorNotListening ? openEditors_.erase(it) : it + 1;
  }
  if (notClosed == 0) return true;
  const std::wstring text =
      notClosed == 1 ? std::wstring(L"An editor started without a strategy did not answer the request to save and "
                                    L"close and is still open. Save or close it in the editor, then try again.")
                     : std::to_wstring(notClosed) +
                           L" editors started without a strategy did not answer the request to save and close and "
                           L"are still open. Save or close them in the editor, then try again.";
  platform::ShowMessageBox(kEditorCaption, text, platform::kMbOk, platform::kMbIconExclamation);
  return false;
}

bool MainFrame::CloseEditorProcesses() { return editors_->CloseEditorProcesses(); }
