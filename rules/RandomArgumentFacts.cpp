#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/RealTolerance.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeChoice.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomArgumentSteps.h"

namespace {
constexpr std::int32_t kUnknownBarType = 6;

bool SupportsBarType(GPNodeType t, std::int32_t barType) {
  if (barType < 0 || barType >= kBarTypeCount) barType = kUnknownBarType;
  return NodeDescOf(t).barTypeFlags[static_cast<std::size_t>(barType)] != 0;
}
}  // namespace

GPValType ArgumentChoice::SlotType() const {
  return slot < parent.argTypes.count ? parent.argTypes[slot] : kValUndefined;
}

bool ArgumentChoice::ParentHasCombinations() const { return parent.Desc().valueCombinations.count > 0; }

bool ArgumentChoice::ParentReadsNoSeries() const {
  return ReadsNoMarketSeries(parent.nodeType) || parent.nodeType >= kFirstCustomNodeType;
}

void ArgumentChoice::ChooseAndSet(GPArrayF<GPNodeType>& candidates) {
  // A node that needs more levels than the tree has left would make it deeper
  // than it was grown for: keep only those that fit, when there are any.
  std::int32_t fitting = 0;
  for (GPNodeType t : candidates) fitting += LevelsNeeded(t) <= levelsLeft ? 1 : 0;
  if (fitting > 0 && fitting < candidates.count) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < candidates.count; ++i)
      if (LevelsNeeded(candidates[i]) <= levelsLeft) candidates[kept++] = candidates[i];
    candidates.count = kept;
  }
  if (candidates.count > 0) SetNodeType(ChooseNodeType(candidates, mustUse, openCount));
}

std::int32_t LevelsNeeded(GPNodeType t) {
  const GPNodeDesc& d = NodeDescOf(t);
  if (d.arity <= 0) return 0;
  return d.firstArgTypes.count > 0 && d.firstArgTypes[0] == kValBool ? 2 : 1;
}

void ArgumentChoice::SetNodeType(GPNodeType t) {
  node.SetType(t);
  node.returnType = node.Desc().returnType;
}

bool IsKnownType(GPNodeType t, const GPSettings& settings) {
  return t < kFirstCustomNodeType || t - kFirstCustomNodeType < settings.CustInds.count;
}

const CustInd* CustomOfNodeType(GPNodeType t, const GPSettings& settings) {
  const std::int64_t k = std::int64_t{t} - kFirstCustomNodeType;
  return k >= 0 && k < settings.CustInds.count ? &settings.CustInds[static_cast<std::int32_t>(k)] : nullptr;
}

const CustInd* CustomOfValueType(GPValType v, const GPSettings& settings) {
  const std::int64_t k = std::int64_t{v} - kFirstCustomValType;
  return k >= 0 && k < settings.CustInds.count ? &settings.CustInds[static_cast<std::int32_t>(k)] : nullptr;
}

bool IsZeroComparable(GPValType v, const GPSettings& settings) {
  if (v < kFirstCustomValType) return IsZeroValueType(v);
  const CustInd* custom = CustomOfValueType(v, settings);
  return custom != nullptr && custom->MinValue < 0.0 && custom->MaxValue > 0.0;
}

bool SameCustomRange(const CustInd& a, const CustInd& b) {
  return RealsClose(a.MinValue, b.MinValue) && RealsClose(a.MaxValue, b.MaxValue);
}

bool CanReturn(GPNodeType t, GPValType v) { return NodeDescOf(t).possibleReturnTypes.Contains(v) != 0; }

bool RepeatsSibling(GPNodeType t, const GPNode& sibling, const GPSettings& settings) {
  const GPNodeDesc& desc = NodeDescOf(t);
  const bool distinct = t != sibling.nodeType || desc.arity > 0 || sibling.barShift > 0 ||
                        (desc.indicatorFlag != 0 && settings.IndShiftProb > 0);
  return !distinct;
}

const MarketData* MarketOfSeries(const GPMarkets& markets, GPDataSeries series) {
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries == series && m.symbol.SymbolType != kSymbolEquityCurve) return &m;
  }
  return nullptr;
}

bool SupportsMarket(GPNodeType t, const MarketData* market) {
  return market != nullptr && SupportsBarType(t, market->barType);
}

bool AllowedOnSeries(GPNodeType t, GPDataSeries series, const GPMarkets& markets) {
  if (series == 0) return true;
  const MarketData* market = MarketOfSeries(markets, series);
  return SupportsBarType(t, market != nullptr ? market->barType : kUnknownBarType);
}
