#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "core/RandomInt.h"
#include "data/tests/RawBars.h"
#include "eval/EvaluateGenome.h"
#include "eval/HeldBars.h"
#include "eval/MarketBarMerge.h"
#include "eval/RuleSeries.h"
#include "eval/RunContext.h"
#include "eval/tests/EvalFixture.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/MetricIds.h"
#include "rules/WideLanes.h"

using namespace eval_test;
using genome_test::BuildDefaultTable;
using genome_test::MakeTree;

namespace {

// 300 daily bars of a wave, so that rules fire now and then.
std::vector<Bar> WaveBars(int n = 300) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) {
    const double c = 100.0 + 10.0 * std::sin(i / 7.0) + 0.05 * i;
    const double o = c - 0.4 * std::cos(i / 3.0);
    bars.push_back(Bar{o, std::max(o, c) + 0.6, std::min(o, c) - 0.6, c});
  }
  return bars;
}

struct EvalBench : RunBench {
  explicit EvalBench(GPMarkets runMarkets = MakeRunMarkets({MakeMarket(WaveBars())}))
      : RunBench(std::move(runMarkets)) {
    BuildDefaultTable();
  }
};

// Long when the close is above its 10-bar average; out after 3 bars.
GPGenome AverageStrategy() {
  GPGenome g = MakeGenome();
  g.BuildSettings.MarketSides = g.CodeSettings.MarketSides = 0;
  g.LongEntryTree = MakeTree({{genome_test::kGreaterThan},
                              {genome_test::kClose},
                              {genome_test::kSMA},
                              {genome_test::kClose},
                              {genome_test::kConstant, 10, 1}});
  GPOrder exit = Order(kExitAfterBars);
  exit.node1.param1 = 3;
  g.LongOrders = Orders({Order(kEnterAtMarket), exit, Order(kProtectiveStopMoney, kSideLong, 5.0)});
  g.CodeSettings.StartingEquity = 100000.0;
  return g;
}

// Long after an up close, short after a down close, at the next open: each
// reversal closes one trade and opens the next on the same bar, which the
// time in the market counts once, so it stays a share of the bars.
TEST(Evaluate, AStrategyReversingOnOneBarIsInTheMarketNoMoreThanEveryBar) {
  EvalBench b;
  constexpr GPNodeType kCloseAgo = 26;
  GPGenome g = MakeGenome();
  auto closeAgainstTheLast = [](GPNodeType comparison) {
    return MakeTree({{comparison}, {genome_test::kClose}, {kCloseAgo}, {genome_test::kConstant, 1, 1}});
  };
  g.LongEntryTree = closeAgainstTheLast(genome_test::kGreaterThan);
  g.ShortEntryTree = closeAgainstTheLast(genome_test::kLessThan);
  g.BuildSettings.WaitForExit = g.CodeSettings.WaitForExit = 0;
  ASSERT_EQ(b.Evaluate(g), 1) << b.error.code;
  const CMetric& all = g.Results.metrics[ResultAllSegs];
  ASSERT_EQ(b.ws.MarketStates.count, 1);
  const CalcData& c = b.ws.MarketStates[0];
  std::vector<bool> held(static_cast<std::size_t>(b.markets.GetMarket(0).barCount), false);
  std::int32_t tradeBars = 0;
  for (const TradeData& t : all.trades) {
    tradeBars += t.exitBar - t.entryBar + 1;
    for (std::int32_t bar = t.entryBar; bar <= t.exitBar; ++bar) held[static_cast<std::size_t>(bar)] = true;
  }
  const double bars = c.lastBar - c.firstBar + 1;
  ASSERT_GT(tradeBars, bars);  // the trades' own lengths overlap
  const double share = std::count(held.begin(), held.end(), true) / bars;
  EXPECT_DOUBLE_EQ(all.values[MetricTimeInMarketPct], share);
  EXPECT_LE(share, 1.0);
  EXPECT_DOUBLE_EQ(all.values[MetricAdjTotalPLPerShare], all.values[MetricTotalPLPerShare] / share);
}

// The market has no up-tick and down-tick volumes to count ticks by.
TEST(Evaluate, ATicksNodeOnAMarketWithoutTickVolumesFailsWithTheIndicatorError) {
  EvalBench b;
  constexpr GPNodeType kTicks = 50;
  GPGenome g = AverageStrategy();
  g.LongEntryTree = MakeTree({{genome_test::kGreaterThan}, {kTicks}, {genome_test::kConstant, 500, 7}});
  EXPECT_EQ(b.Evaluate(g), 0);
  EXPECT_EQ(b.error.code, kErrIndicatorFailed);
  EXPECT_EQ(b.error.indicatorIndex, 23);  // "Volume"
}

TEST(Evaluate, PlainRunScoresTheStrategy) {
  EvalBench b;
  GPGenome g = AverageStrategy();
  ASSERT_EQ(b.Evaluate(g), 1) << b.error.code;
  EXPECT_GT(g.Results.metrics[ResultAllSegs].values[MetricNumTrades], 5.0);
  EXPECT_EQ(g.StressTested, 0);
}

// A market of 15-minute bars read from its file's bars, converted to
// `minutes` where that differs.
MarketData MinuteMarket(std::int32_t minutes) {
  static std::atomic<std::int32_t> noStop{0};
  MarketData m;
  static_cast<GPPrices&>(m) =
      rawbars::MinuteSeries(rawbars::MinuteBars(rawbars::At(2024, 3, 4), 5, 15, 945, 1600), 15, 930, 1600);
  m.used = 1;
  m.symbol.Symbol = L"ES";
  m.symbol.PointValue = 1.0;
  m.barSize = minutes;
  EXPECT_EQ(m.ConvertPriceData(nullptr, &noStop), 1);
  m.startDate = m.dates[0];
  m.endDate = m.dates[m.barCount - 1];
  return m;
}

// A genome that tries bar sizes is scored on its own bar size: as on the
// market converted to that size beforehand, also where the workspace last
// scored another size on the same markets.
TEST(Evaluate, AGenomeTryingBarSizesScoresAsOnTheMarketConvertedToItsOwn) {
  EvalBench quarterHours(MakeRunMarkets({MinuteMarket(15)}));
  for (const std::int32_t minutes : {60, 30}) {
    GPGenome own = AverageStrategy();
    own.BuildSettings.TryBarSizes = 1;
    own.OptimalBarSize = minutes;
    ASSERT_EQ(quarterHours.Evaluate(own), 1) << quarterHours.error.code;

    EvalBench converted(MakeRunMarkets({MinuteMarket(minutes)}));
    GPGenome plain = AverageStrategy();
    ASSERT_EQ(converted.Evaluate(plain), 1) << converted.error.code;

    const CMetric& a = own.Results.metrics[ResultAllSegs];
    const CMetric& b = plain.Results.metrics[ResultAllSegs];
    ASSERT_GT(b.trades.count, 3) << minutes;
    ASSERT_EQ(a.trades.count, b.trades.count) << minutes;
    for (std::int32_t k = 0; k < a.trades.count; ++k) {
      EXPECT_EQ(a.trades[k].entryBar, b.trades[k].entryBar) << minutes << " minutes, trade " << k;
      EXPECT_EQ(a.trades[k].exitBar, b.trades[k].exitBar) << minutes << " minutes, trade " << k;
    }
    EXPECT_EQ(a.values[MetricNetProfit], b.values[MetricNetProfit]) << minutes;
  }
}

TEST(Evaluate, StressSamplesTakeTheValueAtTheConfidenceLevel) {
  EvalBench b;
  GPGenome g = AverageStrategy();
  g.CodeSettings.StressTest = 1;
  g.CodeSettings.RandomizeStartBar = 1;
  g.CodeSettings.MaxStartBarChange = 40;
  g.CodeSettings.MCIterations = 10;
  g.CodeSettings.ConfidenceLevel = 90;
  platform::SeedRand(17);
  ASSERT_EQ(b.Evaluate(g), 1) << b.error.code;
  EXPECT_EQ(g.StressTested, 1);
  std::int32_t lastRun = 0;
  for (const TradeData& t : g.Results.metrics[ResultAllSegs].trades) lastRun = std::max(lastRun, t.marketIndex);
  EXPECT_EQ(lastRun, 10);  // 11 runs

  // The same runs one by one: the 9th best net profit of the 11.
  // (A new genome draws its mutation rates: the skips are drawn first.)
  platform::SeedRand(17);
  std::vector<std::int32_t> skips = {0};
  for (std::int32_t j = 1; j <= 10; ++j) skips.push_back(RandomInt(1, 40));
  std::vector<double> profits;
  GenomeRuleSeries series;
  for (std::int32_t j = 0; j <= 10; ++j) {
    GPGenome copy = AverageStrategy();
    copy.StartSkip = skips[static_cast<std::size_t>(j)];
    ASSERT_EQ(SimulateTrades(copy, b.ws, b.markets, b.bars, 1, b.run, series), 1);
    profits.push_back(copy.Results.metrics[ResultAllSegs].values[MetricNetProfit]);
  }
  std::sort(profits.begin(), profits.end(), std::greater<>());
  EXPECT_DOUBLE_EQ(g.Results.metrics[ResultAllSegs].values[MetricNetProfit], profits[8]);

  // No samples: the plain run.
  GPGenome plain = AverageStrategy(), none = AverageStrategy();
  none.CodeSettings.StressTest = 1;
  none.CodeSettings.RandomizeStartBar = 1;
  none.CodeSettings.MCIterations = 0;
  ASSERT_EQ(b.Evaluate(plain), 1);
  ASSERT_EQ(b.Evaluate(none), 1);
  EXPECT_EQ(plain.Results.metrics[ResultAllSegs].values[MetricNetProfit],
            none.Results.metrics[ResultAllSegs].values[MetricNetProfit]);
}

// Stress samples rewrite the workspace's copy of the markets in place: a
// market with opens outside their bars' range (a data fault the random prices
// mend) scores alike whether held bands are looked at through highs and lows
// where the bars hold their opens and closes, or through all four prices,
// strategy after strategy on one workspace, whose note of whether the bars
// hold them is that of the bars last walked.
TEST(Evaluate, StressSamplesOfBarsOutsideTheirRangeScoreAlikeWithAndWithoutTheHighsAndLowsLook) {
  BuildDefaultTable();
  std::vector<Bar> prices = WaveBars();
  for (std::size_t i = 20; i + 20 < prices.size(); i += 7) prices[i][0] = prices[i][2] - 3.0;  // open below the low
  const GPMarkets markets = MakeRunMarkets({MakeMarket(prices)});
  GPArrayF<SortedBars> bars;
  SortMarketBars(bars, markets);
  EvalWorkspace fast, plain;
  plain.PassHeldBars = false;
  for (std::int32_t k = 0; k < 40; ++k) {
    const double stop = 0.5 + 0.25 * (k % 20);
    SCOPED_TRACE(testing::Message() << "strategy " << k);
    GPGenome g = AverageStrategy();
    g.LongOrders[2].amount = stop;
    g.CodeSettings.StressTest = g.CodeSettings.RandomizePrices = 1;
    g.CodeSettings.PriceChangeProb = 10;
    g.CodeSettings.MCIterations = 6;
    g.CodeSettings.ConfidenceLevel = 50;
    GPGenome other = g;
    BuildRetErr error[2];
    RunContext run[2];
    run[0].error = &error[0];
    run[1].error = &error[1];
    platform::SeedRand(31u + static_cast<std::uint32_t>(k));
    const std::int32_t a = ::Evaluate(g, nullptr, markets, nullptr, bars, 1, fast, run[0]);
    platform::SeedRand(31u + static_cast<std::uint32_t>(k));
    const std::int32_t b = ::Evaluate(other, nullptr, markets, nullptr, bars, 1, plain, run[1]);
    ASSERT_EQ(Outcome(g, a, error[0]), Outcome(other, b, error[1]));
    // What the workspace holds of the last sample's bars is what they are.
    const MarketData& last = fast.WorkMarkets.GetMarket(0);
    EXPECT_EQ(fast.Brackets[0].all, BarsBracketed(last, last.barCount));
  }
}

TEST(Evaluate, InputsComeBackAfterSamplesAndAfterAFailedSample) {
  for (bool failing : {false, true}) {
    EvalBench b;
    GPGenome g = AverageStrategy();
    g.CodeSettings.StressTest = 1;
    g.CodeSettings.RandomizeInputs = 1;
    g.CodeSettings.InputChangeProb = 100;
    g.CodeSettings.MaxInputChangePct = 50;
    g.CodeSettings.MCIterations = 5;
    if (failing) {  // every sample starts past the data: not enough bars
      g.CodeSettings.RandomizeStartBar = 1;
      g.CodeSettings.MaxStartBarChange = 30000;
    }
    const GPGenome before = g;
    platform::SeedRand(5);
    EXPECT_EQ(b.Evaluate(g), failing ? 0 : 1);
    if (failing) {
      EXPECT_EQ(b.error.code, kErrNoSamples);
    }
    EXPECT_TRUE(g.LongEntryTree == before.LongEntryTree) << failing;
    EXPECT_EQ(g.LongOrders[1].node1.param1, before.LongOrders[1].node1.param1) << failing;
    EXPECT_EQ(g.LongOrders[2].amount, before.LongOrders[2].amount) << failing;
  }
}

TEST(Evaluate, TimeOutFailsWithCodeSeven) {
  EvalBench b;
  GPGenome g = AverageStrategy();
  b.continueFlag = 0;
  EXPECT_EQ(b.Evaluate(g), 0);
  EXPECT_EQ(b.error.code, kErrTimedOut);
}

// Random strategies made and scored on one thread from a seed.
std::vector<double> ScorePopulation(const GPMarkets& markets, const GPArrayF<SortedBars>& bars, std::uint32_t seed,
                                    int count) {
  platform::SeedRand(seed);
  EvalWorkspace ws;
  auto evaluate = [&](GPGenome& g, BuildRetErr& error) {
    RunContext run;
    run.error = &error;
    return Evaluate(g, nullptr, markets, nullptr, bars, 1, ws, run);
  };
  std::vector<double> scores;
  for (int i = 0; i < count; ++i) {
    GPGenome g;
    g.BuildSettings.MarketSides = 2;
    g.CodeSettings = g.BuildSettings;
    g.MaxDepth = 3;
    InitMutationRates(g.MutationRates);
    BuildRetErr error;
    if (CreateRandomStrategy(g, markets, error, evaluate) == 0) {
      scores.push_back(-1e9 - error.code);
      continue;
    }
    scores.push_back(g.Results.metrics[ResultAllSegs].values[MetricNetProfit]);
  }
  return scores;
}

TEST(WorkerEvaluation, RandomStrategiesScoreAlikeOnOneOrTwoThreads) {
  EvalBench b;
  const std::vector<double> alone = ScorePopulation(b.markets, b.bars, 11, 12);
  std::vector<double> first, second;
  std::thread t1([&] { first = ScorePopulation(b.markets, b.bars, 11, 12); });
  std::thread t2([&] { second = ScorePopulation(b.markets, b.bars, 23, 12); });
  t1.join();
  t2.join();
  EXPECT_EQ(alone, first);
  EXPECT_EQ(ScorePopulation(b.markets, b.bars, 23, 12), second);
  std::int32_t scored = 0;
  for (double s : alone) scored += s > -1e9 ? 1 : 0;
  EXPECT_GT(scored, 6);
}

std::vector<std::vector<std::int32_t>> RowsOf(const ConditionSeries& series) {
  std::vector<std::vector<std::int32_t>> rows;
  for (const GPArrayF<std::int32_t>& row : series) rows.emplace_back(row.begin(), row.end());
  return rows;
}

// Random strategies evaluated with the placement's shortcuts (entries written
// into their slots, exits renewed where they stand or gathered at once, stops
// merged before renewal) and the indicator kernels' shortcuts, and with every
// order placed and every indicator worked out the general way, give the same
// results, trades, equity points, end positions and orders for the next bar.
TEST(Evaluate, RandomStrategiesPlaceOrdersAlikeWithAndWithoutShortcuts) {
  BuildDefaultTable();
  std::int64_t entriesRenewed = 0, exitsRenewed = 0, traded = 0;
  for (const std::int32_t marketCount : {1, 2}) {
    SCOPED_TRACE(testing::Message() << marketCount << " markets");
    std::vector<Bar> shifted = WaveBars(400);
    for (std::size_t i = 0; i < shifted.size(); ++i)
      for (double& p : shifted[i]) p += 3.0 * std::sin(static_cast<double>(i) / 4.0);
    const GPMarkets markets = marketCount == 1 ? MakeRunMarkets({MakeMarket(WaveBars(400))})
                                               : MakeRunMarkets({MakeMarket(WaveBars(400)), MakeMarket(shifted)});
    GPArrayF<SortedBars> bars;
    SortMarketBars(bars, markets);
    EvalWorkspace fast, general;
    general.RenewEntriesInPlace = general.RenewExitsInPlace = general.FillLoneEntries = false;
    general.PassQuietBars = general.PassFlatEntryBars = general.RunsOfOpenBars = false;
    general.LendKernelWork = general.SharePriceSeries = general.ShareSeries = false;
    platform::SeedRand(97u + static_cast<std::uint32_t>(marketCount));
    for (std::int32_t i = 0; i < 250; ++i) {
      SCOPED_TRACE(testing::Message() << "strategy " << i);
      GPGenome g;
      g.BuildSettings.TreeDepth = 3 + i % 3;
      g.BuildSettings.MarketSides = 2;
      g.BuildSettings.StopsOnEntryBar = i % 2;
      g.CodeSettings = g.BuildSettings;
      InitMutationRates(g.MutationRates);
      BuildRetErr made;
      CreateRandomStrategy(g, markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
      GPGenome other = g;
      BuildRetErr error[2];
      RunContext run[2];
      run[0].error = &error[0];
      run[1].error = &error[1];
      const std::int32_t a = ::Evaluate(g, nullptr, markets, nullptr, bars, 1, fast, run[0]);
      indicators::UseWideLanes(false);
      const std::int32_t b = ::Evaluate(other, nullptr, markets, nullptr, bars, 1, general, run[1]);
      indicators::UseWideLanes(true);
      ASSERT_EQ(Outcome(g, a, error[0]), Outcome(other, b, error[1]));
      for (ConditionSeries EvalWorkspace::*rows : {&EvalWorkspace::LongEntrySeries, &EvalWorkspace::ShortEntrySeries,
                                                   &EvalWorkspace::LongExitSeries, &EvalWorkspace::ShortExitSeries})
        ASSERT_EQ(RowsOf(fast.*rows), RowsOf(general.*rows));
      EXPECT_EQ(general.EntriesRenewed + general.ExitsRenewed, 0);
      entriesRenewed += fast.EntriesRenewed;
      exitsRenewed += fast.ExitsRenewed;
      EXPECT_EQ(general.ExitsPlacedDirectly, 0);
      traded += g.Results.metrics[ResultAllSegs].values[MetricNumTrades] > 0.0 ? 1 : 0;
    }
  }
  EXPECT_GT(traded, 200);            // many strategies trade
  EXPECT_GT(entriesRenewed, 10000);  // and the shortcuts were in fact taken
  EXPECT_GT(exitsRenewed, 10000);
}

}  // namespace
