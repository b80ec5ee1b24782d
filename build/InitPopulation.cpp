/*
 * Builds a new population of PopSize members: optionally the best of a prior one, evaluated again,
 * and random strategies for the rest. A network, if the settings use one, is prepared first and
 * shared by all members. The copied members occupy the first indexes, and workers draw the
 * remaining ones from a common SharedItems instead of fixed slices. Setup failures set the cancel
 * event and return 0.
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
#include "platform/WideString.h"

namespace {

// Makes the members it takes from `items` at random.
void InitMembers(WorkerContext& worker, GPPopulation& population, const GPPopulation* prior, SharedItems& items,
                 const GPMarkets& markets, std::int32_t dnnBuild, GenomeOperations& ops) {
  ops.BeginWorker(worker.run);
  worker.Accept();
  const std::int32_t n = population.members.count;
  std::int32_t i = 0;
  while (worker.ok == 1) {
    if (worker.MustStop()) break;
    worker.PassGate();
    // The item is taken only after the stop check and the pause gate, so a worker that stops or
    // waits there holds no member that others could have made.
    if (!items.Take(i)) break;
    GPGenome& member = population.members[i];
    member.MemberNumber = i + 1;
    if (dnnBuild != 0) member.MakeWeightFileName(1);
    const std::int32_t made = population.madeCount.FetchAdd(1) + 1;
    PostOutputMessage(platform::FormatW(L"Initializing population member %d (%d of %d).", i + 1, made, n), 0);
    // The prior member at the same index is the reference; indexes past the prior population have
    // none.
    const GPGenome* reference = prior != nullptr && i < prior->members.count ? &prior->members[i] : nullptr;
    const bool done = worker.Attempts(
        [&] { return ops.CreateRandom(member, reference, markets, worker.run, worker.error); },
        [&] {
          PostOutputMessage(
              platform::FormatW(L"...Problem creating population member %d. Generating new strategy...", i + 1), 1);
        },
        false);
    // When the attempts end without a strategy, the count is taken back and this worker makes no
    // more members; unlike a non-strict evaluation, nothing is skipped.
    if (!done) {
      population.madeCount.FetchAdd(-1);
      worker.ok = 0;
    }
  }
}

}  // namespace

std::int32_t InitPopulation(GPPopulation& population, GPPopulation* prior, std::int32_t priorCount,
                            std::int32_t copyBest, const GPMarkets& markets, const GPSettings& settings,
                            GenomeOperations& ops) {
  const std::int32_t n = std::max(1, settings.PopSize);
  population.dnnBuild = settings.DNNMode;
  PostOutputMessage(platform::FormatW(L"Initializing population of size %d...", n), kProgressText);
  population.subpops.RemoveAll();
  population.memberLocks.Reset(n);

  PRNeuralNet network;
  bool haveNetwork = false;
  if (UsesNetworkFile(settings)) {
    BuildRetErr error;
    // Done before Reallocate, so a failure here returns before that call discards the members.
    if (PrepareNetworkFile(population, markets, settings, ops, network, error) == 0) {
      // Without its network the population cannot be built: say so to the caller.
      population.cancelEvent.Set();
      return 0;
    }
    haveNetwork = true;
  }

  const GPSettings privateSettings = settings;
  population.stopEvent.Reset();
  // `prior` must be another population: its members are still read below, after this call has
  // emptied this one.
  population.Reallocate(n);
  if (population.members.count != n) {
    PostOutputMessage(RunErrorText(kErrOutOfMemory), 1);
    population.cancelEvent.Set();
    return 0;
  }

  const bool equityFlags = (prior != nullptr && prior->members.count > 0 && prior->members[0].KeepEquityCurve != 0) ||
                           markets.CountEquityCurves() > 0;
  if (equityFlags) {
    for (GPGenome& member : population.members) SetEquityFlags(member);
  }

  std::int32_t copied = 0;
  if (copyBest != 0 && prior != nullptr) {
    // The smallest of the three limits: 50 asked for, 30 available and a size of 40 copies 30.
    const std::int32_t f = std::min({priorCount, prior->members.count, n});
    if (f >= 1) {
      PostOutputMessage(platform::FormatW(L"Copying best %d members from current population...", f), kProgressText);
      for (std::int32_t i = 0; i < f; ++i) {
        population.members[i] = prior->members[i];
        if (equityFlags) SetEquityFlags(population.members[i]);
      }
      // Strict evaluation, so one failed copy makes the count fall short of f and ends the
      // initialisation.
      if (EvaluatePopulation(population, 0, f - 1, markets, privateSettings, 1, ops) < f) {
        population.cancelEvent.Set();
        population.stopEvent.Set();
        return 0;
      }
      copied = f;
    }
  }

  const std::int32_t items = n - copied;
  // Only the worker count is used from the slices, since the items are handed out one at a time.
  const WorkerSlices slices = SliceItems(items, MaxProcesses.load(std::memory_order_relaxed), copied);
  // Has to follow the evaluation of the copies, which prepares the workspaces for its own worker
  // count.
  if (!ops.PrepareRun(markets, slices.workers)) {
    PostOutputMessage(RunErrorText(kErrOutOfMemory), 1);
    population.cancelEvent.Set();
    return 0;
  }
  for (GPGenome& member : population.members) {
    if (haveNetwork) {
      member.NeuralNet = network;
      member.NNInputTrees = network.inputTrees;
    }
    ApplyBuildSettings(member, privateSettings, markets, 1);
  }

  // The copies count as made, so with 10 copied of 100 the first random member is reported as 11
  // of 100.
  population.madeCount.Set(copied);
  WorkerBatch batch(population, slices.workers);
  const std::int32_t dnnBuild = settings.DNNMode;
  SharedItems toMake(copied, n);
  const StartOutcome outcome = batch.Run([&](WorkerContext& worker) {
    InitMembers(worker, population, prior, toMake, markets, dnnBuild, ops);
  });
  if (!batch.AnyFailed()) return 1;

  // A batch that was merely cancelled still returns 1; any other worker error or a refused
  // allocation returns 0. Either way the run is cancelled and the global stop flag set, so a
  // result of 1 does not prove that every member was made.
  std::int32_t result = 1;
  for (std::int32_t w = 0; w < batch.workers; ++w) {
    if (batch.errors[w].code != kErrNone && batch.errors[w].code != kErrCancelled) result = 0;
  }
  if (batch.allocationFailed) result = 0;
  PostOutputMessage(batch.FailureMessage(outcome), 1);
  batch.CancelRun();
  GlobalStopFlag.store(1, std::memory_order_relaxed);
  return result;
}
