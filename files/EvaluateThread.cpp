// The evaluation run: one strategy or every strategy of a document population
// evaluated again in place, with its code written anew.

#include <vector>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/RunParams.h"
#include "files/RunSupport.h"
#include "platform/Timeout.h"
#include "platform/WideString.h"

namespace {

// Largest signed 32-bit value, held in MaxWaitTime for the length of a run.
constexpr std::int32_t kNoWaitLimit = 2147483647;

// Either the population's own cancel event or the global memory flag ends a run early, and both
// are treated as a cancellation when the results are kept or dropped.
bool Stopping(GPPopulation& population) {
  return population.cancelEvent.IsSet() || MemoryExceededFlag.load(std::memory_order_relaxed) != 0;
}

}  // namespace

// Waits for the start event if there is one, then works through the pointers in params, which also
// carry the results back: stopped, outcome, endTime and elapsed. Without a document only the wait
// limit is touched and the frame is told that the run finished. The return value is 0 in every
// case.
int EvaluateThreadProc(EvalParams* params) {
  EvalParams& p = *params;
  if (p.startEvent != nullptr) p.startEvent->Wait(platform::kInfinite);
  // MaxWaitTime is shared, so its value is kept here and put back once the run is over.
  const std::int32_t savedWait = MaxWaitTime.load();
  MaxWaitTime = kNoWaitLimit;
  if (p.document != nullptr) {
    CVarkelDoc& doc = *p.document;
    GPPopulation& population = *p.population;
    *p.stopped = 0;
    bool resultsChanged = false;
    std::int32_t evaluated = 0;
    const bool keepRawBars = EvaluationKeepsRawBars(population, p.memberIndex, p.evaluateAll != 0, *p.settings);
    if (!ReadRunMarkets(*p.markets, population, keepRawBars)) {
      PostOutputMessage(L"Problem reading symbol data. Evaluation process cancelled.", 1);
      *p.stopped = 1;
      if (p.outcome != nullptr) *p.outcome = RunOutcome::DataNotRead;
    } else {
      p.markets->CollectCustomIndicators(*p.settings, doc.fileVersion);
      // A network sees the closes scaled as in the build that trained it.
      if (RunScalesPrices(*p.settings))
        p.markets->NormalizePrices(p.settings->DNNScalingLookback, &population.cancelEvent);
      p.markets->ComputeIdealTrades(*p.settings, doc.metrics);
      {
        // The lock covers only the copying of the totals, not the evaluation that follows.
        ResultsLockScope lock(doc);
        doc.evalMarkets.idealTradesUsed = p.markets->idealTradesUsed;
        doc.evalMarkets.idealTradesTraining = p.markets->idealTradesTraining;
        doc.evalMarkets.idealTradesTest = p.markets->idealTradesTest;
        doc.evalMarkets.idealTradesValidation = p.markets->idealTradesValidation;
        doc.evalMarkets.idealTradesTotal = p.markets->idealTradesTotal;
      }
      const std::int32_t count = population.members.count;
      const std::int32_t first = p.evaluateAll != 0 ? 0 : p.memberIndex;
      const std::int32_t last = p.evaluateAll != 0 ? count - 1 : p.memberIndex;
      // Skipped members are recognised by their results stamp left unchanged.
      std::vector<platform::DateTime> before;
      // Every member's stamp is cleared, even outside the range, so that a valid stamp afterwards
      // proves an evaluation. Members still null get their old stamp back by position, so the
      // order of the members must not change in between.
      for (GPGenome& member : population.members) {
        before.push_back(member.RunStartDate);
        member.RunStartDate = platform::DateTime::MakeNull();
      }
      evaluated = EvaluatePopulation(population, first, last, *p.markets, *p.settings, 0, *p.ops);
      const bool cancelled = Stopping(population);
      if (evaluated < 1 || cancelled) *p.stopped = 1;
      std::vector<std::int32_t> done;
      for (std::int32_t i = 0; i < count; ++i) {
        if (population.members[i].RunStartDate.GetStatus() == platform::DateTime::Valid) {
          done.push_back(i);
        } else {
          population.members[i].RunStartDate = before[static_cast<std::size_t>(i)];
        }
      }
      // With memberIndex 3 and one strategy evaluated this yields index 3; with evaluateAll and 4
      // of 10 evaluated it yields 0 to 3.
      if (done.empty()) {
        // Markets without a common start date leave no stamp: take the range the driver reported.
        for (std::int32_t i = first; i < first + evaluated && i < count; ++i) done.push_back(i);
      }
      // A cancelled run over all strategies still keeps those that were finished, while a
      // cancelled run of a single one writes no code and leaves the modified flag alone.
      if (evaluated >= 1 && (p.evaluateAll != 0 || !cancelled)) {
        ResultsLockScope lock(doc);
        // Networks trained by this run have weights that no file holds yet.
        const bool trained = p.settings->DNNMode != 0 && p.settings->RunMode < 2;
        for (const std::int32_t i : done) {
          WriteStrategyCode(population.members[i], doc.pathName);
          if (trained) population.members[i].NeuralNet.weightsUnsaved = 1;
        }
        doc.modified = true;
        resultsChanged = true;
      }
    }
    population.subpops.RemoveAll();
    population.memberLocks.Reset(0);
    // Sent after the results lock taken above has been released.
    if (resultsChanged && p.frame != nullptr) p.frame->ResultsChanged(kHintEvaluated);
    const platform::DateTime now = RunNow(p.clock);
    *p.endTime = now;
    *p.elapsed = RunElapsed(now, *p.startTime, nullptr);
    // Unread data leaves evaluated at 0 and so ends in the failed text.
    const wchar_t* outcome = *p.stopped == 0 ? L"Strategy evaluation successfully completed. Total time: "
                             : evaluated >= 1 ? L"Strategy evaluation cancelled. Total time: "
                                              : L"Strategy evaluation failed. Total time: ";
    PostOutputMessage(outcome + p.elapsed->Format(L"%H:%M:%S."), *p.stopped == 0 ? kProgressText : kImportantText);
    // DataNotRead was set above and must survive. For the rest GlobalStopFlag decides: a run
    // stopped by the memory flag alone, with that flag clear, is Failed.
    if (p.outcome != nullptr && *p.outcome != RunOutcome::DataNotRead) {
      const bool userCancel = GlobalStopFlag.load(std::memory_order_relaxed) != 0;
      *p.outcome = *p.stopped == 0 ? RunOutcome::Completed : userCancel ? RunOutcome::Cancelled : RunOutcome::Failed;
    }
  }
  MaxWaitTime = savedWait;
  if (p.frame != nullptr) p.frame->RunFinished();
  return 0;
}
