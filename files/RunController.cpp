#include "files/RunController.h"

#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/RunSupport.h"
#include "platform/Timeout.h"

namespace {
constexpr std::uint32_t kSuperviseEveryMs = 300;
}

RunController::RunController(CVarkelDoc& document, GenomeOperations& ops, RunNoticeSink* sink)
    : document_(document), ops_(ops), sink_(sink) {}

RunController::~RunController() {
  if (running_.load()) Cancel();
  Wait();
}

void RunController::PrepareRun(RunClock clock) {
  Wait();
  settings_ = document_.settings;
  markets_ = document_.buildMarkets;
  markets_.UpdateIncluded();
  document_.RebuildNodeDescriptors(settings_);
  stopped_ = 0;
  generationCounter_ = document_.buildResults.generationCount;
  rebuildCounter_ = document_.buildResults.rebuildCount;
  priorElapsed_ = platform::DateTimeSpan(0.0);
  startTime_ = RunNow(clock);
  endTime_ = startTime_;
  elapsed_ = platform::DateTimeSpan(0.0);
  GlobalStopFlag = 0;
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
  running_ = true;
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
  StartSupervisor(population_);
  runThread_ = platform::Thread([this] { BuildThreadProc(&runParams_); });
  population_.pauseGate.Set();
}

void RunController::StartEvaluation(bool fromBuild, std::int32_t memberIndex, bool all, RunClock clock) {
  PrepareRun(clock);
  GPPopulation& target = fromBuild ? document_.buildResults : document_.topResults;
  settings_ = document_.settings;
  markets_ = document_.evalMarkets.GetNumMarkets() > 0 ? document_.evalMarkets : document_.buildMarkets;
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
  document_.evalRunning = 1;
  target.InitTimers();
  target.cancelEvent.Reset();
  activePopulation_ = &target;
  StartSupervisor(target);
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
  StartSupervisor(population_);
  startEvent_.Reset();
  runThread_ = platform::Thread([this] { SignificanceThreadProc(&runParams_); });
  startEvent_.Set();
}

void RunController::StartSupervisor(GPPopulation& timed) {
  supervisorStop_.Reset();
  supervisor_ = platform::Thread([this, &timed] {
    while (supervisorStop_.Wait(kSuperviseEveryMs) != platform::WaitResult::Signaled) {
      timed.timers.Supervise(SteadyNowMs(), MaxWaitTime.load());
    }
  });
}

void RunController::Pause(bool pausing) {
  if (activePopulation_ == nullptr) return;
  if (pausing) {
    activePopulation_->pauseGate.Reset();
    activePopulation_->PauseTimers(1);
  } else {
    activePopulation_->pauseGate.Set();
    activePopulation_->PauseTimers(0);
  }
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
  running_ = false;
  if (sink_ != nullptr) sink_->RunFinished();
}
