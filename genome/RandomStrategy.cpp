/*
 * Builds a random strategy inside a genome in stages, each relying on what earlier ones left
 * there. Unless a deep network is in use, entry trees come first, then orders, then exit trees,
 * because the orders decide whether an exit tree is needed. Network inputs, sizing and bar size
 * follow for either kind, and the caller's evaluator supplies the final result.
 */
#include "genome/RandomStrategy.h"

#include <algorithm>

#include "core/RandomInt.h"
#include "genome/GPGenome.h"
#include "genome/GenomeMutation.h"
#include "genome/NetworkInputs.h"
#include "genome/NetworkMutation.h"
#include "genome/RandomOrders.h"
#include "genome/RandomSizing.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "results/BuildRetErr.h"
#include "rules/ParameterValues.h"

namespace {

constexpr std::int32_t kInputTreeDepth = 4;
constexpr std::int32_t kInputTries = 50;

// The types may be spread over several trees, and an empty type list is met at once.
bool HoldsAll(const RuleTreeSet& inputs, const GPArrayF<GPNodeType>& types) {
  for (GPNodeType t : types) {
    bool found = false;
    for (const RuleTree& input : inputs)
      for (const GPNode& node : input) found = found || node.nodeType == t;
    if (!found) return false;
  }
  return true;
}

bool Mirror(const RuleTree& from, RuleTree& to, BuildRetErr& error) {
  if (MirrorTree(from, to)) return true;
  error.code = kErrOutOfMemory;
  return false;
}

}  // namespace

// With both network modes off this returns 1 before the clearing, so inputs already in the genome
// stay.
std::int32_t CreateRandomNNInputs(GPGenome& g, const GPMarkets& markets, BuildRetErr& error) {
  const GPSettings& s = g.BuildSettings;
  if (s.UseNNIndicator == 0 && s.DNNMode == 0) return 1;
  g.ClearNNInputs();
  g.NNWeights.RemoveAll();
  g.HiddenNodes = 0;
  GPArrayF<GPNodeType> required;
  if (s.CountMustUseIndicators() > 0) {
    // Listing the types zeroes the entries it finds, so it works on a copy and the settings keep
    // their must-use marks.
    GPArrayF<std::int32_t> open = s.MustUseInd;
    ListMustUseNodeTypes(open, required);
  }
  const std::int32_t wanted = InitialNetworkInputs(s);
  RuleTreeSet inputs;
  for (std::int32_t attempt = 0; attempt < kInputTries; ++attempt) {
    // Tested before each try, so enough inputs end the loop early; after 50 tries whatever was
    // collected stands, even if it falls short of the wanted number or lacks a required type.
    if (inputs.count >= wanted && HoldsAll(inputs, required)) break;
    RuleTree tree;
    if (!CreateRandomTree(kInputTreeDepth, tree, 0, s, markets, error)) return 0;
    if (tree.count == 0) continue;
    std::int32_t index = 0, constant = 0, done = 0, failed = 0;
    CollectNetworkInputs(index, tree, inputs, constant, done, s, markets, failed);
    if (failed != 0) return 0;
  }
  if (inputs.count > 0) g.NNInputTrees = inputs;
  if (s.DNNMode != 0) {
    g.NeuralNet.inputTrees = g.NNInputTrees;
    return 1;
  }
  if (inputs.count == 0) return 1;
  g.InputLookback = s.NNScalingLookback;
  g.HiddenNodes = RandomInt(0, std::max(s.NNHiddenNodes, 0));
  // The weight count depends on the hidden nodes, so those are drawn first.
  g.NNWeights.SetSize(IndicatorWeightCount(g.HiddenNodes, inputs.count));
  for (double& w : g.NNWeights) w = RandomParameterValue(31, 0.0, 0, s);
  return 1;
}

std::int32_t CreateRandomStrategy(GPGenome& g, const GPMarkets& markets, BuildRetErr& error,
                                  const CreationEvaluator& evaluate) {
  error.code = kErrNone;
  GPSettings& s = g.BuildSettings;
  // A depth setting of 14 becomes 10; at 0 the rule trees are left empty, which still counts as
  // success.
  g.MaxDepth = std::clamp(s.TreeDepth, 0, 10);
  g.IsDNN = s.DNNMode != 0 ? 1 : 0;
  if (g.IsDNN == 0) {
    g.SharedATR = RandomInt(0, 1);
    const bool longSide = s.MarketSides == 0 || s.MarketSides == 2;
    const bool symmetric = s.MarketSides == 2 && s.LongShortSymmetry != 0;
    // The short side grows its own rules only when it is not a mirror: MarketSides 2 with symmetry
    // on makes longSide and symmetric true and ownShort false.
    const bool ownShort = s.MarketSides == 1 || (s.MarketSides == 2 && !symmetric);
    if (longSide && !CreateRandomTree(g.MaxDepth, g.LongEntryTree, 0, s, markets, error)) return 0;
    if (ownShort && !CreateRandomTree(g.MaxDepth, g.ShortEntryTree, 0, s, markets, error)) return 0;
    if (symmetric && !Mirror(g.LongEntryTree, g.ShortEntryTree, error)) return 0;

    // A list that could not be refilled has no entry order: the strategy cannot stand.
    if ((longSide && !CreateRandomOrders(g.LongOrders, kSideLong, s)) ||
        (ownShort && !CreateRandomOrders(g.ShortOrders, kSideShort, s))) {
      error.code = kErrOutOfMemory;
      return 0;
    }
    if (symmetric) g.MirrorOrders();
    if (s.StopsOnEntryBar != 0 && s.MarketSides == 2 && !symmetric) g.MirrorProtectiveStop();
    if (g.SharedATR == 1) UnifyATRLengths(g);

    if (longSide && FindOrderOfType(kExitAtMarket, g.LongOrders) >= 0 &&
        !CreateRandomTree(g.MaxDepth, g.LongExitTree, 1, s, markets, error))
      return 0;
    if (s.MarketSides != 0 && FindOrderOfType(kExitAtMarket, g.ShortOrders) >= 0) {
      if (symmetric) {
        // Mirroring reads the finished long exit tree, so the long side has to be handled first.
        if (!Mirror(g.LongExitTree, g.ShortExitTree, error)) return 0;
      } else if (!CreateRandomTree(g.MaxDepth, g.ShortExitTree, 1, s, markets, error)) {
        return 0;
      }
    }
  }
  if (!CreateRandomNNInputs(g, markets, error)) return 0;
  if (s.EvolveSizing != 0) RandomPositionSizing(s.EvolveParamOnly != 0 ? 1 : 0, s, g.CodeSettings);
  g.OptimalBarSize = RandomBarSize(markets, s);
  return evaluate(g, error);
}
