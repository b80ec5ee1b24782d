/*
 * Lists the tunable numbers of rule trees and orders as flat records and moves them by random
 * steps. A record's kind, side and index say where its value came from, so trees and orders must
 * keep their shape until the values are written back. VaryInputs draws once per record and passes
 * the chosen ones to VaryInput, which takes bounds and step sizes from RangeOf. The steps change
 * the list alone, not the genome.
 */
#include "genome/StratInput.h"

#include <algorithm>
#include <cmath>

#include "core/RandomInt.h"
#include "core/UtilitiesDateTime.h"
#include "data/GPSettings.h"
#include "genome/ShuffleInts.h"
#include "platform/Random.h"
#include "rules/NodeDescTable.h"
#include "rules/RuleTypes.h"

namespace {

constexpr GPNodeType kNodeAveTrueRange = 13;

// Value types that a mirrored short side still lists as its own; CollectTreeInputs passes over its
// other nodes, bar shifts included.
bool MirroredLevelType(GPValType t) { return t == 6 || t == 15 || t == 17 || t == 20 || t == 21 || t == 26; }

// The bounds of an input, the largest move either way (halfWidth) and the smallest (minStep);
// `integer` asks for whole-number draws.
struct Range {
  double lo = 0.0, hi = 0.0, halfWidth = 0.0, minStep = 0.0;
  bool integer = false;
};

double HHMMOf(const platform::DateTime& t) {
  const int hhmm = DateTimeToHHMM(t);
  return hhmm < 0 ? -1.0 : hhmm;
}

// b is the percentage as a fraction, x the percentage itself. At 10 percent, type 5 gives (40 - 5)
// * 0.1 = 3.5, cut to 3. Types 6 and 15 span exactly 100, so x already is their step.
Range RangeOf(const StratInput& input, double b, double x, const GPSettings& s) {
  const auto span = [&](double lo, double hi, bool truncate, double c, bool integer) {
    const double a = truncate ? std::trunc((hi - lo) * b) : (hi - lo) * b;
    return Range{lo, hi, a, c, integer};
  };
  const bool intraday = IsIntradayBarType(s.BarType);
  switch (input.valType) {
    case 0: {
      const bool shift = input.kind == kInputEntryShift || input.kind == kInputExitShift;
      return span(shift ? 1.0 : s.PatternLookbackMin, s.PatternLookbackMax, true, 1, true);
    }
    case 1: return span(s.IndLookbackMin, s.IndLookbackMax, true, 1, true);
    case 2: return span(0, 6, true, 1, true);
    case 3: {
      const bool window = s.EntryWindow != 0;
      const double lo = HHMMOf(window ? s.EntryStartTime : s.SessionStart);
      const double hi = HHMMOf(window ? s.EntryEndTime : s.SessionEnd);
      double a = s.SessionMinutes * b;
      // Rounds down to whole bars: 390 minutes at 10 percent give 39, which 15-minute bars turn
      // into 30. When this leaves 0, the minimum step of one bar takes over in VaryInput.
      if (intraday && s.BarSize > 0) a = std::floor(a / s.BarSize) * s.BarSize;
      return Range{lo, hi, a, intraday ? s.BarSize : 0.0, true};
    }
    case 4: case 32: return span(-5, 5, false, 0, false);
    case 5: return span(5, 40, true, 1, true);
    case 6: return Range{0, 100, x, 1, true};
    case 7: case 37: case 38: return span(s.EntryDiffMin, s.EntryDiffMax, false, 0, false);
    // The step is 1 whatever the percentage; the final clamp brings the result back into 0 to 1.
    case 11: return Range{0, 1, 1, 0, true};
    case 15: return Range{-50, 50, x, 1, true};
    case 17: {
      const bool mql = s.CodeType == 2;
      const double lo = mql ? 1 : -4;
      return Range{lo, 4, (4 - lo) * b, mql ? 1.0 : 0.0, mql};
    }
    case 20: return span(-200, 200, false, 0, false);
    case 21: return span(-100, 100, true, 1, true);
    case 26: return span(75, 125, false, 1, false);
    case 27: {
      // The count is tested first so that element 11 is read only when the list has it.
      const bool perSession = intraday && s.MustUseOrd.count > 11 && s.MustUseOrd[11] != 0;
      return perSession ? span(1, s.BarsPerSession, true, 1, true) : span(s.IndLookbackMin, s.IndLookbackMax, true, 1, true);
    }
    case 28: return span(s.StopPctMin, s.StopPctMax, false, 0, false);
    // The smallest move of a money stop is the value of one tick.
    case 29: return span(s.StopSizeMin, s.StopSizeMax, false, s.TickSize * s.PointValue, false);
    case 30: return span(-10, 10, false, 0, false);
    case 34: return span(-1, 1, false, 0, false);
    case 42: case 43: return span(s.PatternLookbackMin, s.PatternLookbackMax, true, 1, true);
    case 44: return span(0, 25, false, 1, false);
    case 45: return span(-4, 4, false, 0, false);
    case 46: return span(1, 3, true, 1, true);
    default: break;
  }
  if (input.valType >= kFirstCustomValType) {
    const std::int32_t k = input.valType - kFirstCustomValType;
    if (k < s.CustInds.count) return span(s.CustInds[k].MinValue, s.CustInds[k].MaxValue, false, 0, false);
  }
  // A type without a range gets its own value as both bounds and no step, so VaryInput leaves it
  // as it is.
  return Range{input.value, input.value, 0, 0, false};
}

}  // namespace

// A negative type must not reach the descriptor lookup, hence the test of t before it.
GPValType OrderNodeLengthType(GPNodeType t) {
  if (t == 77 || t == 78) return 46;
  if ((t >= 23 && t <= 26) || t == 30) return 0;
  if (t >= 0 && NodeDescOf(t).priceInput != 0) return 1;
  return -1;
}

void StratInputList::AddInput(std::int32_t kind, std::int32_t side, GPValType valType, GPOrderType orderType,
                              std::int32_t index, double value) {
  Add(StratInput{kind, side, valType, orderType, index, value});
}

void StratInputList::CollectTreeInputs(const RuleTree& tree, std::int32_t side, bool exitTree, bool shortMirrored) {
  for (std::int32_t i = 0; i < tree.count; ++i) {
    const GPNode& n = tree[i];
    // Comes before both additions, so a skipped node yields neither a constant nor a shift.
    // Otherwise one node can yield both.
    if (shortMirrored && !MirroredLevelType(n.valType)) continue;
    if (n.nodeType == kNodeConstant && n.valType != 18 && n.valType != 19)
      AddInput(exitTree ? kInputExitConstant : kInputEntryConstant, side, n.valType, kOrderUndefined, i, n.value);
    // A shift of 0 is not listed, so varying never gives a shift to a node that had none.
    if (n.barShift > 0)
      AddInput(exitTree ? kInputExitShift : kInputEntryShift, side, 0, kOrderUndefined, i, n.barShift);
  }
}

// With a shared ATR only the first length of a side is listed, and ApplyToGenome copies it to the
// side's other ATR orders. Without sharing each order lists its own. The counter must be zero when
// a collection starts.
void StratInputList::AddATRLength(const GPOrder& order, std::int32_t orderIndex, std::int32_t side,
                                  std::int32_t sharedATR) {
  std::int32_t& registered = atrLengths[side == kSideShort ? 1 : 0];
  if (sharedATR != 0 && registered > 0) return;
  AddInput(kInputOrderNode2Length, side, 1, order.type, orderIndex, order.node2.param1);
  ++registered;
}

void StratInputList::CollectOrderNodeInputs(const GPOrder& order, std::int32_t orderIndex, std::int32_t side,
                                            std::int32_t sharedATR) {
  // Without a second node the amount is not listed.
  if (order.node2.nodeType != kNodeNone) {
    const GPValType amountType = order.type == kEnterOnStopPrice || order.type == kEnterAtLimitPrice ? 37 : 38;
    AddInput(kInputOrderAmount, side, amountType, order.type, orderIndex, order.amount);
  }
  if (order.node2.nodeType == kNodeAveTrueRange) {
    AddATRLength(order, orderIndex, side, sharedATR);
  } else if (const GPValType t = OrderNodeLengthType(order.node2.nodeType); t >= 0) {
    AddInput(kInputOrderNode2Length, side, t, order.type, orderIndex, order.node2.param1);
  }
  if (const GPValType t = OrderNodeLengthType(order.node3.nodeType); t >= 0)
    AddInput(kInputOrderNode3Length, side, t, order.type, orderIndex, order.node3.param1);
}

void StratInputList::CollectOrderInputs(const GPOrder& order, std::int32_t orderIndex, std::int32_t side,
                                        std::int32_t sharedATR, const GPSettings& s) {
  // Short-side protective stops are listed only for a short-only strategy, or an asymmetric one
  // with StopsOnEntryBar off. With both sides, no symmetry and StopsOnEntryBar set, the short stop
  // therefore adds nothing.
  const bool ownShortStops =
      side != kSideShort || s.MarketSides == 1 || (s.LongShortSymmetry == 0 && s.StopsOnEntryBar == 0);
  switch (order.type) {
    case kEnterOnStopPrice:
    case kEnterAtLimitPrice:
      if (const GPValType t = OrderNodeLengthType(order.node1.nodeType); t >= 0)
        AddInput(kInputOrderNode1Length, side, t, order.type, orderIndex, order.node1.param1);
      CollectOrderNodeInputs(order, orderIndex, side, sharedATR);
      break;
    case kExitAtTargetPrice: CollectOrderNodeInputs(order, orderIndex, side, sharedATR); break;
    // Lists the ATR length whatever node2's type is, which IsATROrder matches when the values are
    // written back.
    case kTrailingStopATR:
      AddInput(kInputOrderAmount, side, 38, order.type, orderIndex, order.amount);
      AddATRLength(order, orderIndex, side, sharedATR);
      AddInput(kInputOrderSecondAmount, side, 6, order.type, orderIndex, order.secondAmount);
      break;
    case kExitAfterBars: AddInput(kInputOrderNode1Length, side, 27, order.type, orderIndex, order.node1.param1); break;
    case kProtectiveStopMoney:
    case kProtectiveStopPercent:
      if (ownShortStops)
        AddInput(kInputOrderAmount, side, order.type == kProtectiveStopMoney ? 29 : 28, order.type, orderIndex,
                 order.amount);
      break;
    case kProtectiveStopPrice:
      if (ownShortStops) CollectOrderNodeInputs(order, orderIndex, side, sharedATR);
      break;
    case kExitAfterTime: AddInput(kInputOrderExitTime, side, 3, order.type, orderIndex, order.exitTime); break;
    default: break;
  }
}

void StratInputList::VaryInputs(std::int32_t probabilityPct, double percent, const GPSettings& settings) {
  for (std::int32_t k = 0; k < count; ++k) {
    // Drawn before the test, so the generator advances for each input even when the probability is
    // 100.
    const double u = platform::Rand() / 32767.0 * 100.0;
    // The draw 32767 makes u 100, which a probability of 100 must take too.
    if (probabilityPct >= 100 || u < probabilityPct) VaryInput(k, percent, settings);
  }
}

void StratInputList::VaryInput(std::int32_t i, double percent, const GPSettings& settings) {
  if (i < 0 || i >= count || percent <= 0.0) return;
  StratInput& input = items[i];
  const Range r = RangeOf(input, percent / 100.0, percent, settings);
  // A tiny percentage still allows one minimum step.
  const double m = std::max(r.minStep, r.halfWidth);
  double g = r.integer ? RandomInt(-static_cast<int>(m), static_cast<int>(m)) : UnitDraw() * 2 * m - m;
  // A draw too close to zero is widened to the minimum step, and 0 itself goes up. For type 5 at
  // 10 percent the draw lies in -3 to 3, and a 0 becomes 1.
  if (std::fabs(g) < r.minStep) g = g < 0 ? -r.minStep : r.minStep;
  if (input.valType == 3) {
    const bool intraday = IsIntradayBarType(settings.BarType);
    // Cuts the step to whole bars, towards zero.
    if (intraday && settings.BarSize > 0) g = std::trunc(g / settings.BarSize) * settings.BarSize;
    const std::int64_t value = static_cast<std::int64_t>(input.value);
    // HHMM to minutes: 930 - 9 * 40 = 570, and a step of 30 makes 600. Adding the step to the HHMM
    // number directly could give minutes above 59.
    std::int64_t minutes = value + static_cast<std::int64_t>(g) - (value / 100) * 40;
    if (minutes >= 1440) minutes -= 1440;
    // Back to HHMM by adding 40 per full hour: 600 / -60 = -10, and 600 + 400 = 1000. A time
    // before midnight stays negative and is lifted by the clamp.
    input.value = static_cast<double>(minutes - static_cast<std::int64_t>(std::trunc(minutes / -60.0)) * 40);
  } else {
    input.value += g;
  }
  // std::clamp needs ordered bounds, but a window running past midnight, such as 1800 to 1700, has
  // them reversed.
  input.value = std::clamp(input.value, std::min(r.lo, r.hi), std::max(r.lo, r.hi));
}
