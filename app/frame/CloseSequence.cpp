/*
 * Walks the caller's steps in a fixed order and gives up at the first refusal; an unset step is
 * skipped and an unset question counts as consent.
 */
#include "app/frame/CloseSequence.h"

#include "platform/UserPrompts.h"

namespace {

void RunIfSet(const std::function<void()>& step) {
  if (step) step();
}

}  // namespace

bool RunCloseSequence(const CloseSteps& steps) {
  if (steps.anyRun && steps.anyRun()) {
    const int answer = platform::ShowMessageBox(kExitCaption, kExitDuringRunText, platform::kMbYesNo,
                                                platform::kMbUserIcon);
    if (answer != platform::kIdYes) return false;
    // With no build running, the run is an evaluation or a significance test, and cancelEvaluation
    // serves for both.
    if (steps.buildRunning && steps.buildRunning())
      RunIfSet(steps.cancelBuild);
    else
      RunIfSet(steps.cancelEvaluation);
    RunIfSet(steps.waitForRunThreads);
  }
  if (steps.closeEditors && !steps.closeEditors()) return false;
  if (steps.canCloseProject && !steps.canCloseProject()) return false;
  RunIfSet(steps.stopTimers);
  RunIfSet(steps.discardMessages);
  RunIfSet(steps.saveSymbolLibrary);
  RunIfSet(steps.writeOptions);
  return true;
}
