#pragma once
// Random markets and condition series for the tests that run one strategy
// with a walk's shortcuts on and off and compare every value it leaves.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "eval/MarketBarMerge.h"
#include "eval/SimulateTrades.h"
#include "eval/tests/EvalFixture.h"

namespace eval_test {

// A market of `days` weekdays from 2021-01-04 plus `skip` days, `perDay` bars
// a day from 10:00 every `minutes` minutes (one daily bar when perDay is 1),
// on a random walk.
inline MarketData WalkMarket(std::mt19937& rng, int skip, int days, int perDay, int minutes,
                             const std::wstring& symbol) {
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
      const double high = std::max(open, close) + std::fabs(move(rng)) * 0.5;
      const double low = std::min(open, close) - std::fabs(move(rng)) * 0.5;
      m.dates.Add(platform::DateTime(first + day + minute / 1440.0));
      m.open.Add(open);
      m.high.Add(high);
      m.low.Add(low);
      m.close.Add(close);
      m.volume.Add(1000.0);
      ++m.barCount;
    }
  }
  m.startDate = m.dates[0];
  m.endDate = m.dates[m.barCount - 1];
  return m;
}

// Condition series of random bursts: stretches where a condition holds on a
// bar with the chance `inBurst`, and stretches where it does with `outside`.
class BurstSignals : public RuleSeriesSource {
 public:
  // `silentMarket`, where one is given, has no signal from bar `silentFrom` on.
  BurstSignals(std::uint32_t seed, double inBurst, double outside, std::int32_t silentMarket = -1,
               std::int32_t silentFrom = 0)
      : seed_(seed), inBurst_(inBurst), outside_(outside), silentMarket_(silentMarket), silentFrom_(silentFrom) {}
  std::int32_t ComputeRuleSeries(GPGenome&, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                 const RunContext&) override {
    std::mt19937 rng(seed_ * 31u + static_cast<std::uint32_t>(market));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries, &ws.LongExitSeries, &ws.ShortExitSeries}) {
      GPArrayF<std::int32_t>& row = (*s)[market];
      FitCount(row, markets.GetMarket(market).barCount);
      bool burst = false;
      for (std::int32_t b = 0; b < row.count; ++b) {
        if (u(rng) < 0.04) burst = !burst;
        const bool silent = market == silentMarket_ && b >= silentFrom_;
        row[b] = u(rng) < (burst ? inBurst_ : outside_) && !silent ? 1 : 0;
      }
    }
    return 1;
  }

 private:
  std::uint32_t seed_;
  double inBurst_, outside_;
  std::int32_t silentMarket_, silentFrom_;
};

// The outcome of a run of `run` on `ws` over `bars`, fed `signals`.
inline std::vector<double> WalkOutcome(GPGenome& run, EvalWorkspace& ws, const GPMarkets& markets,
                                       const GPArrayF<SortedBars>& bars, BurstSignals signals) {
  BuildRetErr error;
  RunContext context;
  context.error = &error;
  const std::int32_t result = SimulateTrades(run, ws, markets, bars, 1, context, signals);
  return Outcome(run, result, error);
}

// The index of the first difference, or -1 (values that are not numbers match each other).
inline std::ptrdiff_t FirstDifference(const std::vector<double>& a, const std::vector<double>& b) {
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (!(a[i] == b[i]) && !(a[i] != a[i] && b[i] != b[i])) return static_cast<std::ptrdiff_t>(i);
  return a.size() == b.size() ? -1 : static_cast<std::ptrdiff_t>(std::min(a.size(), b.size()));
}

inline GPOrder Amount(GPOrderType type, std::int32_t side, double amount, double second = 0.0) {
  GPOrder o = Order(type, side, amount);
  o.secondAmount = second;
  return o;
}

// One side's orders: an entry of the drawn kind, then some of the exits;
// with `steady`, only stops and targets that stay where the entry put them,
// and with `sessionEnd` an exit at the session's or week's end after them.
inline GPArray<GPOrder> RandomOrders(std::mt19937& rng, std::int32_t side, bool steady = false, bool sessionEnd = false) {
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterOnStopPercent, kEnterAtLimitMoney,
                                 kEnterAtLimitPercent};
  GPArray<GPOrder> orders;
  orders.Add(Amount(entries[rng() % 5], side, 5.0 + rng() % 20));
  auto maybe = [&](GPOrder o) {
    if (rng() % 2 == 0) orders.Add(o);
  };
  if (steady) {
    const bool percent = rng() % 2 == 0;
    orders.Add(percent ? Amount(kProtectiveStopPercent, side, 1.0 + rng() % 6)
                       : Amount(kProtectiveStopMoney, side, 20.0 + rng() % 40));
    maybe(rng() % 2 == 0 ? Amount(kExitAtTargetPercent, side, 2.0 + rng() % 8)
                         : Amount(kExitAtTargetMoney, side, 30.0 + rng() % 60));
    if (sessionEnd) orders.Add(Order(rng() % 3 == 0 ? kExitEndOfWeek : kExitEndOfDay, side));
    return orders;
  }
  maybe(Amount(kProtectiveStopMoney, side, 20.0 + rng() % 40));
  maybe(Amount(kExitAtTargetMoney, side, 30.0 + rng() % 60));
  maybe(Amount(kTrailingStopMoney, side, 10.0, 50.0));
  GPOrder bars = Order(kExitAfterBars, side);
  bars.node1.param1 = 2 + static_cast<std::int32_t>(rng() % 10);
  maybe(bars);
  maybe(Order(kExitAtMarket, side));
  maybe(Order(rng() % 2 == 0 ? kExitEndOfDay : kExitEndOfWeek, side));
  return orders;
}

// The run's markets made ready: their span from the first start to the last
// end, and their bars merged.
inline void MergeMarkets(GPMarkets& markets, GPArrayF<SortedBars>& bars) {
  markets.UpdateIncluded();
  markets.startDate = markets.markets[0].startDate;
  markets.endDate = markets.markets[0].endDate;
  for (const MarketData& m : markets.markets) {
    if (m.startDate < markets.startDate) markets.startDate = m.startDate;
    if (m.endDate > markets.endDate) markets.endDate = m.endDate;
  }
  SortMarketBars(bars, markets);
}

// The record fields of each market that the walk carries from bar to bar.
inline std::vector<double> Records(const EvalWorkspace& ws) {
  std::vector<double> v;
  for (const CalcData& c : ws.MarketStates)
    v.insert(v.end(), {static_cast<double>(c.position), static_cast<double>(c.barDate),
                       static_cast<double>(c.prevBarDate), static_cast<double>(c.barTime), c.barDateTime.Value(),
                       c.stepPrice, c.prevStepPrice, static_cast<double>(c.entriesToday),
                       static_cast<double>(c.barsInTrade), c.longStopSize, c.shortStopSize, c.longStopSizeAtClose,
                       c.shortStopSizeAtClose, static_cast<double>(c.inEntryWindow),
                       static_cast<double>(c.lastBarOfSession), static_cast<double>(c.longEntrySignal),
                       static_cast<double>(c.shortEntrySignal), static_cast<double>(c.longExitSignal),
                       static_cast<double>(c.shortExitSignal), static_cast<double>(c.stepStartPosition),
                       c.barPath[0], c.barPath[1], c.barPath[2], c.barPath[3]});
  return v;
}

}  // namespace eval_test
