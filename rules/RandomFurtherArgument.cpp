// The later arguments of a node: the second operand of a comparison or logical
// node, the later operands of an arithmetic node, and the parameters of an
// indicator.

#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomArgumentSteps.h"
#include "rules/SameSymbolSeries.h"

namespace {

// The sibling's same-symbol series, each with the bar types of its market.
struct SameSymbolList {
  const std::int32_t* series = nullptr;
  const std::int32_t* bars = nullptr;
  std::int32_t count = 0;

  bool Contains(GPDataSeries s) const {
    for (std::int32_t i = 0; i < count; ++i)
      if (series[i] == s) return true;
    return false;
  }
};

// A second operand that compares with the first: it delivers the sibling's value
// type (or is Zero beside a zero-centred value), differs from it, and reads a
// market of the sibling's symbol.
// `readable`: the bar types of the markets the operand may read (of the same-symbol
// series when its series may vary, else of the sibling's series).
// Inline into the filter: it runs for every candidate of a list not yet remembered.
[[gnu::always_inline]] inline bool IsPartner(const ArgumentChoice& c, GPNodeType t, const SameSymbolList& sameSymbol,
                                             bool seriesMayVary, BarTypeSet readable) {
  const GPNode& s = c.sibling;
  if (const CustInd* custom = CustomOfNodeType(t, c.settings)) {
    if (const CustInd* siblingCustom = CustomOfValueType(s.returnType, c.settings))
      return SameCustomRange(*custom, *siblingCustom) && custom->DataSeries == s.dataSeries;
    if (s.returnType >= kFirstCustomValType || custom->ReturnType != s.returnType) return false;
    if (!sameSymbol.Contains(custom->DataSeries)) return false;
    return seriesMayVary || custom->DataSeries == s.dataSeries;
  }
  const bool sameValue = CanReturn(t, s.returnType) ||
                         (t == kNodeZero && s.nodeType != kNodeConstant && IsZeroComparable(s.returnType, c.settings));
  if (!sameValue || RepeatsSibling(t, s, c.settings)) return false;
  if (t == kNodeConstant && (c.parent.nodeType == kNodeAnd || c.parent.nodeType == kNodeOr)) return false;
  return SupportsAnyOf(t, readable);
}

// The second operand's series: one of the same-symbol series whose market it
// supports (series 0 and series without a market always do).
GPDataSeries PartnerSeries(const ArgumentChoice& c, const SameSymbolList& sameSymbol, bool seriesMayVary) {
  const GPNode& n = c.node;
  if (const CustInd* custom = CustomOfNodeType(n.nodeType, c.settings)) return custom->DataSeries;
  if (ReadsNoMarketSeries(n.nodeType) || sameSymbol.count == 0) return 0;
  if (!seriesMayVary) return c.sibling.dataSeries;
  const auto usable = [&](std::int32_t i) {
    const auto set = static_cast<BarTypeSet>(sameSymbol.bars[i]);
    return sameSymbol.series[i] == 0 || set == 0 || SupportsAnyOf(n.nodeType, set);
  };
  if (sameSymbol.count == 1) {  // the usual single series: a draw over a list of one, when usable
    if (!usable(0)) return c.sibling.dataSeries;
    DrawIndex(1);
    return sameSymbol.series[0];
  }
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < sameSymbol.count; ++i) count += usable(i) ? 1 : 0;
  if (count == 0) return c.sibling.dataSeries;
  // The drawn one is found by a second pass, without a list.
  std::int32_t k = DrawIndex(count);
  for (std::int32_t i = 0; i < sameSymbol.count; ++i)
    if (usable(i) && k-- == 0) return sameSymbol.series[i];
  return c.sibling.dataSeries;  // not reached
}

// The partners of the sibling among the candidates, into the scratch list of
// candidates. Out of line: it runs only for a list not yet remembered, and would
// weigh on the registers of the remembered path.
[[gnu::noinline]] GPArrayF<GPNodeType>& FilterPartners(const ArgumentChoice& c, const GPArrayF<GPNodeType>& cands,
                                                       const SameSymbolList& sameSymbol, bool seriesMayVary,
                                                       BarTypeSet readable) {
  return FilterCandidates(ScratchList::kCandidates, cands, [&](GPNodeType t) {
    return IsKnownType(t, c.settings) && IsPartner(c, t, sameSymbol, seriesMayVary, readable);
  });
}

// A node that would read the very series of its sibling without any difference
// must be shifted to compare with it. Inline: every second operand asks it.
[[gnu::always_inline]] inline void MarkSameSeries(ArgumentChoice& c) {
  const GPNode& n = c.node;
  const GPNode& s = c.sibling;
  if (n.nodeType == s.nodeType && n.dataSeries == s.dataSeries && (n.arity == 0 || n.nodeType == 44) &&
      s.barShift == 0)
    c.markShift = true;
}

bool CombinationAfterSibling(const ArgumentChoice& c, const ValSet& combination) {
  return combination.result == c.parent.returnType && combination.first == c.sibling.returnType;
}

}  // namespace

void ChooseRepeatedArgument(ArgumentChoice& c, bool seriesMayVary) {
  const GPNode& s = c.sibling;
  // The same-symbol series and their bar types, in place for the usual few
  // markets (there are never more series than markets), else in the thread's
  // scratch lists.
  constexpr std::int32_t kInPlace = 8;
  std::int32_t seriesInPlace[kInPlace];
  std::int32_t barsInPlace[kInPlace];
  SameSymbolList sameSymbol;
  BarTypeSet readable = 0;
  BarTypeSet siblingBars = 0;  // of the sibling's own series, when it is met
  bool siblingMet = false;
  // One walk, which hands each series and its bar types to `add`.
  const auto collect = [&](auto add) {
    ForEachSameSymbolSeries(c.markets, s, [&](GPDataSeries series, const MarketData* market) {
      const BarTypeSet set = BarTypesOfMarket(market);
      add(series, static_cast<std::int32_t>(set));
      readable |= set;
      if (series == s.dataSeries) {
        siblingBars = set;
        siblingMet = true;
      }
    });
  };
  if (c.markets.GetNumMarkets() <= kInPlace) {
    std::int32_t n = 0;
    collect([&](GPDataSeries series, std::int32_t set) {
      seriesInPlace[n] = series;
      barsInPlace[n++] = set;
    });
    sameSymbol = {seriesInPlace, barsInPlace, n};
  } else {
    auto [series, bars] = EmptyScratchLists(ScratchList::kSameSymbol, ScratchList::kSameSymbolBars);
    collect([&](GPDataSeries one, std::int32_t set) {
      AddCandidate(series, one);
      AddCandidate(bars, set);
    });
    sameSymbol = {series.items, bars.items, series.count};
  }
  // Each series comes with its market as MarketOfSeries finds it: the sibling's
  // own, when met, needs no second look.
  if (!seriesMayVary) readable = siblingMet ? siblingBars : BarTypesOfSeries(c.markets, s.dataSeries);
  const GPNodeDesc& sd = s.Desc();
  const bool parentLogical = c.parent.nodeType == kNodeAnd || c.parent.nodeType == kNodeOr;
  const std::int32_t flags = (s.barShift > 0 ? 1 : 0) | (c.settings.IndShiftProb > 0 ? 2 : 0) | (parentLogical ? 4 : 0);
  const GPArrayF<GPNodeType>& cands = c.PartnerCands();
  const CandidateKey key{&cands, 3, c.LevelsKey(), s.nodeType, s.returnType, flags, 0, readable};
  c.ChooseFiltered(key, c.MayRemember(cands, sd.partnerCands, sd.termPartnerCands), [&]() -> auto& {
    return FilterPartners(c, cands, sameSymbol, seriesMayVary, readable);
  });
  if (c.node.nodeType == kNodeNone) return;

  c.node.returnType = c.sibling.returnType;
  c.node.dataSeries = PartnerSeries(c, sameSymbol, seriesMayVary);
  MarkSameSeries(c);
}

void ChooseArithmeticArgument(ArgumentChoice& c) {
  const GPDataSeries series = c.sibling.dataSeries;
  const BarTypeSet allowed = AllowedBarTypes(c.markets, series);
  // Besides the list (which names the parent's descriptor and so its
  // combinations) the candidates depend on the parent's return type, the
  // sibling's value type, and its type and shift (RepeatsSibling).
  const GPNodeDesc& p = c.parent.Desc();
  const std::int32_t flags = (c.sibling.barShift > 0 ? 1 : 0) | (c.settings.IndShiftProb > 0 ? 2 : 0);
  const GPArrayF<GPNodeType>& cands = c.FurtherArgCands();
  const CandidateKey key{&cands, 6, c.LevelsKey(), c.parent.returnType, c.sibling.returnType, c.sibling.nodeType,
                         flags, allowed};
  c.ChooseFiltered(key, c.MayRemember(cands, p.furtherArgCands, p.termFurtherArgCands), [&]() -> auto& {
    const GPArrayF<GPNodeType>& fitting =
        FilterCandidates(ScratchList::kFitting, cands, [&](GPNodeType t) {
          if (!IsKnownType(t, c.settings)) return false;
          const CustInd* custom = CustomOfNodeType(t, c.settings);
          return custom != nullptr ? custom->DataSeries == series : SupportsAnyOf(t, allowed);
        });

    // One entry per combination a candidate completes, so that types fitting
    // several combinations are likelier.
    GPArrayF<GPNodeType>& candidates = EmptyScratchList(ScratchList::kCandidates);
    for (const ValSet& combination : p.valueCombinations) {
      if (!CombinationAfterSibling(c, combination)) continue;
      for (GPNodeType t : fitting) {
        const CustInd* custom = CustomOfNodeType(t, c.settings);
        const bool fits = custom != nullptr
                              ? custom->ReturnType == combination.second
                              : CanReturn(t, combination.second) && !RepeatsSibling(t, c.sibling, c.settings);
        if (fits) AddCandidate(candidates, t);
      }
    }
    return candidates;
  });
  GPNode& n = c.node;
  if (n.nodeType == kNodeNone) return;

  if (n.nodeType >= kFirstCustomNodeType) {
    const CustInd* custom = CustomOfNodeType(n.nodeType, c.settings);
    n.returnType = custom != nullptr ? custom->ReturnType : kValUndefined;
    n.dataSeries = custom != nullptr ? custom->DataSeries : 0;
  } else {
    GPArrayF<GPValType>& seconds = EmptyScratchList(ScratchList::kMatches);
    for (const ValSet& combination : c.parent.Desc().valueCombinations)
      if (CombinationAfterSibling(c, combination) && CanReturn(n.nodeType, combination.second))
        AddCandidate(seconds, combination.second);
    if (seconds.count > 0) n.returnType = seconds[DrawIndex(seconds.count)];
    n.dataSeries = series;
  }
  c.parent.argTypes[c.slot] = n.returnType;
  MarkSameSeries(c);
}

void ChooseOtherArgument(ArgumentChoice& c) {
  const GPValType slotType = c.SlotType();
  const GPDataSeries series = c.parent.dataSeries;
  const BarTypeSet allowed = AllowedBarTypes(c.markets, series);
  const GPNodeDesc& p = c.parent.Desc();
  const GPArrayF<GPNodeType>& cands = c.FurtherArgCands();
  const CandidateKey key{&cands, 4, c.LevelsKey(), 0, 0, 0, 0, allowed};
  c.ChooseFiltered(key, c.MayRemember(cands, p.furtherArgCands, p.termFurtherArgCands), [&]() -> auto& {
    return FilterCandidates(ScratchList::kCandidates, cands, [&](GPNodeType t) {
      if (!IsKnownType(t, c.settings)) return false;
      const CustInd* custom = CustomOfNodeType(t, c.settings);
      return custom != nullptr ? custom->DataSeries == series : SupportsAnyOf(t, allowed);
    });
  });
  c.node.returnType = slotType;
  const CustInd* custom = CustomOfNodeType(c.node.nodeType, c.settings);
  c.node.dataSeries = custom != nullptr ? custom->DataSeries : series;
}
