#pragma once
// The main window's run commands: Build, Evaluate, Evaluate All and the
// significance test, with Pause/Resume and Cancel. Each start checks the
// project first, then hands the run to the engine's run controller (the same
// one the headless program uses) and keeps the window's run flags; the run's
// end comes back as RunFinished, on the window's thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/RunController.h"

class CVarkelDoc;
class GenomeOperations;
struct FrameRunState;

struct RunHooks {
  std::function<void(const std::wstring&)> addMessage;  // a line for the Messages pane, now
  std::function<void()> clearMessages;
  RunClock clock;  // empty: the system clock
};

class RunCommands {
 public:
  // `sink` receives the run's notices on the run's thread.
  RunCommands(FrameRunState& runs, GenomeOperations& ops, RunNoticeSink* sink, RunHooks hooks);
  ~RunCommands();

  // The project the commands work on; null when none is open. No run may be active.
  void SetProject(CVarkelDoc* project);

  // Each returns true when the run started.
  bool Build(std::int32_t autoSave);
  bool Evaluate(bool all);
  bool Significance();
  // Deep networks: DNN Build (601) trains a population of networks on the build
  // markets; Retrain, Fine Tune and Evaluate (605, 606, 608) run the selected
  // network with run mode 0, 1 or 2. A refused check leaves the project's
  // settings as they were.
  bool NetworkBuild(std::int32_t autoSave);
  bool NetworkRun(std::int32_t runMode);
  void PauseResume();
  // Cancel of the build or of whatever runs (503, 603); `evaluationOnly` (504)
  // cancels only an evaluation or significance test.
  void Cancel(bool evaluationOnly);
  // The run's thread has ended: the flags go back to idle.
  void RunFinished();

  // The status bar's run text of the supervision tick.
  std::wstring StatusText();
  // A Top Results member was evaluated since the panes last showed Top Results.
  bool TopResultsEvaluated() const { return topResultsEvaluated_; }
  void ClearTopResultsEvaluated() { topResultsEvaluated_ = false; }
  RunController* Controller() { return controller_.get(); }

 private:
  void Message(const std::wstring& text);
  void BeginRun();
  // A run's switches of the network options live only in its working copy: the
  // project gets its own options back once the run has copied them.
  void SwitchToNetworks();
  void RestoreNetworkOptions();

  FrameRunState& runs_;
  GenomeOperations& ops_;
  RunNoticeSink* sink_;
  RunHooks hooks_;
  CVarkelDoc* project_ = nullptr;
  std::unique_ptr<RunController> controller_;
  bool topResultsEvaluated_ = false;
  std::int32_t savedNNIndicator_ = 0, savedIncludeDNN_ = 0;
};

// "Total elapsed time: 01:02:03", or the paused text.
std::wstring ElapsedStatusText(bool paused, const platform::DateTimeSpan& runningTime);
