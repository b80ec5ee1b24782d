// Evaluation speed on 5,000 daily bars: one typical strategy's trading walk
// and results pass (per bar and market), and whole evaluations of random
// strategies of the default build set, on one thread and on eight at once
// (each with its own workspace and generator). Then bred strategies on the
// sample price files, whose label is a digest of all they produce, so that a
// change made for speed can be shown to leave every result as it was.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/EvalWorkspace.h"
#include "eval/EvaluateGenome.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "eval/SimulateTrades.h"
#include "files/NewProject.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/GPGenome.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "platform/Allocation.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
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
    m.upVolume.Add(600.0);
    m.downVolume.Add(400.0);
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

// Entry signals on a fixed rhythm, so that the walk and results pass are
// measured alone: the rows are made once and copied in at each run, as
// cheaply as the walk could ask for them.
class RhythmSignals : public RuleSeriesSource {
 public:
  std::int32_t ComputeRuleSeries(GPGenome&, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                 const RunContext&) override {
    const std::int32_t count = markets.GetMarket(market).barCount;
    if (static_cast<std::int32_t>(longs_.size()) != count) {
      longs_.resize(static_cast<std::size_t>(count));
      shorts_.resize(static_cast<std::size_t>(count));
      for (std::int32_t b = 0; b < count; ++b) {
        longs_[static_cast<std::size_t>(b)] = b % 7 == 0;
        shorts_[static_cast<std::size_t>(b)] = b % 11 == 0;
      }
    }
    for (ConditionSeries* s : {&ws.LongEntrySeries, &ws.ShortEntrySeries}) {
      GPArrayF<std::int32_t>& row = (*s)[market];
      FitCount(row, count);
      const std::vector<std::int32_t>& from = s == &ws.LongEntrySeries ? longs_ : shorts_;
      std::memcpy(row.items, from.data(), from.size() * sizeof(std::int32_t));
    }
    return 1;
  }

 private:
  std::vector<std::int32_t> longs_, shorts_;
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
  Population() { SortMarketBars(bars, markets); }
};

Population& Shared() {
  static Population p;
  return p;
}

// The descriptor table is the process's own, which the sample-data benchmark
// leaves built for its last case: each benchmark of random strategies builds
// it for the population's settings before its threads start.
void BuildPopulationTable(const benchmark::State&) { NodeDescTable.Rebuild(kCurrentNodeSchema, Shared().settings, true); }

// 200 random strategies of tree depth 3 to 5 on both sides, drawn with the
// given seed on the calling thread, with the workspace and run that evaluate them.
struct RandomStrategyRun {
  Population& p = Shared();
  std::vector<GPGenome> genomes;  // made after seeding: a genome draws when it is built
  EvalWorkspace ws;
  BuildRetErr error;
  RunContext run;

  RandomStrategyRun(std::uint32_t seed, std::int32_t longShortSymmetry) {
    run.error = &error;
    platform::SeedRand(seed);
    genomes.resize(200);
    for (std::size_t i = 0; i < genomes.size(); ++i) {
      GPGenome& g = genomes[i];
      g.BuildSettings = p.settings;
      g.BuildSettings.TreeDepth = 3 + static_cast<std::int32_t>(i % 3);
      g.BuildSettings.MarketSides = 2;
      g.BuildSettings.LongShortSymmetry = longShortSymmetry;
      g.CodeSettings = g.BuildSettings;
      InitMutationRates(g.MutationRates);
      BuildRetErr made;
      CreateRandomStrategy(g, p.markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
    }
  }
  RandomStrategyRun(const RandomStrategyRun&) = delete;
  RandomStrategyRun& operator=(const RandomStrategyRun&) = delete;

  std::int32_t EvaluateOne(GPGenome& g) { return Evaluate(g, nullptr, p.markets, nullptr, p.bars, 1, ws, run); }

  // Evaluates every genome once per iteration and reports the rate. Each pass
  // meets the genomes as a build meets new strategies: no series is kept from
  // the pass before, only their storage.
  void EvaluateEveryIteration(benchmark::State& state) {
    std::int64_t evaluated = 0;
    for (auto _ : state) {
      ws.SharedSeries.Forget();
      for (GPGenome& g : genomes) {
        benchmark::DoNotOptimize(EvaluateOne(g));
        ++evaluated;
      }
    }
    state.counters["evals/s"] = benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kIsRate);
  }
};

// 200 random strategies (tree depth 3 to 5) evaluated per iteration, on each thread with its own workspace.
void BM_EvaluatePopulation(benchmark::State& state) {
  RandomStrategyRun r(1234u + static_cast<std::uint32_t>(state.thread_index()), 0);
  r.EvaluateEveryIteration(state);
  // Storage requests of one more pass, once every genome has run before.
  std::int64_t requests = 0;
  {
    platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
      ++requests;
      return false;
    });
    r.ws.SharedSeries.Forget();
    for (GPGenome& g : r.genomes) r.EvaluateOne(g);
  }
  // Each thread counts its own requests (the rule is the thread's): the
  // threads' figures are averaged, not summed.
  state.counters["blocks/eval"] = benchmark::Counter(
      static_cast<double>(requests) / static_cast<double>(r.genomes.size()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_EvaluatePopulation)->Setup(BuildPopulationTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EvaluatePopulation)
    ->Setup(BuildPopulationTable)
    ->Threads(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- Bred strategies on the sample data, with a digest of everything they produce ----

// FNV-1a over the bytes of every value fed in.
class Digest {
 public:
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_arithmetic_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char c : bytes) hash_ = (hash_ ^ c) * 1099511628211ull;
  }
  void Add(const platform::DateTime& d) {
    Add(static_cast<std::int32_t>(d.GetStatus()));
    Add(d.Value());
  }
  void Add(const std::wstring& s) {
    Add(static_cast<std::uint64_t>(s.size()));
    for (wchar_t c : s) Add(static_cast<std::int32_t>(c));
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

void AddTrade(Digest& d, const TradeData& t) {
  for (float f : {t.netProfit, t.costs, t.risk, t.entryPrice, t.exitPrice, t.stopPrice, t.entrySignalPrice,
                  t.exitSignalPrice, t.quantity, t.adverseExcursion, t.favourableExcursion})
    d.Add(f);
  d.Add(t.entryDate);
  d.Add(t.exitDate);
  for (std::int32_t i : {t.direction, t.entryOrderType, t.exitOrderType, t.entryBar, t.exitBar, t.entryPathStep,
                         t.exitPathStep, t.isOpen, t.marketIndex, t.stressRun})
    d.Add(i);
  d.Add(t.symbol.Text());
}

// The evaluation's result and error, every metric of every set, the trades,
// the equity curve, the positions left open and the orders for the next bar.
void AddEvaluation(Digest& d, const GPGenome& g, std::int32_t result, const BuildRetErr& error) {
  d.Add(result);
  d.Add(error.code);
  for (const CMetric& m : g.Results.metrics) {
    d.Add(m.values.count);
    for (double v : m.values) d.Add(v);
    d.Add(m.startDate);
    d.Add(m.endDate);
    d.Add(m.startEquity);
    d.Add(m.tradeCount);
    d.Add(m.hasResults);
    d.Add(m.dayCount);
    d.Add(m.trades.count);
    for (const TradeData& t : m.trades) AddTrade(d, t);
    d.Add(m.equityPoints.count);
    for (const DateValue& p : m.equityPoints) {
      d.Add(p.value);
      d.Add(p.date);
    }
  }
  d.Add(g.Results.runEquity);
  d.Add(g.Results.aveLossPerUnit);
  for (const TradePosInfo& p : g.EndPositions) {
    d.Add(p.position);
    d.Add(p.entryPrice);
    d.Add(p.quantity);
    d.Add(p.date);
    d.Add(p.market);
  }
  d.Add(g.NextBarOrders.count);
  for (const TradeOrder& o : g.NextBarOrders) {
    for (std::int32_t i : {o.action, o.priceKind, o.orderType, o.category, o.signalBar, o.fillBar, o.signalStep,
                           o.marketIndex, o.openOnly, o.triggeredUnfilled})
      d.Add(i);
    for (double v : {o.quantity, o.price, o.unitRisk}) d.Add(v);
  }
}

MarketData SampleMarket(const char* file, const wchar_t* symbol, double pointValue, std::int32_t costType,
                        double costs) {
  MarketData m;
  std::wstring error;
  if (!MarketFromPriceFile(std::filesystem::path(VARKEL_SAMPLES_DIR) / file, m, error)) return m;
  // As a build does: the bars read again in the market's bar size, the raw ones dropped.
  if (m.ReadPriceFile(0, nullptr, DataFolderList, nullptr, nullptr) != 1) return m;
  m.ClearSeries(1, 0);
  m.symbol.Symbol = symbol;
  m.symbol.PointValue = pointValue;
  m.symbol.TickSize = 0.25;
  m.symbol.CostType = costType;
  m.symbol.TradingCosts = m.costs = costs;
  return m;
}

// Four ways of trading the sample data: daily bars with the default settings;
// sized by equity with costs, a bid/ask spread, stops on the entry bar and
// waiting for exits; two daily markets at once with one entry a day, filled
// limits no better and beyond the price, well-formed entries; hourly bars in an
// entry window, longs only, exits at a time of day.
struct SampleCase {
  GPMarkets markets;
  GPArrayF<SortedBars> bars;
  GPSettings settings;
  std::vector<GPGenome> genomes;
};

std::vector<SampleCase>& SampleCases() {
  static std::vector<SampleCase> cases = [] {
    std::vector<SampleCase> made(4);
    const std::wstring daily = L"SAMPLEDAILY";  // longer than a short-string buffer
    made[0].markets.markets.Add(SampleMarket("daily.txt", daily.c_str(), 50.0, kCostPerTrade, 0.0));
    made[1].markets.markets.Add(SampleMarket("daily.txt", daily.c_str(), 50.0, kCostPerShare, 12.5));
    made[2].markets.markets.Add(SampleMarket("daily.txt", daily.c_str(), 50.0, kCostPercentOfTrade, 0.02));
    made[2].markets.markets.Add(SampleMarket("daily.txt", L"ES", 20.0, kCostPerTrade, 30.0));
    made[3].markets.markets.Add(SampleMarket("hourly.txt", L"SAMPLEHOURLY", 50.0, kCostPerTrade, 5.0));
    std::uint32_t seed = 4321;
    for (std::size_t k = 0; k < made.size(); ++k) {
      SampleCase& c = made[k];
      c.markets.UpdateIncluded();
      c.markets.ComputeDateSpan();
      c.markets.UpdateSettings(c.settings);
      GPSettings& s = c.settings;
      s.MarketSides = 2;
      if (k == 1) {
        s.SizingMethod = 2;
        s.UseBidAsk = 1;
        s.StopsOnEntryBar = 1;
        s.WaitForExit = 1;
      } else if (k == 2) {
        s.LimitEntriesPerDay = 1;
        s.MaxEntriesPerDay = 1;
        s.FillNoBetter = 1;
        s.FillBeyondLimit = 1;
        s.WellFormedEntries = 1;
      } else if (k == 3) {
        s.MarketSides = 0;
        s.EntryWindow = 1;
        s.EntryStartTime.SetTime(11, 0, 0);
        s.EntryEndTime.SetTime(15, 0, 0);
        s.ExitAtTime = 1;
        s.ExitTime.SetTime(15, 30, 0);
      }
      NodeDescTable.Rebuild(kCurrentNodeSchema, s, true);
      SortMarketBars(c.bars, c.markets);
      EvalWorkspace ws;
      BuildRetErr error;
      RunContext run;
      run.error = &error;
      platform::SeedRand(seed++);
      auto fresh = [&](std::int32_t depth) {
        GPGenome g;
        g.BuildSettings = s;
        g.BuildSettings.TreeDepth = depth;
        g.CodeSettings = g.BuildSettings;
        g.KeepEquityCurve = 1;
        InitMutationRates(g.MutationRates);
        return g;
      };
      // 30 random strategies, then 50 children by crossover and mutation.
      for (std::int32_t i = 0; i < 30; ++i) {
        GPGenome g = fresh(3 + i % 3);
        CreateRandomStrategy(g, c.markets, error, [&](GPGenome& made1, BuildRetErr&) {
          return Evaluate(made1, nullptr, c.markets, nullptr, c.bars, 1, ws, run);
        });
        c.genomes.push_back(std::move(g));
      }
      for (std::int32_t i = 0; i < 50; i += 2) {
        GPGenome& p1 = c.genomes[static_cast<std::size_t>(i % 30)];
        GPGenome& p2 = c.genomes[static_cast<std::size_t>((i * 7 + 3) % 30)];
        GPGenome c1 = fresh(4), c2 = fresh(4);
        CrossoverGenomes(p1, p2, c1, c2, c.markets, s);
        GPGenome m1 = fresh(4);
        MutateGenome(m1, c1, c.markets, 0);
        c.genomes.push_back(std::move(m1));
        c.genomes.push_back(std::move(c2));
      }
      for (GPGenome& g : c.genomes) g.KeepEquityCurve = 1;
    }
    return made;
  }();
  return cases;
}

// 320 strategies (four cases of 30 random strategies and 50 of their
// children) evaluated per iteration on one thread. The label holds a digest of
// every value the evaluations produced: a change of speed must leave it as it is.
void BM_EvaluateSampleData(benchmark::State& state) {
  std::vector<SampleCase>& cases = SampleCases();
  EvalWorkspace ws;
  BuildRetErr error;
  RunContext run;
  run.error = &error;
  std::int64_t evaluated = 0;
  for (auto _ : state) {
    ws.SharedSeries.Forget();  // as in EvaluateEveryIteration
    for (SampleCase& c : cases) {
      NodeDescTable.Rebuild(kCurrentNodeSchema, c.settings, true);
      for (GPGenome& g : c.genomes) {
        benchmark::DoNotOptimize(Evaluate(g, nullptr, c.markets, nullptr, c.bars, 1, ws, run));
        ++evaluated;
      }
    }
  }
  state.counters["evals/s"] = benchmark::Counter(static_cast<double>(evaluated), benchmark::Counter::kIsRate);
  Digest digest;
  std::int64_t trades = 0, strategies = 0, failed = 0;
  for (SampleCase& c : cases) {
    NodeDescTable.Rebuild(kCurrentNodeSchema, c.settings, true);
    for (GPGenome& g : c.genomes) {
      const std::int32_t result = Evaluate(g, nullptr, c.markets, nullptr, c.bars, 1, ws, run);
      AddEvaluation(digest, g, result, error);
      if (result == 0) ++failed;
      trades += g.Results.metrics[ResultAllSegs].trades.count;
      ++strategies;
    }
  }
  state.counters["failed"] = failed;
  state.counters["trades/eval"] = static_cast<double>(trades) / static_cast<double>(strategies);
  char text[40];
  std::snprintf(text, sizeof text, "digest %016llx", static_cast<unsigned long long>(digest.Value()));
  state.SetLabel(text);
}
BENCHMARK(BM_EvaluateSampleData)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 random strategies whose short rules mirror the long ones, evaluated per
// iteration on one thread: the indicators the two sides share are computed once.
void BM_EvaluateSymmetricPopulation(benchmark::State& state) {
  RandomStrategyRun(4321u, 1).EvaluateEveryIteration(state);
}
BENCHMARK(BM_EvaluateSymmetricPopulation)->Setup(BuildPopulationTable)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
