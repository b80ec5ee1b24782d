/*
 * Turns a condition tree into network inputs, walking its preorder nodes with one index shared by
 * the recursion. CollectNetworkInputs copies each operand subtree to the end of the list; back at
 * the comparison, it folds the last two entries into one if either is a constant. That difference
 * needs both operands on one data series, which TreeFitsDataSeries tests before nodes are moved.
 * Both walks leave the index on the last node they used, so the caller steps on by one to reach
 * the next operand.
 */
#include "genome/NetworkInputs.h"

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"

namespace {

constexpr GPNodeType kNodeMinus = 36;
constexpr GPNodeType kNodeAbsoluteValue = 37;
constexpr GPValType kValPrice = 8;
constexpr GPValType kValPriceDifference = 9;
constexpr GPValType kValAbsoluteDifference = 22;
// An indicator index, compared with results of IndicatorIndexOf; the node type of the same
// function is 37.
constexpr std::int32_t kIndexAbsoluteValue = 30;

// The build settings' indicator set, the node's availability and its flag for the settings' bar
// type must all agree.
bool AbsoluteFormAllowed(const GPSettings& settings) {
  const std::int32_t index = IndicatorIndexOf(kNodeAbsoluteValue);
  if (index < 0 || index >= settings.BuildSetInd.count || settings.BuildSetInd[index] == 0) return false;
  const GPNodeDesc& desc = NodeDescOf(kNodeAbsoluteValue);
  if (desc.available == 0) return false;
  if (settings.BarType < 0 || settings.BarType >= kBarTypeCount) return false;
  return desc.barTypeFlags[static_cast<std::size_t>(settings.BarType)] != 0;
}

void MoveToSeries(RuleTree& tree, GPDataSeries series) {
  for (GPNode& node : tree) node.dataSeries = series;
}

// The difference of two operands, or its absolute value; false when the two
// cannot be brought onto one data series.
bool CombineOperands(RuleTree& a, RuleTree& b, RuleTree& combined, const GPSettings& settings,
                     const GPMarkets& markets) {
  const GPDataSeries da = a[0].dataSeries, db = b[0].dataSeries;
  GPDataSeries series = da;
  // Moving b to a's series is tried first, then a to b's. Nodes change only after the whole
  // operand has passed, and the index restarts at 0 because the first test advanced it.
  if (da != db) {
    std::int32_t index = 0;
    if (TreeFitsDataSeries(index, b, da, settings, markets)) {
      MoveToSeries(b, da);
    } else if (index = 0; TreeFitsDataSeries(index, a, db, settings, markets)) {
      MoveToSeries(a, db);
      series = db;
    } else {
      return false;
    }
  }
  const bool absolute = AbsoluteFormAllowed(settings) && UnitDraw() * 100.0 <= 33.33;
  const GPValType t = a[0].returnType;
  GPNode minus = TemplateNode(kNodeMinus);
  // Two prices (8) give a price difference (9), whose absolute value has type 22; other types pass
  // through unchanged.
  minus.returnType = t == kValPrice ? kValPriceDifference : t;
  for (GPValType& slot : minus.argTypes) slot = t;
  minus.dataSeries = series;
  combined.Allocate(a.count + b.count + 2);
  if (absolute) {
    GPNode abs = TemplateNode(kNodeAbsoluteValue);
    abs.returnType = t == kValPrice ? kValAbsoluteDifference : t;
    if (abs.argTypes.count > 0) abs.argTypes[0] = t == kValPrice ? kValPriceDifference : t;
    abs.dataSeries = series;
    combined.Add(abs);
  }
  combined.Add(minus);
  for (const GPNode& node : a) combined.Add(node);
  for (const GPNode& node : b) combined.Add(node);
  return combined.error == 0;
}

}  // namespace

std::int32_t InitialNetworkInputs(const GPSettings& settings) {
  return settings.DNNMode != 0 ? settings.DNNInputs : settings.NNInputs;
}

std::int32_t CollectNetworkInputs(std::int32_t& index, const RuleTree& tree, RuleTreeSet& inputs,
                                  std::int32_t& constantOperand, std::int32_t& done, const GPSettings& settings,
                                  const GPMarkets& markets, std::int32_t& error) {
  if (done != 0) return 0;
  if (tree.count == 0 || index < 0 || index >= tree.count) {
    error = 1;
    return 0;
  }
  const GPNode& x = tree[index];
  if (!IsConditionNode(x) && x.nodeType != kNodeNone && x.returnType != kValBool) {
    const std::int32_t end = SubtreeEnd(index, tree);
    if (end <= index) {
      error = 1;
      return 0;
    }
    RuleTree operand;
    operand.Allocate(end - index);
    for (std::int32_t i = index; i < end; ++i) operand.Add(tree[i]);
    inputs.Add(operand);
    // Back to the operand's last node: in [>, A, 5] operand A ends at 2, the index becomes 1, and
    // the caller's ++index reaches the 5.
    index = end - 1;
    constantOperand = x.nodeType == kNodeZero || x.nodeType == kNodeConstant ? 1 : 0;
    // A constant does not end the collection, as the operand after it is still needed for the
    // difference.
    if (inputs.count >= InitialNetworkInputs(settings) && constantOperand == 0) done = 1;
    return 1;
  }
  if (x.arity != 2) return 0;

  std::int32_t f1 = 0, f2 = 0;
  ++index;
  const std::int32_t r1 = CollectNetworkInputs(index, tree, inputs, f1, done, settings, markets, error);
  ++index;
  const std::int32_t r2 = CollectNetworkInputs(index, tree, inputs, f2, done, settings, markets, error);
  // Only two single inputs with a bare constant or Zero among them are merged. In (A > 5) and (B >
  // 6) each comparison returns 1 but leaves f1 and f2 at 0, so the differences stay separate and
  // the result is 2.
  if (r1 != 1 || r2 != 1 || (f1 == 0 && f2 == 0) || inputs.count < 2) return r1 + r2;

  RuleTree& a = inputs[inputs.count - 2];
  RuleTree& b = inputs[inputs.count - 1];
  // A minus Zero is A itself, so the Zero is dropped; Zero as first operand still goes through the
  // difference.
  if (b.count > 0 && b[0].nodeType == kNodeZero) {
    inputs.RemoveAt(inputs.count - 1);
  } else {
    RuleTree combined;
    if (!CombineOperands(a, b, combined, settings, markets)) return 0;
    // a and b refer to list entries, so combined has to be complete before they are cut off.
    inputs.SetSize(inputs.count - 2);
    inputs.Add(combined);
  }
  if (inputs.count >= settings.NNInputs) done = 1;
  return 1;
}

std::int32_t TreeFitsDataSeries(std::int32_t& index, const RuleTree& tree, GPDataSeries series,
                                const GPSettings& settings, const GPMarkets& markets) {
  if (tree.count == 0 || index < 0 || index >= tree.count) return 0;
  const GPNode& x = tree[index];
  const GPNodeType c = x.nodeType;
  bool fits = false;
  if (c == kNodeZero || c == kNodeConstant) {
    fits = true;
  } else if (c >= kFirstCustomNodeType) {
    const std::int32_t k = c - kFirstCustomNodeType;
    fits = k < settings.CustInds.count && settings.CustInds[k].DataSeries == series;
  } else {
    const std::int32_t indicator = IndicatorIndexOf(c);
    if (indicator == kIndexCrossing || indicator == kIndexAbsoluteValue || indicator == kIndexLogical ||
        indicator == kIndexArithmetic) {
      fits = true;
    } else {
      // A series without a market leaves fits false.
      const std::int32_t at = series == 0 ? markets.FirstPrimaryMarket() : markets.FindMarketForSeries(series, -1);
      if (at >= 0) {
        const std::int32_t barType = markets.GetMarket(at).barType;
        fits = barType >= 0 && barType < kBarTypeCount && NodeDescOf(c).barTypeFlags[static_cast<std::size_t>(barType)] != 0;
      }
    }
  }
  if (!fits || x.arity > 4) return 0;
  for (std::int32_t a = 0; a < x.arity; ++a) {
    ++index;
    if (!TreeFitsDataSeries(index, tree, series, settings, markets)) return 0;
  }
  return 1;
}
