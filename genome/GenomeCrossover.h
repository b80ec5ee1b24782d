#pragma once
// Crossover of two whole strategies into two children, part by part, under the
// build's settings: what a lock protects, what the market side leaves out and
// what symmetry derives is not crossed.

#include <cstdint>

class GPGenome;
class GPMarkets;
class GPSettings;

// Child 1 starts as parent 1, child 2 as parent 2. The parents are the caller's
// private copies: an empty tree or an unset bar size may be filled in them.
void CrossoverGenomes(GPGenome& parent1, GPGenome& parent2, GPGenome& child1, GPGenome& child2,
                      const GPMarkets& markets, const GPSettings& settings);

// The network inputs of both children (and, for the indicator, hidden nodes and weights).
void CrossoverNeuralNet(const GPGenome& parent1, const GPGenome& parent2, GPGenome& child1, GPGenome& child2,
                        const GPMarkets& markets, const GPSettings& settings);
