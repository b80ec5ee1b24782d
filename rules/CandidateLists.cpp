// The candidate lists of the descriptors: which node types may stand in each
// argument slot, beside each operand and in place of each type. Computed once per
// table rebuild so that breeding picks from short lists instead of scanning types.

#include "data/GPSettings.h"
#include "data/RealTolerance.h"
#include "rules/GPNodeDesc.h"
#include "rules/NodeTypeTable.h"

namespace {

// An index below 0 or past the end of the build set counts as not chosen, so callers may pass a
// computed index, such as kIndicatorCount plus a custom number, without testing it first.
bool InBuildSet(const GPSettings& settings, std::int32_t index) {
  return index >= 0 && index < settings.BuildSetInd.count && settings.BuildSetInd[index] != 0;
}

bool IsPlainPrice(GPNodeType k) { return k >= 19 && k <= 22; }  // Open, High, Low, Close
// These three are the fifth members of the price families in MatchPriceNodeType. Eligible refuses
// them as candidates, and SetChildTypes runs no scan for them.
bool IsPricePlaceholder(GPNodeType k) { return k == 29 || k == 30 || k == 35; }
// Arithmetic counts here too, so NestingLimited exempts logical, arithmetic and crossing
// descriptors alike.
bool IsLogicalOrCrossing(std::int32_t index) {
  return index == kIndexLogical || index == kIndexArithmetic || index == kIndexCrossing;
}

// Argument type of a slot, or 14 (undefined) where the descriptor has no such slot.
GPValType SlotType(const GPNodeDesc& desc, std::int32_t slot) {
  return slot < desc.argTypes.count ? desc.argTypes[slot] : kValUndefined;
}

// The custom indicator behind a custom value type or custom node type, or null.
const CustInd* CustomOf(const GPSettings& settings, std::int32_t n) {
  // Callers subtract the first custom value or node type before the call, so a built-in type
  // arrives as a negative number and yields null. The pointer leads into settings.CustInds and
  // holds only while that array is unchanged.
  return n >= 0 && n < settings.CustInds.count ? &settings.CustInds[n] : nullptr;
}

// A missing record on either side makes the ranges differ, even when both are missing. The limits
// are compared with a tolerance, not bit by bit.
bool SameRange(const CustInd* a, const CustInd* b) {
  return a != nullptr && b != nullptr && RealsClose(a->MinValue, b->MinValue) &&
         RealsClose(a->MaxValue, b->MaxValue);
}

// The first value type of `outer` (in order) that `inner` also holds.
bool FirstCommon(const GPArrayF<GPValType>& outer, const GPArrayF<GPValType>& inner, GPValType& common) {
  // The order of `outer` decides the result: {A, B} against {B, A} gives A. Callers go on to test
  // the chosen type, so swapping the two lists can change which candidates pass. `common` keeps
  // its old value when nothing is shared.
  for (GPValType v : outer)
    if (inner.Contains(v)) {
      common = v;
      return true;
    }
  return false;
}

// One SetChildTypes pass: descriptor D of type t over the candidate types k.
struct ChildTypeBuilder {
  GPNodeDesc& d;
  GPNodeType t;
  const GPSettings& settings;
  NodeDescView table;

  // A bar type outside 0 to kBarTypeCount - 1 allows no candidate at all. The lists then hold only
  // what Fallbacks puts in.
  bool BarTypeAllowed(const GPNodeDesc& k) const {
    const std::int32_t bar = settings.BarType;
    return bar >= 0 && bar < kBarTypeCount && k.barTypeFlags[static_cast<std::size_t>(bar)] != 0;
  }

  static void AddToBoth(GPArrayF<GPNodeType>& terminal, GPArrayF<GPNodeType>& full, GPNodeType k) {
    terminal.Add(k);
    full.Add(k);
  }

  // The general rule for an argument slot: types that need no deeper tree go to
  // both lists, others to the full list only. Under a boolean node plain prices are
  // left out, and types whose own argument in the same slot is boolean (And, Or)
  // need a deeper tree.
  void AddBySize(GPNodeType k, const GPNodeDesc& kd, std::int32_t slot, GPArrayF<GPNodeType>& terminal,
                 GPArrayF<GPNodeType>& full) const {
    // Types with no argument or a single one count as small.
    const bool small = kd.arity <= 1;
    if (d.returnType != kValBool) {
      if (small) terminal.Add(k);
      full.Add(k);
      return;
    }
    if (IsPlainPrice(k)) return;
    // A comparison of two values under And returns a boolean and has no boolean slot, so it goes
    // to both lists. An Or in the same place has a boolean slot and goes to the full list only.
    // Not is exempt from the slot test although it takes a boolean.
    if (SlotType(kd, slot) != kValBool || k == kNodeNot) {
      if (small || kd.returnType == kValBool) terminal.Add(k);
    }
    full.Add(k);
  }

  bool NestingLimited() const {
    return settings.NestedIndicators == 0 && !IsLogicalOrCrossing(d.indicatorIndex);
  }

  void FirstArgument(GPNodeType k, const GPNodeDesc& kd) {
    GPValType r = 0;
    if (!FirstCommon(d.firstArgTypes, kd.possibleReturnTypes, r)) return;
    // Only the first shared value type is tested. A constant is turned down when that one is not a
    // constant type, even if a later shared type would be.
    if (k == kNodeConstant && !IsConstantValueType(r)) return;
    GPArrayF<GPNodeType>& terminal = d.termFirstArgCands;
    GPArrayF<GPNodeType>& full = d.firstArgCands;
    if (t == 44 || t == 45) {  // "Accumulation/Distribution", "Chaiken" read volume only
      // Volume is the trigger and Ticks takes its place on intraday bars. Scan meets each type
      // once, so the slot gets at most one entry, and it gets that only if Volume itself is
      // eligible.
      if (k == kNodeVolume) AddToBoth(terminal, full, IsIntradayBarType(settings.BarType) ? kNodeTicks : kNodeVolume);
    } else if (t == kNodeNot) {  // only boolean custom indicators stand under Not
      if (kd.indicatorIndex != kIndexLogical && kd.indicatorIndex != kIndexCrossing) AddToBoth(terminal, full, k);
    } else if (settings.CodeType == 3 && (t == 47 || t == 59)) {  // AFL's MACD and TRIX read the close
      if (k == kNodeClose) AddToBoth(terminal, full, k);
    } else if (NestingLimited()) {
      // With nesting off, a descriptor with a price input takes the four plain prices, and types
      // 15, 16 and 58 take Volume as well. Other descriptors take whatever has no arguments.
      const bool volumeSeries = (t == 15 || t == 16 || t == 58) && k == kNodeVolume;
      if (d.priceInput != 0 ? IsPlainPrice(k) || volumeSeries : kd.arity == 0) AddToBoth(terminal, full, k);
    } else {
      AddBySize(k, kd, 0, terminal, full);
    }
  }

  void FurtherArgument(GPNodeType k, const GPNodeDesc& kd) {
    if (d.arity < 2) return;
    GPValType r = SlotType(d, 1);
    // Here the candidate's own order of return types picks the shared type, whereas FirstArgument
    // goes by the descriptor's order. Without a list of further types, the fixed type of slot 1
    // must be among those the candidate can return.
    const bool found = d.furtherArgTypes.count > 0 ? FirstCommon(kd.possibleReturnTypes, d.furtherArgTypes, r)
                                                   : kd.possibleReturnTypes.Contains(r) != 0;
    if (!found) return;
    if (k == kNodeConstant && !IsConstantValueType(r)) return;
    if (NestingLimited()) {
      if (kd.arity == 0) AddToBoth(d.termFurtherArgCands, d.furtherArgCands, k);
    } else {
      AddBySize(k, kd, 1, d.termFurtherArgCands, d.furtherArgCands);
    }
  }

  // Zero is a sensible partner only for values that can lie on both sides of it. A custom range of
  // -1 to 1 qualifies, while 0 to 100 does not because both limits are tested strictly.
  bool ZeroComparable() const {
    for (GPValType v : d.possibleReturnTypes) {
      if (IsZeroValueType(v)) return true;
      if (v >= kFirstCustomValType) {
        const CustInd* custom = CustomOf(settings, v - kFirstCustomValType);
        if (custom != nullptr && custom->MinValue < 0.0 && custom->MaxValue > 0.0) return true;
      }
    }
    return false;
  }

  // Pairs whose comparison says little or is settled beforehand: the day's low so far (33) cannot
  // exceed the bar's high (20), nor can the day's high (32) fall below the bar's low (21). Most
  // pairs are listed in both directions because t and k are not interchangeable. Volume with Ticks
  // needs one direction only, as SetChildTypes never scans for Ticks.
  static bool NeverPartners(GPNodeType t, GPNodeType k) {
    const auto pair = [&](GPNodeType a, GPNodeType b) { return t == a && k == b; };
    if (t >= 31 && t <= 33 && k >= 31 && k <= 33) return true;
    if (pair(33, 20) || pair(32, 21) || pair(20, 33) || pair(21, 32) || pair(77, 78) || pair(78, 77)) return true;
    if (IsPlainPrice(t) && IsPlainPrice(k)) return true;
    return pair(kNodeVolume, kNodeTicks);
  }

  void Partner(GPNodeType k, const GPNodeDesc& kd, bool forced) {
    // Forced types are a price let in only as input, or the custom type itself, so neither is
    // offered as something to compare with.
    if (forced) return;
    bool partner = false;
    // Between two custom value types the number ranges decide, not the type numbers, so two
    // indicators that both run from 0 to 100 can be compared.
    if (d.returnType >= kFirstCustomValType && kd.returnType >= kFirstCustomValType) {
      partner = SameRange(CustomOf(settings, t - kFirstCustomNodeType), CustomOf(settings, k - kFirstCustomNodeType));
    } else {
      GPValType common = 0;
      partner = FirstCommon(d.possibleReturnTypes, kd.possibleReturnTypes, common) ||
                (k == kNodeZero && ZeroComparable());
    }
    if (!partner || NeverPartners(t, k)) return;
    if (t < kFirstCustomNodeType && d.returnType == kValBool && k == kNodeConstant) return;
    // And and Or need a deeper tree, so they skip the terminal list here just as they do in
    // AddBySize.
    if (d.returnType == kValBool && SlotType(kd, 0) == kValBool && k != kNodeNot) {
      d.partnerCands.Add(k);
      return;
    }
    if (kd.arity <= 1 || (d.returnType == kValBool && kd.returnType == kValBool)) d.termPartnerCands.Add(k);
    d.partnerCands.Add(k);
  }

  // A type has the same shape as itself, so AcceptsReplacement has to deal with k equal to t.
  // Argument types missing from either descriptor count as a mismatch.
  bool SameShape(const GPNodeDesc& kd) const {
    if (kd.returnType != d.returnType || kd.arity != d.arity) return false;
    for (std::int32_t slot = 0; slot < d.arity; ++slot) {
      if (slot >= d.argTypes.count || slot >= kd.argTypes.count) return false;
      if (kd.argTypes[slot] != d.argTypes[slot]) return false;
    }
    return true;
  }

  // Which same-shape types may replace t: prices, logic and day prices swap only
  // within their families.
  bool AcceptsReplacement(GPNodeType k) const {
    switch (t) {
      case 22: return k == 19;
      case 19: return k == 22;
      case 21: return k == 20;
      case 20: return k == 21;
      case kNodeAnd: return k == kNodeOr;
      case kNodeOr: return k == kNodeAnd;
      case kNodeVolume: return k != kNodeTicks;
      default:
        if (t >= 31 && t <= 35) return k >= 31 && k <= 35 && k != t;
        return k != t;
    }
  }

  void Replacement(GPNodeType k, const GPNodeDesc& kd) {
    // Scan also calls this for prices, Volume and Ticks that failed Eligible, before its own
    // availability and bar type tests, so both tests are repeated here.
    if (kd.available == 0 || !BarTypeAllowed(kd)) return;
    if (d.returnType >= kFirstCustomValType && kd.returnType >= kFirstCustomValType) {
      if (SameRange(CustomOf(settings, t - kFirstCustomNodeType), CustomOf(settings, k - kFirstCustomNodeType)))
        d.replacementCands.Add(k);
      return;
    }
    if (SameShape(kd) && AcceptsReplacement(k)) d.replacementCands.Add(k);
  }

  // Eligibility by the build set; `forced` marks a type taken regardless of it.
  bool Eligible(GPNodeType k, bool& forced, bool booleanCustom) const {
    forced = false;
    if (k >= kFirstCustomNodeType) {
      forced = k == t;
      return InBuildSet(settings, kIndicatorCount + (k - kFirstCustomNodeType));
    }
    const std::int32_t index = NodeIndicatorIndex[static_cast<std::size_t>(k)];
    if (k == kNodeNot) return booleanCustom;
    if (index == kIndexLogical || index == kIndexArithmetic || k == kNodeConstant || k == kNodeZero) return true;
    if (IsPricePlaceholder(k) || k == kNodeNone || (k >= kBuiltInNodeTypes && k < kFirstCustomNodeType)) return false;
    if (InBuildSet(settings, index)) return true;
    // A descriptor with a price input must be able to read a price even if the build set holds
    // none. The mark keeps such a price out of the partner lists.
    if (d.priceInput != 0 && IsPlainPrice(k)) {
      forced = true;
      return true;
    }
    return false;
  }

  const GPNodeDesc* At(GPNodeType k) const {
    return k >= 0 && static_cast<std::size_t>(k) < table.size() ? table[static_cast<std::size_t>(k)] : nullptr;
  }

  std::int32_t ArityOf(GPNodeType k) const {
    const GPNodeDesc* kd = At(k);
    return kd != nullptr ? kd->arity : 0;
  }

  void Scan() {
    bool booleanCustom = false;
    for (const CustInd& custom : settings.CustInds) booleanCustom = booleanCustom || custom.ReturnType == kValBool;
    // Without custom indicators this is the last type before the custom range, so the loop covers
    // the built-in types alone.
    const GPNodeType last = kFirstCustomNodeType - 1 + settings.CustInds.count;
    for (GPNodeType k = 0; k <= last; ++k) {
      const GPNodeDesc* kd = At(k);
      if (kd == nullptr) continue;
      if (k == kNodeNot && !booleanCustom) continue;  // Not only negates boolean custom indicators
      bool forced = false;
      if (!Eligible(k, forced, booleanCustom)) {
        if (IsPlainPrice(k) || k == kNodeVolume || k == kNodeTicks) Replacement(k, *kd);
        continue;
      }
      if (kd->available == 0 || !BarTypeAllowed(*kd)) continue;
      FirstArgument(k, *kd);
      FurtherArgument(k, *kd);
      Partner(k, *kd, forced);
      Replacement(k, *kd);
    }
  }

  // An empty terminal list takes the entries of its full list of arity up to 2,
  // or failing that all of them.
  void FillTerminal(GPArrayF<GPNodeType>& terminal, const GPArrayF<GPNodeType>& full) const {
    // With a full list of arities 3 and 2, only the second type is copied; with 3 and 3, both are.
    if (terminal.count > 0) return;
    for (GPNodeType k : full)
      if (ArityOf(k) <= 2) terminal.Add(k);
    if (terminal.count == 0)
      for (GPNodeType k : full) terminal.Add(k);
  }

  // The terminal lists are filled before kNodeNone goes in. In the other order an empty terminal
  // list would already hold kNodeNone and would no longer take over its full list. Afterwards no
  // list is empty, so a pick from one finds an entry.
  void Fallbacks() {
    FillTerminal(d.termFirstArgCands, d.firstArgCands);
    FillTerminal(d.termFurtherArgCands, d.furtherArgCands);
    FillTerminal(d.termPartnerCands, d.partnerCands);
    if (d.replacementCands.count == 0) d.replacementCands.Add(t);
    for (GPArrayF<GPNodeType>* list : {&d.termFirstArgCands, &d.firstArgCands, &d.termFurtherArgCands,
                                       &d.furtherArgCands, &d.termPartnerCands, &d.partnerCands})
      if (list->count == 0) list->Add(kNodeNone);
  }
};

bool HasCustomRange(const GPSettings& settings, GPValType v) {
  for (std::int32_t n = 0; n < settings.CustInds.count; ++n)
    if (InBuildSet(settings, kIndicatorCount + n) && settings.CustInds[n].ReturnType == v) return true;
  return false;
}

}  // namespace

// Drops value types that no chosen indicator returns, leaving lists of fewer than two entries
// alone. SetChildTypes reads these arrays from both the descriptor and its candidates, so a
// restriction shows only in candidate lists built after it.
void GPNodeDesc::RestrictArgTypes(const GPSettings& settings, NodeDescView table) {
  const auto deliverable = [&](GPValType v) {
    if (IsConstantValueType(v)) return true;
    for (GPNodeType k = 0; k < kFirstCustomNodeType && static_cast<std::size_t>(k) < table.size(); ++k) {
      const GPNodeDesc* kd = table[static_cast<std::size_t>(k)];
      if (kd == nullptr || k == 29 || k == 30 || k == 35) continue;
      const std::int32_t index = NodeIndicatorIndex[static_cast<std::size_t>(k)];
      if (index < kIndicatorCount && InBuildSet(settings, index) && kd->returnType == v) return true;
    }
    return HasCustomRange(settings, v);
  };
  for (GPArrayF<GPValType>* list : {&firstArgTypes, &possibleReturnTypes}) {
    if (list->count < 2) continue;
    GPArrayF<GPValType> kept;
    kept.growBy = list->growBy;
    for (GPValType v : *list)
      if (deliverable(v)) kept.Add(v);
    *list = std::move(kept);
  }
}

// Clearing first lets a rebuild start afresh instead of appending. The Not weights come after
// Fallbacks, so a terminal list copied from its full list starts with one Not and is weighted
// once.
void GPNodeDesc::SetChildTypes(GPNodeType type, const GPSettings& settings, NodeDescView table) {
  for (GPArrayF<GPNodeType>* list : {&termFirstArgCands, &termPartnerCands, &firstArgCands, &partnerCands,
                                     &termFurtherArgCands, &furtherArgCands, &replacementCands})
    list->RemoveAll();
  ChildTypeBuilder builder{*this, type, settings, table};
  if (!IsPricePlaceholder(type) && type != kNodeTicks) builder.Scan();
  builder.Fallbacks();
  for (GPArrayF<GPNodeType>* list : {&termFirstArgCands, &firstArgCands, &termFurtherArgCands, &furtherArgCands,
                                     &termPartnerCands, &partnerCands})
    AddNotWeights(*list, settings);
}

void GPNodeDesc::AddNotWeights(GPArrayF<GPNodeType>& list, const GPSettings& settings) const {
  if (list.Contains(kNodeNot) == 0) return;
  std::int32_t booleans = 0;
  for (GPNodeType k : list) {
    const std::int32_t n = k - kFirstCustomNodeType;
    if (n >= 0 && n < settings.CustInds.count && settings.CustInds[n].ReturnType == kValBool) ++booleans;
  }
  // The loop starts at 1 because one Not is already in the list. Three boolean custom indicators
  // add two more, giving three of each kind; one or none adds nothing.
  for (std::int32_t i = 1; i < booleans; ++i) list.Add(kNodeNot);
}

// Moves the member of `candidate` into the family of `type`. Candidate 24 is member 1 and type 33
// belongs to family 2, so the result is 32. If either is not a price type, `type` comes back
// unchanged.
GPNodeType MatchPriceNodeType(GPNodeType candidate, GPNodeType type) {
  // Member j of each family: Open, High, Low, Close, then the family's Price type.
  const auto member = [](GPNodeType k) -> std::int32_t {
    if (k >= 19 && k <= 22) return k - 19;
    if (k >= 23 && k <= 26) return k - 23;
    if (k >= 31 && k <= 34) return k - 31;
    if (k == 29 || k == 30 || k == 35) return 4;
    return -1;
  };
  const auto family = [](GPNodeType k) -> std::int32_t {
    if ((k >= 19 && k <= 22) || k == 29) return 0;
    if ((k >= 23 && k <= 26) || k == 30) return 1;
    if ((k >= 31 && k <= 34) || k == 35) return 2;
    return -1;
  };
  const std::int32_t j = member(candidate);
  const std::int32_t f = family(type);
  if (f < 0 || j < 0) return type;
  static constexpr GPNodeType kFamilies[3][5] = {{19, 20, 21, 22, 29}, {23, 24, 25, 26, 30}, {31, 32, 33, 34, 35}};
  return kFamilies[f][j];
}
