/*
 * Creates a sample of random strategies and returns the highest all-segments fitness among them.
 * The population is resized to one slot per worker, and each worker overwrites its slot with one
 * strategy after another from its own range, so only the maxima outlive the sample. Each worker
 * keeps its maximum in its own element, and these are merged once the batch has run. An optional
 * network file is prepared once beforehand and copied into each strategy.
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

// The starting maximum of each worker. A worker that completes no strategy leaves it in place, and
// if none completes one it is the result of the test.
constexpr double kNoSample = -2147483647.0;

// Makes the sample strategies [begin, end) into the worker's own member slot,
// keeping the best all-segments fitness they reach.
void CreateMembers(WorkerContext& worker, GPPopulation& population, std::int32_t begin, std::int32_t end,
                   const GPMarkets& markets, const GPSettings& settings, const PRNeuralNet* network,
                   std::int32_t popSize, double& sampleMax, GenomeOperations& ops) {
  ops.BeginWorker(worker.run);
  worker.Accept();
  GPGenome& slot = population.members[worker.index];
  for (std::int32_t j = begin; j < end && worker.ok == 1; ++j) {
    if (worker.MustStop()) break;
    worker.PassGate();
    // FetchAdd gives the value before the addition, so adding 1 gives each worker a different
    // running number: the first gets 1, the next 2.
    const std::int32_t made = population.madeCount.FetchAdd(1) + 1;
    PostOutputMessage(platform::FormatW(L"Creating population member %d (%d of %d).", j + 1, made, popSize), 0);
    const bool done = worker.Attempts(
        [&] {
          // Each attempt starts from a cleared slot, so nothing of a failed strategy is left.
          // Settings and network must be put in after the clearing and before the creation that
          // uses them.
          slot.Clear();
          ApplyBuildSettings(slot, settings, markets, 1);
          if (network != nullptr) slot.NeuralNet = *network;
          return ops.CreateRandom(slot, nullptr, markets, worker.run, worker.error);
        },
        [&] {
          PostOutputMessage(
              platform::FormatW(L"...Problem creating population member %d. Generating new strategy...", j + 1), 1);
        },
        false);
    if (!done) {
      // Takes back the number claimed above, as this strategy was not made.
      population.madeCount.FetchAdd(-1);
      worker.ok = 0;
      break;
    }
    slot.MemberNumber = worker.index + 1;
    // The scale is the one the population already holds; the sample does not change it.
    ComputeMemberFitness(slot, population.norm, settings);
    sampleMax = std::max(sampleMax, slot.Results.fitness[ResultAllSegs]);
  }
}

}  // namespace

double RunSignificanceTest(GPPopulation& population, const GPMarkets& markets, const GPSettings& settings,
                           GenomeOperations& ops) {
  // At least one strategy is asked for, even with a population size of 0.
  const std::int32_t items = std::max(1, settings.PopSize);
  const WorkerSlices slices = SliceItems(items, MaxProcesses.load(std::memory_order_relaxed));
  population.stopEvent.Reset();
  WorkerBatch batch(population, slices.workers);
  GPArrayF<double> sampleMax;
  sampleMax.SetSize(slices.workers);
  if (sampleMax.count != slices.workers) batch.FailAllocation();
  sampleMax.SetAll(kNoSample);
  population.madeCount.Set(0);
  if (!ops.PrepareRun(markets, slices.workers)) batch.FailAllocation();
  // One slot per worker is enough, since a strategy is no longer needed once its fitness has been
  // compared.
  population.Reallocate(slices.workers);
  if (population.members.count != slices.workers) batch.FailAllocation();

  PRNeuralNet network;
  const PRNeuralNet* loaded = nullptr;
  if (!batch.allocationFailed && UsesNetworkFile(settings)) {
    BuildRetErr error;
    if (PrepareNetworkFile(population, markets, settings, ops, network, error) == 0) {
      population.cancelEvent.Set();
      if (batch.workers > 0) {
        // No worker has run yet, so the network's error is entered in the first worker's record,
        // where the batch's failure handling can find it.
        batch.ok[0] = 0;
        batch.errors[0] = error;
      }
    } else {
      loaded = &network;
    }
  }

  const GPSettings privateSettings = settings;
  const StartOutcome outcome = batch.Run([&](WorkerContext& worker) {
    // The element passed by reference belongs to this worker alone, so the maxima need no lock.
    CreateMembers(worker, population, slices.Begin(worker.index), slices.End(worker.index), markets,
                  privateSettings, loaded, items, sampleMax[worker.index], ops);
  });
  if (batch.AnyFailed()) {
    PostDriverMessage(L"Significance Test. ", batch.FailureMessage(outcome));
    batch.CancelRun();
    // Unlike a failed replacement of duplicates, a failure here also raises the global stop flag.
    GlobalStopFlag.store(1, std::memory_order_relaxed);
  }
  // Guards the first element, which does not exist if the array could not be sized. After a
  // failure the best of the strategies completed so far is still returned.
  if (sampleMax.count < 1) return 0.0;
  double best = sampleMax[0];
  for (const double v : sampleMax) best = std::max(best, v);
  return best;
}
