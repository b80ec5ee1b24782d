/*
 * Searches for a network's weights genetically: each member of a population is scored by a mode 0
 * pass, parents are picked by tournament, and their crossed or mutated children overwrite weak
 * members in place. There is no separate next generation, so a child can become a parent in the
 * generation that made it. OptimizeNetWeights expects the pass's inputs, segments and training
 * lists to be filled, and reshuffles the lists as it goes. The best member at the end becomes the
 * genome's network, which FinishTraining then scores over every bar.
 */
#include <algorithm>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "eval/GenomeNetwork.h"
#include "eval/NetworkPass.h"
#include "genome/GPGenome.h"
#include "platform/Random.h"
#include "platform/WideString.h"

namespace {

float Objective(const PRNeuralNet& net) { return net.results.fitness[0]; }

// The network with the largest objective (the first of equals); 0 when there is none.
std::int32_t BestNetworkIndex(const GPArray<PRNeuralNet>& networks) {
  // Objectives of 0.2, 0.7 and 0.7 give index 1. An empty array also gives 0, so a caller must
  // hold at least one network before using the index.
  std::int32_t best = 0;
  for (std::int32_t i = 1; i < networks.count; ++i)
    if (Objective(networks[i]) > Objective(networks[best])) best = i;
  return best;
}

// The better (or the worse) of two members drawn at random; the first on a tie.
std::int32_t Tournament(const GPArray<PRNeuralNet>& population, bool better = true) {
  const std::int32_t a = RandomInt(0, population.count - 1);
  // Both draws may give the same member, which then wins unopposed.
  const std::int32_t b = RandomInt(0, population.count - 1);
  const float fa = Objective(population[a]), fb = Objective(population[b]);
  return (better ? fb > fa : fb < fa) ? b : a;
}

// A weak member for a child to replace, never the best one; -1 when every draw gave the best.
std::int32_t WeakMember(const GPArray<PRNeuralNet>& population) {
  const std::int32_t best = BestNetworkIndex(population);
  const std::int32_t weak = Tournament(population, false);
  // Sparing the best member means the population's largest objective cannot fall when a child
  // comes in.
  if (weak != best) return weak;
  for (std::int32_t k = 0; k < population.count; ++k) {
    const std::int32_t c = RandomInt(0, population.count - 1);
    if (c != best) return c;
  }
  // With a single member every draw is the best one, and the caller then drops the child.
  return -1;
}

// One-point crossover of the flat weight vectors; parents of other sizes stay plain copies.
void Cross(const PRNeuralNet& p1, const PRNeuralNet& p2, PRNeuralNet& c1, PRNeuralNet& c2) {
  const std::int32_t n = p1.weights.count;
  if (n != p2.weights.count || n < 2) return;
  // The children must already be copies of their parents, since only the tails are exchanged. The
  // cut leaves each parent at least one weight: with n = 5 and k = 2, c1 keeps weights 0 and 1 of
  // p1 and takes 2 to 4 from p2.
  const std::int32_t k = RandomInt(1, n - 1);
  for (std::int32_t i = k; i < n; ++i) {
    c1.weights[i] = p2.weights[i];
    c2.weights[i] = p1.weights[i];
  }
}

}  // namespace

std::int32_t OptimizeNetWeights(NetworkPass& pass) {
  GPGenome& g = pass.genome;
  const GPSettings& s = pass.settings;
  PRNeuralNet seed;
  if (!pass.ShapeNetwork(seed)) return 0;
  pass.Post(platform::FormatW(L"Initializing neural network to size: %d weights.", seed.weights.count), 1);
  pass.Hint(11);
  const bool existing = s.RunMode == 1 && pass.TakeOwnWeights(seed);

  GPArray<PRNeuralNet> population;
  const std::int32_t size = std::max(1, s.DNNGAPopSize);
  population.SetSize(size);
  if (population.count != size) return pass.Fail(2);
  for (std::int32_t i = 0; i < size; ++i) {
    if (pass.Stopped(true)) return 0;
    PRNeuralNet& member = population[i];
    member = seed;
    // With existing weights, member 0 keeps them unchanged and the others are mutations of them,
    // so the starting point itself competes in the search.
    if (!existing)
      member.InitRandomWeights();
    else if (i > 0)
      PRNeuralNet::MutateWeights(member.weights, s.DNNGAMutationPct);
    // The lists are not shuffled during this loop, so all initial members are scored on the same
    // samples.
    if (pass.Run(member, 0) == 0) return 0;
  }
  pass.Post(platform::FormatW(L"Neural network. Best fitness for member %d from initial population: %.4lf",
                              pass.Member(), g.NetEvalMax),
            1);
  // A larger objective is better while the convergence series holds errors, hence the sign: an
  // objective of -0.25 is recorded as 0.25.
  pass.AddConvergencePoint(-Objective(population[BestNetworkIndex(population)]));

  PRNeuralNet child[2];
  for (std::int32_t generation = 1; generation <= s.DNNGAGens; ++generation) {
    // Children come in pairs, so an odd size makes one more than the size: 5 gives three pairs.
    for (std::int32_t made = 0; made < size; made += 2) {
      if (pass.Stopped(true)) return 0;
      const std::int32_t p1 = Tournament(population);
      std::int32_t p2 = Tournament(population);
      // The redraws are limited because a second parent may not exist, as in a population of one.
      // Equal parents are accepted after that, and crossing them changes nothing.
      for (std::int32_t k = 0; k < 10 && p2 == p1; ++k) p2 = Tournament(population);
      child[0] = population[p1];
      child[1] = population[p2];
      // A percentage of 0 never crosses, one of 100 always does.
      const double u = platform::Rand() / static_cast<double>(platform::kRandMax) * 100.0;
      // The draw can reach 100 itself, which the first test covers. A pair is either crossed or
      // mutated, not both: at 70 percent, a draw of 69.9 crosses and one of 70 mutates.
      if (s.DNNGACrossoverPct >= 100.0 || u < s.DNNGACrossoverPct) {
        Cross(population[p1], population[p2], child[0], child[1]);
      } else {
        PRNeuralNet::MutateWeights(child[0].weights, s.DNNGAMutationPct);
        PRNeuralNet::MutateWeights(child[1].weights, s.DNNGAMutationPct);
      }
      // One shuffle per pair scores both children on the same samples, while the members keep the
      // objectives of their earlier batches.
      for (GPArrayF<std::int32_t>& list : pass.trainingLists) ShuffleInts(list.items, list.items + list.count);
      for (PRNeuralNet& c : child) {
        if (pass.Run(c, 0) == 0) return 0;
        // Looked up anew for each child, as the first may have changed which member is best. The
        // child goes in even where it scores below the member it replaces.
        const std::int32_t weak = WeakMember(population);
        if (weak >= 0) population[weak] = c;
      }
    }
    pass.Post(platform::FormatW(L"Neural network. Best fitness for member %d at generation %d: %.4lf", pass.Member(),
                                generation, g.NetEvalMax),
              0);
    pass.AddConvergencePoint(-Objective(population[BestNetworkIndex(population)]));
  }
  // Must come before FinishTraining, which scores the genome's network. The earlier returns leave
  // that network untouched.
  g.NeuralNet = population[BestNetworkIndex(population)];
  return FinishTraining(pass, false);
}
