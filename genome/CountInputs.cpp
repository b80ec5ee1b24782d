// The number of inputs that the strategy's code declares.

#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "genome/SideInputTypes.h"

namespace {

// Constants (but literals), the inputs of custom indicators and bar shifts.
std::int32_t OwnInputs(const RuleTree& tree, const GPSettings& buildSettings) {
  // One node can add several inputs, since the three tests below are independent. A node of a
  // custom indicator with NumInputs 3 and a bar shift of 2 adds 3 + 1 = 4. Constants of value
  // types 18 and 19 add nothing.
  std::int32_t n = 0;
  for (const GPNode& node : tree) {
    if (node.nodeType == kNodeConstant && node.valType != 18 && node.valType != 19) ++n;
    // For built-in node types k is negative, so the range test must come before CustInds is
    // indexed.
    const std::int32_t k = node.nodeType - kFirstCustomNodeType;
    if (k >= 0 && k < buildSettings.CustInds.count) n += buildSettings.CustInds[k].NumInputs;
    if (node.barShift > 0) ++n;
  }
  return n;
}

// A mirrored tree adds only its side's levels.
std::int32_t MirroredInputs(const RuleTree& tree) {
  std::int32_t n = 0;
  for (const GPNode& node : tree)
    if (node.nodeType == kNodeConstant && KeepsSideInputs(node.valType)) ++n;
  return n;
}

constexpr GPNodeType kAveTrueRange = 13;

}  // namespace

void QWGenome::CountInputs() {
  const std::int32_t codeSides = CodeSettings.MarketSides;
  const std::int32_t buildSides = BuildSettings.MarketSides;
  const bool symmetric = BuildSettings.LongShortSymmetry != 0;
  // The short trees count in full when no long side is counted with them (codeSides 1) or when the
  // build did not mirror them. With codeSides 2, buildSides 2 and symmetry on, they count as
  // mirrored, otherwise inputs shared with the long trees would be counted twice.
  const bool shortIndependent = codeSides == 1 || buildSides == 1 || (buildSides == 2 && !symmetric);
  const bool longSide = codeSides == 0 || codeSides == 2;
  const bool shortSide = codeSides == 1 || codeSides == 2;
  auto shortInputs = [&](const RuleTree& tree) {
    return shortIndependent ? OwnInputs(tree, BuildSettings) : MirroredInputs(tree);
  };

  std::int32_t n = 0;
  if (longSide) n += OwnInputs(LongEntryTree, BuildSettings);
  if (shortSide) n += shortInputs(ShortEntryTree);
  // An exit tree counts only when its side's list holds an exit-at-market order; without one its
  // nodes add nothing.
  if (longSide && FindOrderOfType(kExitAtMarket, LongOrders) >= 0) n += OwnInputs(LongExitTree, BuildSettings);
  if (shortSide && FindOrderOfType(kExitAtMarket, ShortOrders) >= 0) n += shortInputs(ShortExitTree);

  // Networks.
  if (NNInputTrees.count > 0 && CodeSettings.UseNNIndicator != 0 && CodeSettings.IncludeDNN == 0) {
    // The weights are inputs only in the non-DNN case; the other network cases count just the
    // nodes of their input trees.
    if (IsDNN == 0) {
      for (const RuleTree& tree : NNInputTrees) n += OwnInputs(tree, BuildSettings);
      n += NNWeights.count;
    } else {
      for (const RuleTree& tree : NeuralNet.inputTrees) n += OwnInputs(tree, BuildSettings);
    }
  } else if (IsDNN != 0 || CodeSettings.IncludeDNN != 0) {
    for (const RuleTree& tree : NeuralNet.inputTrees) n += OwnInputs(tree, BuildSettings);
  }

  if (CodeSettings.EntryWindow != 0) n += 2;  // start and end time

  // Orders: each order's parameters; the ATR look-backs of a side are one input
  // when they are shared.
  if (longSide) {
    std::int32_t atr = 0;
    for (const GPOrder& order : LongOrders) {
      n += order.CountParameters();
      if (order.node2.nodeType == kAveTrueRange) ++atr;
    }
    // With three ATR orders on the side this adds 1 when the look-back is shared and 3 when it is
    // not; with none it adds 0 either way.
    n += SharedATR != 0 && atr > 0 ? 1 : atr;
  }
  // Unlike shortIndependent, this is false for long-only code (codeSides 0), where the short
  // orders must not be counted.
  const bool shortOrdersApart = codeSides == 1 || (codeSides == 2 && (buildSides == 1 || (buildSides == 2 && !symmetric)));
  if (shortOrdersApart) {
    const bool stopOnEntryBar = BuildSettings.StopsOnEntryBar != 0;
    std::int32_t atr = 0;
    for (const GPOrder& order : ShortOrders) {
      const bool sharedStop = stopOnEntryBar && buildSides == 2 &&
                              (order.type == kProtectiveStopMoney || order.type == kProtectiveStopPercent ||
                               order.type == kProtectiveStopPrice);
      if (!sharedStop) n += order.CountParameters();
      const bool priceStopShared = stopOnEntryBar && buildSides != 1 && order.type == kProtectiveStopPrice;
      if (order.node2.nodeType == kAveTrueRange && !priceStopShared) ++atr;
    }
    // The fixed 2 is part of both results, as in the branch below. Two ATR orders give 3 when
    // shared (2 + 1) and 4 when not; without ATR orders the result is 2.
    n += SharedATR != 0 && atr > 0 ? 3 : 2 + atr;
  } else {
    n += 2;
  }
  InputCount = n;
}
