/*
 * Checks how exit orders are filled, put into a side's order list and kept in step with the
 * exit-time option. SetExitOrder turns a type and some raw numbers into one GPOrder, the Find
 * functions look an order up by type, and AddExitOrder puts one into a list. ApplyExitTimeOption
 * and SetTimeExit work on a whole genome, where the flag and time in CodeSettings and the time
 * exits in LongOrders and ShortOrders must agree. Index 0 of a list is the entry's place, so the
 * exits start at index 1.
 */
#include "editor/orders/ExitOrderEditing.h"

#include <gtest/gtest.h>

#include <vector>

#include "data/GPSettings.h"
#include "genome/QWGenome.h"

namespace {

// The tick value the tests rely on is the product of the two: 0.25 with 50.0 makes 12.5.
GPSettings Ticks(double tickSize, double pointValue) {
  GPSettings settings;
  settings.TickSize = tickSize;
  settings.PointValue = pointValue;
  return settings;
}

// Only the type is set on each order, because the searches under test go by type and position.
GPArray<GPOrder> ListOf(const std::vector<GPOrderType>& types) {
  GPArray<GPOrder> orders;
  for (GPOrderType type : types) {
    GPOrder order;
    order.type = type;
    orders.Add(order);
  }
  return orders;
}

TEST(SetExitOrder, MoneyAmountsAreCutDownToTheTickValue) {
  GPOrder order;
  // 12.37 holds 49 whole tick values of 0.25, and 49 * 0.25 is 12.25; rounding to the nearest
  // would give 12.25 too, but the remainder of 0.12 is simply cut off.
  SetExitOrder(order, kTrailingStopMoney, 12.37, 40.0, 0.0, 0, Ticks(0.25, 1.0));
  EXPECT_EQ(order.type, kTrailingStopMoney);
  EXPECT_DOUBLE_EQ(order.amount, 12.25);
  EXPECT_DOUBLE_EQ(order.secondAmount, 40.0);

  // A tick size of 0 makes the tick value 0, which cannot be divided by.
  SetExitOrder(order, kExitAtTargetMoney, 12.37, 0.0, 0.0, 0, Ticks(0.0, 1.0));
  EXPECT_DOUBLE_EQ(order.amount, 12.37);  // no tick value: kept

  // 12.5 is exactly 50 ticks of 0.25, so cutting down must not lose a tick and give 12.25.
  SetExitOrder(order, kExitAtTargetMoney, 12.5, 0.0, 0.0, 0, Ticks(0.25, 1.0));
  EXPECT_DOUBLE_EQ(order.amount, 12.5);  // already a multiple

  // Here the tick value is 12.5, and 100 is 8 of them.
  SetExitOrder(order, kExitAtTargetMoney, 100.0, 0.0, 0.0, 0, Ticks(0.25, 50.0));
  EXPECT_DOUBLE_EQ(order.amount, 100.0);
}

TEST(SetExitOrder, AStopOfNothingIsOneTickValue) {
  GPOrder order;
  // Cutting down alone would leave a stop at distance 0, so the amount is raised to 0.25 * 50 =
  // 12.5.
  SetExitOrder(order, kProtectiveStopMoney, 0.0, 0.0, 0.0, 0, Ticks(0.25, 50.0));
  EXPECT_EQ(order.type, kProtectiveStopMoney);
  EXPECT_DOUBLE_EQ(order.amount, 12.5);
}

TEST(SetExitOrder, TypesAreHeldToTheExitRangeButEndOfWeekStays) {
  // Types below 3 are raised to 3 and those above 17 lowered to 17; 22 lies outside that range but
  // is let through, and 11 is inside and unchanged.
  const struct {
    GPOrderType asked, stored;
  } cases[] = {{2, 3}, {0, 3}, {18, 17}, {21, 17}, {22, 22}, {11, 11}};
  for (const auto& c : cases) {
    GPOrder order;
    SetExitOrder(order, c.asked, 0.0, 0.0, 0.0, 0, Ticks(0.25, 1.0));
    EXPECT_EQ(order.type, c.stored) << c.asked;
  }
}

TEST(SetExitOrder, FillsTheFieldsOfEachKind) {
  const GPSettings settings = Ticks(0.25, 1.0);
  GPOrder order;
  order.node3.nodeType = 22;  // left over from an earlier use: must not survive
  // A price stop takes its amount from the fifth argument, not from the money amount in the third.
  SetExitOrder(order, kProtectiveStopPrice, 0.0, 0.0, 1.5, 0, settings);
  EXPECT_EQ(order.node1.nodeType, kNodeZero);
  EXPECT_EQ(order.node2.nodeType, kNodeNone);
  EXPECT_EQ(order.node3.nodeType, kNodeNone);
  EXPECT_DOUBLE_EQ(order.amount, 1.5);

  // The ATR stop uses three inputs at once: 2.5 becomes the amount, 30.0 the second amount and 14
  // the length held in node2.
  SetExitOrder(order, kTrailingStopATR, 0.0, 30.0, 2.5, 14, settings);
  EXPECT_EQ(order.node2.nodeType, 13);
  EXPECT_EQ(order.node2.param1, 14);
  EXPECT_DOUBLE_EQ(order.amount, 2.5);
  EXPECT_DOUBLE_EQ(order.secondAmount, 30.0);

  // The last argument is a bar count here and goes to node1, whereas the ATR stop keeps it in
  // node2.
  SetExitOrder(order, kExitAfterBarsLoss, 0.0, 0.0, 0.0, 7, settings);
  EXPECT_EQ(order.node1.param1, 7);

  // The percentage comes from the fourth argument; the 99.0 in the third shows that the money
  // amount is ignored.
  SetExitOrder(order, kExitAtTargetPercent, 99.0, 3.0, 0.0, 0, settings);
  EXPECT_DOUBLE_EQ(order.amount, 3.0);

  // The time is not an argument but is read from the settings. It is stored as hour * 100 +
  // minute, so 15:45 becomes 1545.
  GPSettings timed = settings;
  timed.ExitTime = platform::DateTime(1899, 12, 30, 15, 45);
  SetExitOrder(order, kExitAfterTime, 0.0, 0.0, 0.0, 0, timed);
  EXPECT_EQ(order.exitTime, 1545);
  EXPECT_EQ(order.fixedExitTime, 1);
}

TEST(OrderListSearch, TargetAndTrailingStopFollowTheirPreferenceOrder) {
  // Type 13 at index 3 is chosen although 14 stands before it, and 5 is no target at all.
  EXPECT_EQ(FindTargetExit(ListOf({0, 5, 14, 13})), 3);
  EXPECT_EQ(FindTargetExit(ListOf({0, 3, 14})), 2);
  EXPECT_EQ(FindTargetExit(ListOf({3, 5})), 0);  // a price target counts at any index
  // Type 13 at index 0 sits in the entry's place and does not count, so nothing is found and the
  // result is -1.
  EXPECT_EQ(FindTargetExit(ListOf({13, 5})), -1);
  // Type 15 is preferred to type 4, which is returned only when no 15 is there.
  EXPECT_EQ(FindTrailingStop(ListOf({0, 4, 15})), 2);
  EXPECT_EQ(FindTrailingStop(ListOf({0, 4})), 1);
  EXPECT_EQ(FindTrailingStop(ListOf({0, 5})), -1);
}

TEST(OrderListSearch, AddExitOrderGivesAnEmptyListItsEntryFirst) {
  GPArray<GPOrder> orders;
  GPOrder exit;
  SetExitOrder(exit, kExitEndOfDay, 0.0, 0.0, 0.0, 0, Ticks(0.25, 1.0));
  // The return value is the index of the new order: the market entry takes 0, so the exit lands at
  // 1.
  EXPECT_EQ(AddExitOrder(orders, exit, 1), 1);
  ASSERT_EQ(orders.count, 2);
  EXPECT_EQ(orders[0].type, kEnterAtMarket);
  EXPECT_EQ(orders[0].side, 1);
  EXPECT_EQ(orders[1].type, kExitEndOfDay);
  // Adding does not look for an equal order, so the same exit goes in a second time at index 2.
  EXPECT_EQ(AddExitOrder(orders, exit, 1), 2);
}

TEST(ApplyExitTimeOption, AddsRefreshesAndRemovesTheTimeExitOnBothSides) {
  QWGenome genome;
  genome.Clear();
  genome.CodeSettings.MarketSides = 0;  // one side traded: both lists are still kept in line
  genome.CodeSettings.ExitAtTime = 1;
  genome.CodeSettings.ExitTime = platform::DateTime(1899, 12, 30, 15, 0);
  ApplyExitTimeOption(genome);
  for (const GPArray<GPOrder>* orders : {&genome.LongOrders, &genome.ShortOrders}) {
    // A failed ASSERT leaves the test at once, so index 1 is not read from a list that is too
    // short.
    ASSERT_EQ(orders->count, 2);
    EXPECT_EQ((*orders)[1].type, kExitAfterTime);
    EXPECT_EQ((*orders)[1].exitTime, 1500);
  }

  genome.CodeSettings.ExitTime = platform::DateTime(1899, 12, 30, 15, 30);
  ApplyExitTimeOption(genome);
  ASSERT_EQ(genome.ShortOrders.count, 2);  // refreshed in place, not added again
  EXPECT_EQ(genome.ShortOrders[1].exitTime, 1530);

  genome.CodeSettings.ExitAtTime = 0;
  // The long list now has time exits at both indexes and keeps both, while the short list drops
  // back to its entry.
  genome.LongOrders[0].type = kExitAfterTime;  // a time exit in the entry's place is never removed
  ApplyExitTimeOption(genome);
  EXPECT_EQ(genome.LongOrders.count, 2);
  EXPECT_EQ(genome.ShortOrders.count, 1);
}

TEST(SetTimeExit, TickingSetsTheOptionAsUntickingClearsIt) {
  QWGenome genome;
  genome.Clear();
  genome.CodeSettings.ExitAtTime = 0;
  genome.CodeSettings.ExitTime = platform::DateTime(1899, 12, 30, 14, 10);
  // Only the ticked side gets the order; the long list stays at one even though the option flag is
  // shared.
  SetTimeExit(genome, kSideShort, true);
  EXPECT_EQ(genome.CodeSettings.ExitAtTime, 1);
  ASSERT_EQ(genome.ShortOrders.count, 2);
  EXPECT_EQ(genome.ShortOrders[1].exitTime, 1410);
  EXPECT_EQ(genome.LongOrders.count, 1);
  // Ticking again finds the order already there and adds no second one.
  SetTimeExit(genome, kSideShort, true);
  EXPECT_EQ(genome.ShortOrders.count, 2);
  SetTimeExit(genome, kSideShort, false);
  EXPECT_EQ(genome.CodeSettings.ExitAtTime, 0);
  EXPECT_EQ(genome.ShortOrders.count, 1);
}

}  // namespace
