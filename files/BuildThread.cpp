// The build run: price data, the initial population, the generation loop with
// its rebuild and termination rules, publication after every generation and the
// final report.

#include <algorithm>
#include <vector>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/PublishResults.h"
#include "files/RunParams.h"
#include "files/RunSupport.h"
#include "platform/Timeout.h"
#include "platform/WideString.h"
#include "results/MetricTable.h"

namespace {

// Starting mark for the best test fitness, set when a run begins and again at each rebuild. It
// lies far below ordinary fitness values.
constexpr double kNoBestTestFitness = -2147483647.0;
constexpr std::int32_t kNoWaitLimit = 2147483647;

// Relaxed order is enough because the flag is only polled; no other data is read on the strength
// of its value.
bool MemoryExceeded() { return MemoryExceededFlag.load(std::memory_order_relaxed) != 0; }

// The cancel event is a flag that stays set; a cancelled or starved run is
// stopped.
bool RunStopping(GPPopulation& population) { return population.cancelEvent.IsSet() || MemoryExceeded(); }

// Returns at once while the gate is open. Otherwise it waits on the cancel event as well, so that
// a paused run can still be stopped. It does not report which event woke it; a caller learns of a
// cancel only from a later RunStopping test.
void PassGate(GPPopulation& population) {
  if (population.pauseGate.IsSet()) return;
  platform::Event* const either[] = {&population.pauseGate, &population.cancelEvent};
  platform::WaitForEvents(either, false, platform::kInfinite);
}

// The metric's direction picks the side of the threshold that fails. With a threshold of 1.5 and a
// non-zero direction, 1.2 is inadequate and 1.5 passes; with direction zero, 1.8 is inadequate.
bool RebuildMetricInadequate(const GPPopulation& population, const GPSettings& settings, double value) {
  (void)population;
  return MetricDirection(settings.RestartMetric) != 0 ? value < settings.RestartThreshold
                                                      : value > settings.RestartThreshold;
}

// The order of the tests decides the text: a failed generation comes first, then a failed initial
// population, then a stop, and completion is what remains. A stop before any top list was made
// must not claim that results are displayed, hence madeTopList.
std::wstring FinalMessage(std::int32_t bred, std::int32_t initResult, std::int32_t stopped, bool terminated,
                          bool madeTopList, const GPSettings& settings, const std::wstring& end,
                          const std::wstring& span) {
  const bool best = settings.SaveBestTestGen != 0;
  // A generation cut short by the Cancel command has not failed: the run was cancelled.
  const bool userCancel = GlobalStopFlag.load(std::memory_order_relaxed) != 0 && stopped != 0;
  if (bred == 0 && !userCancel) {
    return best ? L"Build process failed. Results from completed generation with highest fitness on test segment displayed."
                : L"Build process failed. Results from last completed generation displayed.";
  }
  if (initResult == 0) {
    return platform::FormatW(L"Build process failed. Initial population could not be built. Total build time: %ls.",
                             span.c_str());
  }
  if (stopped != 0) {
    const wchar_t* verb = terminated ? L"stopped" : L"cancelled";
    if (!madeTopList) {
      return platform::FormatW(L"Build process %ls at %ls. Total build time: %ls.", verb, end.c_str(), span.c_str());
    }
    return best ? platform::FormatW(
                      L"Build process %ls at %ls. Results from generation with highest fitness on test segment "
                      L"displayed. Total build time: %ls.",
                      verb, end.c_str(), span.c_str())
                : platform::FormatW(
                      L"Build process %ls at %ls. Results from last completed generation displayed. Total build "
                      L"time: %ls.",
                      verb, end.c_str(), span.c_str());
  }
  return best ? platform::FormatW(
                    L"Build process completed at %ls. Results from generation with highest fitness on test segment "
                    L"displayed. Total build time: %ls.",
                    end.c_str(), span.c_str())
              : platform::FormatW(L"Build process completed at %ls. Total build time: %ls.", end.c_str(), span.c_str());
}

// How the build ended, by the rules of its final message: a stop that was neither
// the Cancel command nor the termination for declining fitness is a failure.
RunOutcome BuildOutcome(std::int32_t bred, std::int32_t initResult, std::int32_t stopped, bool terminated) {
  // An initResult of 0 gives Failed even when the user cancelled. A termination for declining
  // fitness has stopped set too, but counts as Completed because terminated is tested along with
  // it.
  const bool userCancel = GlobalStopFlag.load(std::memory_order_relaxed) != 0 && stopped != 0;
  if ((bred == 0 && !userCancel) || initResult == 0) return RunOutcome::Failed;
  if (stopped != 0 && !terminated) return userCancel ? RunOutcome::Cancelled : RunOutcome::Failed;
  return RunOutcome::Completed;
}

// One build from market data to final report. Run reads the markets and restores shared state,
// Build prepares the data and the initial population, and Generations breeds until a rule or a
// stop ends it. Progress is handed back through the pointers in RunParams, whose objects must
// outlive this one.
class BuildRun {
 public:
  explicit BuildRun(RunParams& p)
      : p_(p), doc_(*p.document), settings_(*p.settings), markets_(*p.markets), population_(*p.population) {}

  void Run() {
    PassGate(population_);
    // MaxWaitTime is shared by the whole program. A DNN run lifts it to the largest 32-bit value,
    // so the old value is kept here and put back on both paths at the end of Run.
    const std::int32_t savedWait = MaxWaitTime.load();
    const bool dnn = settings_.DNNMode != 0;
    if (dnn) MaxWaitTime = kNoWaitLimit;
    // Strategies that search their own bar size convert from the raw bars.
    if (!ReadRunMarkets(markets_, population_, settings_.TryBarSizes != 0)) {
      PostOutputMessage(L"Problem reading symbol data. Build process cancelled.", 1);
      population_.cancelEvent.Set();
      *p_.stopped = 1;
      if (p_.outcome != nullptr) *p_.outcome = RunOutcome::DataNotRead;
    } else {
      Build(dnn);
    }
    population_.subpops.RemoveAll();
    population_.memberLocks.Reset(0);
    MaxWaitTime = savedWait;
  }

 private:
  // Does nothing without a frame, as in a run with no window, or while the build results are
  // empty.
  void Notify(std::int32_t hint) {
    if (p_.frame != nullptr && doc_.buildResults.members.count > 0) p_.frame->ResultsChanged(hint);
  }

  // Only chooses the members to show and notes that a list exists, which FinalMessage needs. The
  // caller passes topList_ on to RecordGenerationHistory and PublishGenerationResults, so this has
  // to run before them.
  void Publish() {
    topList_ = MakeTopList(population_, settings_);
    madeTopList_ = true;
  }

  void Build(bool dnn) {
    {
      // The lock covers the preparation of the markets and the copy of the trade counts into the
      // document. The scope closes before InitPopulation, so the lock is not held while the
      // population is built.
      ResultsLockScope lock(doc_);
      markets_.CollectCustomIndicators(settings_, doc_.fileVersion);
      if (p_.autoSave != 0) {
        PostOutputMessage(
            L"Auto-saving \"On\". Project file will be saved after population initialization and after each "
            L"generation.",
            kProgressText);
      }
      if (RunScalesPrices(settings_)) {
        markets_.NormalizePrices(settings_.DNNScalingLookback, &population_.cancelEvent);
        PostOutputMessage(L"Done scaling market prices.", kProgressText);
      }
      settings_.CountSegmentBars(markets_);
      markets_.ComputeIdealTrades(settings_, doc_.metrics);
      doc_.buildMarkets.idealTradesUsed = markets_.idealTradesUsed;
      doc_.buildMarkets.idealTradesTraining = markets_.idealTradesTraining;
      doc_.buildMarkets.idealTradesTest = markets_.idealTradesTest;
      doc_.buildMarkets.idealTradesValidation = markets_.idealTradesValidation;
      doc_.buildMarkets.idealTradesTotal = markets_.idealTradesTotal;
    }
    // A negative limit becomes 0. With 0 the generation loop is skipped, and the run ends after
    // publishing the initial population.
    settings_.MaxGens = std::max(0, settings_.MaxGens);
    *p_.bestTestFitness = kNoBestTestFitness;
    const std::int32_t copyBest = settings_.ResetOnBuild == 0 ? 1 : 0;

    std::int32_t initResult = InitPopulation(population_, &doc_.buildResults, doc_.buildResults.members.count,
                                             copyBest, markets_, settings_, *p_.ops);
    if (RunStopping(population_)) *p_.stopped = 1;
    // A stopped run may have an incomplete population, so it is neither ranked nor published. DNN
    // runs skip this separate fitness pass.
    if (*p_.stopped == 0 && !dnn) {
      population_.ComputeFitness(settings_);
      population_.RankMembers(settings_);
      ResultsLockScope lock(doc_);
      doc_.buildResults.norm = population_.norm;
    }
    {
      ResultsLockScope lock(doc_);
      const std::int32_t t = TopListLength(settings_);
      // Keeps the selection inside the new top list: with a length of 20, a selection of 35
      // becomes 19. The test for t <= 0 is needed because std::clamp is undefined when its upper
      // bound is below its lower one.
      const std::int32_t clamped = t <= 0 ? 0 : std::clamp(doc_.selectedBuild, 0, t - 1);
      if (clamped != doc_.selectedBuild) {
        doc_.selectedBuild = clamped;
        doc_.modified = true;
      }
    }
    if (*p_.stopped == 0) {
      Publish();
      // Clearing before recording makes the initial population the first entry of the history,
      // which the decline rules in Generations read by index.
      population_.ClearHistory();
      RecordGenerationHistory(topList_, settings_, population_);
      PublishGenerationResults(topList_, &p_);
      Notify(kHintPopulationReset);
      // Memory may have run out during publication. Setting stopped here keeps the generation loop
      // from starting.
      if (MemoryExceeded()) {
        population_.cancelEvent.Set();
        *p_.stopped = 1;
      }
    }

    // Starts at 1 so that a run that breeds no generation, for example with MaxGens 0, is not
    // reported as a failed generation.
    std::int32_t bred = 1;
    bool terminated = false;
    if (settings_.MaxGens >= 1 && *p_.stopped == 0 && initResult != 0) {
      Generations(dnn, initResult, bred, terminated);
    }
    // The clock is read once so that the end time, the elapsed time and the final message agree.
    const platform::DateTime now = RunNow(p_.clock);
    *p_.endTime = now;
    *p_.elapsed = RunElapsed(now, *p_.startTime, p_.priorElapsed);
    if (terminated) PostOutputMessage(L"Terminating build due to declining fitness on test segment.", kProgressText);
    const RunOutcome outcome = BuildOutcome(bred, initResult, *p_.stopped, terminated);
    if (p_.outcome != nullptr) *p_.outcome = outcome;
    PostOutputMessage(FinalMessage(bred, initResult, *p_.stopped, terminated, madeTopList_, settings_,
                                   now.Format(L"%H:%M:%S"), p_.elapsed->Format(L"%H:%M:%S")),
                      outcome == RunOutcome::Completed ? kProgressText : kImportantText);
    // Follows the final message and the recorded end time, so the time this test takes is not part
    // of the reported build time.
    if (settings_.SigTestAfterBuild != 0 && bred != 0 && initResult != 0 && !dnn) {
      CalcSignificance(&p_);
      if (p_.frame != nullptr) p_.frame->ResultsChanged(kHintValues);
    }
  }

  // Here i counts generations since the last population was built, from 0. The reference
  // parameters carry the result back to Build: bred 0 for a failed generation, initResult 0 for a
  // failed rebuild, and terminated for a stop by the decline rules.
  void Generations(bool dnn, std::int32_t& initResult, std::int32_t& bred, bool& terminated) {
    std::int32_t i = 0;
    bool declining = false;
    while (*p_.stopped == 0 && !declining && bred != 0) {
      const std::int32_t f = population_.testFitnessMA.count - 1;
      // No stop rule applies before MinGens generations or while the history is empty; f is the
      // index of its latest entry.
      if (i >= settings_.MinGens && f >= 0) {
        if (settings_.StopOnDecline != 0 && i >= settings_.StopDeclineGens) {
          // With i at 30 and StopDeclineGens at 10, entry 20 is compared with the latest: 1.8
          // against 1.5 is a decline, equal values are not.
          declining = population_.testFitnessMA[i - settings_.StopDeclineGens] > population_.testFitnessMA[f];
        }
        if (settings_.StopBelowMA != 0 && population_.testFitnessMA[f] > population_.meanTestFitness[f]) declining = true;
      }
      PassGate(population_);
      // The rebuild rules are examined only at this generation and take precedence over
      // termination. A rebuild sets i back to 0, so the new population meets the same check when
      // it gets here.
      if (i == settings_.RuleGeneration) {
        std::int32_t reason = 0;
        if (settings_.RestartOnMetric != 0 && TopListLength(settings_) >= 1 && !dnn && f >= 0 &&
            RebuildMetricInadequate(population_, settings_, population_.topTestMetric[f])) {
          reason = 1;
          PostOutputMessage(platform::FormatW(L"Rebuilding (#%d) due to inadequate performance on test segment...",
                                              *p_.rebuildCounter + 1),
                            kProgressText);
        } else if (settings_.RestartOnDecline != 0 && i >= settings_.RestartDeclineGens && f >= 0 &&
                   population_.rebuildFitnessMA[i - settings_.RestartDeclineGens] > population_.rebuildFitnessMA[f]) {
          reason = 2;
          PostOutputMessage(platform::FormatW(L"Rebuilding (#%d) due to declining fitness on test segment...",
                                              *p_.rebuildCounter + 1),
                            kProgressText);
        }
        // The decline rules may end the build only when no rebuild was called for; a rebuild
        // clears the decline instead.
        if (reason == 0 && declining) {
          Terminate(terminated);
          break;
        }
        if (reason != 0) {
          *p_.bestTestFitness = kNoBestTestFitness;
          initResult = InitPopulation(population_, &doc_.buildResults, doc_.buildResults.members.count,
                                      settings_.ResetOnBuild == 0 ? 1 : 0, markets_, settings_, *p_.ops);
          if (!dnn) population_.RankMembers(settings_);
          ++*p_.rebuildCounter;
          declining = false;
          if (RunStopping(population_)) *p_.stopped = 1;
          PassGate(population_);
          if (*p_.stopped == 0) {
            Publish();
            population_.ClearHistory();
            RecordGenerationHistory(topList_, settings_, population_);
            PublishGenerationResults(topList_, &p_);
            Notify(kHintPopulationReset);
          }
          // A failed rebuild leaves bred non-zero, so the final message names the initial
          // population as the cause. Otherwise control falls through and breeds the first
          // generation of the new population.
          if (initResult == 0 || *p_.stopped != 0) break;
          i = 0;
        }
      } else if (declining) {
        Terminate(terminated);
        break;
      }

      PostOutputMessage(platform::FormatW(L"Starting generation %d...", i + 1), kProgressText);
      bred = BreedGeneration(population_, i, &doc_.buildResults, markets_, settings_, *p_.ops);
      if (bred != 0) ++*p_.generationCounter;
      // Tested before publication, so a generation that was cut short is not shown and the last
      // published results stand. The cancel event is set because memory exhaustion alone does not
      // set it.
      if (RunStopping(population_)) {
        *p_.stopped = 1;
        population_.cancelEvent.Set();
        break;
      }
      PassGate(population_);
      if (bred != 0) {
        // Duplicates are replaced before the top list is chosen, so that the list, the history and
        // the published results describe the same members.
        ReplaceDuplicates(population_, markets_, &doc_.buildResults, settings_, *p_.ops);
        Publish();
        RecordGenerationHistory(topList_, settings_, population_);
        PublishGenerationResults(topList_, &p_);
        Notify(kHintGeneration);
      }
      // With MaxGens 3 the loop breeds for i = 0, 1 and 2. After a rebuild the full number is
      // available again.
      if (i + 1 >= settings_.MaxGens) break;
      ++i;
    }
  }

  // Uses the same stop state as a cancel; terminated is what lets the outcome and the final
  // message tell the two apart.
  void Terminate(bool& terminated) {
    population_.cancelEvent.Set();
    *p_.stopped = 1;
    terminated = true;
  }

  RunParams& p_;
  CVarkelDoc& doc_;
  GPSettings& settings_;
  GPMarkets& markets_;
  GPPopulation& population_;
  std::vector<std::int32_t> topList_;
  bool madeTopList_ = false;
};

}  // namespace

// The frame is told that the run finished even when there was no document to build. The return
// value is always 0; the result travels through the outcome and stopped fields of the parameters.
int BuildThreadProc(RunParams* params) {
  if (params != nullptr && params->document != nullptr) {
    BuildRun run(*params);
    run.Run();
  }
  if (params != nullptr && params->frame != nullptr) params->frame->RunFinished();
  return 0;
}
