// Mutation type 0: values, bar shifts and node types changed in place.

#include <cmath>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "data/RealTolerance.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "core/RandomInt.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeChoice.h"
#include "rules/NodeTypeTable.h"
#include "rules/ParameterValues.h"

namespace {

// Value type under which MutateNodes passes bar shifts to MutateParameterValue, so that shifts and
// constants go through the same routine.
constexpr GPValType kValShift = 39;

// The must-use entry of a node type, or -1.
std::int32_t MustUseEntry(GPNodeType t) {
  // Custom types are numbered behind the built-in indicators: the first gets entry
  // kIndicatorCount, the next kIndicatorCount + 1. This test comes first so that custom types
  // don't reach IndicatorIndexOf.
  if (t >= kFirstCustomNodeType) return kIndicatorCount + (t - kFirstCustomNodeType);
  if (t < 0) return -1;
  const std::int32_t index = IndicatorIndexOf(t);
  return index < kIndicatorCount ? index : -1;
}

// A type with no entry, or with an entry beyond the end of the list, counts as unmarked. Callers
// rely on this check before they index the list with MustUseEntry.
bool Marked(const GPArrayF<std::int32_t>& mustUse, GPNodeType t) {
  const std::int32_t e = MustUseEntry(t);
  return e >= 0 && e < mustUse.count && mustUse[e] != 0;
}

// Both types must be custom value types, which Fits makes sure of, because only the upper bound is
// checked here. Two different custom indicators agree when their value ranges match within the
// tolerance.
bool CustomRangesAgree(GPValType a, GPValType b, const GPSettings& settings) {
  const std::int32_t ka = a - kFirstCustomValType, kb = b - kFirstCustomValType;
  if (ka >= settings.CustInds.count || kb >= settings.CustInds.count) return false;
  const CustInd& x = settings.CustInds[ka];
  const CustInd& y = settings.CustInds[kb];
  return RealsClose(x.MinValue, y.MinValue) && RealsClose(x.MaxValue, y.MaxValue);
}

// Tells whether type c could stand in the node's place with the return type and the first two
// argument types left as they are. An argument list that is empty in c's description sets no
// condition.
bool Fits(const GPNode& node, GPNodeType c, const GPSettings& settings) {
  const GPNodeDesc& d = NodeDescOf(c);
  const bool returns = node.returnType >= kFirstCustomValType && d.returnType >= kFirstCustomValType
                           ? CustomRangesAgree(node.returnType, d.returnType, settings)
                           : d.possibleReturnTypes.Contains(node.returnType) != 0;
  // A slot the node lacks holds no type.
  const bool first = d.firstArgTypes.count == 0 || (node.argTypes.count > 0 && d.firstArgTypes.Contains(node.argTypes[0]));
  const bool further =
      d.furtherArgTypes.count == 0 || (node.argTypes.count > 1 && d.furtherArgTypes.Contains(node.argTypes[1]));
  return returns && first && further;
}

// Bar type of the market that feeds a node of the series; 6 when there is none.
std::int32_t FeedingBarType(GPDataSeries series, const GPMarkets& markets) {
  // The search starts from the first primary market.
  const std::int32_t at = markets.FindMarketForSeries(series, markets.FirstPrimaryMarket());
  return at >= 0 ? markets.GetMarket(at).barType : 6;
}

bool HasSecondarySeries(const GPMarkets& markets) {
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.symbol.SymbolType != kSymbolEquityCurve && m.dataSeries != 0 && m.dataSeries != 20) return true;
  }
  return false;
}

// Narrows the replacement candidates to those the node's series can feed, lets ChooseNodeType pick
// one, and falls back to a walk through the candidates if the pick doesn't fit. The node stays
// unchanged when nothing passes the last test.
void OfferNewType(GPNode& node, std::int32_t& open, const GPSettings& settings, const GPMarkets& markets) {
  GPArrayF<GPNodeType> candidates;
  if (HasSecondarySeries(markets)) {
    const std::int32_t barType = FeedingBarType(node.dataSeries, markets);
    for (GPNodeType t : node.Desc().replacementCands) {
      if (t >= kFirstCustomNodeType) {
        const std::int32_t k = t - kFirstCustomNodeType;
        if (k < settings.CustInds.count && settings.CustInds[k].DataSeries == node.dataSeries) candidates.Add(t);
      } else if (barType >= 0 && barType < kBarTypeCount &&
                 NodeDescOf(t).barTypeFlags[static_cast<std::size_t>(barType)] != 0) {
        candidates.Add(t);
      }
    }
  } else {
    candidates = node.Desc().replacementCands;
  }

  // The must-use list is copied afresh for each node, while open is one variable that MutateNodes
  // keeps for its whole pass.
  GPArrayF<std::int32_t> working = settings.MustUseInd;
  GPNodeType c = candidates.count == 0 ? kNodeNone : ChooseNodeType(candidates, working, open);
  if (!Fits(node, c, settings)) {
    GPArrayF<std::int32_t> walk = settings.MustUseInd;
    bool done = false;
    // Each round tests the current c and then moves on to candidates[i]. With candidates A, B, C
    // the rounds test the first pick, A and B; C is left in c and gets its test after the loop.
    for (std::int32_t i = 0; i < candidates.count && !done; ++i) {
      if (open > 0) {
        if (Marked(walk, c)) {
          // Clearing the entry in the walk's own copy keeps a repeated type from being tested
          // again.
          walk[MustUseEntry(c)] = 0;
          done = Fits(node, c, settings);
        }
      } else {
        done = Fits(node, c, settings);
      }
      if (!done) c = candidates[i];
    }
  }
  // While must-use indicators are still open, a fitting type is taken only if it is marked itself.
  if (!Fits(node, c, settings) || (open >= 1 && !Marked(settings.MustUseInd, c))) return;
  node.SetType(c);
}

}  // namespace

void MutateNodes(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets,
                 std::int32_t valuesOnly) {
  std::int32_t open = settings.CountMustUseIndicators();
  const double p = settings.MutationPct;
  for (std::int32_t d = 0; d < tree.count; ++d) {
    GPNode& node = tree[d];
    if (ChancePercent(p)) {
      if (node.nodeType == kNodeConstant)
        node.value = MutateParameterValue(node.valType, node.value, kind, settings);
      else if (valuesOnly == 0)
        OfferNewType(node, open, settings, markets);
    }
    // A separate draw decides on the shift, so a node can change in both ways or in one. The
    // description is read after a possible type change and therefore belongs to the new type.
    if (node.Desc().indicatorFlag == 0 || !ChancePercent(p)) continue;
    const auto shifted = [&] {
      return static_cast<std::int32_t>(std::trunc(MutateParameterValue(kValShift, node.barShift, kind, settings)));
    };
    if (valuesOnly != 0) {
      // When only values may change, a shift of 0 stays 0, so no shift is introduced.
      if (node.barShift > 0) node.barShift = shifted();
    } else {
      // With IndShiftProb at 30, a draw of 31 clears the shift and a draw of 30 mutates it.
      node.barShift = RandomInt(1, 100) > settings.IndShiftProb ? 0 : shifted();
    }
  }
}

// Lists the marked types found from first to last, both ends included. The bounds may lie outside
// the tree.
void CollectMustUseTypes(const RuleTree& tree, GPArrayF<GPNodeType>& types, std::int32_t first, std::int32_t last,
                         const GPSettings& settings) {
  types.RemoveAll();
  GPArrayF<std::int32_t> working = settings.MustUseInd;
  for (std::int32_t i = std::max(first, 0); i <= last && i < tree.count; ++i) {
    const GPNodeType t = tree[i].nodeType;
    if (!Marked(working, t)) continue;
    // Unmarking the type in the copy makes it enter the list once, however often it occurs in the
    // range.
    working[MustUseEntry(t)] = 0;
    types.Add(t);
  }
}

// An empty list gives true, so a range without must-use types can be removed freely.
bool TypesOccurOutside(const RuleTree& tree, const GPArrayF<GPNodeType>& types, std::int32_t first,
                       std::int32_t last) {
  for (GPNodeType t : types) {
    bool found = false;
    for (std::int32_t i = 0; i < tree.count && !found; ++i) found = (i < first || i > last) && tree[i].nodeType == t;
    if (!found) return false;
  }
  return true;
}

GPNode TemplateNode(GPNodeType type) {
  GPNode node;
  node.SetType(type);
  node.returnType = node.Desc().returnType;
  return node;
}
