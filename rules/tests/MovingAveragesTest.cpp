#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/BuildErrorText.h"
#include "rules/IndicatorIndices.h"
#include "rules/MacdTrix.h"
#include "rules/MovingAverages.h"
#include "rules/VolumeFlow.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::kUnwritten;
using indicator_test::Output;
using Values = std::vector<double>;

TEST(MovingAverages, SimpleAverageStartsAtTheFirstBarAndShiftReportsEarlierBars) {
  const Values x{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EvalRun run;
  Values out = Output(10);
  ASSERT_EQ(SMA(run.Frame(5, 9, 3), x.data(), 3, 0, out), 1);
  EXPECT_EQ(out, (Values{0, 0, 0, 0, 0, 5, 6, 7, 8, 9}));

  Values shifted = Output(10);
  ASSERT_EQ(SMA(run.Frame(5, 9, 4), x.data(), 3, 2, shifted), 1);
  EXPECT_EQ(shifted[5], 3.0);  // bars 1 to 3
  EXPECT_EQ(shifted[9], 7.0);  // bars 5 to 7
}

TEST(MovingAverages, ExponentialAverageSeedsAtTheHistoryStart) {
  EvalRun run;
  Values out = Output(6);
  ASSERT_EQ(EMA(run.Frame(3, 5, 1), Values{9, 9, 4, 8, 8, 8}.data(), 3, 0, out), 1);
  EXPECT_EQ(out, (Values{0, 0, 4, 6, 7, 7.5}));
}

TEST(MovingAverages, LengthsBelowOneNeverMakeADivergingAverage) {
  // Length 0 would give the factor 2: 2 x - previous, which swings ever wider.
  const Values x{1, 5, 2, 6, 3, 7, 4, 8};
  const indicator_test::TestMarket market = indicator_test::MarketFromCloses(x);
  for (const std::int32_t length : {0, -1, -5}) {
    SCOPED_TRACE(length);
    EvalRun run;
    Values ema = Output(8), macd = Output(8), chaikin = Output(8), chaikinOfOne = Output(8);
    ASSERT_EQ(EMA(run.Frame(1, 7, 1), x.data(), length, 0, ema), 1);
    EXPECT_EQ(ema, x);  // length 1: factor 1
    ASSERT_EQ(MACD(run.Frame(1, 7, 1), x.data(), length, 3, 0, macd), 1);
    Values three = Output(8);
    EMA(run.Frame(1, 7, 1), x.data(), 3, 0, three);
    for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(macd[i], x[i] - three[i]);
    ASSERT_EQ(Chaikin(run.Frame(1, 7, 1), market.Bars(), FlowWeight::kOpenClose, 1.0, length, 3, 0, chaikin), 1);
    Chaikin(run.Frame(1, 7, 1), market.Bars(), FlowWeight::kOpenClose, 1.0, 1, 3, 0, chaikinOfOne);
    EXPECT_EQ(chaikin, chaikinOfOne);
  }
}

TEST(MovingAverages, WeightedAverageWeighsTheNewestBarMost) {
  EvalRun run;
  Values out = Output(3);
  ASSERT_EQ(WMA(run.Frame(2, 2, 2), Values{1, 2, 3}.data(), 3, 0, out), 1);
  EXPECT_DOUBLE_EQ(out[2], 14.0 / 6.0);
}

// Bars are summed in groups (of sixteen with the wide lanes, of eight without):
// every bar, whether its window reaches before bar 0, sits in a group or among
// the last bars after the groups, gets exactly the plain weighted sum taken
// newest first, to the bit, also where the window holds a price that is not a
// number or infinite, and with periods longer than the series.
TEST(MovingAverages, WeightedAverageEqualsThePlainSumAtEveryBar) {
  const indicator_test::TestMarket m = indicator_test::RandomWalkMarket(64, 3);
  Values odd = m.close;
  odd[44] = HUGE_VAL;
  odd[52] = std::nan("");
  const Values* const series[] = {&m.close, &odd};
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const std::int32_t n : {1, 2, 3, 4, 5, 7, 9, 14, 17, 30, 70}) {
      for (const std::int32_t first : {0, 2, 11, 40}) {
        for (const std::int32_t shift : {0, 1, 3}) {
          for (const std::int32_t last : {57, 58, 59, 60}) {
            for (const Values* x : series) {
              SCOPED_TRACE(testing::Message() << "n " << n << " first " << first << " shift " << shift << " last "
                                              << last << (x == &odd ? " odd" : "") << (wide ? " wide" : ""));
              EvalRun run;
              Values out = Output(64);
              ASSERT_EQ(WMA(run.Frame(first, last, first), x->data(), n, shift, out), 1);
              for (std::int32_t i = first - shift; i <= last - shift; ++i) {
                double sum = 0.0;
                for (std::int32_t k = 0; k < n; ++k)
                  sum += static_cast<double>(n - k) * (i - k >= 0 ? (*x)[i - k] : 0.0);
                ASSERT_EQ(std::bit_cast<std::uint64_t>(out[i + shift]),
                          std::bit_cast<std::uint64_t>(sum / ((n + 1.0) * n * 0.5)))
                    << "bar " << i;
              }
              for (std::int32_t e = 0; e < first; ++e) ASSERT_EQ(out[e], 0.0) << "element " << e;
              for (std::int32_t e = last + 1; e < 64; ++e) ASSERT_EQ(out[e], kUnwritten) << "element " << e;
            }
          }
        }
      }
    }
  }
}

TEST(MovingAverages, TriangularAverageAveragesBarsOfHistoryNotZeros) {
  // N 4: two averages of 3 bars. The history of 4 bars covers both, so a
  // constant series gives the constant from the first bar on.
  const Values x(10, 6.0);
  for (const std::int32_t shift : {0, 1}) {
    EvalRun run;
    Values out = Output(10);
    ASSERT_EQ(TMA(run.Frame(4 + shift, 9, 4 + shift), x.data(), 4, shift, out), 1);
    for (int i = 4 + shift; i < 10; ++i) EXPECT_EQ(out[i], 6.0) << "shift " << shift << " element " << i;
  }
}

TEST(MovingAverages, MacdOfEqualLengthsIsZeroFromTheHistoryStart) {
  const auto market = indicator_test::RandomWalkMarket(50);
  EvalRun run;
  Values out = Output(50);
  ASSERT_EQ(MACD(run.Frame(10, 49, 8), market.close.data(), 6, 6, 0, out), 1);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(out[i], 0.0);
}

TEST(MovingAverages, TrixFailsOnANonPositiveValueAnywhereBeforeTheLastBar) {
  const auto market = indicator_test::RandomWalkMarket(20);
  for (const double bad : {0.0, -1.0, std::nan("")}) {
    Values x = market.close;
    x[0] = bad;  // before the date range, still tested
    EvalRun run;
    Values out = Output(20);
    EXPECT_EQ(TRIX(run.Frame(8, 17, 5), x.data(), 4, 0, out), 0);
    EXPECT_EQ(run.error.code, kErrIndicatorFailed);
    EXPECT_EQ(run.error.indicatorIndex, kIndexTRIX);
    EXPECT_EQ(BuildErrorText(run.error), L"Indicator function TRIX failed to evaluate properly.");
    for (int i = 0; i <= 17; ++i) EXPECT_EQ(out[i], 0.0);
    EXPECT_EQ(out[18], kUnwritten);
  }
}

TEST(MovingAverages, TrixWithAShiftBeyondItsLengthKeepsItsValues) {
  // The first shifted values are differences of averages that lie below the
  // zeroed prefix; they must be taken before it is zeroed.
  const auto market = indicator_test::RandomWalkMarket(40);
  using Trix = std::int32_t (*)(const EvalFrame&, const double*, std::int32_t, std::int32_t, std::span<double>);
  for (const Trix trix : {Trix{TRIX}, Trix{TRIX_AFL}, Trix{TRIX_Ninja}}) {
    EvalRun run;
    Values plain = Output(40), shifted = Output(40);
    ASSERT_EQ(trix(run.Frame(6, 39, 6), market.close.data(), 2, 0, plain), 1);
    ASSERT_EQ(trix(run.Frame(6, 39, 6), market.close.data(), 2, 4, shifted), 1);
    for (int i = 2; i <= 35; ++i) EXPECT_DOUBLE_EQ(shifted[i + 4], plain[i]) << "source bar " << i;
  }
}

}  // namespace
