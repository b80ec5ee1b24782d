/*
 * Evaluates the members first..last again on several workers and then sets their fitness. The
 * driver grows the population if needed, readies bars, workspaces and any network, and applies the
 * settings before batch.Run gives each worker its own slice of the range. Workers meet only in the
 * shared counters, events and timers, as no two slices hold the same member. Failures are reported
 * and cancel the run; otherwise fitness follows, and the return value is the number of members
 * that succeeded.
 */
#include <algorithm>

#include "build/DriverSupport.h"
#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/GenomeOperations.h"
#include "build/RunErrorText.h"
#include "build/WorkerSlices.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "network/PRNeuralNet.h"
#include "platform/UserPrompts.h"
#include "platform/WideString.h"
#include "rules/CodeTypeQueries.h"

namespace {

// Works through begin up to but not including end. `strict` does two jobs: it is passed to
// Evaluate as the mode, and it decides whether a failed member ends this worker's loop or is
// skipped.
void EvaluateMembers(WorkerContext& worker, GPPopulation& population, std::int32_t begin, std::int32_t end,
                     const GPMarkets& markets, std::int32_t strict, GenomeOperations& ops) {
  ops.BeginWorker(worker.run);
  worker.Accept();
  GPGenome copy;  // the worker's own: a failed evaluation leaves the member as it was
  for (std::int32_t i = begin; i < end && worker.ok == 1; ++i) {
    if (worker.MustStop()) break;
    worker.PassGate();
    GPGenome& member = population.members[i];
    // Counted before the work so the message shows a running position: with 3 made and 1 skipped,
    // the next member reads as 4 + 1 = 5. A failure takes the count back below.
    const std::int32_t made = population.madeCount.FetchAdd(1) + 1;
    PostOutputMessage(platform::FormatW(L"Evaluating strategy number %d (%d of %d).", i + 1,
                                        made + population.skippedCount.Get(), population.evalTotal),
                      0);
    worker.PassGate();
    population.timers.Start(worker.index);
    copy = member;
    const std::int32_t result = ops.Evaluate(copy, &member, markets, strict, worker.run, worker.error);
    population.timers.Stop(worker.index);
    worker.PublishCode();
    if (result != 0) {
      member = copy;
      continue;
    }
    // Clearing ok makes the loop condition end the worker. For a final error the `continue` leaves
    // it cleared; for others only strict 0 sets it back to 1, which moves on to the next member.
    worker.ok = 0;
    population.madeCount.FetchAdd(-1);
    if (IsFinalRunError(worker.error.code)) continue;
    PostOutputMessage(platform::FormatW(L"...Skipping strategy number %d.", i + 1), 1);
    population.skippedCount.FetchAdd(1);
    if (strict == 0) {
      PostOutputMessage(RunErrorMessage(worker.error), 1);
      worker.ok = 1;
    }
  }
}

bool HasPriceSeries(const GPMarkets& markets) {
  for (std::int32_t i = 0; i < markets.markets.count; ++i) {
    if (IsPrimaryMarket(markets.markets[i])) return true;
  }
  return false;
}

}  // namespace

std::int32_t EvaluatePopulation(GPPopulation& population, std::int32_t first, std::int32_t last,
                                const GPMarkets& markets, const GPSettings& settings, std::int32_t strict,
                                GenomeOperations& ops) {
  // A negative first is clamped before counting: -2..3 becomes 0..3, four members. An empty range
  // returns before the population is changed.
  first = std::max(0, first);
  const std::int32_t m = last - first + 1;
  if (m < 1) return 0;
  population.evalTotal = m;
  population.strict = strict;
  // Grow to hold the whole range; the members already there stay.
  if (population.members.count < last + 1) {
    const std::int32_t had = population.members.count;
    population.members.SetSize(last + 1);
    if (population.members.count != last + 1) {
      PostOutputMessage(RunErrorText(kErrOutOfMemory), 1);
      population.cancelEvent.Set();
      return 0;
    }
    // Only the added members are cleared and numbered; index 0 has number 1.
    for (std::int32_t i = had; i <= last; ++i) {
      population.members[i].Clear();
      population.members[i].MemberNumber = i + 1;
    }
  }

  // With equity curves but no primary market, all members get the flags, also those outside the
  // range.
  if (markets.CountEquityCurves() > 0 && !HasPriceSeries(markets)) {
    for (GPGenome& member : population.members) SetEquityFlags(member);
  }

  if (strict == 0) {
    // The first member's code type stands for the whole population. Two EasyLanguage types, or two
    // NinjaScript types, count as compatible and raise no warning.
    const std::int32_t built =
        population.members.count > 0 ? population.members[0].BuildSettings.CodeType : kCodeUnknown;
    const std::int32_t wanted = settings.CodeType;
    if (built != wanted && !(IsEasyLanguageCode(built) && IsEasyLanguageCode(wanted)) &&
        !(IsNinjaScriptCode(built) && IsNinjaScriptCode(wanted))) {
      platform::ShowMessageBox(L"Code Conversion",
                               L"WARNING: Code may not convert correctly to target language due to indicator or "
                               L"language differences. Code elements shown as  UNKNOWN_INDICATOR  represent "
                               L"indicators that have no built-in equivalent in the target language.",
                               0, 48);
    }
  }

  const WorkerSlices slices = SliceItems(m, MaxProcesses.load(std::memory_order_relaxed), first);
  // The stop event stays set after an earlier failed call, so it has to be cleared before workers
  // start polling it.
  population.stopEvent.Reset();
  WorkerBatch batch(population, slices.workers);
  population.madeCount.Set(0);
  population.skippedCount.Set(0);
  bool failedBefore = batch.allocationFailed;
  // A refusal is recorded in the batch instead of returning, so control still passes through
  // batch.Run and the common failure report. failedBefore keeps the network step and the fitness
  // step from running.
  if (!ops.PrepareRun(markets, slices.workers)) {
    batch.FailAllocation();
    failedBefore = true;
  }

  if (!failedBefore && UsesNetworkFile(settings)) {
    PRNeuralNet network;
    BuildRetErr error;
    if (PrepareNetworkFile(population, markets, settings, ops, network, error) == 0) {
      population.cancelEvent.Set();
      failedBefore = true;
      // The driver has no error record of its own in the batch, so worker 0's carries the network
      // error.
      if (batch.workers > 0) {
        batch.ok[0] = 0;
        batch.errors[0] = error;
      }
    } else {
      // The network is prepared once and copied to each member in the range, together with its
      // input trees.
      for (std::int32_t i = first; i <= last; ++i) {
        population.members[i].NeuralNet = network;
        population.members[i].NNInputTrees = network.inputTrees;
      }
    }
  }

  const GPSettings privateSettings = settings;
  for (GPGenome& member : population.members) ApplyBuildSettings(member, privateSettings, markets, 0);

  const StartOutcome outcome = batch.Run([&](WorkerContext& worker) {
    EvaluateMembers(worker, population, slices.Begin(worker.index), slices.End(worker.index), markets, strict, ops);
  });
  if (batch.AnyFailed()) {
    PostDriverMessage(L"Evaluation of population member(s). ", batch.FailureMessage(outcome));
    batch.CancelRun();
  } else if (!failedBefore && settings.DNNMode == 0) {
    const GPSettings fitnessSettings =
        population.members.count > 0 ? population.members[0].BuildSettings : GPSettings();
    // A normalisation with matching counts is kept, so the new fitness values stay comparable with
    // the rest of the run. One with other counts, such as an empty one after Clear when there are
    // two objectives, is computed afresh.
    if (fitnessSettings.Objectives.count != population.norm.objectiveMin.count ||
        fitnessSettings.BuildConds.count != population.norm.conditionMaxShortfall.count) {
      // The members keep their numbers: only the normalisation is wanted here.
      GPArrayF<std::int32_t> numbers;
      // ComputeFitness renumbers the members 1..n, so their numbers are saved first and put back
      // by index.
      for (const GPGenome& member : population.members) numbers.Add(member.MemberNumber);
      population.ComputeFitness(fitnessSettings);
      for (std::int32_t i = 0; i < numbers.count && i < population.members.count; ++i) {
        population.members[i].MemberNumber = numbers[i];
      }
    }
    // Runs after ComputeFitness because that leaves raw scores in the "All Segs" fitness, which
    // this replaces for the range.
    for (std::int32_t i = first; i <= last; ++i) {
      ComputeMemberFitness(population.members[i], population.norm, fitnessSettings);
    }
  }
  return population.madeCount.Get();
}
