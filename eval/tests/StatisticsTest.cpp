#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/SharedGlobals.h"
#include "data/IdealTrade.h"
#include "eval/EquityStats.h"
#include "eval/MarketBarMerge.h"
#include "eval/SegmentStats.h"
#include "eval/tests/EvalFixture.h"
#include "platform/Allocation.h"
#include "results/BuildRetErr.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

using platform::DateTime;

// One daily market of 400 flat bars from 2020-01-01 (or the markets given),
// the records spanning all of each.
struct StatsBench {
  GPMarkets markets;
  GPArrayF<SortedBars> bars;
  EvalWorkspace ws;
  GPResults results;
  BuildRetErr error;
  RunContext run;

  explicit StatsBench(GPMarkets given = MakeRunMarkets({MakeMarket(FlatBars(400))})) : markets(std::move(given)) {
    run.error = &error;
    SortMarketBars(bars, markets);
    ws.MarketStates.SetSize(markets.GetNumMarkets());
    for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
      CalcData& c = ws.MarketStates[i];
      c.firstBar = c.seg0First = 0;
      c.lastBar = c.seg0Last = markets.GetMarket(i).barCount - 1;
    }
    CMetric& m = Set();
    m.Reset();
    m.startEquity = 100000.0;
    m.startDate = DateTime(2020, 1, 1);
    m.endDate = DateTime(2021, 1, 1);
  }
  CMetric& Set() { return results.metrics[ResultAllSegs]; }
  void AddTrade(double net, int entryBar, int exitBar = -1) {
    if (exitBar < 0) exitBar = entryBar + 2;
    TradeData t;
    t.direction = 0;
    t.quantity = 1.0f;
    t.entryPrice = 100.0f;
    t.exitPrice = static_cast<float>(100.0 + net);
    t.netProfit = static_cast<float>(net);
    t.risk = 50.0f;
    t.entryBar = entryBar;
    t.exitBar = exitBar;
    t.entryDate = markets.GetMarket(0).dates[entryBar];
    t.exitDate = markets.GetMarket(0).dates[exitBar];
    Set().trades.Add(t);
  }
  const GPArrayF<double>& Run(std::int32_t complexity) {
    ComputeSegmentStats(results, markets, ws, bars, complexity, 3, 2, Set(), SetTradeView{Set().trades}, run);
    return Set().values;
  }
};

TEST(SegmentStats, FiguresOfASmallTradeList) {
  StatsBench b;
  int bar = 10;
  for (double net : {100.0, -50.0, 200.0, -30.0, 80.0}) {
    b.AddTrade(net, bar);
    bar += 20;
  }
  // An equity curve for the correlation with time.
  const double day0 = DateTime(2020, 1, 1).Value();
  for (auto [day, value] : {std::pair{0.0, 100.0f}, {1.0, 102.0f}, {2.0, 101.0f}, {3.0, 105.0f}})
    b.Set().equityPoints.Add(DateValue{value, DateTime(day0 + day)});
  const GPArrayF<double>& v = b.Run(2);
  // By hand: t = sqrt(5) x 60 / 102.2252 with 3 degrees of freedom.
  EXPECT_NEAR(v[MetricTradeSig], 85.96, 0.005);
  EXPECT_DOUBLE_EQ(v[MetricNetProfit], 300.0);
  EXPECT_DOUBLE_EQ(v[MetricProfitFactor], 380.0 / 80.0);
  EXPECT_NEAR(v[MetricKellyF], 0.47368421052631576, 1e-12);
  EXPECT_NEAR(v[MetricVanTharpSQN], 1.3124359177794214, 1e-9);  // R-multiples 2, -1, 4, -0.6, 1.6
  EXPECT_NEAR(v[MetricAveAnnualReturn], 0.2993843265808316, 1e-9);
  EXPECT_NEAR(v[MetricCorrCoeff], 0.8366600265340756, 1e-9);
  EXPECT_DOUBLE_EQ(v[MetricPctWins], 60.0);
  EXPECT_DOUBLE_EQ(v[MetricFinalEquity], 100300.0);
}

// The time in the market is the share of the segment's bars on which a
// position is held: a bar on which one trade closes and the next opens (a
// reversal, or an entry and exit on one bar) counts once.
TEST(SegmentStats, TimeInMarketCountsEachHeldBarOnce) {
  StatsBench b;
  for (const auto& [entry, exit] : {std::pair{10, 12}, {12, 14}, {14, 14}, {14, 20}, {30, 31}, {31, 31}})
    b.AddTrade(10.0, entry, exit);
  const GPArrayF<double>& v = b.Run(2);
  EXPECT_DOUBLE_EQ(v[MetricTimeInMarketPct], 13.0 / 400.0);  // bars 10 to 20, 30 and 31
  EXPECT_DOUBLE_EQ(v[MetricTotalPLPerShare], 60.0);
  EXPECT_DOUBLE_EQ(v[MetricAdjTotalPLPerShare], 60.0 / (13.0 / 400.0));
}

// Per market, clipped to the set's segment, never below none for a trade
// outside it, and over the set's own trades where it reads them by place:
// the segment's bars are market 0's 0 to 99 (20 to 40 in segment 0) and
// market 1's 0 to 49 (5 and 6).
TEST(SegmentStats, TimeInMarketCountsEachMarketsHeldBarsOfTheSegmentOnce) {
  GPArrayF<std::int32_t> marketOnes, firstThree;
  for (const std::int32_t place : {1, 3, 5}) marketOnes.Add(place);
  for (const std::int32_t place : {0, 1, 2}) firstThree.Add(place);
  const struct {
    std::int32_t segment;
    const GPArrayF<std::int32_t>* order;
    double bars, segmentBars;
  } cases[] = {
      {3, nullptr, 6 + 5 + 4, 150},  // market 0: 10 to 15 and 95 to 99; market 1: 5 to 8
      {3, &firstThree, 6 + 4, 150},  // the first three only
      {3, &marketOnes, 4, 150},      // market 1's by place
      {0, nullptr, 0 + 2, 23},       // none of market 0's in bars 20 to 40, market 1's 5 and 6
  };
  for (const auto& c : cases) {
    StatsBench b(MakeRunMarkets({MakeMarket(FlatBars(400)), MakeMarket(FlatBars(400))}));
    CalcData* states = b.ws.MarketStates.items;
    states[0].lastBar = 99, states[1].lastBar = 49;
    states[0].seg0First = 20, states[0].seg0Last = 40;
    states[1].seg0First = 5, states[1].seg0Last = 6;
    GPArray<TradeData>& trades = b.Set().trades;
    for (const auto& [market, entry, exit] :
         {std::tuple{0, 10, 12}, {1, 5, 8}, {0, 12, 15}, {1, 8, 8}, {0, 95, 120}, {1, 60, 70}}) {
      b.AddTrade(0.0, entry, exit);
      TradeData& t = trades[trades.count - 1];
      t.marketIndex = market;
    }
    ASSERT_TRUE(ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 0, c.segment, 2, b.Set(),
                                    SetTradeView{trades, c.order}, b.run));
    EXPECT_DOUBLE_EQ(b.Set().values[MetricTimeInMarketPct], c.bars / c.segmentBars)
        << "segment " << c.segment << ", " << (c.order != nullptr ? c.order->count : trades.count) << " trades";
  }
}

// A closed trade matches an ideal trade of its side whose windows hold its
// entry and exit bars, at no less than its profit per unit: two of the five
// here (the loss at bar 70 falls short of its window's profit, the win at
// bar 90 is in a short trade's windows, the loss at bar 30 in none). The
// share of the segment's ideal trades matched is weighed down by the square
// of the sized trades that matched none.
TEST(SegmentStats, IdealMatchesCountTheTradesInsideAnIdealTradeOfTheirSide) {
  for (const std::int32_t ideal : {4, 0}) {
    StatsBench b;
    int bar = 10;
    for (double net : {100.0, -50.0, 200.0, -30.0, 80.0}) {
      b.AddTrade(net, bar);
      bar += 20;
    }
    auto window = [](std::int32_t side, std::int32_t entry, double minProfit) {
      IdealTrade t;
      t.side = side;
      t.entryFirst = entry - 1, t.entryLast = entry + 1;
      t.exitFirst = entry + 1, t.exitLast = entry + 4;
      t.minProfit = minProfit;
      t.maxMAE = 10.0;
      return t;
    };
    GPArrayF<IdealTrade>& windows = b.markets.GetMarket(0).idealTrades;
    for (const IdealTrade& t : {window(0, 10, 60.0), window(0, 50, 60.0), window(0, 70, 60.0), window(1, 90, 60.0)})
      windows.Add(t);
    b.markets.idealTradesUsed = 1;
    b.markets.idealTradesTotal = ideal;
    const double expected = ideal > 0 ? (2.0 / 4.0 * 100.0) / (3.0 * 3.0 * 0.0001 + 1.0) : 0.0;
    EXPECT_NEAR(b.Run(2)[MetricIdealMatchesPct], expected, 1e-9) << ideal << " ideal trades";
  }
}

// The equity curve's correlation with time takes only the points dated in
// the set's span, whether the curve runs in date order (one stretch of it is
// taken) or not (each point is tested), and of the logarithms of the values
// when the sizing grows with equity.
TEST(SegmentStats, CorrelationTakesThePointsInTheSpan) {
  const double day0 = DateTime(2020, 1, 1).Value();
  const std::vector<std::pair<double, float>> inSpan = {{0.0, 100.0f}, {1.0, 102.0f}, {2.0, 101.0f}, {3.0, 105.0f}};
  auto pearson = [&](bool logs) {  // of the points in the span, worked out directly
    std::vector<double> xs, ys;
    for (auto [day, value] : inSpan) {
      xs.push_back(day);  // days from day0: the same correlation as the dates
      ys.push_back(logs ? std::log10(static_cast<double>(value)) : value);
    }
    const double n = static_cast<double>(xs.size());
    double mx = 0.0, my = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) mx += xs[i] / n, my += ys[i] / n;
    double sxx = 0.0, syy = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      sxx += (xs[i] - mx) * (xs[i] - mx);
      syy += (ys[i] - my) * (ys[i] - my);
      sxy += (xs[i] - mx) * (ys[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
  };
  const DateValue before{500.0f, DateTime(day0 - 5.0)}, after{1.0f, DateTime(day0 + 400.0)};
  const DateValue invalid{900.0f, DateTime(day0 + 1.5, DateTime::Invalid)};
  struct Case {
    const char* name;
    bool outside;   // a point before the span and one after it
    bool invalid;   // a point with an invalid date after the span's second point
    bool shuffled;  // the span's points out of date order
  };
  const Case cases[] = {{"in order", false, false, false},
                        {"points before and after the span", true, false, false},
                        {"an invalid date among them", false, true, false},
                        {"out of date order", false, false, true}};
  for (std::int32_t method : {0, 2}) {
    for (const Case& c : cases) {
      StatsBench b;
      b.ws.Sizing.method = method;
      GPArray<DateValue>& points = b.Set().equityPoints;
      if (c.outside) points.Add(before);
      for (std::size_t i = 0; i < inSpan.size(); ++i) {
        const std::size_t k = c.shuffled ? (i + 2) % inSpan.size() : i;
        points.Add(DateValue{inSpan[k].second, DateTime(day0 + inSpan[k].first)});
        if (i == 1 && c.invalid) points.Add(invalid);
      }
      if (c.outside) points.Add(after);
      EXPECT_NEAR(b.Run(2)[MetricCorrCoeff], pearson(method >= 2), 1e-9) << c.name << ", sizing " << method;
    }
  }
}

TEST(SegmentStats, SignificanceNeedsMoreTradesThanTheComplexity) {
  StatsBench b;
  for (int i = 0; i < 3; ++i) b.AddTrade(10.0 * (i + 1), 10 + 20 * i);
  EXPECT_DOUBLE_EQ(b.Run(5)[MetricTradeSig], 0.0);
}

TEST(SegmentStats, NoTradesLeavesNoStartValues) {
  StatsBench b;
  const GPArrayF<double>& v = b.Run(2);
  EXPECT_EQ(v[MetricMinShares], 0.0);
  EXPECT_EQ(v[MetricMinMFE], 0.0);
  EXPECT_EQ(v[MetricMinMFEPct], 0.0);
  EXPECT_EQ(v[MetricAveTrade], 0.0);
  EXPECT_EQ(v[MetricNumTrades], 0.0);
}

// A stop met by a set's statistics, or lists that cannot get room for its
// trades, in the pass compiled for the usual run or the general one, ends
// the set unfinished: its list stays, and refused room is told as such.
TEST(SegmentStats, AStopOrRefusedRoomLeavesTheSetUnfinished) {
  for (const bool refused : {false, true}) {
    for (const bool onePass : {false, true}) {
      SCOPED_TRACE(std::string(refused ? "room refused, " : "stopped, ") + (onePass ? "usual run's pass" : "general pass"));
      StatsBench b;
      b.ws.OneSetPass = onePass;
      for (int i = 0; i < 3; ++i) b.AddTrade(10.0 * (i + 1), 10 + 20 * i);
      // A first pass leaves the workspace's lists with room for three trades;
      // more trades then need more.
      ASSERT_TRUE(ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 3, 2, b.Set(),
                                      SetTradeView{b.Set().trades}, b.run));
      for (int i = 3; i < 40; ++i) b.AddTrade(i % 2 == 0 ? 5.0 : -5.0, 10 + 8 * i);
      b.Set().hasResults = 0;
      bool finished;
      if (refused) {
        platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
        finished = ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 3, 2, b.Set(),
                                       SetTradeView{b.Set().trades}, b.run);
      } else {
        GlobalStopFlag = 1;
        finished = ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 3, 2, b.Set(),
                                       SetTradeView{b.Set().trades}, b.run);
        GlobalStopFlag = 0;
      }
      EXPECT_FALSE(finished);
      EXPECT_EQ(b.Set().trades.count, 40);
      EXPECT_EQ(b.Set().hasResults, 0);
      EXPECT_EQ(b.error.code, refused ? kErrOutOfMemory : kErrNone);
    }
  }
}

// The average trade length is dropped where a length, or a running sum of
// them, passes the span limit; with the test left out while the sum of the
// lengths' sizes is within it, made at every trade, or left out of the whole
// pass where the trade figures' walk found all the run's lengths' sizes
// within half of it, alike. Lengths of either sign, whose sizes add up past
// the limit where no running sum does; an unsized trade's length counts for
// nothing.
TEST(SegmentStats, TradeLengthsPastTheSpanLimitDropTheirAverage) {
  struct Case {
    const char* name;
    std::vector<double> days;
    bool valid;
    bool withinHalf;  // the sizes of the sized trades' lengths add up to half the limit at most
    bool unsizedLast = false;
  };
  const Case cases[] = {
      {"short trades", {1.0, 2.5, 3.0}, true, true},
      {"one trade past the limit", {4e6}, false, false},
      {"a running sum past the limit", {3e6, 1e6}, false, false},
      {"a running sum past the limit and back", {3e6, 1e6, -3e6}, false, false},
      {"sizes past the limit, every running sum within", {3e6, -2.9e6, 3e6}, true, false},
      {"at the limit", {3615897.0}, true, false},
      {"sizes at half the limit", {1e6, -807948.5}, true, true},
      {"sizes past half the limit", {1e6, -807949.0}, true, false},
      {"sizes past half the limit with an unsized trade", {1e6, -2e6}, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double lengths[2];
    for (const int way : {0, 1}) {
      StatsBench b;
      GPArray<TradeData>& all = b.Set().trades;
      for (std::size_t i = 0; i < c.days.size(); ++i) {
        b.AddTrade(10.0, 10 + 5 * static_cast<int>(i));
        TradeData& t = all[static_cast<std::int32_t>(i)];
        t.entryDate = DateTime(1000.0);
        t.exitDate = DateTime(1000.0 + c.days[i]);
      }
      if (c.unsizedLast) all[all.count - 1].quantity = 0.0f;
      if (way == 0) {
        lengths[way] = b.Run(2)[MetricAveTradeLength];
        continue;
      }
      GPArrayF<TradeFigures> figures;
      bool withinHalf = !c.withinHalf;
      LossesPerUnit losses;
      ASSERT_TRUE(MeasureTradeFigures(all, b.markets, figures, losses, &withinHalf));
      EXPECT_EQ(withinHalf, c.withinHalf);
      ASSERT_TRUE(ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 3, 2, b.Set(),
                                      SetTradeView{all, nullptr, &figures, withinHalf}, b.run));
      lengths[way] = b.Set().values[MetricAveTradeLength];
    }
    double sum = 0.0;
    std::size_t sized = c.days.size() - (c.unsizedLast ? 1 : 0);
    for (std::size_t i = 0; i < sized; ++i) sum += c.days[i];
    const double expected = c.valid ? sum / static_cast<double>(sized) : 0.0;
    EXPECT_EQ(lengths[0], expected);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lengths[1]), std::bit_cast<std::uint64_t>(lengths[0]));
  }
}

// A set read through places in the run's trade list, in its own order and
// with the trades' shared figures found beforehand or not, gives the very
// figures of a list holding copies of those trades; its own list stays empty.
// Under each kind of cost, with a short, an unsized and an open trade, trades
// of their own sizes and excursions, one without a risk of its own, on a
// market whose point is worth more than one.
TEST(SegmentStats, ASetReadByPlaceMatchesItsOwnCopies) {
  for (std::int32_t costType : {kCostPerShare, kCostPerTrade, kCostPercentOfTrade}) {
    SCOPED_TRACE(costType);
    StatsBench b;
    MarketData& m = b.markets.GetMarket(0);
    m.symbol.CostType = costType;
    m.costs = 2.5;
    for (int i = 0; i < m.barCount; ++i) {  // bars of differing ranges, so that each trade's range tells
      m.high[i] = 101.0 + (i * 7 % 13);
      m.low[i] = 99.0 - (i * 5 % 11);
    }
    const double nets[] = {100.0, -50.0, 200.0, -30.0, 80.0, 0.0};
    for (int i = 0; i < 6; ++i) b.AddTrade(nets[i], 10 + 20 * i + i * i);
    GPArray<TradeData>& all = b.Set().trades;
    all[1].direction = all[4].direction = 1;
    all[3].quantity = 0.0f;  // unsized: no efficiencies
    all[2].exitBar += 9;
    all[5].isOpen = 1;
    m.symbol.PointValue = 2.5;
    for (int i = 0; i < 6; ++i) {
      all[i].quantity *= static_cast<float>(1 + i % 3);
      all[i].adverseExcursion = -3.25f * static_cast<float>(i + 1);
      all[i].favourableExcursion = i == 2 ? 0.0f : 7.5f + static_cast<float>(i);
    }
    all[4].risk = 0.0f;  // takes the run's average loss per unit
    b.results.aveLossPerUnit = 12.5;
    GPArrayF<std::int32_t> order;
    for (std::int32_t place : {4, 0, 5, 3, 2}) order.Add(place);
    GPArrayF<TradeFigures> figures;
    bool lengthsWithinLimit = false;
    LossesPerUnit losses;
    ASSERT_TRUE(MeasureTradeFigures(all, b.markets, figures, losses, &lengthsWithinLimit));
    EXPECT_TRUE(lengthsWithinLimit);
    // The sized closed trades without a profit: the second alone (-50 on two
    // units), not the unsized loss nor the open trade.
    EXPECT_EQ(losses.count, 1);
    EXPECT_DOUBLE_EQ(losses.sum, -25.0);
    auto fresh = [&](CMetric& set) {
      set.Reset();
      set.startEquity = b.Set().startEquity;
      set.startDate = b.Set().startDate;
      set.endDate = b.Set().endDate;
    };
    CMetric& copies = b.results.metrics[ResultTrain];
    fresh(copies);
    for (std::int32_t place : order) copies.trades.Add(all[place]);
    ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 0, 2, copies, SetTradeView{copies.trades}, b.run);
    const GPArrayF<TradeFigures>* const knownFigures[] = {&figures, nullptr};
    for (const GPArrayF<TradeFigures>* known : knownFigures) {
      SCOPED_TRACE(known != nullptr ? "figures found beforehand" : "figures found by the set");
      CMetric& byPlace = b.results.metrics[ResultTest];
      fresh(byPlace);
      ASSERT_TRUE(ComputeSegmentStats(b.results, b.markets, b.ws, b.bars, 2, 0, 2, byPlace,
                                      SetTradeView{all, &order, known, known != nullptr && lengthsWithinLimit},
                                      b.run));
      EXPECT_EQ(byPlace.tradeCount, 5);
      EXPECT_EQ(byPlace.trades.count, 0);
      EXPECT_EQ(all.count, 6);
      ASSERT_EQ(byPlace.values.count, copies.values.count);
      for (std::int32_t k = 0; k < copies.values.count; ++k)
        EXPECT_EQ(std::memcmp(&byPlace.values[k], &copies.values[k], sizeof(double)), 0) << "metric " << k;
    }
    EXPECT_GT(copies.values[MetricAveEntryEfficiency], 0.0);
    EXPECT_GT(copies.values[MetricAveMAE], 0.0);
    EXPECT_GT(copies.values[MetricAveLeverage], 0.0);
    EXPECT_NE(copies.values[MetricTotalPLPerShare], 0.0);
  }
}

// The trading days of spans of the merged bars, worked out by the set
// statistics (from the bars' day starts where every bar is of a daily or
// shorter market), agree with the walk over the bars and with a count by hand;
// also from day starts kept by one workspace over every case, made from other
// bars or dates before (the last case has the bars of the one before it, with
// other dates), and in a second pass with the span's days kept from the first
// (each case asks for the same spans: those kept from another case's bars
// would be wrong).
TEST(SegmentStats, TradingDaysOfSpansAgreeWithTheWalkOverTheBars) {
  // Four bars a day at 03:00, 09:00, 15:00 and 21:00 from Monday 2020-01-06 (Jan 6 to 13).
  MarketData intraday = MakeMarket(FlatBars(30), DateTime(2020, 1, 6, 3, 0, 0), 0.25);
  intraday.barType = kBarIntraday;
  MarketData weekly = MakeMarket(FlatBars(3), DateTime(2020, 1, 6), 7.0);
  weekly.barType = kBarWeekly;
  // Daily bars 42 hours apart, twice, six hours apart: some open the day after
  // the one before, some skip a day, some share the day of the one before.
  const MarketData gappy = MakeMarket(FlatBars(6), DateTime(2020, 1, 6), 1.75);
  const MarketData gappyLater = MakeMarket(FlatBars(6), DateTime(2020, 1, 6, 6, 0, 0), 1.75);
  const MarketData daily = MakeMarket(FlatBars(6), DateTime(2020, 1, 6), 1.0);
  const MarketData dailyLater = MakeMarket(FlatBars(6), DateTime(2020, 1, 6, 6, 0, 0), 1.0);
  const double day6 = DateTime(2020, 1, 6).Value();
  struct Span {
    double from, to;  // days after Jan 6 00:00
    double intradayDays;  // counted by hand
  };
  const Span spans[] = {
      {0.125, 7.375, 8.0},   // every bar
      {0.375, 1.125, 2.0},   // 09:00 on the 6th to 03:00 on the 7th
      {1.125, 1.875, 1.0},   // one day's bars
      {1.5, 1.5, 0.0},       // no bar: the trading days fall back to the calendar span
      {2.875, 3.125, 2.0},   // the last bar of a day and the first of the next
      {-3.0, 0.2, 0.0},      // the first merged bar only starts the walk: it counts no day
      {-3.0, 0.4, 1.0},
      {-3.0, 20.0, 8.0},     // every bar of every market
  };
  struct Case {
    const char* name;
    std::vector<MarketData> list;
  };
  const Case cases[] = {{"intraday", {intraday}},
                        {"intraday and weekly", {intraday, weekly}},
                        {"daily with gaps", {gappy, gappyLater}},
                        {"intraday and daily with gaps", {intraday, gappy}},
                        {"daily with gaps", {gappy, gappyLater}},
                        {"daily", {daily, dailyLater}}};
  EvalWorkspace kept;
  for (const Case& c : cases) {
    for (const Span& sp : spans) {
      GPMarkets markets;
      for (const MarketData& m : c.list) markets.markets.Add(m);
      markets.UpdateIncluded();
      GPArrayF<SortedBars> bars;
      SortMarketBars(bars, markets);
      EvalWorkspace ws;
      ws.MarketStates.SetSize(markets.GetNumMarkets());
      GPResults results;
      BuildRetErr error;
      RunContext run;
      run.error = &error;
      CMetric& set = results.metrics[ResultAllSegs];
      set.Reset();
      set.startEquity = 100000.0;
      set.startDate = DateTime(day6 + sp.from);
      set.endDate = DateTime(day6 + sp.to);
      const double walked = CountTradingDays(bars, markets, set);
      CMetric again = set, later = set;
      ws.ShareSpanFigures = false;
      ComputeSegmentStats(results, markets, ws, bars, 0, 3, 2, set, SetTradeView{set.trades}, run);
      // As at the start of a results pass.
      kept.MarketStates.SetSize(markets.GetNumMarkets());
      kept.DayStartsState = -1;
      kept.TradingDays.known = kept.Correlation.known = false;
      ComputeSegmentStats(results, markets, kept, bars, 0, 3, 2, again, SetTradeView{again.trades}, run);
      EXPECT_EQ(again.dayCount, set.dayCount) << c.name << " from " << sp.from;
      EXPECT_EQ(kept.DayStartsState, ws.DayStartsState) << c.name;
      // The next pass over the same bars, which takes the span's days as
      // counted by the one before.
      kept.DayStartsState = -1;
      kept.TradingDays.known = kept.Correlation.known = false;
      ComputeSegmentStats(results, markets, kept, bars, 0, 3, 2, later, SetTradeView{later.trades}, run);
      EXPECT_EQ(later.dayCount, set.dayCount) << c.name << " from " << sp.from << " again";
      const double expected = walked > 0.0 ? walked : std::trunc((sp.to - sp.from) * 24.0 + 1e-9) / 24.0;
      EXPECT_EQ(set.dayCount, static_cast<std::int32_t>(expected)) << c.name << " from " << sp.from;
      if (c.list.size() == 1 && c.list[0].barType == kBarIntraday) {
        EXPECT_EQ(walked, sp.intradayDays) << "from " << sp.from;
      }
    }
  }
}

// The day starts one workspace keeps over passes see a market's dates
// changed: between its first and last bar, their count kept, once the
// workspace forgets its markets (a list in place with its count and ends is
// taken as the same, as the market clocks take it), or where the list lies
// elsewhere or its last date moved.
TEST(SegmentStats, KeptDayStartsSeeDatesChanged) {
  enum Change { kBetweenForgotten, kBetweenElsewhere, kLast };
  for (const Change change : {kBetweenForgotten, kBetweenElsewhere, kLast}) {
    // Six daily bars from Monday 2020-01-06: the first only starts the walk,
    // each of the others opens a day.
    GPMarkets markets = MakeRunMarkets({MakeMarket(FlatBars(6), DateTime(2020, 1, 6))});
    GPArrayF<SortedBars> bars;
    SortMarketBars(bars, markets);
    EvalWorkspace ws;
    ws.MarketStates.SetSize(1);
    GPResults results;
    BuildRetErr error;
    RunContext run;
    run.error = &error;
    auto dayCount = [&](const GPMarkets& now) {
      CMetric& set = results.metrics[ResultAllSegs];
      set.Reset();
      set.startEquity = 100000.0;
      set.startDate = DateTime(2020, 1, 5);
      set.endDate = DateTime(2020, 1, 12);
      // As at the start of a results pass.
      ws.DayStartsState = -1;
      ws.TradingDays.known = ws.Correlation.known = false;
      ComputeSegmentStats(results, now, ws, bars, 0, 3, 2, set, SetTradeView{set.trades}, run);
      return set.dayCount;
    };
    EXPECT_EQ(dayCount(markets), 5) << change;
    GPMarkets elsewhere = markets;
    GPMarkets& changed = change == kBetweenElsewhere ? elsewhere : markets;
    ASSERT_NE(elsewhere.GetMarket(0).dates.items, markets.GetMarket(0).dates.items);
    MarketData& m = changed.GetMarket(0);
    if (change == kLast) {
      m.dates[5] = DateTime(2020, 1, 10, 12, 0, 0);  // into the day before: one day fewer
      EXPECT_EQ(dayCount(changed), 4) << change;
      continue;
    }
    // The third and fourth bars moved into the second's day: two days fewer.
    m.dates[2] = DateTime(2020, 1, 7, 6, 0, 0);
    m.dates[3] = DateTime(2020, 1, 7, 12, 0, 0);
    if (change == kBetweenForgotten) ForgetMarkets(ws);
    EXPECT_EQ(dayCount(changed), 3) << change;
  }
}

// An event of market 0 without a trade.
EquityEvent Event(double before, double change, double favourable, double adverse, const DateTime& date,
                  std::int32_t barIndex) {
  MonthFinder months;
  EquityEvent e = EquityEvent::At(date, months.KeyOf(date), 0, barIndex);
  e.before = before;
  e.change = change;
  e.favourable = favourable;
  e.adverse = adverse;
  return e;
}

// Monthly returns from one update in the middle of each month.
double RatioOf(const std::vector<double>& returns, std::vector<int> months, GPMetric id) {
  EquityStats stats(1);
  CMetric metric;
  metric.Reset();
  double equity = 1000.0;
  // Each month's change is made at its first update, the return closes at the next month.
  for (std::size_t i = 0; i < returns.size(); ++i) {
    const double change = equity * returns[i] / 100.0;
    // Month 0 stands for a date with no calendar fields.
    const DateTime date = months[i] > 0 ? DateTime(2020, months[i], 15)
                                        : DateTime(DateTime(2020, 1, 15).Value(), DateTime::Invalid);
    stats.Update(Event(equity, change, std::max(change, 0.0), std::min(change, 0.0), date,
                       static_cast<std::int32_t>(i)),
                 metric);
    equity += change;
  }
  stats.Finish(metric);
  return metric.values[id];
}

// The drawdowns' depths and percentages and the longest flat period worked
// out plainly, every update on its own, to hold the statistics' shortcuts to.
struct PlainEquityFigures {
  bool started = false, inDrawdown = false;
  double equity = 0.0, high = 0.0, periodPct = 0.0, maxPct = 0.0, maxPctDate = 0.0, sumPct = 0.0, maxFlat = 0.0;
  double periodDepth = 0.0, maxDepth = 0.0, sumDepth = 0.0;
  std::int32_t drawdowns = 0;
  DateTime lastChange = DateTime::MakeNull();

  void Update(const EquityEvent& e) {
    if (!started) {
      equity = high = e.before;
      lastChange = e.date;
      started = true;
    }
    const double prev = equity;
    equity = prev + e.change;
    if (prev + e.favourable >= high) {
      high = prev + e.favourable;
      if (inDrawdown) EndDrawdown();
    } else {
      inDrawdown = true;
      const double depth = high - (prev + e.adverse);
      const double pct = std::fabs(high) > 0.0 ? depth * 100.0 / high : 0.0;
      if (pct > maxPct) {
        maxPct = pct;
        maxPctDate = e.date.Value();
      }
      periodPct = std::max(periodPct, pct);
      periodDepth = std::max(periodDepth, depth);
      if (depth > maxDepth) maxDepth = depth;
    }
    if (std::fabs(prev - equity) > 1.1920928955078125e-7) {
      if (lastChange.GetStatus() == DateTime::Valid && e.date.GetStatus() == DateTime::Valid) {
        const double days = e.date.Value() - lastChange.Value();
        if (days > maxFlat && days <= DaySpan::kLimit) maxFlat = days;
      }
      lastChange = e.date;
    }
  }
  void EndDrawdown() {
    sumPct += periodPct;
    periodPct = 0.0;
    sumDepth += periodDepth;
    periodDepth = 0.0;
    ++drawdowns;
    inDrawdown = false;
  }
};

// Random equity paths, from positive, zero and negative starting equity, with
// deep and shallow drawdowns, dates that are not valid and long gaps: the
// statistics agree bit for bit with the plain figures, and so do those of a
// set updated as a run of one trade's events updates it, which carries
// whether the drawdown's trade is noted from one update to the next, of one
// updated as the runs of several markets' trades update it, and of one whose
// figures are held apart through the updates of each month, as a run of one
// trade's events holds them (EquityStats::Held).
TEST(EquityStats, DrawdownPercentagesAndFlatPeriodAgreeWithThePlainFigures) {
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double starts[] = {100000.0, 1000.0, 0.0, -5000.0};
    double equity = starts[seed % 4];
    EquityStats stats(1), inRun(1), apart(1), held(1);
    PlainEquityFigures plain;
    CMetric metric, runMetric, apartMetric, heldMetric;
    metric.Reset();
    runMetric.Reset();
    apartMetric.Reset();
    heldMetric.Reset();
    bool noted = false, notedApart = false;
    EquityStats::Held figures = held.Hold(false);
    std::vector<DateTime> apartDates;  // of the updates of `apart`, in order
    double day = DateTime(2020, 1, 1).Value();
    for (std::int32_t i = 0; i < 600; ++i) {
      day += u(rng) < 0.05 ? 40.0 * u(rng) : 1.0;
      const double draw = u(rng);
      const double scale = draw < 0.1 ? 2000.0 : draw < 0.6 ? 50.0 : 5.0;
      const double change = u(rng) < 0.1 ? 0.0 : (u(rng) - 0.52) * scale;
      double favourable = std::max(change, 0.0) + u(rng) * scale * 0.3;
      double adverse = std::min(change, 0.0) - u(rng) * scale * 0.3;
      if (u(rng) < 0.03) std::swap(favourable, adverse);  // odd excursions too
      // The month is the valid day's: the months are not what is looked at here.
      EquityEvent e = Event(equity, change, favourable, adverse, DateTime(day), i);
      if (u(rng) < 0.05) {
        const EquityEvent valid = e;
        e = EquityEvent::At(DateTime(day, u(rng) < 0.5 ? DateTime::Invalid : DateTime::Null), valid.month, 0, i);
        e.before = valid.before;
        e.change = valid.change;
        e.favourable = valid.favourable;
        e.adverse = valid.adverse;
      }
      stats.Update(e, metric);
      inRun.Update(e, e.date, runMetric, noted);
      // Its date given apart, the market known covered, and the date an open
      // drawdown closes at noted once at the end, as the walks with runs note it.
      const DateTime date = e.date;
      e.date = DateTime();
      apart.Update<false, true, false, true>(e, date, apartMetric, notedApart);
      apart.NoteLastUpdate(i);
      apartDates.push_back(date);
      // Given back where the month turns, and taken again after the turn.
      if (e.month != held.Month()) {
        held.Release(figures);
        held.TurnToOtherMonth(e.month, e.before, e.day, heldMetric);
        figures = held.Hold(figures.noted);
      }
      held.UpdateHeld(e, date, heldMetric, figures);
      held.NoteLastUpdate(i);
      e.date = date;
      plain.Update(e);
      equity += change;
    }
    stats.Finish(metric);
    inRun.Finish(runMetric);
    apart.NoteDrawdownDate(0, [&](std::int32_t k) -> const DateTime& { return apartDates[static_cast<std::size_t>(k)]; });
    apart.Finish(apartMetric);
    held.Release(figures);
    held.NoteDrawdownDate(0, [&](std::int32_t k) -> const DateTime& { return apartDates[static_cast<std::size_t>(k)]; });
    held.Finish(heldMetric);
    ASSERT_EQ(runMetric.values.count, metric.values.count);
    ASSERT_EQ(apartMetric.values.count, metric.values.count);
    ASSERT_EQ(heldMetric.values.count, metric.values.count);
    for (std::int32_t k = 0; k < metric.values.count; ++k) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(runMetric.values[k]), std::bit_cast<std::uint64_t>(metric.values[k]))
          << seed << ", metric " << k;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(apartMetric.values[k]), std::bit_cast<std::uint64_t>(metric.values[k]))
          << seed << ", metric " << k;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(heldMetric.values[k]), std::bit_cast<std::uint64_t>(metric.values[k]))
          << seed << ", held, metric " << k;
    }
    if (plain.inDrawdown) plain.EndDrawdown();
    ASSERT_GT(plain.drawdowns, 0) << seed;
    EXPECT_EQ(metric.values[MetricNumDrawdowns], plain.drawdowns) << seed;
    EXPECT_EQ(metric.values[MetricAveDrawdownPct], plain.sumPct / plain.drawdowns) << seed;
    EXPECT_EQ(metric.values[MetricAveDrawdown], plain.sumDepth / plain.drawdowns) << seed;
    EXPECT_EQ(metric.values[MetricDrawdown], plain.maxDepth) << seed;
    EXPECT_EQ(metric.values[MetricMaxDrawdownPct], plain.maxPct) << seed;
    if (plain.maxPct > 0.0) {
      EXPECT_EQ(metric.values[MetricDateMaxPctDrawdown], plain.maxPctDate) << seed;
    }
    EXPECT_EQ(metric.values[MetricMaxFlatPeriod], plain.maxFlat) << seed;
  }
}

// The floor of a quiet depth is a low from which on every low's depth under
// the high is short of the quiet depth, found for ordinary and extreme
// figures alike, and none where the quiet depth is no number or the high
// not finite.
TEST(EquityStats, FloorOfAQuietDepthLeavesEveryHigherLowShallower) {
  constexpr double kInf = std::numeric_limits<double>::infinity(), kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double high, quiet;
    bool found;
  };
  const Case cases[] = {
      {100000.0, 250.0, true},  {100000.0, 1e-9, true},    {1e15, 0.37, true},     {7.25, 7.25, true},
      {3.0, 40.0, true},        {100000.0, 0.0, true},     {1e300, 1e299, true},   {0.1, 0.07, true},
      {100000.0, kNaN, false},  {kInf, 10.0, false},       {kNaN, 10.0, false},
  };
  for (const Case& c : cases) {
    const double floor = EquityStats::FloorOf(c.high, c.quiet);
    EXPECT_EQ(!std::isnan(floor), c.found) << c.high << " " << c.quiet;
    if (std::isnan(floor)) continue;
    // The floor stays within a few units of the last place of the low at
    // the quiet depth.
    EXPECT_LE(floor - (c.high - c.quiet), (c.high + c.quiet) * 0x1p-48) << c.high << " " << c.quiet;
    for (const double low : {floor, std::nextafter(floor, kInf), floor + c.quiet / 2, c.high, c.high + 1.0, kInf}) {
      if (low >= floor) {
        EXPECT_LT(c.high - low, c.quiet) << c.high << " " << c.quiet << " " << low;
      }
    }
  }
}

// Held updates whose lows come to a drawdown's deepest low exactly or a
// unit or two of the last place either side of it, with its figures held
// again in the drawdown or not, and lows of a later, shallower drawdown far
// above the lowest equity: every figure, the lowest equity among them, is
// bit for bit the general update's, for ordinary, large, small and
// negative equity.
TEST(EquityStats, HeldUpdatesWithLowsAboutTheQuietDepthAgreeWithTheGeneralOnes) {
  struct Case {
    double start, scale;
  };
  const Case cases[] = {{100000.0, 50.0}, {1e15, 0.37}, {0.75, 0.01}, {-40.0, 3.0}};
  for (const Case& c : cases) {
    EquityStats general(1), held(1);
    CMetric generalMetric, heldMetric;
    generalMetric.Reset();
    heldMetric.Reset();
    EquityStats::Held figures = held.Hold(false);
    std::vector<DateTime> dates;
    double equity = c.start, day = DateTime(2021, 3, 1).Value();
    auto update = [&](double change, double favourable, double adverse) {
      const std::int32_t i = static_cast<std::int32_t>(dates.size());
      EquityEvent e = Event(equity, change, favourable, adverse, DateTime(day), i);
      general.Update(e, generalMetric);
      if (e.month != held.Month()) {
        held.Release(figures);
        held.TurnToOtherMonth(e.month, e.before, e.day, heldMetric);
        figures = held.Hold(figures.noted);
      }
      const DateTime date = e.date;
      e.date = DateTime();
      held.UpdateHeld(e, date, heldMetric, figures);
      held.NoteLastUpdate(i);
      dates.push_back(date);
      equity += change;
      day += 1.0;
    };
    // Lows about the one `low`, from two units of its last place above it
    // down to `below` units below, each met exactly: the equity is near
    // enough for the adverse excursion to be the difference itself.
    auto lowsAbout = [&](double low, int below) {
      for (int units = 2; units >= -below; --units) {
        double at = low;
        for (int k = 0; k < std::abs(units); ++k) at = std::nextafter(at, units < 0 ? -1e308 : 1e308);
        ASSERT_EQ(equity + (at - equity), at) << c.start;
        update(0.0, c.scale * 0.1, at - equity);
      }
    };
    const double s = c.scale;
    update(s, 1.5 * s, -0.2 * s);  // a new high
    update(-3.0 * s, 0.0, -4.0 * s);
    lowsAbout(equity - 0.5 * s, 2);  // shallower
    const double deepest = equity + -5.0 * s;
    update(-s, 0.0, -5.0 * s);
    // The drawdown's depth, and its greatest, is last that of a low a unit
    // of the last place below the deepest before, after the figures are
    // held again.
    lowsAbout(deepest, 2);
    held.Release(figures);
    figures = held.Hold(figures.noted);
    lowsAbout(std::nextafter(std::nextafter(deepest, -1e308), -1e308), 1);
    update(20.0 * s, 21.0 * s, 0.0);  // the drawdown ends at a new high
    update(-s, 0.0, -1.5 * s);  // a shallow one, far above the lowest equity
    lowsAbout(equity - 0.5 * s, 2);
    held.Release(figures);
    figures = held.Hold(figures.noted);
    lowsAbout(equity - 0.5 * s, 2);
    general.Finish(generalMetric);
    held.Release(figures);
    held.NoteDrawdownDate(0, [&](std::int32_t k) -> const DateTime& { return dates[static_cast<std::size_t>(k)]; });
    held.Finish(heldMetric);
    ASSERT_EQ(heldMetric.values.count, generalMetric.values.count);
    EXPECT_EQ(generalMetric.values[MetricNumDrawdowns], 2.0) << c.start;
    for (std::int32_t k = 0; k < generalMetric.values.count; ++k) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(heldMetric.values[k]), std::bit_cast<std::uint64_t>(generalMetric.values[k]))
          << c.start << ", metric " << k;
    }
  }
}

// A set that takes another's state after sharing every update with it, at
// any point (before the first update, inside a drawdown, after months and
// drawdowns over several markets' trades), then goes on by itself, ends with
// every figure bit for bit those of a set that made all its updates itself.
TEST(EquityStats, ASetTakingTheStateOfOneThatSharedItsUpdatesGoesOnAsIfItHadMadeThem) {
  GPArray<TradeData> trades;
  for (int i = 0; i < 40; ++i) {
    TradeData t;
    t.quantity = i % 7 == 3 ? 0.0f : 1.0f;  // some trades unsized
    trades.Add(t);
  }
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<EquityEvent> events;
  double equity = 50000.0, day = DateTime(2020, 1, 1).Value();
  MonthFinder months;
  for (std::int32_t i = 0; i < 700; ++i) {
    day += u(rng) < 0.05 ? 30.0 * u(rng) : 1.0;
    const DateTime date(day);
    const std::int32_t market = static_cast<std::int32_t>(u(rng) * 3.0);
    EquityEvent e = EquityEvent::At(date, months.KeyOf(date), market, i);
    e.before = equity;
    // Early losses, then gains: the longest drawdown ends long before the last bar.
    e.change = u(rng) < 0.1 ? 0.0 : (u(rng) - (i < 200 ? 0.55 : 0.4)) * 400.0;
    e.favourable = std::max(e.change, 0.0) + u(rng) * 100.0;
    e.adverse = std::min(e.change, 0.0) - u(rng) * 100.0;
    e.SetTrade(u(rng) < 0.2 ? -1 : market + 3 * (i / 20), trades);
    events.push_back(e);
    equity += e.change;
  }
  for (std::size_t shared : {std::size_t{0}, std::size_t{1}, std::size_t{37}, std::size_t{350}, events.size()}) {
    EquityStats source(3), taker(3), alone(3);
    CMetric sourceMetric, takerMetric, aloneMetric;
    for (CMetric* m : {&sourceMetric, &takerMetric, &aloneMetric}) m->Reset();
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (i == shared) taker.TakeStateOf(source, sourceMetric, takerMetric);
      source.Update(events[i], sourceMetric);
      // After it parts, the taker sees every other event only.
      if (i >= shared && i % 2 == 0) taker.Update(events[i], takerMetric);
      if (i < shared || i % 2 == 0) alone.Update(events[i], aloneMetric);
    }
    if (shared == events.size()) taker.TakeStateOf(source, sourceMetric, takerMetric);
    taker.Finish(takerMetric);
    alone.Finish(aloneMetric);
    ASSERT_EQ(takerMetric.values.count, aloneMetric.values.count);
    EXPECT_EQ(std::memcmp(takerMetric.values.items, aloneMetric.values.items,
                          sizeof(double) * static_cast<std::size_t>(aloneMetric.values.count)),
              0)
        << shared;
    EXPECT_EQ(takerMetric.startEquity, aloneMetric.startEquity) << shared;
    EXPECT_GT(aloneMetric.values[MetricNumDrawdowns], 0.0);
  }
}

// Events of several markets' trades, some unsized, from positive, zero and
// negative starting equity: a set updated as the runs of several markets
// update it (the market known covered, the trade looked up as counted first
// and never carried as noted, the dates noted once at the end) ends with
// every figure bit for bit those of a set updated plainly.
TEST(EquityStats, UpdatesLookingUpEachTradeAsCountedAgreeWithPlainOnes) {
  GPArray<TradeData> trades;
  for (int i = 0; i < 120; ++i) {
    TradeData t;
    t.quantity = i % 7 == 3 ? 0.0f : 1.0f;
    trades.Add(t);
  }
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double starts[] = {60000.0, 0.0, -3000.0};
    double equity = starts[seed % 3], day = DateTime(2020, 1, 1).Value();
    EquityStats plain(3), looked(3);
    CMetric plainMetric, lookedMetric;
    plainMetric.Reset();
    lookedMetric.Reset();
    MonthFinder months;
    std::vector<DateTime> dates;
    for (std::int32_t i = 0; i < 800; ++i) {
      day += u(rng) < 0.3 ? 1.0 : 0.0;
      const DateTime date(day);
      const std::int32_t market = static_cast<std::int32_t>(u(rng) * 3.0);
      EquityEvent e = EquityEvent::At(date, months.KeyOf(date), market, i);
      e.before = equity;
      const double scale = u(rng) < 0.1 ? 1500.0 : 80.0;
      e.change = u(rng) < 0.1 ? 0.0 : (u(rng) - (i % 300 < 150 ? 0.6 : 0.4)) * scale;
      e.favourable = std::max(e.change, 0.0) + u(rng) * scale * 0.4;
      e.adverse = std::min(e.change, 0.0) - u(rng) * scale * 0.4;
      e.SetTrade(u(rng) < 0.1 ? -1 : market + 3 * (i / 20), trades);
      plain.Update(e, plainMetric);
      bool noted = false;
      looked.Update<false, true, false, true, true>(e, date, lookedMetric, noted);
      looked.NoteLastUpdate(i);
      dates.push_back(date);
      equity += e.change;
    }
    plain.Finish(plainMetric);
    looked.NoteDrawdownDate(0, [&](std::int32_t k) -> const DateTime& { return dates[static_cast<std::size_t>(k)]; });
    looked.Finish(lookedMetric);
    ASSERT_EQ(lookedMetric.values.count, plainMetric.values.count);
    EXPECT_GT(plainMetric.values[MetricNumDrawdowns], 0.0) << seed;
    EXPECT_GT(plainMetric.values[MetricAveTradesDrawdowns], 1.0) << seed;
    for (std::int32_t k = 0; k < plainMetric.values.count; ++k)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(lookedMetric.values[k]),
                std::bit_cast<std::uint64_t>(plainMetric.values[k]))
          << seed << ", metric " << k;
  }
}

// `count` trades of one unit each, for the drawdowns' counts of trades.
void AddUnitTrades(GPArray<TradeData>& trades, int count) {
  for (int i = 0; i < count; ++i) {
    TradeData t;
    t.quantity = 1.0f;
    trades.Add(t);
  }
}

// Lows about a drawdown's deepest, a unit of the last place either side,
// for updates that look up each trade as counted: the lows from the deepest
// on are taken as moving nothing, also after a plain update deepened the
// drawdown further, after another trade's event, across a new high and in a
// set that took another's state in the middle of a drawdown; and the same
// lows for a set whose figures are held for any trade, as the runs of few
// markets hold them. Every figure is bit for bit that of a set updated
// plainly, for ordinary, large, small and negative equity.
TEST(EquityStats, CountedLookupsWithLowsAboutTheDeepestAgreeWithPlainOnes) {
  GPArray<TradeData> trades;
  AddUnitTrades(trades, 4);
  struct Case {
    double start, scale;
  };
  const Case cases[] = {{100000.0, 50.0}, {1e15, 0.37}, {0.75, 0.01}, {-40.0, 3.0}};
  for (const Case& c : cases) {
    EquityStats plain(2), looked(2), taker(2), held(2);
    CMetric plainMetric, lookedMetric, takerMetric, heldMetric;
    for (CMetric* m : {&plainMetric, &lookedMetric, &takerMetric, &heldMetric}) m->Reset();
    EquityStats::Held figures = held.HoldForAnyTrade();
    bool taken = false;
    std::vector<DateTime> dates;
    MonthFinder months;
    double equity = c.start, day = DateTime(2021, 3, 1).Value();
    // An update of trade `trade` (of market trade % 2); with `plainly` the
    // looked-up sets make it plainly too.
    auto update = [&](double change, double favourable, double adverse, std::int32_t trade, bool plainly = false) {
      const std::int32_t i = static_cast<std::int32_t>(dates.size());
      const DateTime date(day);
      EquityEvent e = EquityEvent::At(date, months.KeyOf(date), trade % 2, i);
      e.before = equity;
      e.change = change;
      e.favourable = favourable;
      e.adverse = adverse;
      e.SetTrade(trade, trades);
      plain.Update(e, plainMetric);
      for (auto [set, metric] : {std::pair{&looked, &lookedMetric}, std::pair{&taker, &takerMetric}}) {
        if (set == &taker && !taken) continue;
        if (plainly) {
          set->Update(e, *metric);
        } else {
          bool noted = false;
          set->Update<false, true, false, true, true>(e, date, *metric, noted);
          set->NoteLastUpdate(i);
        }
      }
      if (e.month != held.Month()) {
        held.Release(figures);
        held.TurnToOtherMonth(e.month, e.before, e.day, heldMetric);
        figures = held.HoldForAnyTrade();
      }
      figures.noted = false;
      held.UpdateHeld<true, true>(e, date, heldMetric, figures);
      held.NoteLastUpdate(i);
      dates.push_back(date);
      equity += change;
      day += 1.0;
    };
    auto lowsAbout = [&](double low, int below, std::int32_t trade) {
      for (int units = 2; units >= -below; --units) {
        double at = low;
        for (int k = 0; k < std::abs(units); ++k) at = std::nextafter(at, units < 0 ? -1e308 : 1e308);
        ASSERT_EQ(equity + (at - equity), at) << c.start;
        update(0.0, c.scale * 0.1, at - equity, trade);
      }
    };
    const double s = c.scale;
    update(s, 1.5 * s, -0.2 * s, 0);  // a new high
    update(-3.0 * s, 0.0, -4.0 * s, 0);
    const double deepest = equity + -5.0 * s;
    update(-s, 0.0, -5.0 * s, 0);
    lowsAbout(deepest, 1, 0);
    // Deepened by a plain update: the lows between the deepest before and
    // the new one move nothing either.
    const double deeper = equity + -5.0 * s;
    update(0.0, 0.0, -5.0 * s, 0, true);
    lowsAbout(equity + -4.5 * s, 0, 0);
    lowsAbout(deeper, 2, 0);
    // Another trade, of the other market, is counted above the deepest.
    lowsAbout(deeper + s, 0, 1);
    taker.TakeStateOf(looked, lookedMetric, takerMetric);
    taken = true;
    lowsAbout(deeper + s, 1, 2);
    lowsAbout(std::nextafter(deeper, -1e308), 1, 1);
    // A trade its market counted before, after another of it, deepens the
    // drawdown with its first event: counted again.
    update(0.0, 0.0, -6.0 * s, 0);
    update(30.0 * s, 31.0 * s, 0.0, 3);  // the drawdown ends at a new high
    update(-s, 0.0, -1.5 * s, 3);  // a shallow one, far above the lowest equity
    lowsAbout(equity - 0.5 * s, 2, 3);
    lowsAbout(equity - 0.25 * s, 2, 3);
    plain.Finish(plainMetric);
    held.Release(figures);
    for (auto [set, metric] : {std::pair{&looked, &lookedMetric}, std::pair{&taker, &takerMetric},
                               std::pair{&held, &heldMetric}}) {
      set->NoteDrawdownDate(0, [&](std::int32_t k) -> const DateTime& { return dates[static_cast<std::size_t>(k)]; });
      set->Finish(*metric);
      ASSERT_EQ(metric->values.count, plainMetric.values.count);
      for (std::int32_t k = 0; k < plainMetric.values.count; ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(metric->values[k]), std::bit_cast<std::uint64_t>(plainMetric.values[k]))
            << c.start << (set == &taker ? ", taker" : set == &held ? ", held" : "") << ", metric " << k;
      }
    }
    EXPECT_EQ(plainMetric.values[MetricNumDrawdowns], 2.0) << c.start;
    EXPECT_EQ(plainMetric.values[MetricAveTradesDrawdowns], 2.5) << c.start;
  }
}

TEST(EquityStats, SharpeAndSortinoOfMonthlyReturns) {
  // The first update opens January at the starting equity, so each month's
  // return is the change made in it.
  EXPECT_NEAR(RatioOf({1, 2, 3}, {1, 2, 3}, MetricSharpeRatio), 2.0, 1e-12);
  EXPECT_NEAR(RatioOf({2, -1, 3, -2}, {1, 2, 3, 4}, MetricSortinoRatio), 0.4472135955, 1e-9);
  // A month without bars is a return of 0: 1, 0, 2 has mean 1 and deviation 1.
  EXPECT_NEAR(RatioOf({1, 2}, {1, 3}, MetricSharpeRatio), 1.0, 1e-12);
  // A date that is not valid closes the month before it and opens a period of
  // its own, but no run of empty months lies between it and a real month.
  EXPECT_NEAR(RatioOf({1, 0, 2}, {1, 0, 2}, MetricSharpeRatio), 1.0, 1e-12);
}

}  // namespace

namespace {

// The month of each date of a sequence, from a finder that keeps what it
// found, agrees with the date's own fields: dates moving on bar by bar,
// within a second of a month's start, each day's twice, leaping months,
// stepping back, through the Februaries of century years, invalid and at the
// end of the calendar.
TEST(MonthFinder, KeyOfASequenceOfDatesAgreesWithTheirFields) {
  constexpr double kSecond = 1.0 / 86400.0;
  std::vector<DateTime> dates;
  for (double d = DateTime(2019, 11, 20).Value(); d < DateTime(2021, 2, 10).Value(); d += 0.25) dates.emplace_back(d);
  for (double offset : {-0.6, 0.6})  // around the start of the month just moved into
    dates.emplace_back(DateTime(2021, 2, 1).Value() + offset * kSecond);
  for (int month = 1; month <= 12; ++month) {
    const double start = DateTime(2022, month, 1).Value();
    for (double offset : {-1.5, -1.0, -0.4, 0.0, 0.4, 1.0, 1.5, 2.0})
      dates.emplace_back(start + offset * kSecond);
  }
  // Days at midnight asked twice each, as the events of several markets on
  // one day are, and a month's start asked again after dates just below it.
  for (double d = DateTime(2023, 1, 26).Value(); d < DateTime(2023, 4, 4).Value(); d += 1.0)
    dates.insert(dates.end(), 2, DateTime(d));
  for (double offset : {0.0, -0.4, 0.0, -0.6, 0.0, 0.0})
    dates.emplace_back(DateTime(2023, 5, 1).Value() + offset * kSecond);
  for (int year : {1900, 2000, 2100})  // the Februaries of century years, leap or not
    for (double d = DateTime(year, 1, 25).Value(); d < DateTime(year, 3, 5).Value(); d += 0.5) dates.emplace_back(d);
  for (const DateTime& d : {DateTime(2022, 3, 10), DateTime(2022, 7, 2), DateTime(2022, 8, 31, 23, 59, 59),
                            DateTime(2022, 9, 1, 0, 0, 1), DateTime(2022, 6, 15), DateTime(DateTime(2022, 6, 15).Value(), DateTime::Invalid),
                            DateTime(2022, 6, 20), DateTime(DateTime(2022, 7, 2).Value(), DateTime::Invalid),
                            DateTime(2022, 7, 1, 12, 0, 0), DateTime(9999, 11, 30, 12, 0, 0), DateTime(9999, 12, 2),
                            DateTime(9999, 12, 31, 23, 59, 58)})
    dates.push_back(d);
  dates.emplace_back(DateTime(2022, 7, 3).Value(), DateTime::Null);
  // A second finder, asked for the day and statuses too, agrees and gives
  // the valid dates' values as days, NaN for the others, and every status.
  // A date the first keeps before it is asked is a valid one of the month
  // it last found (a date without one, invalid, leaves the month kept), as
  // is a valid date from a day the month kept starts by to its end.
  // A third, asked by KeyOfPastKept for each date from the end of the month
  // it keeps on (as a run meets a month's turn) and by KeyOf for the
  // others, gives the same.
  MonthFinder months, withDays, past;
  std::int32_t statuses = 0, expectedStatuses = 0, lastFound = MonthFinder::kNone, kept = 0, keptFrom = 0;
  std::int32_t pastStatuses = 0, askedPast = 0;
  for (const DateTime& d : dates) {
    DateTime::Fields f{};
    const std::int32_t expected =
        d.GetStatus() == DateTime::Valid && d.GetFields(f) ? f.year * 12 + f.month : MonthFinder::kNone;
    if (months.Keeps(d)) {
      ++kept;
      EXPECT_EQ(d.GetStatus(), DateTime::Valid) << d.Value();
      EXPECT_EQ(expected, lastFound) << d.Value();
    }
    if (d.GetStatus() == DateTime::Valid && months.KeepsFrom(lastFound, d.Value()) && d.Value() < months.KeptEnd()) {
      ++keptFrom;
      EXPECT_EQ(expected, lastFound) << d.Value();
    }
    const std::int32_t key = months.KeyOf(d);
    EXPECT_EQ(key, expected) << d.Value();
    if (key != MonthFinder::kNone) lastFound = key;
    double day = 0.0;
    EXPECT_EQ(withDays.KeyOf(d, statuses, day), expected) << d.Value();
    if (d.GetStatus() == DateTime::Valid)
      EXPECT_EQ(day, d.Value());
    else
      EXPECT_TRUE(std::isnan(day)) << d.Value();
    expectedStatuses |= d.GetStatus();
    EXPECT_EQ(statuses, expectedStatuses) << d.Value();
    double pastDay = 0.0;
    const bool pastKept = !(d.Value() < past.KeptEnd());
    askedPast += pastKept;
    EXPECT_EQ(pastKept ? past.KeyOfPastKept(d, pastStatuses, pastDay) : past.KeyOf(d, pastStatuses, pastDay), expected)
        << d.Value();
    EXPECT_EQ(std::isnan(pastDay), std::isnan(day)) << d.Value();
    if (!std::isnan(day)) {
      EXPECT_EQ(pastDay, day) << d.Value();
    }
    EXPECT_EQ(pastStatuses, expectedStatuses) << d.Value();
  }
  EXPECT_EQ(statuses, DateTime::Invalid | DateTime::Null);
  EXPECT_GT(kept, 0);
  EXPECT_GT(keptFrom, 0);
  EXPECT_GT(askedPast, 20);
}

TEST(EquityStats, ADrawdownCountsATradeAgainWhenAnotherOfItsMarketCameBetweenOrANewDrawdownBegan) {
  GPArray<TradeData> trades;
  AddUnitTrades(trades, 3);
  // (market, trade) of each losing update; -1 marks a new high between two drawdowns.
  const std::int32_t steps[][2] = {{0, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 2}, {0, 0}, {-1, -1}, {0, 0}, {1, 1}, {1, 1}, {0, 1}};
  EquityStats stats(2);
  CMetric metric;
  metric.Reset();
  double equity = 1000.0;
  stats.Update(Event(equity, 0.0, 0.0, 0.0, DateTime(2020, 1, 1), 0), metric);
  std::int32_t bar = 1;
  for (const auto& [market, trade] : steps) {
    const double change = market < 0 ? 500.0 : -10.0;
    EquityEvent e = Event(equity, change, change, std::min(change, 0.0), DateTime(2020, 1, 1 + bar), bar);
    e.market = std::max(market, 0);
    e.SetTrade(trade, trades);
    stats.Update(e, metric);
    equity += change;
    ++bar;
  }
  stats.Finish(metric);
  // The first drawdown counts trades 0, 1, 2 and 0 again after 2 took its
  // market; the second counts 0 and 1 afresh, then 1 as seen on the other market.
  EXPECT_EQ(metric.values[MetricNumDrawdowns], 2.0);
  EXPECT_EQ(metric.values[MetricTradesMaxDrawdown], 4.0);
  EXPECT_EQ(metric.values[MetricAveTradesDrawdowns], 3.5);
}

TEST(EquityStats, ADrawdownOpenAtTheEndClosesAtTheLastBar) {
  EquityStats stats(1);
  CMetric metric;
  metric.Reset();
  stats.Update(Event(1000.0, 0.0, 0.0, 0.0, DateTime(2020, 1, 1), 0), metric);
  // The bar of Jan 5 never gets back to the high: the drawdown starts there.
  stats.Update(Event(1000.0, -50.0, -5.0, -50.0, DateTime(2020, 1, 5), 1), metric);
  stats.Update(Event(950.0, -10.0, -2.0, -10.0, DateTime(2020, 1, 10), 2), metric);
  stats.Finish(metric);
  EXPECT_EQ(metric.values[MetricNumDrawdowns], 1.0);
  EXPECT_DOUBLE_EQ(metric.values[MetricLongestDrawdown], 5.0);
  EXPECT_DOUBLE_EQ(metric.values[MetricDrawdown], 60.0);
  EXPECT_DOUBLE_EQ(metric.values[MetricEndLongestDrawdown], DateTime(2020, 1, 10).Value());
}

}  // namespace
