// Evaluation speed on 5,000 daily bars: one typical strategy's trading walk
// and results pass (per bar and market), and whole evaluations of random
// strategies of the default build set, on one thread and on eight at once
// (each with its own workspace and generator).

#include <benchmark/benchmark.h>

#include <cmath>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"
#include "eval/EvaluateGenome.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "eval/SimulateTrades.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "platform/Allocation.h"
#include "platform/Random.h"
#include "results/MetricIds.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr int kBars = 5000;

MarketData WaveMarket(int index) {
  MarketData m;
  m.used = 1;
  m.barType = kBarDaily;
  m.symbol.Symbol = L"M" + std::to_wstring(index);
  m.symbol.PointValue = 50.0;
  m.symbol.TickSize = 0.25;
  const double first = platform::DateTime(2000, 1, 3).Value();
  for (int i = 0; i < kBars; ++i) {
    const double c = 1000.0 + 80.0 * std::sin((i + 13 * index) / 17.0) + 30.0 * std::sin(i / 5.3) + 0.02 * i;
    const double o = c - 6.0 * std::cos(i / 3.1);
    m.dates.Add(platform::DateTime(first + i));
    m.open.Add(o);
    m.high.Add(std::max(o, c) + 4.0);
    m.low.Add(std::min(o, c) - 4.0);
    m.close.Add(c);
    m.volume.Add(1000.0);
    ++m.barCount;
  }
  m.startDate = m.dates[0];
  m.endDate = m.dates[kBars - 1];
  return m;
}

GPMarkets Markets(int count) {
  GPMarkets markets;
  for (int i = 0; i < count; ++i) markets.markets.Add(WaveMarket(i));
  markets.UpdateIncluded();
  markets.startDate = markets.markets[0].startDate;
  markets.endDate = markets.markets[0].endDate;
  return markets;
}

// Entry signals on a fixed rhythm, so that the walk and results pass are measured alone.
class RhythmSignals : public RuleSeriesSource {
 public:
  std::int32_t ComputeRuleSeries(GPGenome&, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                 const RunContext&) override {
    for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries}) {
      GPArrayF<std::int32_t>& row = (*s)[market];
      FitCount(row, markets.GetMarket(market).barCount);
      for (std::int32_t b = 0; b < row.count; ++b) row[b] = (b % (s == &ws.LongEntrySeries ? 7 : 11)) == 0;
    }
    return 1;
  }
};

GPOrder MakeOrder(GPOrderType type, std::int32_t side, double amount) {
  GPOrder o(side);
  o.type = type;
  o.amount = amount;
  return o;
}

// Three orders per side: entry at market, a protective stop and a target.
GPGenome TypicalStrategy() {
  GPGenome g;
  for (std::int32_t side : {0, 1}) {
    GPArray<GPOrder>& orders = side == 0 ? g.LongOrders : g.ShortOrders;
    orders.Add(MakeOrder(kEnterAtMarket, side, 0.0));
    orders.Add(MakeOrder(kProtectiveStopMoney, side, 1500.0));
    orders.Add(MakeOrder(kExitAtTargetMoney, side, 3000.0));
  }
  g.BuildSettings.MarketSides = g.CodeSettings.MarketSides = 2;
  return g;
}

void BM_WalkAndResults(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const GPMarkets markets = Markets(count);
  GPArrayF<SortedBars> bars;
  SortMarketBars(bars, markets);
  GPGenome g = TypicalStrategy();
  EvalWorkspace ws;
  BuildRetErr error;
  RunContext run;
  run.error = &error;
  RhythmSignals signals;
  for (auto _ : state) {
    benchmark::DoNotOptimize(SimulateTrades(g, ws, markets, bars, 1, run, signals));
  }
  state.counters["ns/bar/market"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBars * count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["trades"] = g.Results.metrics[ResultAllSegs].values[MetricNumTrades];
}
BENCHMARK(BM_WalkAndResults)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

struct Population {
  GPMarkets markets = Markets(1);
  GPArrayF<SortedBars> bars;
  GPSettings settings;
  Population() {
    NodeDescTable.Rebuild(kCurrentNodeSchema, settings, true);
    SortMarketBars(bars, markets);
  }
};

Population& Shared() {
  static Population p;
  return p;
}

// 200 random strategies (tree depth 3 to 5) evaluated per iteration, on each thread with its own workspace.
void BM_EvaluatePopulation(benchmark::State& state) {
  Population& p = Shared();
  platform::SeedRand(1234u + static_cast<std::uint32_t>(state.thread_index()));
  EvalWorkspace ws;
  std::vector<GPGenome> genomes(200);
  for (std::size_t i = 0; i < genomes.size(); ++i) {
    GPGenome& g = genomes[i];
    g.BuildSettings = p.settings;
    g.BuildSettings.TreeDepth = 3 + static_cast<std::int32_t>(i % 3);
    g.BuildSettings.MarketSides = 2;
    g.CodeSettings = g.BuildSettings;
    InitMutationRates(g.MutationRates);
    BuildRetErr error;
    CreateRandomStrategy(g, p.markets, error, [](GPGenome&, BuildRetErr&) { return 1; });
  }
  BuildRetErr error;
  RunContext run;
  run.error = &error;
  std::int64_t evaluated = 0;
  for (auto _ : state) {
    for (GPGenome& g : genomes) {
      benchmark::DoNotOptimize(Evaluate(g, nullptr, p.markets, nullptr, p.bars, 1, ws, run));
      ++evaluated;
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kIsRate);
  // Storage requests of one more pass, once every genome has run before.
  std::int64_t requests = 0;
  {
    platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
      ++requests;
      return false;
    });
    for (GPGenome& g : genomes) Evaluate(g, nullptr, p.markets, nullptr, p.bars, 1, ws, run);
  }
  state.counters["blocks/eval"] = static_cast<double>(requests) / static_cast<double>(genomes.size());
}
BENCHMARK(BM_EvaluatePopulation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluatePopulation)->Threads(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
