#pragma once
// Mutation of the inputs and weights of the neural-network indicator and of the
// deep network's inputs, over the input trees of one strategy.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNode.h"

class GPMarkets;
class GPSettings;

// Grows a random condition tree of the settings' depth and takes its network
// inputs; the first of them, or false when none came without error.
bool RandomNetworkInput(RuleTree& input, const GPSettings& settings, const GPMarkets& markets);

// Replaces input i by a new random input that holds every must-use type only
// input i carries; up to 10 tries.
void ReplaceNNInputKeepingMustUse(RuleTreeSet& inputs, std::int32_t i, const GPSettings& settings,
                                  const GPMarkets& markets);

// Removes one input whose must-use types all occur in other inputs; posts a
// message when none can go (or there are no inputs).
void PruneNNInputs(RuleTreeSet& inputs, const GPSettings& settings);

// The hidden-node count moved by one whole step within 0 and the settings'
// highest count, and the weights resized to match the inputs (added weights
// uniform in -1..1).
void MutateHiddenNodes(std::int32_t& hidden, GPArrayF<double>& weights, std::int32_t inputs,
                       const GPSettings& settings);

// Each weight, with the mutation percentage, moved by a normal step.
void MutateNNWeights(GPArrayF<double>& weights, const GPSettings& settings);

// max(h × (n + 2), n) + 1 weights of the indicator with n inputs and h hidden nodes.
std::int32_t IndicatorWeightCount(std::int32_t hidden, std::int32_t inputs);
