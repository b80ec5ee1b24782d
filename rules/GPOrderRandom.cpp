// Random entry and exit orders within the build settings.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/RandomInt.h"
#include "core/UtilitiesDateTime.h"
#include "data/GPSettings.h"
#include "rules/GPOrder.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeChoice.h"
#include "rules/NodeTypeTable.h"
#include "rules/ParameterValues.h"
#include "rules/SessionTime.h"

namespace {

constexpr double kTickRemainder = 2.220446049250313e-16;
constexpr GPValType kNoValType = kValUndefined;  // the holder of "no integer parameter"
constexpr std::int32_t kIndexAbsoluteValue = 30;

// Node types of the price levels.
constexpr GPNodeType kHigh = 20, kLow = 21, kPrice = 29, kPriceN = 30, kDayHigh = 32, kDayLow = 33, kDayPrice = 35;
constexpr GPNodeType kTrueRange = 14, kAveTrueRange = 13, kBollinger = 54, kKeltner = 56, kTypicalPrice = 76;
constexpr GPNodeType kPivotSupport = 77, kPivotResistance = 78;

bool InRange(GPNodeType t, GPNodeType lo, GPNodeType hi) { return t >= lo && t <= hi; }

// An index outside the list counts as not marked, so callers may pass order types and indicator
// indexes without checking the list's length.
bool Marked(const GPArrayF<std::int32_t>& flags, std::int32_t i) { return i >= 0 && i < flags.count && flags[i] != 0; }

// In the build set and translatable under the code type.
bool Usable(GPNodeType t, const GPSettings& settings) {
  // Custom indicators have indexes from kIndicatorCount up and are refused here; ChoosePriceNode
  // tests them in a loop of its own.
  const std::int32_t index = IndicatorIndexOf(t);
  return index < kIndicatorCount && Marked(settings.BuildSetInd, index) && NodeDescOf(t).available != 0;
}

// The tick value: one tick of price in money per share or contract.
double TickValue(const GPSettings& settings) { return settings.TickSize * settings.PointValue; }

// Money amounts go down to whole ticks of money.
double DownToTickValue(double amount, double tickValue) {
  // A tick value of zero would make fmod return NaN, so the amount then passes unchanged.
  if (tickValue > 0.0) {
    // With a tick value of 12.5, an amount of 130 leaves a remainder of 5 and becomes 125, while
    // an amount of 9 becomes 0.
    const double remainder = std::fmod(amount, tickValue);
    if (std::fabs(remainder) > kTickRemainder) amount -= remainder;
  }
  return amount;
}

std::int32_t RandomWhole(GPValType valType, double current, std::int32_t exitRanges, const GPSettings& settings) {
  // Truncation goes toward zero, so a draw of 7.9 gives 7.
  return static_cast<std::int32_t>(std::trunc(RandomParameterValue(valType, current, exitRanges, settings)));
}

}  // namespace

// Works in three steps: pick a candidate, turn a family placeholder into a concrete price, then
// draw the parameters. It reads the order's type and side, so both must be set before the call.
// rawPrice and offsetRequired carry results back: the first is set once a raw price is taken, the
// second can only be cleared. The method is const, yet callers pass the order's own nodes as
// `node`, which are changed.
GPValType GPOrder::ChoosePriceNode(OrderNode& node, std::int32_t& rawPrice, std::int32_t& offsetRequired,
                                   std::int32_t exitRanges, std::int32_t sideRules, MustUse& mustUse,
                                   std::int32_t keep, const GPSettings& settings) const {
  // Whether a level sits above the market (a long stop or target, a short limit or
  // stop) or below it; a pivot only stands on its own side.
  const bool above = (side == kSideLong && (type == 1 || type == 3)) || (side == kSideShort && (type == 2 || type == 8));
  const bool below = (side == kSideShort && (type == 1 || type == 3)) || (side == kSideLong && (type == 2 || type == 8));

  // A kept node skips the whole choice, so it stays even if the build set no longer contains it.
  if (!keep) {
    GPArrayF<GPNodeType> candidates;
    for (GPNodeType t : {kPriceN, 7, 8, 57, 58, 15, 16, 63, kPivotSupport, kPivotResistance, kBollinger, kKeltner})
      if (Usable(t, settings)) candidates.Add(t);
    // Raw prices are offered only while the caller has none yet, which is how the second node of a
    // price difference learns about the first.
    if (rawPrice == 0)
      for (GPNodeType t : {kPrice, kDayPrice, kTypicalPrice})
        if (Usable(t, settings) && (t != kDayPrice || settings.BarType == 0 || settings.BarType == 4))
          candidates.Add(t);
    if (sideRules) {
      // Runs backwards so that a removal does not shift entries still to be tested.
      for (std::int32_t i = candidates.count - 1; i >= 0; --i) {
        if ((candidates[i] == kPivotSupport && !below) || (candidates[i] == kPivotResistance && !above))
          candidates.RemoveAt(i);
      }
    }
    // Custom indicator k has its build set mark at kIndicatorCount + k and its node type at
    // kFirstCustomNodeType + k. Only those with return type 8 can serve as a price level.
    for (std::int32_t k = 0; k < settings.CustInds.count; ++k)
      if (Marked(settings.BuildSetInd, kIndicatorCount + k) && settings.CustInds[k].ReturnType == 8)
        candidates.Add(kFirstCustomNodeType + k);
    // With nothing usable the level falls back to the "Price" placeholder, which becomes Open,
    // High, Low or Close below.
    node.nodeType = candidates.count > 0 ? ChooseNodeType(candidates, mustUse.entries, mustUse.open) : kPrice;
  }

  // A kept level is recognised by its family, so that its parameters are drawn again.
  GPValType valType = kNoValType;
  // Copied before the branches overwrite node.nodeType, so that they test the placeholder and not
  // the price drawn from it. A fresh 29, for example, becomes one of 19 to 22.
  const GPNodeType t = node.nodeType;
  if (t == kPrice || (keep && InRange(t, 19, 22))) {
    if (!keep) node.nodeType = RandomInt(19, 22);
    rawPrice = 1;
  } else if (t == kDayPrice || (keep && InRange(t, 31, 34))) {
    if (!keep) node.nodeType = RandomInt(31, 34);
    rawPrice = 1;
  } else if (t == kTypicalPrice) {
    rawPrice = 1;
  } else if (t == kPriceN || (keep && InRange(t, 23, 26))) {
    if (!keep) node.nodeType = RandomInt(23, 26);
    valType = 0;
  } else if (t == kPivotSupport || t == kPivotResistance) {
    valType = 46;
  }
  // Must follow the branches, because it looks up the descriptor of the final node type. Such a
  // node also needs an input series, and its integer parameter is drawn as value type 1 whatever
  // was set before.
  if (NodeDescOf(node.nodeType).priceInput) {
    if (!keep) node.inputType = RandomInt(19, 22);
    valType = 1;
  }

  // A level already beyond the market needs no offset to be a sensible stop or limit.
  if (sideRules) {
    const GPNodeType n = node.nodeType;
    const bool high = n == kHigh || n == kDayHigh || node.inputType == kHigh;
    const bool low = n == kLow || n == kDayLow || node.inputType == kLow;
    // For a long stop entry `above` holds, so a level on the High clears the flag and
    // ChooseOffsetNode may then choose no offset. The same entry on the Low keeps the flag and
    // must have one.
    if ((above && (high || n == kPivotResistance)) || (below && (low || n == kPivotSupport))) offsetRequired = 0;
  }

  // Levels without an integer parameter, such as a plain Close, leave param1 as it was.
  if (valType != kNoValType) {
    node.param1 = RandomWhole(valType, node.param1, exitRanges, settings);
    if (node.nodeType == kBollinger || node.nodeType == kKeltner)
      node.realParam = RandomParameterValue(17, node.realParam, exitRanges, settings);
  }
  return valType;
}

// Fills node 2, and node 3 for a price difference, together with the amount that scales or forms
// the offset. It runs after the level is chosen, since offsetRequired holds that choice's verdict.
void GPOrder::ChooseOffsetNode(std::int32_t offsetRequired, std::int32_t exitRanges, MustUse& mustUse,
                               std::int32_t keep, const GPSettings& settings) {
  if (!keep) {
    GPArrayF<GPNodeType> candidates;
    for (GPNodeType t : {kTrueRange, kAveTrueRange})
      if (Usable(t, settings)) candidates.Add(t);
    candidates.Add(kPrice);
    candidates.Add(kPrice);  // a price difference twice as likely
    candidates.Add(kNodeConstant);
    // With both range nodes usable and an offset required there are five entries, so a price
    // difference has a chance of 2 in 5. When the offset is optional there are six, and no offset
    // has a chance of 1 in 6.
    if (offsetRequired == 0) candidates.Add(kNodeNone);
    node2.nodeType = candidates.count > 0 ? candidates[RandomInt(0, candidates.count - 1)] : kNodeConstant;
  }

  // A constant offset is the amount itself, so its value type depends on the order type. For the
  // other offsets the amount is drawn as value type 7, and without an offset it is left alone.
  if (node2.nodeType == kNodeConstant) {
    if (type == 1 || type == 2 || type == 8) amount = RandomParameterValue(47, amount, exitRanges, settings);
    else if (type == 3) amount = RandomParameterValue(48, amount, exitRanges, settings);
    else amount = 0.0;
  } else if (node2.nodeType != kNodeNone) {
    amount = RandomParameterValue(7, amount, exitRanges, settings);
  }
  if (node2.nodeType == kAveTrueRange) node2.param1 = RandomWhole(1, node2.param1, exitRanges, settings);

  // A price difference: fresh, node 2 still holds "Price"; kept, node 3 is set.
  const bool difference = keep ? node3.nodeType != kNodeNone : node2.nodeType == kPrice;
  // Ranges, constants and empty offsets end here, with node 3 untouched.
  if (!difference) return;
  if (!keep) absDifference = Marked(settings.BuildSetInd, kIndexAbsoluteValue) ? 1 : 0;
  std::int32_t rawPrice = 0;  // at most one raw price in the pair
  // A local copy, because the caller's flag describes the level and not the two nodes of the
  // offset. With side rules off the calls below leave it unchanged.
  std::int32_t required = offsetRequired;
  // Node 2 goes first and its "Price" placeholder is replaced. Both calls share rawPrice, so if
  // node 2 takes a Close, node 3 is not offered the raw price candidates.
  ChoosePriceNode(node2, rawPrice, required, exitRanges, 0, mustUse, keep, settings);
  const GPValType node3ValType = ChoosePriceNode(node3, rawPrice, required, exitRanges, 0, mustUse, keep, settings);
  SeparatePriceDifference(node3ValType, exitRanges, settings);
}

// Two equal nodes would make a difference of zero: node 3 gets another parameter.
void GPOrder::SeparatePriceDifference(GPValType node3ValType, std::int32_t exitRanges, const GPSettings& settings) {
  // A difference in type, look-back or input series is already enough, and the pair is left as
  // drawn.
  if (node2.nodeType == kNodeNone || node2.nodeType != node3.nodeType || node2.param1 != node3.param1 ||
      node2.inputType != node3.inputType)
    return;
  // Bands of equal length can still differ by their multiple, so that is moved apart and the
  // look-back stays equal. Multiples closer than 0.1 count as the same.
  if (node3.nodeType == kBollinger || node3.nodeType == kKeltner) {
    if (std::fabs(node2.realParam - node3.realParam) >= 0.1) return;
    for (int i = 0; i < 10 && std::fabs(node2.realParam - node3.realParam) < 0.1; ++i)
      node3.realParam = RandomParameterValue(17, node3.realParam, exitRanges, settings);
    // If ten draws did not help, the multiple is set directly: 2.0 beside 2.05 becomes 2.5, and
    // the sum is held to 4.0.
    if (std::fabs(node2.realParam - node3.realParam) < 0.1)
      node3.realParam = std::min(std::min(node2.realParam, node3.realParam) + 0.5, 4.0);
    return;
  }
  double lo = 0.0, hi = 0.0;
  GetValueRange(node3ValType, exitRanges, settings, settings.CodeType, node3.param1, lo, hi);
  const double loWhole = std::trunc(lo);
  // A range without a second whole number offers nothing to change to, so the nodes stay equal.
  if (std::fabs(std::trunc(hi) - loWhole) < 1.0) return;
  for (int i = 0; i < 10 && node3.param1 == node2.param1; ++i)
    node3.param1 = RandomWhole(node3ValType, node3.param1, exitRanges, settings);
  // The last resort after ten equal draws is a neighbouring value. With a lower bound of 1, a
  // look-back of 10 gives 9, and a look-back of 1 gives 2, because stepping down would leave the
  // range.
  if (node3.param1 == node2.param1) node3.param1 = node2.param1 > loWhole ? node2.param1 - 1 : node2.param1 + 1;
}

GPOrder::MustUse GPOrder::OpenMustUse(const GPSettings& settings) {
  MustUse mustUse;
  mustUse.open = settings.CountMustUseIndicators();
  if (mustUse.open > 0) mustUse.entries = settings.MustUseInd;
  return mustUse;
}

void GPOrder::CreateRandomEntry(const GPSettings& settings, std::int32_t keep) {
  // The side survives the reset, which matters because the price levels are chosen by it.
  if (!keep) Reset();
  MustUse mustUse = OpenMustUse(settings);

  if (!keep) {
    constexpr GPOrderType kEntries[] = {0, 1, 2, 18, 19, 20, 21};
    GPArrayF<GPOrderType> candidates;
    // The first must-use entry in list order becomes the only candidate, even if several are
    // marked. The build set is consulted only when there is none.
    for (GPOrderType t : kEntries) {
      if (Marked(settings.MustUseOrd, t)) {
        candidates.Add(t);
        break;
      }
    }
    if (candidates.count == 0)
      for (GPOrderType t : kEntries)
        if (Marked(settings.BuildSetOrd, t)) candidates.Add(t);
    // With no entry type marked at all, the order enters at market.
    type = candidates.count > 0 ? candidates[RandomInt(0, candidates.count - 1)] : kEnterAtMarket;
  }

  switch (type) {
    case kEnterOnStopMoney:
    case kEnterAtLimitMoney:
      amount = DownToTickValue(RandomParameterValue(40, amount, 0, settings), TickValue(settings));
      break;
    case kEnterOnStopPercent:
    case kEnterAtLimitPercent:
      amount = RandomParameterValue(41, amount, 0, settings);
      break;
    case kEnterOnStopPrice:
    case kEnterAtLimitPrice: {
      std::int32_t rawPrice = 0;
      // An offset is required until ChoosePriceNode finds the level on the proper side of the
      // market, so the level has to be chosen before the offset.
      std::int32_t offsetRequired = 1;
      ChoosePriceNode(node1, rawPrice, offsetRequired, 0, 1, mustUse, keep, settings);
      ChooseOffsetNode(offsetRequired, 0, mustUse, keep, settings);
      break;
    }
    default:
      break;
  }
}

void GPOrder::CreateRandomExit(GPOrderType exitType, const GPSettings& settings, std::int32_t keep) {
  if (!keep) Reset();
  // Types outside the range move to its nearest end, so 1 becomes 3 and 20 becomes 17; end-of-week
  // is 22 and has to be exempt.
  if (exitType != kExitEndOfWeek) exitType = std::clamp(exitType, 3, 17);
  // Set before the switch because the price and offset choices below read the member, not the
  // argument.
  type = exitType;
  MustUse mustUse = OpenMustUse(settings);
  const double tickValue = TickValue(settings);

  switch (type) {
    case kExitAtTargetPrice:
    case kProtectiveStopPrice: {
      std::int32_t offsetRequired = 1;
      // Half the exits sit at a distance from the entry price. A kept order keeps
      // its kind of level; the draw is made all the same.
      const bool fromEntry = RandomInt(0, 1) == 1;
      if (keep ? node1.nodeType == kNodeZero : fromEntry) {
        // The entry price gives no distance by itself, so offsetRequired stays 1 and a fresh order
        // cannot end up without an offset.
        if (!keep) node1.nodeType = kNodeZero;
      } else {
        std::int32_t rawPrice = 0;
        ChoosePriceNode(node1, rawPrice, offsetRequired, 1, 1, mustUse, keep, settings);
      }
      ChooseOffsetNode(offsetRequired, 1, mustUse, keep, settings);
      break;
    }
    case kTrailingStopATR:
      amount = RandomParameterValue(38, amount, 1, settings);
      // This stop has a fixed offset node, so it is set for kept orders as well and only its
      // look-back is drawn.
      node2.nodeType = kAveTrueRange;
      node2.param1 = RandomWhole(1, node2.param1, 1, settings);
      secondAmount = RandomInt(0, 100);
      break;
    case kExitAfterBars:
    case kExitAfterBarsProfit:
    case kExitAfterBarsLoss:
      node1.param1 = RandomWhole(27, node1.param1, 1, settings);
      break;
    case kProtectiveStopMoney:
      // Rounding down can reach zero, so the stop is raised to at least one tick: with a tick
      // value of 12.5, a draw of 9 becomes 0 and then 12.5.
      amount = std::max(DownToTickValue(RandomParameterValue(29, amount, 1, settings), tickValue), tickValue);
      break;
    case kProtectiveStopPercent:
      amount = RandomParameterValue(28, amount, 1, settings);
      break;
    case kExitAfterTime:
      // A time given in the settings goes before a random one and is flagged as fixed. Without it
      // only intraday bars get a time; on other bars a fresh order keeps the 0 from the reset.
      if (settings.ExitAtTime) {
        fixedExitTime = 1;
        exitTime = DateTimeToHHMM(settings.ExitTime);
      } else if (IsIntradayBarType(settings.BarType)) {
        exitTime = RandomSessionTime(settings);
      }
      break;
    case kExitAtTargetMoney:
      amount = DownToTickValue(RandomParameterValue(35, amount, 1, settings), tickValue);
      break;
    case kExitAtTargetPercent:
      amount = RandomParameterValue(36, amount, 1, settings);
      break;
    case kTrailingStopMoney:
      amount = DownToTickValue(RandomParameterValue(29, amount, 1, settings), tickValue);
      // The trailing percentage is a whole number from 0 to 100, as for the ATR stop.
      secondAmount = RandomInt(0, 100);
      break;
    // Exits at market, end of day and end of week have nothing to draw.
    default:
      break;
  }
}
