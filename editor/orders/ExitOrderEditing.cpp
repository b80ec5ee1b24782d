/*
 * Fills exit orders according to their type and finds, adds and removes them in a side's order
 * list. Element 0 of a list is the entry, so exits begin at index 1 and a search result counts as
 * found only when it is above 0. The time exit also depends on the ExitAtTime option, and two
 * functions keep the pair together: ApplyExitTimeOption makes the orders follow the option, and
 * SetTimeExit starts from the order.
 */
#include "editor/orders/ExitOrderEditing.h"

#include <algorithm>
#include <cmath>

#include "data/GPSettings.h"
#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "rules/RuleTypes.h"

namespace {

constexpr GPNodeType kNodeAveTrueRange = 13;
// Remainders below this are the noise of a double division, not a real offset.
constexpr double kRemainderNoise = 2.220446049250313e-16;

}  // namespace

// Rounds a positive amount down to a multiple of one tick's money value: with tick size 0.25 and
// point value 50 a tick is 12.5, so 130 leaves a remainder of 5 and becomes 125.
double RoundToTickValue(double amount, const GPSettings& settings) {
  const double tickValue = settings.TickSize * settings.PointValue;
  // Without a positive tick value there is nothing to round to, and a zero divisor would make fmod
  // return NaN.
  if (!(tickValue > 0.0)) return amount;
  const double r = std::fmod(amount, tickValue);
  return std::fabs(r) > kRemainderNoise ? amount - r : amount;
}

void SetExitOrder(GPOrder& order, GPOrderType type, double amount, double percent, double value,
                  std::int32_t count, const GPSettings& settings) {
  // Clears what the former type left behind, since each case sets only the fields its own type
  // uses.
  order.Reset();
  // Any other type is held to the range of exit types, so an entry type cannot be stored as an
  // exit.
  if (type != kExitEndOfWeek) type = std::clamp(type, kExitAtTargetPrice, kExitAfterBarsLoss);
  order.type = type;
  switch (type) {
    case kExitAtTargetPrice:
    case kProtectiveStopPrice:
      order.node1.nodeType = kNodeZero;
      order.absDifference = 0;
      order.node2 = OrderNode{};
      order.node3 = OrderNode{};
      order.amount = value;
      break;
    case kTrailingStopATR:
      order.node2.nodeType = kNodeAveTrueRange;
      order.node2.param1 = count;
      order.secondAmount = percent;
      order.amount = value;
      break;
    case kExitAfterBars:
    case kExitAfterBarsProfit:
    case kExitAfterBarsLoss:
      order.node1.param1 = count;
      break;
    case kProtectiveStopMoney:
      // A stop of nothing would close every trade on entry: at least one tick.
      order.amount = std::max(RoundToTickValue(amount, settings), settings.TickSize * settings.PointValue);
      break;
    case kProtectiveStopPercent:
    case kExitAtTargetPercent:
      order.amount = percent;
      break;
    case kExitAfterTime:
      order.fixedExitTime = 1;
      // Hours and minutes form one number: 15:30 becomes 1530, and seconds are dropped.
      order.exitTime = settings.ExitTime.GetHour() * 100 + settings.ExitTime.GetMinute();
      break;
    case kExitAtTargetMoney:
      order.amount = RoundToTickValue(amount, settings);
      // No one-tick minimum as for the protective stop, so a target smaller than one tick becomes
      // 0.
      break;
    case kTrailingStopMoney:
      order.amount = RoundToTickValue(amount, settings);
      order.secondAmount = percent;
      break;
    default:  // 10, 11, 12, 22: the type says it all
      break;
  }
}

std::int32_t FindTargetExit(const GPArray<GPOrder>& orders) {
  // Money and percent targets take precedence over a price target, wherever they stand in the
  // list.
  for (GPOrderType type : {kExitAtTargetMoney, kExitAtTargetPercent}) {
    const std::int32_t i = FindOrderOfType(type, orders);
    if (i > 0) return i;
  }
  return FindOrderOfType(kExitAtTargetPrice, orders);
}

std::int32_t FindTrailingStop(const GPArray<GPOrder>& orders) {
  const std::int32_t i = FindOrderOfType(kTrailingStopMoney, orders);
  if (i > 0) return i;
  return FindOrderOfType(kTrailingStopATR, orders);
}

std::int32_t AddExitOrder(GPArray<GPOrder>& orders, const GPOrder& order, std::int32_t side) {
  // An exit added to an empty list would land in the entry's place, so a market entry goes in
  // first and the exit gets index 1.
  if (orders.count == 0) {
    GPOrder entry(side);
    entry.type = kEnterAtMarket;
    orders.Add(entry);
  }
  GPOrder exit = order;
  exit.side = side;
  orders.Add(exit);
  return orders.count - 1;
}

void ApplyExitTimeOption(QWGenome& genome) {
  const GPSettings& settings = genome.CodeSettings;
  for (std::int32_t side : {kSideLong, kSideShort}) {
    GPArray<GPOrder>& orders = side == kSideLong ? genome.LongOrders : genome.ShortOrders;
    const std::int32_t i = FindOrderOfType(kExitAfterTime, orders);
    if (settings.ExitAtTime != 0) {
      if (i > 0) {
        // An existing order is refilled in place, which is how a changed ExitTime reaches it
        // without adding a second time exit.
        SetExitOrder(orders[i], kExitAfterTime, 0.0, 0.0, 0.0, 0, settings);
      } else {
        GPOrder exit(side);
        SetExitOrder(exit, kExitAfterTime, 0.0, 0.0, 0.0, 0, settings);
        AddExitOrder(orders, exit, side);
      }
    } else if (i > 0) {
      orders.RemoveAt(i);
    }
  }
}

void SetTimeExit(QWGenome& genome, std::int32_t side, bool on) {
  GPSettings& settings = genome.CodeSettings;
  GPArray<GPOrder>& orders = side != kSideLong ? genome.ShortOrders : genome.LongOrders;
  const std::int32_t i = FindOrderOfType(kExitAfterTime, orders);
  if (on) {
    // The option and the order go together: the code writes the time exit only with it set.
    settings.ExitAtTime = 1;
    // Reuses the side's time exit if there is one, so switching on twice does not add another.
    if (i > 0) {
      SetExitOrder(orders[i], kExitAfterTime, 0.0, 0.0, 0.0, 0, settings);
    } else {
      GPOrder exit(side);
      SetExitOrder(exit, kExitAfterTime, 0.0, 0.0, 0.0, 0, settings);
      AddExitOrder(orders, exit, side);
    }
  } else if (i > 0) {
    orders.RemoveAt(i);
    settings.ExitAtTime = 0;
  }
}
