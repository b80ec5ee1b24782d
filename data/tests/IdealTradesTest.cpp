#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/GPSettings.h"
#include "data/IdealTrades.h"
#include "data/tests/DailyBars.h"
#include "results/TradeData.h"

namespace {

using platform::DateTime;
using Bar = OHLC;

// Daily bars from 2020-01-01 of a market with point value 1.
GPPrices Market(const std::vector<Bar>& bars) { return DailyBars(bars); }

GPSettings Fixed(std::int32_t sides, double minProfit, double maxMAE) {
  GPSettings s;
  s.IdealSides = sides;
  s.IdealAdaptive = 0;
  s.IdealMinProfit = minProfit;
  s.IdealMaxMAE = maxMAE;
  return s;
}

TradeData Trade(std::int32_t side, std::int32_t entry, std::int32_t exit, float size, float profit, float mae) {
  TradeData t;
  t.direction = side;
  t.entryBar = entry;
  t.exitBar = exit;
  t.quantity = size;
  t.netProfit = profit;
  t.adverseExcursion = mae;
  return t;
}

struct Window {
  std::int32_t side, entryFirst, entryLast, exitFirst, exitLast;
  bool operator==(const Window&) const = default;
};

std::vector<Window> Windows(const GPPrices& p) {
  std::vector<Window> out;
  for (const IdealTrade& t : p.idealTrades) out.push_back({t.side, t.entryFirst, t.entryLast, t.exitFirst, t.exitLast});
  return out;
}

const std::vector<Bar> kFourBars = {{10, 10.2, 9.7, 10.1}, {10.1, 10.6, 10.0, 10.5}, {10.5, 11.3, 10.4, 11.2},
                                    {11.2, 11.4, 10.9, 11.0}};

TEST(IdealTrades, LongOnlyExampleAndItsMatches) {
  GPPrices p = Market(kFourBars);
  ComputeIdealTrades(p, p.barCount - 1, Fixed(0, 1.0, 0.5));
  EXPECT_EQ(Windows(p), (std::vector<Window>{{0, 0, 1, 3, 3}}));  // the entry at bar 2 reaches only 0.7
  ASSERT_EQ(p.idealTrades.count, 1);
  EXPECT_EQ(p.idealTrades[0].minProfit, 1.0);
  EXPECT_EQ(p.idealTrades[0].maxMAE, 0.5);

  EXPECT_TRUE(MatchesIdealTrade(p, Trade(0, 1, 3, 100, 110, -10)));   // 1.1 and 0.1 per share
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(0, 1, 2, 100, 110, -10)));  // exit outside the window
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(1, 1, 3, 100, 110, -10)));  // other side
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(0, 1, 3, 100, 90, -10)));   // too little profit
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(0, 1, 3, 100, 110, -60)));  // too deep an excursion
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(0, 2, 3, 100, 110, -10)));  // entry outside the window
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(0, 1, 3, 0, 110, -10)));    // size 0: no profit per share

  GPPrices none = Market({});
  ComputeIdealTrades(none, -1, Fixed(0, 1.0, 0.5));
  EXPECT_EQ(none.idealTrades.count, 0);
  EXPECT_FALSE(MatchesIdealTrade(none, Trade(0, 0, 0, 1, 1, 0)));
}

TEST(IdealTrades, ZeroMinimumProfitMergesEntriesWhoseExitsTouch) {
  // MAE limit 0.3: bar 2 opens 0.5 above its low, so it cannot be an entry.
  GPPrices p = Market({{10, 10.1, 9.9, 10}, {10, 10.1, 9.9, 10}, {10.5, 10.6, 10.0, 10.5}, {10, 10.1, 9.9, 10},
                       {10, 10.1, 9.9, 10}});
  ComputeIdealTrades(p, p.barCount - 1, Fixed(0, 0.0, 0.3));
  // Entries 0 and 1 exit at once and may run on to the end; bar 2 breaks the entry window.
  EXPECT_EQ(Windows(p), (std::vector<Window>{{0, 0, 1, 0, 4}, {0, 3, 4, 3, 4}}));
  const IdealTrade& first = p.idealTrades[0];
  EXPECT_EQ(first.exitFirst, first.entryFirst);  // the exit window starts at the entry bar
  EXPECT_TRUE(MatchesIdealTrade(p, Trade(0, 0, 0, 0, 0, 0)));  // size 0 matches a minimum of 0
}

TEST(IdealTrades, BothSidesLetAShortWindowReachBackOverALongOne) {
  // Flat bars: bar 0 works long (up 0.5 at bar 1) and short (down 0.5 at bar 2).
  std::vector<Bar> bars;
  for (double price : {10.0, 10.5, 9.5, 9.0, 9.0, 9.0}) bars.push_back({price, price, price, price});
  GPPrices p = Market(bars);
  ComputeIdealTrades(p, p.barCount - 1, Fixed(2, 0.5, 1.0));
  EXPECT_EQ(Windows(p), (std::vector<Window>{{0, 0, 0, 1, 5}, {1, 0, 2, 2, 5}}));
  EXPECT_TRUE(MatchesIdealTrade(p, Trade(1, 0, 3, 1, 0.5f, -0.5f)));
  EXPECT_TRUE(MatchesIdealTrade(p, Trade(0, 0, 1, 1, 0.5f, 0.0f)));

  ComputeIdealTrades(p, p.barCount - 1, Fixed(1, 0.5, 1.0));  // short only: no reaching back
  EXPECT_EQ(Windows(p), (std::vector<Window>{{1, 0, 2, 2, 5}}));
}

TEST(IdealTrades, MatchingFindsAWindowThatReachesBackOverSeveralRecords) {
  // Hand-made list: with both sides a later record's entry window can cover the
  // entry bars of several records before it.
  GPPrices p = Market(std::vector<Bar>(12, Bar{10, 10, 10, 10}));
  auto add = [&](std::int32_t side, std::int32_t ef, std::int32_t el, std::int32_t xf, std::int32_t xl) {
    p.idealTrades.Add(IdealTrade{side, ef, el, xf, xl, 0.5, 1.0});
  };
  add(0, 3, 3, 6, 6);
  add(0, 4, 4, 7, 7);
  add(0, 5, 5, 8, 8);
  add(1, 2, 6, 9, 11);
  EXPECT_TRUE(MatchesIdealTrade(p, Trade(1, 3, 10, 1, 1.0f, 0.0f)));
  EXPECT_FALSE(MatchesIdealTrade(p, Trade(1, 7, 10, 1, 1.0f, 0.0f)));
}

// The search stops where no later ideal trade's entry window reaches back to
// the trade's entry, and finds what a look at every ideal trade finds: over
// lists whose windows reach back over several before them.
TEST(IdealTrades, MatchingFindsWhatALookAtEveryIdealTradeFinds) {
  std::mt19937 rng(11);
  auto draw = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  for (int list = 0; list < 20; ++list) {
    GPPrices p = Market(std::vector<Bar>(200, Bar{10, 10, 10, 10}));
    std::int32_t last = 3;
    while (last < 180) {
      IdealTrade t;
      t.side = draw(0, 1);
      t.entryLast = last;
      t.entryFirst = last - (draw(0, 3) == 0 ? draw(2, 12) : draw(0, 1));
      t.exitFirst = last + draw(1, 3);
      t.exitLast = t.exitFirst + draw(0, 4);
      t.minProfit = 0.5;
      t.maxMAE = 1.0;
      p.idealTrades.Add(t);
      last += draw(1, 3);
    }
    NoteLaterEntries(p.idealTrades);
    for (std::int32_t side : {0, 1})
      for (std::int32_t entry = 0; entry < 190; ++entry)
        for (std::int32_t exit = entry; exit < entry + 12; ++exit) {
          bool any = false;
          for (const IdealTrade& w : p.idealTrades)
            any = any || (w.side == side && w.entryFirst <= entry && entry <= w.entryLast && w.exitFirst <= exit &&
                          exit <= w.exitLast);
          ASSERT_EQ(MatchesIdealTrade(p, Trade(side, entry, exit, 1.0f, 0.6f, -0.2f)), any)
              << "list " << list << ", side " << side << ", bars " << entry << " to " << exit;
        }
  }
}

TEST(IdealTrades, AdaptiveWideningStopsWhereTheATRMoves) {
  // Steady true range of 1.0, then a bar of range 3.0 that lifts the ATR.
  std::vector<Bar> bars;
  for (int i = 0; i < 6; ++i) bars.push_back({10, 10.5, 9.5, 10});
  bars.push_back({10, 11.5, 8.5, 10});
  for (int i = 0; i < 4; ++i) bars.push_back({10, 10.5, 9.5, 10});
  GPPrices p = Market(bars);
  p.symbol.TickSize = 0.01;
  GPSettings s;
  s.IdealSides = 0;
  s.IdealAdaptive = 1;
  s.IdealATRLength = 3;
  s.IdealMinProfitATR = 0.0;  // every entry within the MAE limit succeeds at once
  s.IdealMaxMAEATR = 2.0;
  ComputeIdealTrades(p, p.barCount - 1, s);
  ASSERT_GE(p.idealTrades.count, 2);
  // The ATR over 3 bars is 2/3 at bar 2, 1.0 at bars 3..5 and 5/3 at bar 6.
  EXPECT_EQ(p.idealTrades[0].entryFirst, 2);
  EXPECT_EQ(p.idealTrades[0].entryLast, 2);
  EXPECT_EQ(p.idealTrades[1].entryFirst, 3);
  EXPECT_EQ(p.idealTrades[1].entryLast, 5);
  EXPECT_DOUBLE_EQ(p.idealTrades[1].maxMAE, 2.0);
}

TEST(IdealTrades, CountBetweenDatesCountsWindowsThatMeetTheRange) {
  GPPrices p = Market(std::vector<Bar>(20, Bar{10, 10, 10, 10}));
  p.idealTrades.Add(IdealTrade{0, 1, 2, 3, 3, 0, 0});
  p.idealTrades.Add(IdealTrade{0, 8, 9, 10, 10, 0, 0});
  p.idealTrades.Add(IdealTrade{1, 7, 12, 13, 14, 0, 0});  // reaches back over the one before
  p.idealTrades.Add(IdealTrade{0, 15, 16, 17, 17, 0, 0});
  auto day = [](int d) { return DateTime(DateTime(2020, 1, 1).Value() + d); };
  EXPECT_EQ(CountIdealTradesBetween(p, day(4), day(6)), 0);  // between two ideal trades
  EXPECT_EQ(CountIdealTradesBetween(p, day(0), day(19)), 4);
  EXPECT_EQ(CountIdealTradesBetween(p, day(2), day(7)), 2);  // ends on bar 2, starts on bar 7
  EXPECT_EQ(CountIdealTradesBetween(p, day(10), day(12)), 1);
  EXPECT_EQ(CountIdealTradesBetween(p, DateTime::MakeNull(), day(19)), 0);  // nothing is after an unset date
}

}  // namespace
