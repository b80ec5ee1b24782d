/*
 * Checks the price rows an order computes for entries and exits, holding a price or a distance per
 * bar. Three short series serve as the level and the two offset inputs; the tests build an order,
 * run Entry or Exit over bars 2 to 4 and compare the stored row with sums worked out by hand.
 * Later tests cover storage: rows made on demand, rows reused from an earlier run, and what
 * remains after a stop, a time-out or refused memory. A return of 1 means success, and a stopped
 * run counts as one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "data/GPPrices.h"
#include "platform/Allocation.h"
#include "results/BuildRetErr.h"
#include "rules/GPOrder.h"
#include "testsupport/RuleTestSettings.h"

namespace {

constexpr std::int32_t kBars = 6;
constexpr std::int32_t kFirst = 2;
constexpr std::int32_t kLast = 4;  // the last bar is left unwritten

GPArrayF<double> Series(std::initializer_list<double> values) { return rules_test::ArrayOf(values); }

class OrderPriceSeriesTest : public ::testing::Test {
 protected:
  // Only the bar count is set; the expected values come from the three series below, not from
  // market prices.
  OrderPriceSeriesTest() { prices_.barCount = kBars; }

  // The level goes into node1 and the offsets into node2 and node3. With both offsets given, the
  // distance is their difference times the amount.
  GPOrder Order(GPOrderType type, std::int32_t side, GPNodeType level, GPNodeType offset,
                GPNodeType offset2 = kNodeNone, double amount = 0.0) {
    GPOrder order(side);
    order.type = type;
    order.node1.nodeType = level;
    order.node2.nodeType = offset;
    order.node3.nodeType = offset2;
    order.amount = amount;
    return order;
  }

  std::int32_t Entry(GPOrder& order, std::int32_t row = 0) {
    return order.ComputeEntryPrices(level_, x_, y_, prices_, row, kFirst, kLast, &continue_, &stop_, error_);
  }
  std::int32_t Exit(GPOrder& order, std::int32_t row = 0) {
    return order.ComputeExitPrices(level_, x_, y_, prices_, row, kFirst, kLast, &continue_, &stop_, error_);
  }

  // The elements of a row up to the last evaluated bar; the row holds one per bar.
  static std::vector<double> Row(const GPOrder& order, std::int32_t row = 0) {
    // EXPECT_EQ does not leave the function, so the min keeps the copy inside a row that came out
    // too short.
    const GPArrayF<double>& r = order.priceSeries[row];
    EXPECT_EQ(r.count, kBars);
    return std::vector<double>(r.begin(), r.begin() + std::min(r.count, kLast + 1));
  }

  GPPrices prices_;
  GPArrayF<double> level_ = Series({10, 11, 12, 13, 14, 15});
  // On the evaluated bars x_ minus y_ is -1, 2 and 0, so one run meets a negative, a positive and
  // a zero difference.
  GPArrayF<double> x_ = Series({1, 1, 2, 3, 1, 1});
  GPArrayF<double> y_ = Series({0, 0, 3, 1, 1, 0});
  std::atomic<std::int32_t> continue_{1};
  std::atomic<std::int32_t> stop_{0};
  BuildRetErr error_;
};

TEST_F(OrderPriceSeriesTest, StopsAndLimitsAtAConstantDistance) {
  struct Case {
    GPOrderType type;
    std::int32_t side;
    double sign;
  };
  // Type 1 adds the distance for a long order and subtracts it for a short one; type 2 does the
  // reverse. On bar 2 that gives 14.5 or 9.5.
  for (const Case& c : {Case{1, kSideLong, 1.0}, Case{1, kSideShort, -1.0}, Case{2, kSideLong, -1.0},
                        Case{2, kSideShort, 1.0}}) {
    GPOrder order = Order(c.type, c.side, 22, kNodeConstant, kNodeNone, 2.5);
    ASSERT_EQ(Entry(order), 1);
    EXPECT_EQ(Row(order), (std::vector<double>{0, 0, 12 + c.sign * 2.5, 13 + c.sign * 2.5, 14 + c.sign * 2.5}))
        << c.type << "/" << c.side;
  }
}

TEST_F(OrderPriceSeriesTest, ALevelWithoutOffsetIsCopiedFromTheFirstElement) {
  GPOrder order = Order(1, kSideLong, 20, kNodeNone);
  ASSERT_EQ(Entry(order), 1);
  // Bars 0 and 1 hold 10 and 11 here, where an order with an offset has zeros: the plain copy does
  // not wait for kFirst.
  EXPECT_EQ(Row(order), (std::vector<double>{10, 11, 12, 13, 14}));
}

TEST_F(OrderPriceSeriesTest, PriceDifferenceOffsets) {
  GPOrder order = Order(1, kSideLong, 22, 7, 8, 2.0);
  order.absDifference = 1;
  ASSERT_EQ(Entry(order), 1);
  // Bar 2 has |2 - 3| * 2 = 2 and bar 3 has |3 - 1| * 2 = 4, added to the level.
  EXPECT_EQ(Row(order), (std::vector<double>{0, 0, 12 + 2, 13 + 4, 14 + 0}));
  order.absDifference = 0;  // a negative difference moves a long stop below the level
  ASSERT_EQ(Entry(order), 1);
  EXPECT_EQ(Row(order), (std::vector<double>{0, 0, 12 - 2, 13 + 4, 14 + 0}));
  GPOrder atr = Order(2, kSideShort, 22, 13, kNodeNone, 1.5);  // a multiple of the offset series
  ASSERT_EQ(Entry(atr), 1);
  EXPECT_EQ(Row(atr), (std::vector<double>{0, 0, 12 + 3, 13 + 4.5, 14 + 1.5}));
}

TEST_F(OrderPriceSeriesTest, ExitsAtAPriceOrADistance) {
  // With kNodeZero as the level nothing is added, so the row holds the bare distance: 2 * 1.5 = 3
  // on bar 2.
  GPOrder target = Order(3, kSideLong, kNodeZero, 13, kNodeNone, 1.5);
  ASSERT_EQ(Exit(target), 1);
  EXPECT_EQ(Row(target), (std::vector<double>{0, 0, 3, 4.5, 1.5}));  // a distance from the entry

  // The distance stays positive for a short order too; the side gives it no sign here.
  GPOrder trailing = Order(4, kSideShort, kNodeNone, 13, kNodeNone, 2.0);
  ASSERT_EQ(Exit(trailing), 1);
  EXPECT_EQ(Row(trailing), (std::vector<double>{0, 0, 4, 6, 2}));

  GPOrder stop = Order(8, kSideLong, kNodeZero, kNodeNone);
  // A leftover row of one element shows that an exit with neither level nor offset still writes a
  // full row of zeros, rather than keeping the 99.
  stop.priceSeries.SetSize(1);
  stop.priceSeries[0].Add(99.0);
  ASSERT_EQ(Exit(stop), 1);
  EXPECT_EQ(Row(stop), (std::vector<double>(kLast + 1, 0.0)));

  struct Case {
    GPOrderType type;
    std::int32_t side;
    double sign;
  };
  // Type 8 lies below the level for a long order and above it for a short one, and type 3 the
  // other way round: 11.5 or 12.5 on bar 2.
  for (const Case& c : {Case{8, kSideLong, -1.0}, Case{3, kSideShort, -1.0}, Case{8, kSideShort, 1.0},
                        Case{3, kSideLong, 1.0}}) {
    GPOrder order = Order(c.type, c.side, 22, kNodeConstant, kNodeNone, 0.5);
    ASSERT_EQ(Exit(order), 1);
    EXPECT_EQ(Row(order), (std::vector<double>{0, 0, 12 + c.sign * 0.5, 13 + c.sign * 0.5, 14 + c.sign * 0.5}))
        << c.type << "/" << c.side;
  }
}

TEST_F(OrderPriceSeriesTest, RowsAreMadeOnDemandAndReplaced) {
  GPOrder order = Order(1, kSideLong, 20, kNodeNone);
  // Asking for row 3 of a new order makes four rows, and the three before it stay empty.
  ASSERT_EQ(Entry(order, 3), 1);
  ASSERT_EQ(order.priceSeries.count, 4);
  for (std::int32_t r = 0; r < 3; ++r) EXPECT_EQ(order.priceSeries[r].count, 0);
  EXPECT_EQ(order.priceSeries[3].count, kBars);
  const std::vector<double> first = Row(order, 3);
  std::int64_t requests = 0;
  {
    // The row of the last run is computed over again in place: no storage is asked for.
    platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
      ++requests;
      return false;
    });
    ASSERT_EQ(Entry(order, 3), 1);
  }
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(order.priceSeries[3].count, kBars);
  EXPECT_EQ(Row(order, 3), first);

  // A stored series keeps its own length, 2 here and not kBars, and leaves row 3 as it was.
  GPArrayF<double> series = Series({1, 2});
  EXPECT_EQ(order.StorePriceSeries(series, 1), 1);
  EXPECT_EQ(order.priceSeries[1].count, 2);
  EXPECT_EQ(order.priceSeries[1][1], 2.0);
  GPOrder copy = order;
  EXPECT_EQ(Row(copy, 3), Row(order, 3));
}

// A row kept from an earlier run holds other values on every bar: the new run
// leaves exactly the row a fresh order gets, bar after the last evaluated one
// included (zero, or the amount of an amount in points); a stopped run leaves zeros.
TEST_F(OrderPriceSeriesTest, AReusedRowHoldsNothingOfTheEarlierRun) {
  const struct {
    GPOrder order;
    bool entry;
    // The value on bar 5, past kLast. A constant offset leaves the bare amount there without the
    // level: 2.5, not 15 + 2.5.
    double afterLast;
  } cases[] = {
      {Order(1, kSideLong, 22, kNodeConstant, kNodeNone, 2.5), true, 2.5},
      {Order(1, kSideLong, 20, kNodeNone), true, 0.0},
      {Order(2, kSideShort, 22, 13, kNodeNone, 1.5), true, 0.0},
      {Order(1, kSideLong, 22, 7, 8, 2.0), true, 0.0},
      {Order(3, kSideLong, kNodeZero, 13, kNodeNone, 1.5), false, 0.0},
      {Order(3, kSideLong, kNodeZero, kNodeConstant, kNodeNone, 1.5), false, 1.5},
      {Order(8, kSideLong, kNodeZero, kNodeNone), false, 0.0},
      {Order(8, kSideShort, 22, kNodeConstant, kNodeNone, 0.5), false, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.order.type << " node2 " << c.order.node2.nodeType);
    GPOrder fresh = c.order, reused = c.order;
    reused.priceSeries.SetSize(1);
    // The values 99 to 104 lie far from any expected price, so a bar that is not overwritten shows
    // up in the comparison.
    for (std::int32_t i = 0; i < kBars; ++i) reused.priceSeries[0].Add(99.0 + i);
    ASSERT_EQ(c.entry ? Entry(fresh) : Exit(fresh), 1);
    ASSERT_EQ(c.entry ? Entry(reused) : Exit(reused), 1);
    const GPArrayF<double>& want = fresh.priceSeries[0];
    const GPArrayF<double>& got = reused.priceSeries[0];
    ASSERT_EQ(got.count, kBars);
    EXPECT_EQ(std::vector<double>(got.begin(), got.end()), std::vector<double>(want.begin(), want.end()));
    EXPECT_EQ(got[kBars - 1], c.afterLast);

    // The stopped run still returns 1 but must clear the whole row, including the amount after the
    // last bar. The flag is shared by all cases, so it is lowered again before the next one.
    stop_ = 1;
    ASSERT_EQ(c.entry ? Entry(reused) : Exit(reused), 1);
    stop_ = 0;
    const GPArrayF<double>& stopped = reused.priceSeries[0];
    EXPECT_EQ(std::vector<double>(stopped.begin(), stopped.end()), std::vector<double>(kBars, 0.0));
  }
}

// Types 0 and 6, and a side that is neither long nor short, are no error: both calls return 1 and
// make no row.
TEST_F(OrderPriceSeriesTest, OtherOrdersStoreNothing) {
  for (GPOrder order : {Order(0, kSideLong, 22, kNodeConstant), Order(6, kSideLong, 22, kNodeConstant),
                        Order(1, 2, 22, kNodeConstant), Order(8, 2, 22, kNodeConstant)}) {
    EXPECT_EQ(Entry(order), 1);
    EXPECT_EQ(Exit(order), 1);
    EXPECT_EQ(order.priceSeries.count, 0);
  }
}

TEST_F(OrderPriceSeriesTest, ATimeOutFailsAndStoresNothing) {
  continue_ = 0;
  GPOrder entry = Order(1, kSideLong, 22, kNodeConstant, kNodeNone, 2.5);
  EXPECT_EQ(Entry(entry), 0);
  EXPECT_EQ(error_.code, kErrTimedOut);
  EXPECT_EQ(entry.priceSeries.count, 0);
  // Cleared so that the next check sees the code set by the exit and not the one left by the
  // entry.
  error_ = BuildRetErr{};
  // Without an offset the level is merely copied, and that path must notice the time-out as well.
  GPOrder exit = Order(3, kSideLong, 22, kNodeNone);
  EXPECT_EQ(Exit(exit), 0);
  EXPECT_EQ(error_.code, kErrTimedOut);

  continue_ = 1;  // a stop ends the loops without an error; the caller reports it
  stop_ = 1;
  error_ = BuildRetErr{};
  EXPECT_EQ(Entry(entry), 1);
  EXPECT_EQ(error_.code, kErrNone);
}

TEST_F(OrderPriceSeriesTest, RefusedStorageIsOutOfMemory) {
  GPOrder order = Order(1, kSideLong, 22, kNodeConstant, kNodeNone, 2.5);
  {
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    EXPECT_EQ(Entry(order), 0);
  }
  EXPECT_EQ(error_.code, kErrOutOfMemory);
  EXPECT_EQ(order.priceSeries.count, 0);
  {
    platform::ScopedAllocationRule refuseRows(platform::ScopedAllocationRule::RefuseAfter(1));  // the series, then the rows
    EXPECT_EQ(Entry(order), 0);
  }
  EXPECT_EQ(order.priceSeries.count, 0);
  // When the rows are refused, the array of rows keeps its own error mark; error_ still holds the
  // code of the first attempt, so it proves nothing here.
  EXPECT_NE(order.priceSeries.error, 0);
}

}  // namespace
