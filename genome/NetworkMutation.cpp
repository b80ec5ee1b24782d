/*
 * Varies a network's input trees, hidden-node count and weights in place. New inputs come out of
 * whole random condition trees: RandomInputs grows one and passes it to CollectNetworkInputs, and
 * the callers pick from what that yields. Replacing and pruning keep one rule: a must-use type
 * held by some input stays present in the list. The weight count follows from hidden nodes and
 * inputs, so MutateHiddenNodes resizes the weights too.
 */
#include "genome/NetworkMutation.h"

#include <algorithm>

#include "core/OutputMessages.h"
#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/NetworkInputs.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "results/BuildRetErr.h"
#include "rules/ParameterValues.h"

namespace {

constexpr GPValType kValWeight = 31;
constexpr std::int32_t kReplaceTries = 10;

bool HoldsType(const RuleTree& tree, GPNodeType type) {
  for (const GPNode& node : tree)
    if (node.nodeType == type) return true;
  return false;
}

bool OccursInOtherInput(const RuleTreeSet& inputs, std::int32_t except, GPNodeType type) {
  for (std::int32_t j = 0; j < inputs.count; ++j)
    if (j != except && HoldsType(inputs[j], type)) return true;
  return false;
}

// Inputs extracted from one new random condition tree; false on failure.
bool RandomInputs(RuleTreeSet& extracted, const GPSettings& settings, const GPMarkets& markets) {
  RuleTree tree;
  BuildRetErr error;
  const std::int32_t depth = std::min(std::max(settings.TreeDepth, 0), 10);
  if (!CreateRandomTree(depth, tree, 0, settings, markets, error) || tree.count == 0) return false;
  std::int32_t index = 0, constant = 0, done = 0, failed = 0;
  CollectNetworkInputs(index, tree, extracted, constant, done, settings, markets, failed);
  return failed == 0;
}

}  // namespace

std::int32_t IndicatorWeightCount(std::int32_t hidden, std::int32_t inputs) {
  // The inputs term decides only without hidden nodes. With 4 inputs, 3 hidden nodes give max(18,
  // 4) + 1 = 19 weights and 0 give 5.
  return std::max(hidden * (inputs + 2), inputs) + 1;
}

bool RandomNetworkInput(RuleTree& input, const GPSettings& settings, const GPMarkets& markets) {
  RuleTreeSet extracted;
  if (!RandomInputs(extracted, settings, markets) || extracted.count == 0) return false;
  input = extracted[0];
  return true;
}

void ReplaceNNInputKeepingMustUse(RuleTreeSet& inputs, std::int32_t i, const GPSettings& settings,
                                  const GPMarkets& markets) {
  if (i < 0 || i >= inputs.count) return;
  GPArrayF<GPNodeType> carried, lost;
  CollectMustUseTypes(inputs[i], carried, 0, inputs[i].count - 1, settings);
  // Types that another input also holds do not bind the replacement; with none lost, the first
  // candidate is taken. If no try brings a match, input i stays as it was.
  for (GPNodeType t : carried)
    if (!OccursInOtherInput(inputs, i, t)) lost.Add(t);
  for (std::int32_t attempt = 0; attempt < kReplaceTries; ++attempt) {
    RuleTreeSet extracted;
    if (!RandomInputs(extracted, settings, markets)) continue;
    for (const RuleTree& candidate : extracted) {
      bool holds = true;
      for (GPNodeType t : lost) holds = holds && HoldsType(candidate, t);
      if (!holds) continue;
      inputs[i] = candidate;
      return;
    }
  }
}

void PruneNNInputs(RuleTreeSet& inputs, const GPSettings& settings) {
  // With no inputs there is nothing to draw from (RandomInt(0, -1)).
  const std::int32_t tries = inputs.count;
  for (std::int32_t attempt = 0; attempt < tries; ++attempt) {
    const std::int32_t j = RandomInt(0, inputs.count - 1);
    GPArrayF<GPNodeType> carried;
    CollectMustUseTypes(inputs[j], carried, 0, inputs[j].count - 1, settings);
    // An input without must-use types passes at once, even when it is the last one left.
    bool spare = true;
    for (GPNodeType t : carried) spare = spare && OccursInOtherInput(inputs, j, t);
    if (!spare) continue;
    inputs.RemoveAt(j);
    return;
  }
  PostOutputMessage(L"Not able to prune neural network due to included indicators.", 0);
}

void MutateHiddenNodes(std::int32_t& hidden, GPArrayF<double>& weights, std::int32_t inputs,
                       const GPSettings& settings) {
  // std::clamp needs its upper bound to be no lower than 0.
  const std::int32_t highest = std::max(settings.NNHiddenNodes, 0);
  const std::int32_t step = RandomInt(0, 1) == 1 ? 1 : -1;
  hidden = std::clamp(hidden + step, 0, highest);
  const std::int32_t w = IndicatorWeightCount(hidden, inputs);
  const std::int32_t old = weights.count;
  // Compares weights, not hidden nodes, so a changed number of inputs is caught up with even when
  // the step was clamped away.
  if (old == w) return;
  weights.SetSize(w);
  // With 4 inputs, going from 2 to 3 hidden nodes takes 13 weights to 19, and indices 13 to 18 are
  // drawn.
  for (std::int32_t i = old; i < weights.count; ++i) weights[i] = RandomParameterValue(kValWeight, 0.0, 0, settings);
}

void MutateNNWeights(GPArrayF<double>& weights, const GPSettings& settings) {
  // Each weight has its own draw, so one call may change several or none.
  for (double& w : weights)
    if (ChancePercent(settings.MutationPct)) w = MutateParameterValue(kValWeight, w, 0, settings);
}
