/*
 * Runs the momentum, rate of change, RSI and stochastic kernels over short hand-made series and
 * compares the output with values that can be worked out by hand. Each call passes a frame from
 * EvalRun, the prices, a length, a shift and an output vector, and must return 1. The stochastic
 * kernels share one signature, so a table of function pointers lets a single test run them over
 * several lengths and shifts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/MomentumOscillators.h"
#include "rules/Stochastics.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::Output;
using Values = std::vector<double>;

TEST(Oscillators, MomentumAndRateOfChangeCompareWithTheBarNBack) {
  const Values x{3, 5, 4, 8};
  EvalRun run;
  Values momentum = Output(4), mql = Output(4), roc = Output(4);
  ASSERT_EQ(Momentum(run.Frame(2, 3, 2), x.data(), 2, 0, momentum), 1);
  // Bars 2 and 3 compare with bars 0 and 1: 4 - 3 = 1 and 8 - 5 = 3. The elements before bar 2
  // must be zero.
  EXPECT_EQ(momentum, (Values{0, 0, 1, 3}));
  ASSERT_EQ(Momentum_MQL4(run.Frame(2, 3, 2), x.data(), 2, 0, mql), 1);
  // This variant is a ratio in percent: 100 * 4 / 3 at bar 2 and 100 * 8 / 5 = 160 at bar 3.
  EXPECT_DOUBLE_EQ(mql[2], 400.0 / 3.0);
  EXPECT_DOUBLE_EQ(mql[3], 160.0);
  ASSERT_EQ(Momentum_MQL4(run.Frame(2, 3, 2), Values{3, 0, 4, 8}.data(), 2, 0, mql), 1);
  EXPECT_EQ(mql[3], 3.4028234663852886e38);  // zero base

  ASSERT_EQ(ROC(run.Frame(1, 1, 1), Values{100, 110}.data(), 1, 0, roc), 1);
  EXPECT_NEAR(roc[1], 10.0, 1e-12);
  // The plain formula would give 100 * (3 + 5) / -5 = -160; a base below zero must yield 0
  // instead.
  ASSERT_EQ(ROC(run.Frame(1, 1, 1), Values{-5, 3}.data(), 1, 0, roc), 1);
  EXPECT_EQ(roc[1], 0.0);  // negative base
}

TEST(Oscillators, NegativeMomentumLengthReadsNoLaterBar) {
  EvalRun run;
  Values out = Output(4);
  // Taken literally, -3 would make bar 2 read bar 5, past the four values.
  ASSERT_EQ(Momentum(run.Frame(2, 3, 2), Values{3, 5, 4, 8}.data(), -3, 0, out), 1);
  EXPECT_EQ(out, (Values{0, 0, 0, 0}));  // counts as length 0
}

TEST(Oscillators, RsiRunsFromZeroThroughFiftyToAHundred) {
  EvalRun run;
  Values flat = Output(12), rising = Output(12), one = Output(5);
  ASSERT_EQ(RSI(run.Frame(5, 11, 5), Values(12, 7.0).data(), 4, 0, flat), 1);
  ASSERT_EQ(RSI(run.Frame(5, 11, 5), Values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}.data(), 4, 0, rising), 1);
  for (int i = 5; i < 12; ++i) {
    EXPECT_EQ(flat[i], 50.0);
    EXPECT_EQ(rising[i], 100.0);
  }
  // Length 1: only the last change counts.
  ASSERT_EQ(RSI(run.Frame(2, 4, 1), Values{1, 1, 2, 1, 1}.data(), 1, 0, one), 1);
  // The changes into bars 2, 3 and 4 are +1, -1 and 0, hence 100, 0 and 50.
  EXPECT_EQ(one, (Values{0, 0, 100, 0, 50}));
}

using Stochastic = std::int32_t (*)(const EvalFrame&, const PriceBars&, std::int32_t, std::int32_t,
                                     std::span<double>);
struct NamedStochastic {
  std::string name;
  Stochastic kernel;
};
const std::vector<NamedStochastic>& AllStochastics() {
  static const std::vector<NamedStochastic> all{
      {"FastK", FastK},         {"FastD", FastD},       {"FastD_MQL4", FastD_MQL4}, {"FastD_AFL", FastD_AFL},
      {"FastD_Ninja", FastD_Ninja}, {"SlowD", SlowD},   {"SlowD_MQL4", SlowD_MQL4}, {"SlowD_AFL", SlowD_AFL},
      {"SlowD_Ninja", SlowD_Ninja}};
  return all;
}

TEST(Oscillators, ZeroRangeGivesZeroPercentKAndAHundredForTheMetaTraderD) {
  indicator_test::TestMarket flat = indicator_test::MarketFromCloses(Values(10, 50.0));
  EvalRun run;
  Values k = Output(10), d = Output(10);
  ASSERT_EQ(FastK(run.Frame(4, 9, 3), flat.Bars(), 3, 0, k), 1);
  ASSERT_EQ(FastD_MQL4(run.Frame(4, 9, 3), flat.Bars(), 3, 0, d), 1);
  for (int i = 4; i < 10; ++i) {
    EXPECT_EQ(k[i], 0.0);
    EXPECT_EQ(d[i], 100.0);
  }
}

TEST(Oscillators, SmoothedStochasticsAverageTheHistoryNotZeros) {
  // Every bar closes at its high above the previous bars: %K is 100 on every bar
  // from the history start, so every %D and slow %D is 100 from the first bar on,
  // whatever the length and shift, with the history the genome gives the node.
  Values closes;
  for (int i = 0; i < 30; ++i) closes.push_back(10.0 + i);
  const indicator_test::TestMarket rising = indicator_test::MarketFromCloses(closes);
  for (const NamedStochastic& s : AllStochastics()) {
    for (const std::int32_t length : {1, 2, 5}) {
      for (const std::int32_t shift : {0, 2}) {
        SCOPED_TRACE(s.name + " length " + std::to_string(length) + " shift " + std::to_string(shift));
        EvalRun run;
        // Length 5 with shift 2 gives 7 bars of history and a first evaluated bar of 10. An
        // average that took in unfilled zeros would fall below 100 there.
        const std::int32_t history = length + shift;
        Values out = Output(30);
        ASSERT_EQ(s.kernel(run.Frame(3 + history, 29, history), rising.Bars(), length, shift, out), 1);
        for (int i = 3 + history; i < 30; ++i) ASSERT_DOUBLE_EQ(out[i], 100.0) << "element " << i;
      }
    }
  }
}

}  // namespace
