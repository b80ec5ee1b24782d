#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

#include "build/DriverSupport.h"
#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/GenomeOperations.h"
#include "build/RunErrorText.h"
#include "build/Selection.h"
#include "build/WorkerSlices.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "platform/Random.h"
#include "platform/WideString.h"

namespace {

constexpr std::int32_t kParentRedraws = 10;

// One breeding worker's own genomes: both parents and both children.
struct BreedingSlots {
  GPGenome parent1, parent2, child1, child2;
};

bool SameChild(const GPGenome& a, const GPGenome& b, std::int32_t dnnBuild) {
  if (dnnBuild != 0) return a.NeuralNet.inputTrees == b.NeuralNet.inputTrees;
  return a.HasSameResults(b) != 0;
}

// Puts the child in place of the member the negative tournament picks; the
// member keeps its number. The child is exchanged, not copied: the worker's
// slot is made anew from a parent before it is read again, so the member's old
// contents there are never used, and no storage changes hands but by swapping.
void ReplaceMember(GPPopulation& population, const GPArrayF<std::int32_t>& indices, GPGenome& child,
                   const GPSettings& settings) {
  const std::int32_t target = SelectReplacement(population, indices, settings);
  std::lock_guard hold(population.memberLocks[target]);
  GPGenome& member = population.members[target];
  const std::int32_t number = member.MemberNumber;
  std::swap(member, child);
  member.MemberNumber = number;
  population.memberLocks.Publish(target, member.Results.fitness[ResultTrain]);
}

// Makes both children of one attempt and evaluates them.
std::int32_t BreedPair(WorkerContext& worker, GPPopulation& population, const GPPopulation* prior,
                       const GPArrayF<std::int32_t>& indices, BreedingSlots& s, std::int32_t v,
                       const GPMarkets& markets, const GPSettings& settings, GenomeOperations& ops) {
  const std::int32_t first = TournamentSelect(population, indices, s.parent1, settings);
  std::int32_t second = TournamentSelect(population, indices, s.parent2, settings);
  for (std::int32_t k = 0; second == first && k < kParentRedraws; ++k) {
    second = TournamentSelect(population, indices, s.parent2, settings);
  }
  const double r = platform::Rand();
  if (settings.CrossoverPct >= r / static_cast<double>(platform::kRandMax) * 100.0) {
    ops.Crossover(s.parent1, s.parent2, s.child1, s.child2, markets, settings);
    if (ops.TreeTooDeep(s.child1, settings)) {
      s.parent1 = s.child1;
      ops.LimitTreeDepth(s.child1, s.parent1, markets);
    }
    if (ops.TreeTooDeep(s.child2, settings)) {
      s.parent2 = s.child2;
      ops.LimitTreeDepth(s.child2, s.parent2, markets);
    }
  } else {
    ops.Mutate(s.child1, s.parent1, markets);
    ops.Mutate(s.child2, s.parent2, markets);
  }
  if (MemoryExceededFlag.load(std::memory_order_relaxed) != 0) return 0;
  const auto reference = [&](std::int32_t i) -> const GPGenome* {
    return prior != nullptr && i < prior->members.count ? &prior->members[i] : nullptr;
  };
  if (ops.Evaluate(s.child1, reference(v), markets, 1, worker.run, worker.error) == 0) return 0;
  return ops.Evaluate(s.child2, reference(v + 1), markets, 1, worker.run, worker.error);
}

// The subpopulation's pairs are made by whichever worker is free: each worker
// takes the next pair not yet started until none is left. The split gives each
// worker an equal share, but strategies differ widely in the time their
// evaluation takes, and a fixed share left the fast workers idle at the end of
// every generation while the slowest finished. One worker makes every pair in
// the same order as before.
void BreedPairs(WorkerContext& worker, GPPopulation& population, const GPPopulation* prior, std::int32_t g,
                std::int32_t subpop, std::atomic<std::int32_t>& pairsLeft, const GPMarkets& markets,
                const GPSettings& settings, GenomeOperations& ops) {
  const FitnessNorm norm = population.norm;
  const GPArrayF<std::int32_t> indices = population.subpops[subpop].memberIndices;
  const std::int32_t n = population.members.count;
  const std::int32_t dnnBuild = settings.DNNMode;
  ops.BeginWorker(worker.run);
  BreedingSlots slots;
  worker.Accept();

  while (worker.ok == 1) {
    if (worker.MustStop()) break;
    worker.PassGate();
    if (pairsLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) break;
    const std::int32_t v = population.madeCount.FetchAdd(2);
    const bool done = worker.Attempts(
        [&]() -> std::int32_t {
          PostOutputMessage(platform::FormatW(L"Generation %d: creating new population members %d and %d of %d.",
                                              g + 1, v + 1, v + 2, n),
                            kProgressText);
          return BreedPair(worker, population, prior, indices, slots, v, markets, settings, ops);
        },
        [&] {
          PostOutputMessage(platform::FormatW(
                                L"...Problem creating new population members %d and %d. Creating new strategies...",
                                v + 1, v + 2),
                            1);
        },
        true);
    if (!done) {
      population.madeCount.FetchAdd(-2);
      worker.ok = 0;
      break;
    }
    if (dnnBuild == 0) {
      ComputeMemberFitness(slots.child1, norm, settings);
      ComputeMemberFitness(slots.child2, norm, settings);
    }
    const bool copy1 = SameChild(slots.child1, slots.parent1, dnnBuild) || SameChild(slots.child1, slots.parent2, dnnBuild);
    const bool copy2 = SameChild(slots.child2, slots.parent1, dnnBuild) ||
                       SameChild(slots.child2, slots.parent2, dnnBuild) ||
                       SameChild(slots.child2, slots.child1, dnnBuild);
    if (!copy1) ReplaceMember(population, indices, slots.child1, settings);
    if (!copy2) ReplaceMember(population, indices, slots.child2, settings);
  }
}

bool NeedsSplit(const GPPopulation& population, std::int32_t n, std::int32_t subpopCount, std::int32_t workers) {
  if (population.subpops.count != subpopCount) return true;
  std::int32_t members = 0;
  for (const SubPopData& sub : population.subpops) {
    if (sub.pairsPerWorker.count != workers) return true;
    members += sub.memberIndices.count;
  }
  return members != n;
}

}  // namespace

std::int32_t BreedGeneration(GPPopulation& population, std::int32_t g, const GPPopulation* prior,
                             const GPMarkets& markets, const GPSettings& settings, GenomeOperations& ops) {
  const std::int32_t n = population.members.count;
  if (n < 2) return 1;
  population.generation = g;
  const std::int32_t processes = MaxProcesses.load(std::memory_order_relaxed);
  const std::int32_t workers = BreedingWorkers(n, processes);

  // A mixing interval of 0 or less means the subpopulations never mix.
  const std::int32_t mix = settings.MixSubpopsEvery;
  const bool mixingPoint = mix > 0 && g % mix == 0;
  if (mixingPoint && g > 0 && settings.NumSubpops > 1) PostOutputMessage(L"Mixing subpopulations...", kProgressText);
  if (mixingPoint || NeedsSplit(population, n, std::max(0, settings.NumSubpops), workers)) {
    if (!SplitSubpopulations(population.subpops, n, settings.NumSubpops, workers, mixingPoint ? g : 0)) {
      PostOutputMessage(RunErrorText(kErrOutOfMemory), 1);
      return 0;
    }
  }

  population.stopEvent.Reset();
  WorkerBatch batch(population, workers);
  population.madeCount.Set(0);
  if (population.memberLocks.Count() != n) population.memberLocks.Reset(n);
  for (std::int32_t i = 0; i < n; ++i) {
    population.memberLocks.Publish(i, population.members[i].Results.fitness[ResultTrain]);
  }
  population.memberLocks.SetPublished(true);
  if (!ops.PrepareRun(markets, workers)) batch.FailAllocation();

  std::int32_t result = batch.allocationFailed ? 0 : 1;
  const GPSettings privateSettings = settings;
  for (std::int32_t s = 0; s < population.subpops.count && result == 1; ++s) {
    batch.ok.SetAll(1);
    std::int32_t pairs = 0;
    for (const std::int32_t share : population.subpops[s].pairsPerWorker) pairs += share;
    std::atomic<std::int32_t> pairsLeft{pairs};
    const StartOutcome outcome = batch.Run([&](WorkerContext& worker) {
      BreedPairs(worker, population, prior, g, s, pairsLeft, markets, privateSettings, ops);
    });
    if (batch.AnyFailed()) {
      result = 0;
      if (outcome == StartOutcome::AllStarted && batch.AnyCode(kErrTimedOut)) {
        PostOutputMessage(RunErrorText(kErrTimedOut), 1);
      }
    }
    // A pass cut short by a cancel, a stop, memory exhaustion or a time-out leaves
    // the generation unfinished: it is not counted as bred.
    if (outcome != StartOutcome::AllStarted || population.cancelEvent.IsSet() || population.stopEvent.IsSet() ||
        MemoryExceededFlag.load(std::memory_order_relaxed) != 0) {
      result = 0;
    }
  }
  population.memberLocks.SetPublished(false);
  return result;
}
