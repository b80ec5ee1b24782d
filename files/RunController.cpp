#include "files/RunController.h"

#include "build/WorkerTimers.h"
#include "core/GPArrayErrors.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/RunSupport.h"
#include "platform/MemoryStatus.h"
#include "platform/Timeout.h"

namespace {
constexpr std::uint32_t kSuperviseEveryMs = 300;
constexpr std::int64_t kWatchMemoryEveryMs = 710;

int SystemMemoryLoad() {
  const platform::MemoryStatus status = platform::QueryMemoryStatus();
  return status.valid ? status.loadPercent : 0;
}
}  // namespace

void SuperviseWorkerTimers(WorkerTimers& timers, std::int64_t nowMs, std::int64_t maxWaitMs) {
  // Half a second more rounds the elapsed time to whole seconds before the limit
  // is compared: 20.6 s counts as 21.
  timers.Supervise(nowMs + 500, maxWaitMs);
}

RunController::RunController(CVarkelDoc& document, GenomeOperations& ops, RunNoticeSink* sink)
    : document_(document), ops_(ops), sink_(sink) {}

RunController::~RunController() {
  if (running_.load()) {
    // A paused run sees the cancel only through its open gate.
    if (paused_.load()) Pause(false);
    Cancel();
  }
  Wait();
}

void RunController::PrepareRun(RunClock clock) {
  Wait();
  TakeRunSettings();
  markets_ = document_.buildMarkets;
  markets_.UpdateIncluded();
  document_.RebuildNodeDescriptors(settings_);
  stopped_ = 0;
  outcome_ = RunOutcome::Completed;
  generationCounter_ = document_.buildResults.generationCount;
  rebuildCounter_ = document_.buildResults.rebuildCount;
  priorElapsed_ = platform::DateTimeSpan(0.0);
  startTime_ = RunNow(clock);
  endTime_ = startTime_;
  elapsed_ = platform::DateTimeSpan(0.0);
  paused_ = false;
  GlobalStopFlag = 0;
  // A new run starts a new memory episode.
  GPArrayErrorCount = 0;
  GPArrayFErrorCount = 0;
  runParams_ = RunParams{};
  runParams_.document = &document_;
  runParams_.settings = &settings_;
  runParams_.markets = &markets_;
  runParams_.population = &population_;
  runParams_.ops = &ops_;
  runParams_.startEvent = &startEvent_;
  runParams_.elapsed = &elapsed_;
  runParams_.priorElapsed = &priorElapsed_;
  runParams_.startTime = &startTime_;
  runParams_.endTime = &endTime_;
  runParams_.generationCounter = &generationCounter_;
  runParams_.rebuildCounter = &rebuildCounter_;
  runParams_.stopped = &stopped_;
  runParams_.bestTestFitness = &bestTestFitness_;
  runParams_.frame = this;
  runParams_.clock = std::move(clock);
  runParams_.outcome = &outcome_;
  running_ = true;
}

void RunController::TakeRunSettings() {
  settings_ = document_.settings;
  settings_.ApplyCodeTypeLimits();
}

void RunController::StartBuild(std::int32_t autoSave, RunClock clock) {
  PrepareRun(std::move(clock));
  // A new build counts its generations and time afresh.
  generationCounter_ = 0;
  rebuildCounter_ = 0;
  runParams_.autoSave = autoSave;
  document_.buildRunning = 1;
  population_.InitTimers();
  population_.pauseGate.Reset();
  population_.cancelEvent.Reset();
  activePopulation_ = &population_;
  StartSupervisor(population_, WatchedRun::Build);
  runThread_ = platform::Thread([this] { BuildThreadProc(&runParams_); });
  population_.pauseGate.Set();
}

void RunController::StartEvaluation(bool fromBuild, std::int32_t memberIndex, bool all, RunClock clock) {
  PrepareRun(clock);
  GPPopulation& target = fromBuild ? document_.buildResults : document_.topResults;
  TakeRunSettings();
  // Networks are trained (run modes 0 and 1) on the build markets.
  const bool training = settings_.DNNMode != 0 && (settings_.RunMode == 0 || settings_.RunMode == 1);
  markets_ = document_.evalMarkets.GetNumMarkets() > 0 && !training ? document_.evalMarkets : document_.buildMarkets;
  markets_.UpdateIncluded();
  evalParams_ = EvalParams{};
  evalParams_.document = &document_;
  evalParams_.population = &target;
  evalParams_.settings = &settings_;
  evalParams_.markets = &markets_;
  evalParams_.ops = &ops_;
  evalParams_.memberIndex = memberIndex;
  evalParams_.startEvent = &startEvent_;
  evalParams_.evaluateAll = all ? 1 : 0;
  evalParams_.elapsed = &elapsed_;
  evalParams_.startTime = &startTime_;
  evalParams_.endTime = &endTime_;
  evalParams_.stopped = &stopped_;
  evalParams_.frame = this;
  evalParams_.clock = std::move(clock);
  evalParams_.outcome = &outcome_;
  document_.evalRunning = 1;
  target.InitTimers();
  target.cancelEvent.Reset();
  activePopulation_ = &target;
  StartSupervisor(target, WatchedRun::Evaluation);
  startEvent_.Reset();
  runThread_ = platform::Thread([this] { EvaluateThreadProc(&evalParams_); });
  target.pauseGate.Set();
  startEvent_.Set();
}

void RunController::StartSignificance(RunClock clock) {
  PrepareRun(std::move(clock));
  // A test outside a build needs the build markets' bars, which only a build
  // that just ran has left in the working copy.
  for (std::int32_t i = 0; i < markets_.GetNumMarkets(); ++i) {
    MarketData& market = markets_.GetMarket(i);
    if (market.barCount <= 0) market.ReadPriceFile(0, &MemoryExceededFlag, DataFolderList, nullptr, nullptr);
    market.ClearSeries(1, 0);
  }
  markets_.CollectCustomIndicators(settings_, document_.fileVersion);
  settings_.CountSegmentBars(markets_);
  population_.Clear();
  population_.norm = document_.buildResults.norm;
  population_.InitTimers();
  population_.pauseGate.Set();
  population_.cancelEvent.Reset();
  document_.evalRunning = 1;
  document_.sigRunning = 1;
  activePopulation_ = &population_;
  StartSupervisor(population_, WatchedRun::Evaluation);
  startEvent_.Reset();
  runThread_ = platform::Thread([this] { SignificanceThreadProc(&runParams_); });
  startEvent_.Set();
}

void RunController::StartSupervisor(GPPopulation& timed, WatchedRun kind) {
  supervisorStop_.Reset();
  supervisor_ = platform::Thread([this, &timed, kind] {
    std::int64_t sinceMemoryWatch = 0;
    while (supervisorStop_.Wait(kSuperviseEveryMs) != platform::WaitResult::Signaled) {
      SuperviseWorkerTimers(timed.timers, SteadyNowMs(), MaxWaitTime.load());
      sinceMemoryWatch += kSuperviseEveryMs;
      if (sinceMemoryWatch >= kWatchMemoryEveryMs) {
        sinceMemoryWatch = 0;
        WatchMemory(timed, kind);
      }
    }
  });
}

void RunController::WatchMemory(GPPopulation& timed, WatchedRun kind) {
  const int load = memoryProbe_ ? memoryProbe_() : SystemMemoryLoad();
  const MemoryTick tick = MemoryWatchTick(load, kind);
  if (tick.cancelRun) timed.cancelEvent.Set();
  for (const std::wstring& line : tick.messages) PostOutputMessage(line, 1);
}

void RunController::Pause(bool pausing, RunClock clock) {
  if (activePopulation_ == nullptr || pausing == paused_.load()) return;
  const platform::DateTime now = RunNow(clock);
  if (pausing) {
    activePopulation_->pauseGate.Reset();
    endTime_ = now;
    priorElapsed_ += now - startTime_;
    activePopulation_->PauseTimers(1);
  } else {
    activePopulation_->PauseTimers(0);
    startTime_ = now;
    activePopulation_->pauseGate.Set();
  }
  paused_ = pausing;
}

platform::DateTimeSpan RunController::RunningTime(RunClock clock) {
  if (paused_.load()) return priorElapsed_;
  const platform::DateTime now = RunNow(clock);
  endTime_ = now;
  return RunElapsed(now, startTime_, &priorElapsed_);
}

void RunController::Cancel() {
  if (activePopulation_ != nullptr) activePopulation_->cancelEvent.Set();
  GlobalStopFlag = 1;
}

void RunController::Wait() {
  runThread_.Join();
  supervisorStop_.Set();
  supervisor_.Join();
}

void RunController::ResultsChanged(std::int32_t hint) {
  if (sink_ != nullptr) sink_->ResultsChanged(hint);
}

void RunController::RunFinished() {
  // The working state goes back: the document is free for the next command.
  document_.buildRunning = 0;
  document_.evalRunning = 0;
  document_.sigRunning = 0;
  paused_ = false;
  GPArrayErrorCount = 0;
  GPArrayFErrorCount = 0;
  running_ = false;
  if (sink_ != nullptr) sink_->RunFinished();
}
