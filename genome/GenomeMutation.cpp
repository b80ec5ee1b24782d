/*
 * Turns a copy of a parent into a changed child. One mutation type is drawn from the child's own
 * adapted rates and applied to its open trees and its network; orders, sizing and bar size follow
 * with chances of their own. A mirrored short side is rebuilt after the long side has changed, and
 * missing exit trees are completed after the orders are final. The depth limit works in the same
 * order but only prunes. In deep-network mode trees and orders are left alone and the network
 * inputs carry the change.
 */
#include "genome/GenomeMutation.h"

#include <algorithm>

#include "core/RandomInt.h"
#include "genome/ExitOrderRules.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "genome/NetworkInputs.h"
#include "genome/NetworkMutation.h"
#include "genome/RandomOrders.h"
#include "genome/RandomSizing.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "results/BuildRetErr.h"

namespace {

bool HasExitAtMarket(const OrderList& orders) { return FindOrderOfType(kExitAtMarket, orders) >= 0; }

// Grows (or, for a mirrored short side, mirrors) the exit trees that an "Exit at
// Market" order needs and lacks.
void CompleteExitTrees(GPGenome& g, const GPMarkets& markets, bool grow) {
  const GPSettings& s = g.BuildSettings;
  BuildRetErr error;
  // With `grow` false no new tree is made, which keeps a values-only mutation from changing
  // shapes; a symmetric short side may still be mirrored below.
  if (HasExitAtMarket(g.LongOrders) && g.LongExitTree.count == 0 && grow && s.LockLongExitConds == 0)
    CreateRandomTree(g.MaxDepth, g.LongExitTree, 1, s, markets, error);
  if (!HasExitAtMarket(g.ShortOrders) || g.ShortExitTree.count != 0 || s.LockShortExitConds != 0) return;
  if (s.MarketSides == 1 || (s.MarketSides == 2 && s.LongShortSymmetry == 0)) {
    if (grow) CreateRandomTree(g.MaxDepth, g.ShortExitTree, 1, s, markets, error);
  } else if (s.MarketSides == 2) {
    // Copies the long exit tree in mirrored form, so the long tree has to be completed first.
    MirrorTree(g.LongExitTree, g.ShortExitTree);
  }
}

}  // namespace

void UnifyATRLengths(QWGenome& genome) {
  UnifyATRLengths(genome.LongOrders);
  UnifyATRLengths(genome.ShortOrders);
}

void MutateNeuralNet(GPGenome& g, std::int32_t type, const GPMarkets& markets, std::int32_t valuesOnly) {
  const GPSettings& s = g.BuildSettings;
  RuleTreeSet& inputs = g.NNInputTrees;
  const std::int32_t limit = InitialNetworkInputs(s);
  // A values-only call overrides the requested type. Otherwise a list above the limit is pruned
  // whatever was asked: with a limit of 6, 6 inputs may still grow to 7, and the next mutation
  // then prunes.
  std::int32_t t = valuesOnly != 0 ? kMutateNodes : type;
  if (inputs.count > limit && valuesOnly == 0) t = kMutatePrune;
  const bool mustUse = s.CountMustUseIndicators() > 0;
  switch (t) {
    case kMutateNodes:
    case kMutateSimplify:
    case kMutateComplicate:
      for (RuleTree& input : inputs) MutateTree(input, 0, t, 1, s, markets, valuesOnly);
      break;
    case kMutateReplace:
      for (std::int32_t i = 0; i < inputs.count; ++i) {
        // Each input is drawn by itself, so at 20 percent and 5 inputs one is replaced on average,
        // sometimes none and sometimes several.
        if (!ChancePercent(s.MutationPct)) continue;
        if (mustUse) {
          ReplaceNNInputKeepingMustUse(inputs, i, s, markets);
        } else {
          RuleTree fresh;
          // When no new input can be made, the old one stays in place.
          if (RandomNetworkInput(fresh, s, markets)) inputs[i] = fresh;
        }
      }
      break;
    case kMutatePrune:
      if (mustUse) PruneNNInputs(inputs, s);
      else if (inputs.count > 0) inputs.RemoveAt(RandomInt(0, inputs.count - 1));  // none to remove from 0 inputs
      break;
    case kMutateGrow: {
      RuleTree fresh;
      if (RandomNetworkInput(fresh, s, markets)) inputs.Add(fresh);
      break;
    }
    default: break;
  }
  // The deep network reads its own copy of the input trees, so it is refreshed here. The hidden
  // nodes and weights below belong to the indicator only.
  if (s.DNNMode != 0) {
    g.NeuralNet.inputTrees = inputs;
    return;
  }
  const bool drawn = ChancePercent(s.MutationPct);
  if (valuesOnly == 0) {
    if (drawn) MutateHiddenNodes(g.HiddenNodes, g.NNWeights, inputs.count, s);
    // Inputs or hidden nodes may have changed above, and the weight list must fit both. On growth,
    // say from 10 to 13, entries 10 to 12 get random values between -1 and 1; on shrinking the
    // loop does not run.
    const std::int32_t w = IndicatorWeightCount(g.HiddenNodes, inputs.count);
    if (g.NNWeights.count != w) {
      const std::int32_t old = g.NNWeights.count;
      g.NNWeights.SetSize(w);
      for (std::int32_t i = old; i < g.NNWeights.count; ++i) g.NNWeights[i] = UnitDraw() * 2.0 - 1.0;
    }
  }
  MutateNNWeights(g.NNWeights, s);
}

void MutateGenome(GPGenome& child, const GPGenome& parent, const GPMarkets& markets, std::int32_t v) {
  // The copy comes first because `s` and all later steps work on the child's own settings and
  // parts.
  child = parent;
  GPSettings& s = child.BuildSettings;
  std::int32_t t = kMutateNodes;
  // The rates are adapted before the type is drawn from them, and the child keeps the adapted
  // rates for its own descendants. A values-only mutation leaves the rates alone and uses the node
  // type throughout.
  if (v == 0) {
    AdaptMutationRates(child.MutationRates, s.MutationPct);
    t = RouletteMutationType(child.MutationRates, UnitDraw() * 100.0);
  }
  if (s.DNNMode == 0) {
    if (s.MarketSides == 0 || s.MarketSides == 2) {
      if (s.LockLongEntryConds == 0) MutateTree(child.LongEntryTree, 0, t, 0, s, markets, v);
      if (s.LockLongExitConds == 0) MutateTree(child.LongExitTree, 1, t, 0, s, markets, v);
      MutateOrders(child.LongOrders, kSideLong, s, v);
      if (child.LongOrders.count == 0) CreateRandomOrders(child.LongOrders, kSideLong, s);
    }
    if (s.MarketSides == 1 || (s.MarketSides == 2 && s.LongShortSymmetry == 0)) {
      if (s.LockShortEntryConds == 0) MutateTree(child.ShortEntryTree, 0, t, 0, s, markets, v);
      if (s.LockShortExitConds == 0) MutateTree(child.ShortExitTree, 1, t, 0, s, markets, v);
      MutateOrders(child.ShortOrders, kSideShort, s, v);
      if (child.ShortOrders.count == 0) CreateRandomOrders(child.ShortOrders, kSideShort, s);
    } else if (s.MarketSides == 2) {
      MirrorTree(child.LongEntryTree, child.ShortEntryTree);
      MirrorTree(child.LongExitTree, child.ShortExitTree);
      child.MirrorOrders();
    }
    if (s.StopsOnEntryBar != 0 && s.MarketSides == 2) child.MirrorProtectiveStop();
    // Runs after the order lists are settled, since a mutation may have introduced an "Exit at
    // Market" order whose tree is still empty.
    CompleteExitTrees(child, markets, v == 0);
  }
  if ((s.UseNNIndicator != 0 && s.LockNNIndicator == 0) || s.DNNMode != 0) MutateNeuralNet(child, t, markets, v);
  // Order mutation can give ATR-based orders different look-backs, so the shared one is restored
  // last.
  if (s.DNNMode == 0 && child.SharedATR != 0) UnifyATRLengths(child);

  if (s.EvolveSizing != 0) {
    if (v != 0) {
      if (ChancePercent(s.MutationPct)) RandomPositionSizing(1, s, child.CodeSettings);
      return;
    }
    // The second draw happens only when the first fails. With MutationPct 20, a call with 0 is
    // made in 20 of 100 cases, one with 1 in 20 percent of the other 80, that is 16, and in 64 the
    // sizing stays.
    if (s.EvolveParamOnly == 0) {
      if (ChancePercent(s.MutationPct)) RandomPositionSizing(0, s, child.CodeSettings);
      else if (ChancePercent(s.MutationPct)) RandomPositionSizing(1, s, child.CodeSettings);
    } else if (ChancePercent(s.MutationPct)) {
      RandomPositionSizing(1, s, child.CodeSettings);
    }
  }
  if (v == 0 && ChancePercent(s.MutationPct)) child.OptimalBarSize = RandomBarSize(markets, s);
}

void LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) {
  child = parent;
  const GPSettings& s = child.BuildSettings;
  if (s.DNNMode == 0) {
    const std::int32_t limit = child.MaxDepth;
    // Only a tree strictly deeper than the limit is touched: at a MaxDepth of 5, a depth of 5
    // stays and 6 is pruned.
    auto prune = [&](RuleTree& tree, std::int32_t kind) {
      if (TreeDepth(tree) > limit) MutateTree(tree, kind, kMutatePrune, 0, s, markets, 0);
    };
    if (s.MarketSides == 0 || s.MarketSides == 2) {
      if (s.LockLongEntryConds == 0) prune(child.LongEntryTree, 0);
      // The search starts at index 1, behind the entry order, so an exit tree is pruned only when
      // an order uses it.
      if (FindOrderFrom(child.LongOrders, kExitAtMarket, 1) >= 0 && s.LockLongExitConds == 0)
        prune(child.LongExitTree, 1);
    }
    if (s.MarketSides == 1 || (s.MarketSides == 2 && s.LongShortSymmetry == 0)) {
      if (s.LockShortEntryConds == 0) prune(child.ShortEntryTree, 0);
      if (FindOrderFrom(child.ShortOrders, kExitAtMarket, 1) >= 0 && s.LockShortExitConds == 0)
        prune(child.ShortExitTree, 1);
    } else if (s.MarketSides == 2) {
      // Mirrored after pruning, so the short trees take over the reduced depth.
      MirrorTree(child.LongEntryTree, child.ShortEntryTree);
      MirrorTree(child.LongExitTree, child.ShortExitTree);
    }
    CompleteExitTrees(child, markets, true);
  }
  // -1 means that no network is open to change; a limit of 0 is still a real limit.
  std::int32_t limit = -1;
  if (s.DNNMode != 0) limit = s.DNNInputs;
  else if (s.UseNNIndicator != 0 && s.LockNNIndicator == 0) limit = s.NNInputs;
  if (limit >= 0 && limit < child.NNInputTrees.count) MutateNeuralNet(child, kMutatePrune, markets, 0);
}
