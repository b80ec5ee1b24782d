// The first argument of a node: the operand of an indicator or the first operand
// of a condition or arithmetic node.

#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomArgumentSteps.h"

namespace {

constexpr GPNodeType kAccumDist = 44, kChaiken = 45;
constexpr GPDataSeries kNoParticularSeries = 20;
constexpr GPValType kValPrice = 8;

// A built-in candidate fits the parent's series when it reads none or may read
// the parent's market; a custom one when it reads the parent's own series.
// `allowed`: AllowedBarTypes of the parent's series.
bool FitsParentSeries(const ArgumentChoice& c, GPNodeType t, BarTypeSet allowed) {
  const GPDataSeries series = c.parent.dataSeries;
  if (const CustInd* custom = CustomOfNodeType(t, c.settings)) return custom->DataSeries == series;
  return ReadsNoMarketSeries(t) || SupportsAnyOf(t, allowed);
}

// Whether a combination of the parent fits: its result is the parent's return
// type and, beside a chosen sibling, its second argument is the sibling's.
bool CombinationFits(const ArgumentChoice& c, const ValSet& combination) {
  if (combination.result != c.parent.returnType) return false;
  return c.sibling.nodeType == kNodeNone || combination.second == c.sibling.returnType;
}

bool FirstOfSomeCombination(const ArgumentChoice& c, GPNodeType t) {
  for (const ValSet& combination : c.parent.Desc().valueCombinations)
    if (CombinationFits(c, combination) && CanReturn(t, combination.first)) return true;
  return false;
}

// The first-argument types the parent accepts here.
const GPArrayF<GPValType>& AdmissibleFirstTypes(const ArgumentChoice& c) {
  if (!c.ParentHasCombinations()) return c.parent.Desc().firstArgTypes;
  GPArrayF<GPValType>& types = EmptyScratchList(ScratchList::kAdmissible);
  for (const ValSet& combination : c.parent.Desc().valueCombinations)
    if (CombinationFits(c, combination)) types.Add(combination.first);
  return types;
}

// The return types of a node of descriptor `n` that the parent accepts in a
// variable slot, each as often as it is accepted.
void AppendVariableReturnTypes(const ArgumentChoice& c, const GPNodeDesc& n, GPArrayF<GPValType>& out) {
  const GPArrayF<GPValType>& admissible = AdmissibleFirstTypes(c);
  for (GPValType v : n.possibleReturnTypes)
    for (GPValType a : admissible)
      if (v == a) out.Add(v);
}

// A variable slot takes one of N's return types that the parent accepts, each
// as often as it is accepted.
// The list of such types depends only on N's type (whose descriptor is the
// table's), the parent's descriptor and, where the parent has combinations, its
// return type and the sibling: each thread remembers the lists it has made.
void DrawVariableReturnType(ArgumentChoice& c) {
  const GPNodeDesc& p = c.parent.Desc();
  const bool combinations = c.ParentHasCombinations();
  const bool besideNone = c.sibling.nodeType == kNodeNone;
  const CandidateKey key{&p.firstArgTypes,
                         5,
                         0,
                         c.node.nodeType,
                         combinations ? c.parent.returnType : 0,
                         combinations && besideNone ? 1 : 0,
                         combinations && !besideNone ? c.sibling.returnType : 0,
                         0};
  if (const RememberedList kept = RememberedCandidates(key); kept.types != nullptr) {
    if (kept.count > 0) c.node.returnType = kept.types[DrawIndex(kept.count)];
    return;
  }
  GPArrayF<GPValType>& matches = EmptyScratchList(ScratchList::kMatches);
  AppendVariableReturnTypes(c, c.node.Desc(), matches);
  RememberCandidates(key, matches);
  if (matches.count > 0) c.node.returnType = matches[DrawIndex(matches.count)];
}

// The first operand of a condition may read any market the build trades that
// supports it; 20 (no particular series) keeps the parent's. The series are
// counted, and the drawn one found by a second pass, without a list. The primary
// series (any market of series 0 but an equity curve) comes first.
GPDataSeries DrawConditionSeries(const ArgumentChoice& c) {
  const auto usable = [&](const MarketData& m) {
    return m.symbol.SymbolType != kSymbolEquityCurve && m.dataSeries != 0 && SupportsMarket(c.node.nodeType, &m);
  };
  const std::int32_t markets = c.markets.GetNumMarkets();
  if (markets == 1) {  // most builds: the one market's series when it may be read, with the draw of one
    const MarketData& m = c.markets.GetMarket(0);
    if (m.symbol.SymbolType == kSymbolEquityCurve || (m.dataSeries != 0 && !usable(m))) return c.parent.dataSeries;
    DrawIndex(1);
    return m.dataSeries == kNoParticularSeries ? c.parent.dataSeries : m.dataSeries;
  }
  std::int32_t primary = 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < markets; ++i) {
    const MarketData& m = c.markets.GetMarket(i);
    if (m.symbol.SymbolType == kSymbolEquityCurve) continue;
    if (m.dataSeries == 0) primary = 1;
    else count += SupportsMarket(c.node.nodeType, &m) ? 1 : 0;
  }
  count += primary;
  if (count == 0) return c.parent.dataSeries;
  std::int32_t k = DrawIndex(count) - primary;
  GPDataSeries drawn = 0;
  for (std::int32_t i = 0; i < markets && k >= 0; ++i) {
    const MarketData& m = c.markets.GetMarket(i);
    if (usable(m) && k-- == 0) drawn = m.dataSeries;
  }
  return drawn == kNoParticularSeries ? c.parent.dataSeries : drawn;
}

// `anySeries`: the parent reads no series (ParentReadsNoSeries, known to the caller).
void SetFirstArgumentSeries(ArgumentChoice& c, bool anySeries) {
  GPNode& n = c.node;
  if (ReadsNoMarketSeries(n.nodeType)) {
    n.dataSeries = c.parent.dataSeries;
  } else if (n.nodeType >= kFirstCustomNodeType) {
    const CustInd* custom = CustomOfNodeType(n.nodeType, c.settings);
    n.dataSeries = custom != nullptr ? custom->DataSeries : 0;
  } else if (anySeries) {
    n.dataSeries = DrawConditionSeries(c);
  } else {
    n.dataSeries = c.parent.dataSeries;
  }
}

}  // namespace

void ChooseFirstArgument(ArgumentChoice& c) {
  const GPNodeDesc& p = c.parent.Desc();
  const bool anySeries = c.ParentReadsNoSeries();
  const bool combinations = c.ParentHasCombinations();
  const BarTypeSet allowed = anySeries ? kAnyBarTypeAllowed : AllowedBarTypes(c.markets, c.parent.dataSeries);
  const std::int32_t knownEnd = kFirstCustomNodeType + c.settings.CustInds.count;
  const bool besideNone = c.sibling.nodeType == kNodeNone;
  const GPArrayF<GPNodeType>& cands = c.FirstArgCands();
  // A variable slot's list keeps beside each candidate the return types it may
  // take there (they depend on nothing else the key does not name).
  const GPValType slotType = c.SlotType();  // the choice below leaves the parent's slots alone
  const bool variable = slotType == kValVariable;
  const CandidateKey key{&cands, variable ? 7 : 1, c.LevelsKey(), c.parent.nodeType, c.parent.returnType,
                         besideNone ? 1 : 0, besideNone ? 0 : c.sibling.returnType, allowed};
  const std::uint8_t* returnTypes = c.ChooseFiltered(
      key, c.MayRemember(cands, p.firstArgCands, p.termFirstArgCands),
      [&]() -> auto& {
        return FilterCandidates(ScratchList::kCandidates, cands, [&](GPNodeType t) {
          if (t >= knownEnd) return false;
          if (!anySeries && !FitsParentSeries(c, t, allowed)) return false;
          return !combinations || FirstOfSomeCombination(c, t);
        });
      },
      variable, [&](GPNodeType t, GPArrayF<std::int32_t>& out) { AppendVariableReturnTypes(c, NodeDescOf(t), out); });

  // Indicators of a price or a volume always have an operand.
  if (c.node.nodeType == kNodeNone) {
    returnTypes = nullptr;  // those of the candidate, not of the operand set here
    const GPNodeType parentType = c.parent.nodeType;
    if (p.priceInput && c.parent.argTypes.count > 0 && c.parent.argTypes[0] == kValPrice)
      c.SetNodeType(RandomInt(19, 22));
    else if (!p.priceInput && (parentType == kAccumDist || parentType == kChaiken))
      c.SetNodeType(IsIntradayBarType(c.settings.BarType) ? kNodeTicks : kNodeVolume);
  }

  if (slotType != kValVariable || c.node.nodeType == kNodeNone) {
    c.node.returnType = slotType;
  } else if (returnTypes != nullptr) {
    if (returnTypes[0] > 0) c.node.returnType = returnTypes[1 + DrawIndex(returnTypes[0])];
  } else {
    DrawVariableReturnType(c);
  }
  if (c.parent.argTypes.count > 0) c.parent.argTypes[0] = c.node.returnType;

  SetFirstArgumentSeries(c, anySeries);
}

void ChoosePassThroughArgument(ArgumentChoice& c) {
  const GPValType r = c.parent.returnType;
  if (c.parent.argTypes.count > 0) c.parent.argTypes[0] = r;
  const GPDataSeries series = c.parent.dataSeries;
  const BarTypeSet allowed = AllowedBarTypes(c.markets, series);

  const GPNodeDesc& p = c.parent.Desc();
  const GPArrayF<GPNodeType>& cands = c.FirstArgCands();
  const CandidateKey key{&cands, 2, c.LevelsKey(), r, 0, 0, 0, allowed};
  c.ChooseFiltered(key, c.MayRemember(cands, p.firstArgCands, p.termFirstArgCands), [&]() -> auto& {
    // Needed only when the list is filtered: a remembered one is taken without them.
    const CustInd* customOfR = CustomOfValueType(r, c.settings);
    const std::int32_t knownEnd = kFirstCustomNodeType + c.settings.CustInds.count;
    return FilterCandidates(ScratchList::kCandidates, cands, [&](GPNodeType t) {
      if (t >= knownEnd) return false;
      if (t < kFirstCustomNodeType) return CanReturn(t, r) && SupportsAnyOf(t, allowed);
      const CustInd& custom = c.settings.CustInds[t - kFirstCustomNodeType];
      return custom.DataSeries == series &&
             (custom.ReturnType == r || (customOfR != nullptr && custom.ReturnType >= kFirstCustomValType &&
                                         SameCustomRange(custom, *customOfR)));
    });
  });
  if (c.node.nodeType == kNodeNone && c.parent.Desc().priceInput && r == kValPrice) c.SetNodeType(RandomInt(19, 22));
  c.node.returnType = r;
  c.node.dataSeries = series;
}
