#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/RealTolerance.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeChoice.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomArgumentSteps.h"

namespace {

bool SupportsBarType(GPNodeType t, std::int32_t barType) {
  return NodeDescOf(t).barTypeFlags[static_cast<std::size_t>(KnownBarType(barType))] != 0;
}

}  // namespace

GPArrayF<std::int32_t>& EmptyScratchList(ScratchList which) {
  thread_local GPArrayF<std::int32_t> lists[static_cast<std::size_t>(ScratchList::kCount)];
  GPArrayF<std::int32_t>& list = lists[static_cast<std::size_t>(which)];
  list.count = 0;  // keeps the block
  list.error = 0;
  return list;
}

std::pair<GPArrayF<std::int32_t>&, GPArrayF<std::int32_t>&> EmptyScratchLists(ScratchList a, ScratchList b) {
  GPArrayF<std::int32_t>& first = EmptyScratchList(a);
  return {first, EmptyScratchList(b)};
}

GPArrayF<std::int32_t>& ReservedScratchList(ScratchList which, std::int32_t n) {
  GPArrayF<std::int32_t>& list = EmptyScratchList(which);
  if (list.capacity < n) {
    list.Allocate(n);
    list.error = 0;  // a refused block only leaves the list to grow as it goes
  }
  return list;
}

void ArgumentChoice::CutToLevels(GPArrayF<GPNodeType>& candidates) const {
  // A node that needs more levels than the tree has left would make it deeper
  // than it was grown for: keep only those that fit, when there are any.
  // No node needs more than two levels, so with two left every candidate fits.
  std::int32_t fitting = candidates.count;
  if (levelsLeft < 2) {
    fitting = 0;
    for (GPNodeType t : candidates) fitting += LevelsNeeded(t) <= levelsLeft ? 1 : 0;
  }
  if (fitting > 0 && fitting < candidates.count) {
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < candidates.count; ++i)
      if (LevelsNeeded(candidates[i]) <= levelsLeft) candidates[kept++] = candidates[i];
    candidates.count = kept;
  }
}

void ArgumentChoice::Pick(GPArrayF<GPNodeType>& candidates) {
  if (candidates.count > 0) SetNodeType(ChooseNodeType(candidates, growth.mustUse, growth.openCount));
  else SetNone();
}

void ArgumentChoice::PickRemembered(const std::uint8_t* types, std::int32_t count) {
  if (count <= 0) {
    SetNone();
    return;
  }
  // Without open must-use indicators the pick is one draw over the list, which
  // can be read where it is kept; otherwise the choice shuffles a copy.
  if (growth.openCount <= 0) {
    SetNodeType(types[DrawIndex(count)]);
    return;
  }
  GPArrayF<GPNodeType>& candidates = ReservedScratchList(ScratchList::kCandidates, count);
  for (std::int32_t i = 0; i < count; ++i) AddCandidate(candidates, types[i]);
  Pick(candidates);
}

bool IsZeroComparable(GPValType v, const GPSettings& settings) {
  if (v < kFirstCustomValType) return IsZeroValueType(v);
  const CustInd* custom = CustomOfValueType(v, settings);
  return custom != nullptr && custom->MinValue < 0.0 && custom->MaxValue > 0.0;
}

bool SameCustomRange(const CustInd& a, const CustInd& b) {
  return RealsClose(a.MinValue, b.MinValue) && RealsClose(a.MaxValue, b.MaxValue);
}

bool RepeatsSibling(GPNodeType t, const GPNode& sibling, const GPSettings& settings) {
  const GPNodeDesc& desc = NodeDescOf(t);
  const bool distinct = t != sibling.nodeType || desc.arity > 0 || sibling.barShift > 0 ||
                        (desc.indicatorFlag != 0 && settings.IndShiftProb > 0);
  return !distinct;
}

bool SupportsMarket(GPNodeType t, const MarketData* market) {
  return market != nullptr && SupportsBarType(t, market->barType);
}

BarTypeSet BarTypesOfSeries(const GPMarkets& markets, GPDataSeries series) {
  return BarTypesOfMarket(MarketOfSeries(markets, series));
}

BarTypeSet MarketSeriesBarTypes(const GPMarkets& markets, GPDataSeries series) {
  const MarketData* market = MarketOfSeries(markets, series);
  return BarTypeBit(market != nullptr ? market->barType : kUnknownBarType);
}
