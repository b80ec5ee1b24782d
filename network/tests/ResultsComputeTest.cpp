/*
 * Checks how PRResults::Compute turns network outputs into predicted prices, trades and metrics.
 * Each test builds three markets on the same closes with SetUpMarket, fills outputs[1] for the
 * primary market, then calls Run and reads the metrics of the training, test and validation
 * segments and, at index 3, of the whole run. SetUpMarket has to come first, because it clears the
 * outputs and supplies the prices and segment that PredictPrices works from.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "network/PRResults.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

// Markets in use: 0 an equity curve, 1 the primary market, 2 a second data
// series; only the primary market is scored.
class ComputeFixture : public ::testing::Test {
 protected:
  void SetUpMarket(const std::vector<double>& closes) {
    markets = GPMarkets{};
    MarketData curve, primary, secondary;
    for (MarketData* m : {&curve, &primary, &secondary}) static_cast<GPPrices&>(*m) = nettest::MakeMarket(closes, 5);
    curve.symbol.SymbolType = kSymbolEquityCurve;
    secondary.dataSeries = 1;
    for (MarketData* m : {&curve, &primary, &secondary}) {
      m->used = 1;
      // The index is taken before the market is added, so included ends as 0, 1, 2 and matches the
      // positions in the list.
      markets.included.Add(markets.markets.count);
      markets.markets.Add(*m);
    }
    MarketSegmentBars bars;
    bars.firstBar = 10;
    bars.lastBar = static_cast<std::int32_t>(closes.size()) - 1;
    bars.trainFirst = 10;
    bars.trainLast = 19;
    bars.testFirst = 20;
    bars.testLast = 24;
    bars.validateFirst = 25;
    bars.validateLast = bars.lastBar;
    segments = GPArrayF<MarketSegmentBars>{};
    for (int k = 0; k < 3; ++k) segments.Add(bars);
    outputs = GPArrayF<GPArrayF<double>>{};
    outputs.SetSize(3);
    samples = GPArrayF<GPArrayF<std::int32_t>>{};
    samples.SetSize(3);
  }

  const GPPrices& Primary() const { return markets.GetMarket(1); }

  // Outputs for every evaluated bar of the primary market from the price each should predict.
  void PredictPrices(const std::function<double(int bar)>& price) {
    const GPPrices& p = Primary();
    GPArrayF<double>& out = outputs[1];
    out.RemoveAll();
    // One output per bar from firstBar to lastBar, in bar order: 22 for bars 10 to 31. A price
    // maps to its place in the bar's closing range, so with a low of 48 and a high of 58 a price
    // of 53 gives 0.5.
    for (int b = segments[1].firstBar; b <= segments[1].lastBar; ++b)
      out.Add((price(b) - p.lowestClose[b]) / (p.highestClose[b] - p.lowestClose[b]));
  }

  void Run(int mode, int horizon = 1, int batch = 32) {
    GPSettings settings;
    settings.DNNBarsAhead = horizon;
    settings.DNNBatchSize = batch;
    results.Reset();
    results.Compute(markets, outputs, samples, settings, segments, 17, mode, control);
  }

  GPMarkets markets;
  GPArrayF<GPArrayF<double>> outputs;
  GPArrayF<GPArrayF<std::int32_t>> samples;
  GPArrayF<MarketSegmentBars> segments;
  PRResults results;
  std::int32_t error = 0;
  // No continue flag or cancel event is attached by default; a run then only reports through
  // error.
  PRRunControl control{nullptr, nullptr, &error};
};

std::vector<double> Wave() {
  std::vector<double> closes;
  for (int b = 0; b < 32; ++b) closes.push_back(50.0 + 5.0 * std::sin(b * 0.7) + 0.1 * b);
  return closes;
}

TEST_F(ComputeFixture, PerfectPredictionsHaveNoErrorAndAlwaysHitTheDirection) {
  SetUpMarket(Wave());
  PredictPrices([&](int b) { return Primary().close[b + 1]; });
  Run(3);
  EXPECT_EQ(error, 0);
  const double* v = results.metrics[3].values.items;
  EXPECT_EQ(results.metrics[3].valid, 1);
  for (int m : {6, 7, 8, 9, 10, 11}) EXPECT_NEAR(v[m], 0.0, 1e-9) << m;
  EXPECT_DOUBLE_EQ(v[5], 100.0);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(results.metrics[s].values[12], 17.0);

  // Segments: training bars 10..19, test 20..24, validation 25..30 (bar 31 has no target).
  EXPECT_EQ(results.metrics[0].valid, 1);
  EXPECT_EQ(results.metrics[2].valid, 1);
  double netPoints = 0.0;
  // Every trade is on the right side, so each earns the full open-to-close move of the next bar
  // whatever its sign.
  for (int b = 10; b <= 30; ++b) netPoints += std::fabs(Primary().close[b + 1] - Primary().open[b + 1]);
  EXPECT_NEAR(v[1], netPoints, 1e-9);
  EXPECT_NEAR(v[2], netPoints / 21, 1e-9);
}

// A predicted change of zero counts as no hit, yet the trade is still opened long, so the points
// are the signed moves and not their absolute values.
TEST_F(ComputeFixture, PredictingTheCurrentCloseNeverHitsAndTradesLong) {
  SetUpMarket(Wave());
  PredictPrices([&](int b) { return Primary().close[b]; });
  Run(3);
  const double* v = results.metrics[3].values.items;
  EXPECT_EQ(v[5], 0.0);
  double netPoints = 0.0;
  for (int b = 10; b <= 30; ++b) netPoints += Primary().close[b + 1] - Primary().open[b + 1];
  EXPECT_NEAR(v[1], netPoints, 1e-9);
}

// With equal gains there is no spread, and the ratio becomes a fixed value: gains of 1% per bar
// give 100, gains of 0 give -100.
TEST_F(ComputeFixture, EqualGainsGiveAGainRatioOfPlusOrMinus100) {
  std::vector<double> rising, flat(32, 40.0);
  for (int b = 0; b < 32; ++b) rising.push_back(20.0 * std::pow(1.01, b));
  SetUpMarket(rising);
  PredictPrices([&](int b) { return Primary().close[b] + 1.0; });
  Run(3);
  EXPECT_NEAR(results.metrics[3].values[3], 1.0, 1e-9);
  EXPECT_EQ(results.metrics[3].values[4], 100.0);

  SetUpMarket(flat);
  // Flat closes leave no range between highest and lowest, so PredictPrices would divide by zero;
  // the outputs are filled by hand instead.
  outputs[1].RemoveAll();
  for (int b = 10; b < 32; ++b) outputs[1].Add(0.0);
  Run(3);
  EXPECT_EQ(results.metrics[3].values[3], 0.0);
  EXPECT_EQ(results.metrics[3].values[4], -100.0);
}

TEST_F(ComputeFixture, FullRunsBuildThePriceResultsOfActiveMarkets) {
  SetUpMarket(Wave());
  PredictPrices([&](int b) { return Primary().close[b] + 0.5; });
  Run(3, 0);  // horizon 0 counts as 1
  ASSERT_EQ(results.priceResults.count, 1);
  const PriceResults& r = results.priceResults[0];
  EXPECT_EQ(r.prices.symbol.Symbol, L"ES");
  EXPECT_EQ(r.prices.barCount, 0);
  EXPECT_EQ(r.prices.close.count, 0);
  EXPECT_EQ(r.firstDate, Primary().dates[10]);
  ASSERT_EQ(r.predicted.count, 22);
  // Entry 3 belongs to bar 13, as the predictions start at bar 10, and it holds a price rather
  // than the scaled output.
  EXPECT_FLOAT_EQ(r.predicted[3], static_cast<float>(Primary().close[13] + 0.5));
  const double horizonOne = results.metrics[3].values[1];
  Run(3, 1);
  EXPECT_EQ(results.metrics[3].values[1], horizonOne);
}

TEST_F(ComputeFixture, BatchRunsScoreOnlyTheSampleBars) {
  SetUpMarket(Wave());
  // Offsets count from firstBar 10, so these are bars 22, 13, 27, 10 and 35, and outputs line up
  // with samples by position.
  for (int t : {12, 3, 17, 0, 25}) {  // bar offsets; 25 reaches beyond the data's end
    samples[1].Add(t);
    outputs[1].Add(0.5);
  }
  Run(0, 1, 4);  // batch of 4: offset 25 is not scored
  EXPECT_EQ(results.priceResults.count, 0);
  EXPECT_EQ(results.metrics[3].valid, 0);
  EXPECT_EQ(results.metrics[0].valid, 1);  // bars 13, 10
  EXPECT_EQ(results.metrics[1].valid, 1);  // bar 22
  EXPECT_EQ(results.metrics[2].valid, 1);  // bar 27
  EXPECT_EQ(results.metrics[1].values[12], 17.0);
}

TEST_F(ComputeFixture, CancelLeavesErrorCode5) {
  SetUpMarket(Wave());
  PredictPrices([&](int b) { return Primary().close[b]; });
  platform::Event cancel(true, true);
  control.cancel = &cancel;
  Run(3);
  EXPECT_EQ(error, 5);
  EXPECT_EQ(results.metrics[3].valid, 0);
}

}  // namespace
