#pragma once
// What the main frame does around a run, for every program that starts one
// (the main window and the headless program): it fills the parameter block from
// its working copies, starts the run's thread and opens its gate, supervises
// the worker time-outs while the run lasts, offers Pause and Cancel, passes the
// run's notices on to its sink and takes the run's state back at the end.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "build/GPPopulation.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/MemoryWatch.h"
#include "files/RunParams.h"
#include "platform/Event.h"
#include "platform/Thread.h"

class CVarkelDoc;
class GenomeOperations;
class WorkerTimers;

// The memory load in percent, as the memory watch reads it.
using MemoryProbe = std::function<int()>;

// One supervision tick: an active worker that has run longer than the limit
// (whole seconds, the elapsed time rounded to the nearest second) gives up its
// member.
void SuperviseWorkerTimers(WorkerTimers& timers, std::int64_t nowMs, std::int64_t maxWaitMs);

class RunController : private RunNoticeSink {
 public:
  // `sink` (may be null) receives the notices on the run's thread.
  RunController(CVarkelDoc& document, GenomeOperations& ops, RunNoticeSink* sink);
  ~RunController() override;
  RunController(const RunController&) = delete;
  RunController& operator=(const RunController&) = delete;

  // Build command: the working copies of the project's settings and markets,
  // node descriptors for them, fresh timers, the stop flag cleared, the thread
  // started and its gate opened.
  void StartBuild(std::int32_t autoSave, RunClock clock = {});
  // Evaluate / Evaluate All on Build Results (fromBuild) or Top Results.
  void StartEvaluation(bool fromBuild, std::int32_t memberIndex, bool all, RunClock clock = {});
  // Significance command: the settings and markets of the first Build Results
  // strategy, the working population with the build's normalisation. False,
  // with no thread started and nothing changed, when there is no market or a
  // price file cannot be read (the reader has posted why).
  bool StartSignificance(RunClock clock = {});

  // Pause stops the gate and the running time; resume opens both again.
  void Pause(bool pausing, RunClock clock = {});
  bool Paused() const { return paused_.load(); }
  // The running time without pauses, up to now (the status bar's figure).
  platform::DateTimeSpan RunningTime(RunClock clock = {});
  // Where the memory load comes from (tests give a fixed one).
  void SetMemoryProbe(MemoryProbe probe) { memoryProbe_ = std::move(probe); }
  // Cancel command: the run's cancel event and the global stop flag.
  void Cancel();
  // Waits for the run's thread to end; then the supervisor stops too.
  void Wait();
  bool Running() const { return running_.load(); }

  std::int32_t Stopped() const { return stopped_; }
  // How the last build or evaluation ended; a significance test leaves Completed.
  RunOutcome Outcome() const { return outcome_; }
  const platform::DateTimeSpan& Elapsed() const { return elapsed_; }
  GPPopulation& WorkingPopulation() { return population_; }
  // The run's markets with the bars it read, kept after the run.
  const GPMarkets& WorkingMarkets() const { return markets_; }

 private:
  void ResultsChanged(std::int32_t hint) override;
  void RunFinished() override;
  void PrepareRun(RunClock clock);
  // The run's settings: the project's, less what its code type cannot express.
  void TakeRunSettings();
  // The run's markets from the document's set `from`: the bars the last run
  // left are kept while they are still what the set asks for (and hold the raw
  // bars when `needRawBars`), else the set is copied whole, to be read afresh:
  // true then.
  bool TakeMarkets(const GPMarkets& from, bool needRawBars);
  // What the run derives from its markets: dates left unset, the settings that
  // come from the markets and the session length.
  void DeriveRunInputs();
  void StartSupervisor(GPPopulation& timed, WatchedRun kind);
  void WatchMemory(GPPopulation& timed, WatchedRun kind);

  CVarkelDoc& document_;
  GenomeOperations& ops_;
  RunNoticeSink* sink_;
  GPSettings settings_;
  GPMarkets markets_;
  GPPopulation population_;
  RunParams runParams_;
  EvalParams evalParams_;
  platform::Event startEvent_{true, false};
  platform::Event supervisorStop_{true, false};
  platform::DateTimeSpan elapsed_;
  platform::DateTimeSpan priorElapsed_;
  platform::DateTime startTime_, endTime_;
  std::int32_t generationCounter_ = 0, rebuildCounter_ = 0, stopped_ = 0;
  double bestTestFitness_ = 0.0;
  RunOutcome outcome_ = RunOutcome::Completed;
  // The document's market set a run copied whole; it gets the run's dates and
  // market settings back at the end. Null when the loaded bars were kept.
  GPMarkets* copiedFrom_ = nullptr;
  GPPopulation* activePopulation_ = nullptr;
  std::atomic<bool> running_{false};
  std::atomic<bool> paused_{false};
  MemoryProbe memoryProbe_;
  platform::Thread runThread_;
  platform::Thread supervisor_;
};
