// Values derived from a genome: look-back, depth test, descriptor refresh,
// market match, position sizing and protective stops.

#include <algorithm>
#include <cmath>

#include "data/RealTolerance.h"
#include "genome/MaxBarsBackOfTree.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "genome/RuleTreeUtilities.h"
#include "rules/NodeDescTable.h"

namespace {

// The side's exit tree is in use when an "Exit at Market" follows its entry order.
bool ExitTreeInUse(const GPArray<GPOrder>& orders) { return FindOrderOfType(kExitAtMarket, orders) > 0; }

// Sides are coded 0 long, 1 short and 2 both, so 2 satisfies both tests.
bool UsesLongSide(std::int32_t sides) { return sides == 0 || sides == 2; }
bool UsesShortSide(std::int32_t sides) { return sides == 1 || sides == 2; }

// Nodes stored by files of this version or older carry no argument types or
// fixed value of their own.
constexpr std::int32_t kNodesWithoutSlots = 14100;

// Reconnects each node to the descriptor of its type; a type missing from the table keeps what it
// has. The lookup comes before the copy below, so that older nodes take argument types and fixed
// value from the new descriptor.
void RefreshNodeDescs(RuleTree& tree) {
  for (GPNode& node : tree) {
    if (const GPNodeDesc* desc = NodeDescTable.Find(node.nodeType)) node.SetDescriptor(desc);
    if (node.schema <= kNodesWithoutSlots) {
      node.argTypes = node.Desc().argTypes;
      node.fixedValue = node.Desc().fixedValue;
    }
  }
}

// Bar sizes are doubles, so they are compared within a tolerance and not for equality.
bool BarSizesClose(double a, double b) { return std::fabs(a - b) < kSettingsRealTolerance; }

}  // namespace


// Takes the largest look-back of all parts and never less than 1. With entry trees needing 20 and
// 35 bars, a used exit tree 50 and an order 14, the result is 50. Entry trees and orders count on
// both sides whatever the market sides are, exit trees only when an order uses them.
std::int32_t QWGenome::MaxBarsBack(const GPSettings& settings) const {
  std::int32_t bars = std::max({1, MaxBarsBackOfTree(LongEntryTree, settings), MaxBarsBackOfTree(ShortEntryTree, settings)});
  if (ExitTreeInUse(LongOrders)) bars = std::max(bars, MaxBarsBackOfTree(LongExitTree, settings));
  if (ExitTreeInUse(ShortOrders)) bars = std::max(bars, MaxBarsBackOfTree(ShortExitTree, settings));
  // The indicator is switched by the genome's own build settings, but the deep network by the
  // settings passed in, so the caller's choice of settings affects the result.
  if (BuildSettings.UseNNIndicator != 0)
    for (const RuleTree& tree : NNInputTrees) bars = std::max(bars, MaxBarsBackOfTree(tree, settings));
  if (settings.IncludeDNN != 0)
    for (const RuleTree& tree : NeuralNet.inputTrees) bars = std::max(bars, MaxBarsBackOfTree(tree, settings));
  for (const GPOrder& order : LongOrders) bars = std::max(bars, order.MaxBarsBack());
  for (const GPOrder& order : ShortOrders) bars = std::max(bars, order.MaxBarsBack());
  return bars;
}

// Gives 1 for a tree deeper than MaxDepth on a traded side or for too many network inputs. A depth
// equal to MaxDepth passes, and an unused exit tree is ignored however deep it is.
std::int32_t QWGenome::TreeTooDeep(std::int32_t inputLimit) const {
  const std::int32_t sides = BuildSettings.MarketSides;
  auto tooDeep = [this](const RuleTree& entry, const RuleTree& exit, const GPArray<GPOrder>& orders) {
    return TreeDepth(entry) > MaxDepth || (ExitTreeInUse(orders) && TreeDepth(exit) > MaxDepth);
  };
  if (UsesLongSide(sides) && tooDeep(LongEntryTree, LongExitTree, LongOrders)) return 1;
  if (UsesShortSide(sides) && tooDeep(ShortEntryTree, ShortExitTree, ShortOrders)) return 1;
  return BuildSettings.UseNNIndicator != 0 && NNInputTrees.count > inputLimit ? 1 : 0;
}

// The deep network's input trees are separate copies of nodes, so they need their own pass beside
// NNInputTrees.
void QWGenome::UpdateNodeDescs() {
  for (RuleTree* tree : {&LongEntryTree, &ShortEntryTree, &LongExitTree, &ShortExitTree}) RefreshNodeDescs(*tree);
  for (RuleTree& tree : NNInputTrees) RefreshNodeDescs(tree);
  for (RuleTree& tree : NeuralNet.inputTrees) RefreshNodeDescs(tree);
}

// Each given market needs a partner among the build markets, in any order. The reverse is not
// required: extra build markets do no harm, and an empty list of given markets matches.
std::int32_t QWGenome::MarketsMatch(const GPMarkets& markets) const {
  const bool barSizeSearch = BuildSettings.TryBarSizes != 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    bool found = false;
    for (std::int32_t j = 0; j < BuildMarkets.GetNumMarkets() && !found; ++j) {
      const MarketData& g = BuildMarkets.GetMarket(j);
      // Either the same file or the same symbol will do. The test for an empty symbol keeps two
      // markets without one from being taken as equal.
      const bool sameMarket = g.symbol.FileName == m.symbol.FileName ||
                              (!g.symbol.Symbol.empty() && g.symbol.Symbol == m.symbol.Symbol);
      if (!sameMarket) continue;
      // In a bar-size search the build market's own bar size does not decide; the given data must
      // be intraday at the size the genome settled on.
      if (barSizeSearch)
        found = m.barType == kBarIntraday && BarSizesClose(m.barSize, OptimalBarSize);
      else
        found = g.barType == m.barType &&
                ((g.barType != kBarIntraday && g.barType != kBarTick) || BarSizesClose(g.barSize, m.barSize));
    }
    if (!found) return 0;
  }
  return 1;
}

std::int32_t QWGenome::CopyPositionSizingTo(GPSettings& settings) const {
  const GPSettings& from = CodeSettings;
  // The comparison has to precede the assignments below, which would otherwise hide every
  // difference from the return value.
  bool changed = settings.SizingMethod != from.SizingMethod || settings.RoundSize != from.RoundSize ||
                 settings.SizeIncrement != from.SizeIncrement || settings.MaxSize != from.MaxSize ||
                 settings.MinSize != from.MinSize || settings.AccumulateEquity != from.AccumulateEquity;
  settings.SizingMethod = from.SizingMethod;
  settings.RoundSize = from.RoundSize;
  settings.SizeIncrement = from.SizeIncrement;
  settings.MaxSize = from.MaxSize;
  settings.MinSize = from.MinSize;
  settings.AccumulateEquity = from.AccumulateEquity;
  const double parameter = from.GetSizingParameter();
  // A difference within the tolerance is not reported as a change, and the target then keeps its
  // own value.
  if (std::fabs(settings.GetSizingParameter() - parameter) > kSettingsRealTolerance) {
    settings.SetSizingParameter(parameter);
    changed = true;
  }
  return changed ? 1 : 0;
}

std::int32_t QWGenome::UsesStopOnEntryBarEitherSide() const {
  return BuildSettings.StopsOnEntryBar != 0 && (HasStopExit(LongOrders) || HasStopExit(ShortOrders)) ? 1 : 0;
}

// The side is chosen by the code settings, not the build settings. For code covering both sides
// the build must cover both too, and the stop-on-entry-bar option must then be set in both groups
// of settings; a stop on either side is enough.
std::int32_t QWGenome::UsesProtectiveStop() const {
  if (CodeSettings.StopsOnEntryBar == 0) return 0;
  switch (CodeSettings.MarketSides) {
    case 0:
      return HasStopExit(LongOrders);
    case 1:
      return HasStopExit(ShortOrders);
    case 2:
      return BuildSettings.MarketSides == 2 ? UsesStopOnEntryBarEitherSide() : 0;
    default:
      return 0;
  }
}
