/*
 * Starts, supervises and ends a build, an evaluation or a significance test, one at a time. Each
 * start waits for the run before it, takes working copies of settings and markets, fills a
 * parameter block that points into this object, and then starts a supervisor thread followed by
 * the run's thread. The population in activePopulation_ links the run to Pause, Cancel and the
 * supervisor through its gate, cancel event and timers. The run's thread ends through RunFinished,
 * which hands market settings back and frees the document, while Wait joins both threads.
 */
#include "files/RunController.h"

#include "build/WorkerTimers.h"
#include "core/GPArrayErrors.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/RunSupport.h"
#include "platform/MemoryStatus.h"
#include "platform/Timeout.h"
#include "platform/WideString.h"

namespace {
constexpr std::uint32_t kSuperviseEveryMs = 300;
constexpr std::int64_t kWatchMemoryEveryMs = 710;

// A failed query reads as a load of 0, so the memory watch sees no pressure instead of acting on
// an unknown figure.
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
  // Both threads use this object's members, so they must have ended before the members are
  // destroyed.
  Wait();
}

void RunController::PrepareRun(RunClock clock) {
  // The run before may still be reading the parameter block and the working copies, so it has to
  // end before they are overwritten.
  Wait();
  TakeRunSettings();
  copiedFrom_ = nullptr;
  stopped_ = 0;
  outcome_ = RunOutcome::Completed;
  // The counters go on from the document's figures; StartBuild sets them to zero afterwards, the
  // other runs leave them.
  generationCounter_ = document_.buildResults.generationCount;
  rebuildCounter_ = document_.buildResults.rebuildCount;
  priorElapsed_ = platform::DateTimeSpan(0.0);
  // The clock is read here, before it is moved into the parameter block below and can no longer be
  // relied on.
  startTime_ = RunNow(clock);
  endTime_ = startTime_;
  elapsed_ = platform::DateTimeSpan(0.0);
  paused_ = false;
  GlobalStopFlag = 0;
  // A new run starts a new memory episode.
  GPArrayErrorCount = 0;
  GPArrayFErrorCount = 0;
  // Resetting the whole block drops whatever the last run left in it. The pointers set next aim at
  // members of this object, so the block is usable only while the controller lives.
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
}

bool RunController::TakeMarkets(const GPMarkets& from, bool needRawBars) {
  if (markets_.HasLoadedData(from, false, settings_)) {
    markets_.MatchSettingsFrom(from);
    // Only the listed markets take part: the strategies' copies of the set must
    // not show a market as used that the list leaves out.
    for (std::int32_t i = 0; i < markets_.markets.count; ++i) markets_.markets[i].used = 0;
    for (std::int32_t i = 0; i < markets_.GetNumMarkets(); ++i) markets_.GetMarket(i).used = 1;
    bool rawBars = true;
    for (std::int32_t i = 0; i < markets_.GetNumMarkets(); ++i)
      rawBars = rawBars && markets_.GetMarket(i).rawClose.count > 0;
    // Loaded bars without the raw closes are no use to a run that needs them: one such market is
    // enough to fall through to the full copy, which also overwrites the matching done above.
    if (rawBars || !needRawBars) return false;
  }
  markets_ = from;
  markets_.UpdateIncluded();
  return true;
}

void RunController::DeriveRunInputs() {
  markets_.ComputeDateSpan();
  markets_.UpdateSettings(settings_);
  settings_.ComputeSessionLength();
}

void RunController::TakeRunSettings() {
  // The code type's limits are applied to the copy, so the project keeps its own choices.
  settings_ = document_.settings;
  settings_.ApplyCodeTypeLimits();
}

void RunController::StartBuild(std::int32_t autoSave, RunClock clock) {
  PrepareRun(std::move(clock));
  // Only a whole copy sets copiedFrom_; when the loaded bars are kept it stays null and
  // RunFinished writes nothing back.
  if (TakeMarkets(document_.buildMarkets, settings_.TryBarSizes != 0)) copiedFrom_ = &document_.buildMarkets;
  DeriveRunInputs();
  document_.RebuildNodeDescriptors(settings_);
  // A new build counts its generations and time afresh.
  generationCounter_ = 0;
  rebuildCounter_ = 0;
  runParams_.autoSave = autoSave;
  // The busy flags and running_ are set before the thread exists. RunFinished clears them on that
  // thread, and a very short run could otherwise clear them first and leave the document marked
  // busy.
  document_.buildRunning = 1;
  population_.InitTimers();
  population_.pauseGate.Reset();
  population_.cancelEvent.Reset();
  activePopulation_ = &population_;
  running_ = true;
  StartSupervisor(population_, WatchedRun::Build);
  runThread_ = platform::Thread([this] { BuildThreadProc(&runParams_); });
  // The gate was closed above and opens only now, when runThread_ already holds the thread.
  population_.pauseGate.Set();
}

void RunController::StartEvaluation(bool fromBuild, std::int32_t memberIndex, bool all, RunClock clock) {
  // The clock is passed as a copy because it is moved into the evaluation's own block further
  // down.
  PrepareRun(clock);
  GPPopulation& target = fromBuild ? document_.buildResults : document_.topResults;
  // Networks are trained (run modes 0 and 1) on the build markets.
  const bool training = settings_.DNNMode != 0 && (settings_.RunMode == 0 || settings_.RunMode == 1);
  // With two evaluation markets, DNNMode 1 and RunMode 0 the build markets are still chosen; with
  // DNNMode 0 the evaluation markets are.
  GPMarkets& from = document_.evalMarkets.GetNumMarkets() > 0 && !training ? document_.evalMarkets
                                                                             : document_.buildMarkets;
  if (TakeMarkets(from, EvaluationKeepsRawBars(target, memberIndex, all, settings_))) copiedFrom_ = &from;
  DeriveRunInputs();
  document_.RebuildNodeDescriptors(settings_);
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
  running_ = true;
  StartSupervisor(target, WatchedRun::Evaluation);
  startEvent_.Reset();
  runThread_ = platform::Thread([this] { EvaluateThreadProc(&evalParams_); });
  target.pauseGate.Set();
  startEvent_.Set();
}

bool RunController::StartSignificance(RunClock clock) {
  PrepareRun(std::move(clock));
  // The random strategies are made as the build made its strategies: under the
  // settings and on the markets of the first strategy it published.
  const GPPopulation& results = document_.buildResults;
  // Without a published strategy the market set is emptied, so the check for markets below returns
  // false before a thread is started.
  if (results.members.count == 0) {
    settings_.SetDefaults();
    markets_.RemoveAll();
  } else {
    const GPGenome& first = results.members[0];
    settings_ = first.BuildSettings;
    if (first.BuildMarkets.markets.count == 0) {
      markets_.RemoveAll();
    } else {
      // The strategy's set is not the document's: nothing goes back at the end.
      TakeMarkets(first.BuildMarkets, settings_.TryBarSizes != 0);
    }
    settings_.ApplyCodeTypeLimits();
  }
  // The sample count belongs to the test and not to the strategy, so it comes from the project's
  // present settings.
  settings_.SigTestSamples = document_.settings.SigTestSamples;
  // A set in which no market is marked as used would leave nothing to test on, so its first market
  // is taken.
  if (markets_.markets.count > 0 && markets_.GetNumMarkets() == 0) {
    markets_.markets[0].used = 1;
    markets_.UpdateIncluded();
  }
  DeriveRunInputs();
  document_.RebuildNodeDescriptors(settings_);
  population_.Clear();
  population_.norm = results.norm;
  population_.pauseGate.Set();
  population_.cancelEvent.Reset();

  PostOutputMessage(L"Processing symbol data...", kProgressText);
  if (markets_.GetNumMarkets() == 0) return false;
  for (std::int32_t i = 0; i < markets_.GetNumMarkets(); ++i) {
    MarketData& market = markets_.GetMarket(i);
    // Files are read here on the caller's thread, before running_ is set, so a failure can simply
    // return false. Markets that still hold bars are not read again.
    if (market.barCount <= 0) {
      if (market.ReadPriceFile(0, &MemoryExceededFlag, DataFolderList, nullptr, nullptr) != 1) return false;
      PostOutputMessage(platform::FormatW(L"%d bars of data read from symbol file.", market.barCount), kProgressText);
    }
    // Strategies that search their own bar size convert from the raw bars.
    if (settings_.TryBarSizes == 0) market.ClearSeries(1, 0);
  }
  markets_.CollectCustomIndicators(settings_, document_.fileVersion);
  settings_.CountSegmentBars(markets_);
  population_.InitTimers();
  document_.evalRunning = 1;
  document_.sigRunning = 1;
  activePopulation_ = &population_;
  running_ = true;
  StartSupervisor(population_, WatchedRun::Evaluation);
  startEvent_.Reset();
  runThread_ = platform::Thread([this] { SignificanceThreadProc(&runParams_); });
  startEvent_.Set();
  return true;
}

void RunController::StartSupervisor(GPPopulation& timed, WatchedRun kind) {
  supervisorStop_.Reset();
  supervisor_ = platform::Thread([this, &timed, kind] {
    std::int64_t sinceMemoryWatch = 0;
    // The wait doubles as the pause between ticks: a time-out means another tick, and the stop
    // event ends the loop without waiting out the 300 ms.
    while (supervisorStop_.Wait(kSuperviseEveryMs) != platform::WaitResult::Signaled) {
      SuperviseWorkerTimers(timed.timers, SteadyNowMs(), MaxWaitTime.load());
      sinceMemoryWatch += kSuperviseEveryMs;
      // The sum grows in steps of 300, so 300 and 600 pass by and 900 is the first to reach 710:
      // memory is looked at on every third tick.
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
  // This sets only the population's cancel event; the Cancel command raises GlobalStopFlag as
  // well.
  if (tick.cancelRun) timed.cancelEvent.Set();
  for (const std::wstring& line : tick.messages) PostOutputMessage(line, 1);
}

void RunController::Pause(bool pausing, RunClock clock) {
  // Asking for the state already in force does nothing, so a second pause cannot add the same
  // stretch of time twice.
  if (activePopulation_ == nullptr || pausing == paused_.load()) return;
  const platform::DateTime now = RunNow(clock);
  if (pausing) {
    activePopulation_->pauseGate.Reset();
    endTime_ = now;
    // The stretch since the last start is banked. Started at 10:00, paused at 10:05 and resumed at
    // 10:20, a run shows 6 minutes at 10:21: 5 banked and 1 since startTime_ was moved.
    priorElapsed_ += now - startTime_;
    activePopulation_->PauseTimers(1);
  } else {
    // The timers resume before the gate opens, so workers let through do not run on paused timers.
    activePopulation_->PauseTimers(0);
    startTime_ = now;
    activePopulation_->pauseGate.Set();
  }
  paused_ = pausing;
}

platform::DateTimeSpan RunController::RunningTime(RunClock clock) {
  // Pause has already banked the time up to the pause, so adding now - startTime_ would count it
  // twice.
  if (paused_.load()) return priorElapsed_;
  const platform::DateTime now = RunNow(clock);
  endTime_ = now;
  return RunElapsed(now, startTime_, &priorElapsed_);
}

// This only asks the run to stop and returns at once; use Wait to know that it has ended.
void RunController::Cancel() {
  if (activePopulation_ != nullptr) activePopulation_->cancelEvent.Set();
  GlobalStopFlag = 1;
}

void RunController::Wait() {
  // The run is joined first, so supervision lasts until its end; only then is the supervisor told
  // to stop. Call this from another thread than the run's, which cannot wait for its own end.
  runThread_.Join();
  supervisorStop_.Set();
  supervisor_.Join();
}

void RunController::ResultsChanged(std::int32_t hint) {
  if (sink_ != nullptr) sink_->ResultsChanged(hint);
}

void RunController::RunFinished() {
  // Reading the files may have moved the dates and filled in market settings:
  // the document's set keeps them, so that the next run finds its bars loaded.
  if (copiedFrom_ != nullptr) {
    // The document's market set is shared, so it is written under the results lock, which is
    // released before the sink is told.
    ResultsLockScope lock(document_);
    copiedFrom_->CopySettingsFrom(markets_);
  }
  // The working state goes back: the document is free for the next command.
  document_.buildRunning = 0;
  document_.evalRunning = 0;
  document_.sigRunning = 0;
  paused_ = false;
  GPArrayErrorCount = 0;
  GPArrayFErrorCount = 0;
  // Running() turns false while the thread is still finishing, so it does not replace Wait. The
  // sink comes last and finds the document already free.
  running_ = false;
  if (sink_ != nullptr) sink_->RunFinished();
}
