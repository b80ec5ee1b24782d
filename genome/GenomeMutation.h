#pragma once
// Mutation of a whole strategy: one mutation type drawn from its own adapting
// probabilities, applied to every rule tree the market sides and lock options
// leave open, to the order lists, the network inputs and weights, the position
// sizing and the bar size; and the depth limit of crossover children.

#include <cstdint>

class GPGenome;
class GPMarkets;
class QWGenome;

// The child becomes a mutated copy of the parent; with `valuesOnly` only values
// change (node and order types, shapes, hidden nodes and bar size stay).
void MutateGenome(GPGenome& child, const GPGenome& parent, const GPMarkets& markets, std::int32_t valuesOnly);

// The child becomes a copy of the parent whose too-deep trees are pruned and
// whose surplus network inputs are removed.
void LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets& markets);

// Network mutation of the given type on the genome's indicator or deep network.
void MutateNeuralNet(GPGenome& genome, std::int32_t type, const GPMarkets& markets, std::int32_t valuesOnly);

// On each side, every ATR-based order takes the look-back of the first one.
void UnifyATRLengths(QWGenome& genome);
