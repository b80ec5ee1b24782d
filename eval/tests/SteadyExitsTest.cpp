// A steady side's exits that stand behind other markets' orders are gathered
// at each close from those its last gathering took, without being drafted.
// Random strategies over two to five markets of different lengths and bar
// times, walked with that shortcut, without it and with every shortcut of the
// walk off, must give the same trades, statistics, equity points, end
// positions and orders for the next bar, in their order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "eval/MarketBarMerge.h"
#include "eval/SimulateTrades.h"
#include "eval/tests/EvalFixture.h"
#include "eval/tests/RandomRuns.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

GPOrder Amount(GPOrderType type, std::int32_t side, double amount) { return Order(type, side, amount); }

// One side's orders: mostly protective stops and money or percent targets,
// whose exits stay the same while the position is held; now and then one
// or two stops of each kind, or an exit that changes from bar to bar.
GPArray<GPOrder> RandomOrders(std::mt19937& rng, std::int32_t side) {
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterAtLimitMoney};
  GPArray<GPOrder> orders;
  orders.Add(Amount(entries[rng() % 3], side, 5.0 + rng() % 20));
  auto maybe = [&](std::uint32_t in4, GPOrder o) {
    if (rng() % 4 < in4) orders.Add(o);
  };
  maybe(3, Amount(rng() % 2 == 0 ? kProtectiveStopMoney : kProtectiveStopPercent, side, 10.0 + rng() % 30));
  maybe(3, Amount(rng() % 2 == 0 ? kExitAtTargetMoney : kExitAtTargetPercent, side, 15.0 + rng() % 40));
  maybe(1, Amount(kProtectiveStopMoney, side, 5.0 + rng() % 30));
  maybe(1, Amount(kExitAtTargetMoney, side, 20.0 + rng() % 40));
  if (rng() % 4 == 0) {
    GPOrder bars = Order(kExitAfterBars, side);
    bars.node1.param1 = 2 + static_cast<std::int32_t>(rng() % 10);
    maybe(2, bars);
    maybe(2, Order(kExitAtMarket, side));
    maybe(1, Order(rng() % 2 == 0 ? kExitEndOfDay : kExitEndOfWeek, side));
  }
  return orders;
}

struct MarketShape {
  int skip, days, perDay, minutes;
};

TEST(SteadyExits, GatheringRememberedExitsChangesNoResult) {
  const std::vector<std::vector<MarketShape>> cases = {
      {{0, 300, 1, 0}, {3, 260, 1, 0}},
      {{0, 200, 1, 0}, {0, 200, 1, 0}, {0, 200, 1, 0}, {0, 200, 1, 0}},
      {{0, 30, 13, 30}, {1, 25, 7, 60}, {0, 120, 1, 0}},
      {{2, 150, 1, 0}, {0, 20, 9, 45}, {5, 140, 1, 0}, {0, 30, 13, 30}, {1, 100, 1, 0}},
  };
  std::int64_t requeued = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
      SCOPED_TRACE(testing::Message() << "case " << k << ", seed " << seed);
      std::mt19937 rng(seed * 7u + static_cast<std::uint32_t>(k));
      GPMarkets markets;
      for (const MarketShape& s : cases[k])
        markets.markets.Add(WalkMarket(rng, s.skip, s.days, s.perDay, s.minutes,
                                       L"M" + std::to_wstring(markets.markets.count)));
      markets.UpdateIncluded();
      markets.startDate = markets.markets[0].startDate;
      markets.endDate = markets.markets[0].endDate;
      for (const MarketData& m : markets.markets) {
        markets.startDate = std::min(markets.startDate, m.startDate);
        markets.endDate = std::max(markets.endDate, m.endDate);
      }
      GPArrayF<SortedBars> bars;
      SortMarketBars(bars, markets);

      GPGenome g = MakeGenome();
      g.LongOrders = RandomOrders(rng, kSideLong);
      g.ShortOrders = RandomOrders(rng, kSideShort);
      const std::int32_t sides = rng() % 4 == 0 ? static_cast<std::int32_t>(rng() % 2) : 2;
      for (GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
        s->MarketSides = sides;
        s->StopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
      }
      GPSettings& b = g.CodeSettings;
      b.WaitForExit = static_cast<std::int32_t>(rng() % 2);
      b.SizingMethod = 0;
      b.FixedSizeParam = 1.0;
      b.StartingEquity = 100000.0;
      b.MinSize = 1;
      b.MaxSize = 100;

      // With the shortcut, without it, and with every shortcut of the walk off.
      std::vector<double> outcome[3];
      for (int way = 0; way < 3; ++way) {
        GPGenome run = g;
        EvalWorkspace ws;
        ws.RequeueSteadyExits = way == 0;
        ws.MarketsWalkedApart = false;  // the gathering is that of the walk over the merged bars
        if (way == 2) {
          ws.SkipQuietBars = ws.RenewStandingExits = ws.KeepRenewedExits = false;
          ws.RenewStandingEntries = ws.QueueFlatEntries = false;
        }
        outcome[way] = WalkOutcome(run, ws, markets, bars, BurstSignals(seed, 0.5, 0.02));
        if (way == 0) requeued += ws.ExitsRequeued;
        if (way != 0) {
          EXPECT_EQ(ws.ExitsRequeued, 0);
        }
      }
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[2]), -1);
    }
  }
  EXPECT_GT(requeued, 5000);  // the exits were in fact gathered so
}

}  // namespace
