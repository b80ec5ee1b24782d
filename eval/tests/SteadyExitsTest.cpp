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
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

// A market of `days` weekdays from 2021-01-04 plus `skip` days, `perDay` bars
// a day from 10:00 every `minutes` minutes (one daily bar when perDay is 1).
MarketData WalkMarket(std::mt19937& rng, int skip, int days, int perDay, int minutes, const std::wstring& symbol) {
  MarketData m;
  m.used = 1;
  m.barType = perDay > 1 ? kBarIntraday : kBarDaily;
  m.symbol.Symbol = symbol;
  m.symbol.PointValue = 10.0;
  m.symbol.TickSize = 0.25;
  m.symbol.SessionStart = platform::DateTime(1899, 12, 30, 9, 30);
  const int lastMinute = 600 + (perDay - 1) * minutes;
  m.symbol.SessionEnd = platform::DateTime(1899, 12, 30, lastMinute / 60, lastMinute % 60);
  std::normal_distribution<double> move(0.0, 1.5);
  double close = 100.0;
  const double first = platform::DateTime(2021, 1, 4).Value() + skip;
  for (int d = 0, day = 0; d < days; ++day) {
    if ((day + skip) % 7 >= 5) continue;  // the weekend
    ++d;
    for (int k = 0; k < perDay; ++k) {
      const int minute = perDay > 1 ? 600 + k * minutes : 0;
      const double open = close + move(rng) * 0.3;
      close = open + move(rng);
      m.dates.Add(platform::DateTime(first + day + minute / 1440.0));
      m.open.Add(open);
      m.high.Add(std::max(open, close) + std::fabs(move(rng)) * 0.5);
      m.low.Add(std::min(open, close) - std::fabs(move(rng)) * 0.5);
      m.close.Add(close);
      m.volume.Add(1000.0);
      ++m.barCount;
    }
  }
  m.startDate = m.dates[0];
  m.endDate = m.dates[m.barCount - 1];
  return m;
}

// Entry signals in random bursts, exit signals now and then.
class BurstSignals : public RuleSeriesSource {
 public:
  explicit BurstSignals(std::uint32_t seed) : seed_(seed) {}
  std::int32_t ComputeRuleSeries(GPGenome&, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                 const RunContext&) override {
    std::mt19937 rng(seed_ * 31u + static_cast<std::uint32_t>(market));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries, &ws.LongExitSeries, &ws.ShortExitSeries}) {
      GPArrayF<std::int32_t>& row = (*s)[market];
      FitCount(row, markets.GetMarket(market).barCount);
      bool burst = false;
      for (std::int32_t& v : row) {
        if (u(rng) < 0.04) burst = !burst;
        v = u(rng) < (burst ? 0.5 : 0.02) ? 1 : 0;
      }
    }
    return 1;
  }

 private:
  std::uint32_t seed_;
};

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

// Every value a run leaves, in one list.
std::vector<double> Outcome(const GPGenome& g, std::int32_t result, const BuildRetErr& error) {
  std::vector<double> v{static_cast<double>(result), static_cast<double>(error.code)};
  for (const CMetric& m : g.Results.metrics) {
    v.insert(v.end(), m.values.begin(), m.values.end());
    v.push_back(m.trades.count);
    for (const TradeData& t : m.trades)
      v.insert(v.end(), {t.netProfit, t.costs, t.risk, t.entryPrice, t.exitPrice, t.stopPrice, t.entrySignalPrice,
                         t.exitSignalPrice, t.quantity, t.entryDate.Value(), t.exitDate.Value(),
                         static_cast<double>(t.direction), static_cast<double>(t.entryOrderType),
                         static_cast<double>(t.exitOrderType), static_cast<double>(t.entryBar),
                         static_cast<double>(t.exitBar), static_cast<double>(t.entryPathStep),
                         static_cast<double>(t.exitPathStep), static_cast<double>(t.isOpen),
                         static_cast<double>(t.marketIndex)});
    v.push_back(m.equityPoints.count);
    for (const DateValue& p : m.equityPoints) v.insert(v.end(), {p.value, p.date.Value()});
  }
  for (const TradePosInfo& p : g.EndPositions)
    v.insert(v.end(), {static_cast<double>(p.position), p.entryPrice, p.quantity, p.date.Value(),
                       static_cast<double>(p.market)});
  v.push_back(g.NextBarOrders.count);
  for (const TradeOrder& o : g.NextBarOrders)
    v.insert(v.end(), {static_cast<double>(o.action), static_cast<double>(o.priceKind),
                       static_cast<double>(o.orderType), static_cast<double>(o.category),
                       static_cast<double>(o.signalBar), static_cast<double>(o.fillBar),
                       static_cast<double>(o.signalStep), static_cast<double>(o.marketIndex),
                       static_cast<double>(o.openOnly), static_cast<double>(o.triggeredUnfilled), o.quantity, o.price,
                       o.unitRisk});
  return v;
}

// The index of the first difference, or -1 (values that are not numbers match each other).
std::ptrdiff_t FirstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return static_cast<std::ptrdiff_t>(i);
  return a.size() == b.size() ? -1 : static_cast<std::ptrdiff_t>(std::min(a.size(), b.size()));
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
        if (way == 2) {
          ws.SkipQuietBars = ws.RenewStandingExits = ws.KeepRenewedExits = false;
          ws.RenewStandingEntries = ws.QueueFlatEntries = false;
        }
        BuildRetErr error;
        RunContext context;
        context.error = &error;
        BurstSignals signals(seed);
        const std::int32_t result = SimulateTrades(run, ws, markets, bars, 1, context, signals);
        outcome[way] = Outcome(run, result, error);
        if (way == 0) requeued += ws.ExitsRequeued;
        if (way != 0) EXPECT_EQ(ws.ExitsRequeued, 0);
      }
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[2]), -1);
    }
  }
  EXPECT_GT(requeued, 5000);  // the exits were in fact gathered so
}

}  // namespace
