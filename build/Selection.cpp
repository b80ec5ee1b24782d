/*
 * Chooses parents and members to replace by random tournaments, and lists duplicates by comparing
 * pairs. While breeding runs, the tournaments compare the published fitness without locking, and
 * only a possible parent is read again and copied under its lock. Outside breeding the same code
 * reads the members directly, because no locks exist then.
 */
#include "build/Selection.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "build/GPPopulation.h"
#include "core/RandomInt.h"
#include "data/GPSettings.h"

namespace {

// The member's lock while breeding workers run; outside breeding there are no
// locks and nobody else touches the members.
std::unique_lock<std::mutex> LockMember(GPPopulation& population, std::int32_t index) {
  // With no locks the count is 0, so each index falls through to an empty guard that holds
  // nothing.
  if (index < population.memberLocks.Count()) return std::unique_lock<std::mutex>(population.memberLocks[index]);
  return {};
}

// While breeding workers run, the fitness published beside the member's lock;
// otherwise the member's own.
double TrainFitness(GPPopulation& population, std::int32_t index) {
  if (population.memberLocks.Published() && index < population.memberLocks.Count()) {
    return population.memberLocks.Fitness(index);
  }
  return population.members[index].Results.fitness[ResultTrain];
}

// The list must not be empty; both tournaments test this before they draw.
std::int32_t DrawEntry(const GPArrayF<std::int32_t>& indices) { return indices[RandomInt(0, indices.count - 1)]; }

}  // namespace

std::int32_t TournamentSelect(GPPopulation& population, const GPArrayF<std::int32_t>& indices, GPGenome& genome,
                              const GPSettings& settings) {
  if (population.members.count < 1 || indices.count < 1) return 0;
  std::int32_t candidate = DrawEntry(indices);
  double best = -1e11;
  for (std::int32_t t = 0; t < settings.TournSize; ++t) {
    const std::int32_t drawn = DrawEntry(indices);
    // This unlocked read is only a filter. Written as a negated ">", it also passes over a fitness
    // that is not a number.
    if (!(TrainFitness(population, drawn) > best)) continue;
    // Confirmed under the lock: the member may have been replaced meanwhile.
    const auto hold = LockMember(population, drawn);
    const GPGenome& member = population.members[drawn];
    // Suppose 8 was published against a best of 7, but a child with fitness 5 took the place
    // before the lock was held: 5 > 7 fails and the earlier winner stays.
    const double fitness = member.Results.fitness[ResultTrain];
    if (fitness > best) {
      genome.AssignAsParent(member);
      candidate = drawn;
      best = fitness;
    }
  }
  return candidate;
}

std::int32_t SelectReplacement(GPPopulation& population, const GPArrayF<std::int32_t>& indices,
                               const GPSettings& settings) {
  if (population.members.count < 1 || indices.count < 1) return 0;
  // The whole list is scanned first, so that its fittest member can be shielded from replacement.
  std::int32_t fittest = indices[0];
  double highest = -static_cast<double>(std::numeric_limits<float>::max());
  for (const std::int32_t index : indices) {
    const double fitness = TrainFitness(population, index);
    if (fitness > highest) {
      highest = fitness;
      fittest = index;
    }
  }
  std::int32_t candidate = DrawEntry(indices);
  double lowest = std::numeric_limits<double>::max();
  for (std::int32_t t = 0; t < settings.TournSize; ++t) {
    const std::int32_t drawn = DrawEntry(indices);
    const double fitness = TrainFitness(population, drawn);
    if (fitness < lowest) {
      lowest = fitness;
      candidate = drawn;
    }
  }
  // The limit ends the loop when there is nothing else to draw: a list of one entry is redrawn
  // once and its fittest member is returned after all.
  for (std::int32_t redraws = 0; candidate == fittest && redraws < indices.count; ++redraws) {
    candidate = DrawEntry(indices);
  }
  return candidate;
}

bool SameMember(const GPGenome& a, const GPGenome& b, std::int32_t dnnBuild) {
  if (dnnBuild != 0) return a.NeuralNet.inputTrees == b.NeuralNet.inputTrees;
  // Fitness is compared first, so pairs such as 1.00 and 1.02 are told apart without comparing
  // their results.
  return std::fabs(a.Results.fitness[ResultTrain] - b.Results.fitness[ResultTrain]) < 0.01 &&
         a.HasSameResults(b) != 0;
}

std::int32_t FindDuplicates(const GPPopulation& population, GPArrayF<std::int32_t>& duplicates,
                            const GPSettings& settings) {
  duplicates.RemoveAll();
  duplicates.growBy = 500;
  duplicates.Allocate(500);
  const GPArray<GPGenome>& members = population.members;
  if (members.count < 2) return 0;
  const std::int32_t dnnBuild = settings.DNNMode != 0 ? 1 : population.dnnBuild;
  for (std::int32_t i = 1; i < members.count; ++i) {
    for (std::int32_t k = 0; k < members.count; ++k) {
      // Skipping members already listed keeps one of each group. If 1, 2 and 3 are alike, 1
      // matches 2 and is listed, 2 skips 1, matches 3 and is listed, and 3 finds no unlisted
      // partner and stays. The outer loop starts at 1, so member 0 is never listed.
      if (k == i || duplicates.Contains(k) != 0) continue;
      if (SameMember(members[i], members[k], dnnBuild)) {
        duplicates.Add(i);
        break;
      }
    }
  }
  return duplicates.count;
}
