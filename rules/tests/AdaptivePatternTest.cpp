// The adaptive period and the indicators built on it, the zero-lag and inverse
// Fisher lines, and the bar-pattern counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rules/AdaptiveAverages.h"
#include "rules/AdaptivePeriod.h"
#include "rules/BarPatterns.h"
#include "rules/InverseFisher.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/TextbookIndicators.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::kUnwritten;
using indicator_test::Near;
using Vec = std::vector<double>;

constexpr std::int32_t kBars = 1500;
constexpr std::int32_t kFirst = 120;
constexpr std::int32_t kLast = kBars - 1;

Vec Period(const Vec& x, std::int32_t n, std::int32_t maxLength, double trend, std::int32_t first = kFirst) {
  EvalRun run;
  Vec p = indicator_test::Output(static_cast<std::int32_t>(x.size()));
  EXPECT_EQ(AdaptivePeriodSeries(run.Frame(first, static_cast<std::int32_t>(x.size()) - 1, first), x.data(), n,
                                 maxLength, trend, p),
            1);
  EXPECT_EQ(run.error.code, 0);
  EXPECT_EQ(run.error.indicatorIndex, 49);  // sets none
  return p;
}

// Kaufman's efficiency ratio of the smoothed price over n bars.
double Efficiency(const Vec& x, std::int32_t k, std::int32_t n, std::int32_t first) {
  const auto z = [&](std::int32_t j) {
    return j < first ? x[j] : (x[j] + 2 * x[j - 1] + 2 * x[j - 2] + x[j - 3]) / 6;
  };
  double path = 0.0;
  for (std::int32_t j = k - n + 1; j <= k; ++j) path += std::fabs(z(j) - z(j - 1));
  return path > 0 ? std::fabs(z(k) - z(k - n)) / path : 0.0;
}

TEST(AdaptivePeriod, FollowsTheEfficiencyOfTheSmoothedPrice) {
  const Vec x = indicator_test::RandomWalkMarket(kBars, 21).close;
  for (const double trend : {-2.0, 0.5, 3.0}) {
    const std::int32_t n = 20, maxLength = 60;
    const Vec p = Period(x, n, maxLength, trend);
    for (std::int32_t k = 0; k < kFirst; ++k) ASSERT_EQ(p[k], n);
    const double alpha = 2.0 / (n + 1);
    for (std::int32_t k = kFirst; k <= kLast; ++k) {
      const double e = Efficiency(x, k, n, kFirst);
      const double q = std::pow(e - (2 * e - 1) * 0.5 * (1 - trend) + 0.5, 2);
      const double bars = 2 / (q * alpha) - 1;
      const double expected = q > 0 ? std::max(1.0, std::floor(std::min(bars, 60.0))) : 60.0;
      // Rounding may put a quotient at a whole number on either side of it.
      const double slack = std::fabs(bars - std::round(bars)) < 1e-9 ? 1.0 : 0.0;
      ASSERT_NEAR(p[k], expected, slack) << "bar " << k << " trend " << trend;
    }
  }
}

TEST(AdaptivePeriod, FlatPriceAndLimits) {
  const Vec flat(300, 7.5);
  // No noise: efficiency 0; with trend 1 the scale is 0.25, so 2 / (0.25 a) - 1 =
  // 4 (N + 1) - 1 bars, capped.
  EXPECT_EQ(Period(flat, 10, 500, 1.0)[200], 43.0);
  EXPECT_EQ(Period(flat, 10, 30, 1.0)[200], 30.0);
  // Trend 0 gives a scale of 1: N bars, or N - 1 where 2 / a - 1 rounds below N.
  EXPECT_EQ(Period(flat, 10, 500, 0.0)[200], 10.0);
  EXPECT_EQ(Period(flat, 92, 500, 0.0)[200], 91.0);
  // A scale of 0 (efficiency 0, trend 3: 0.5 - 1 + 0.5) gives the cap.
  EXPECT_EQ(Period(flat, 10, 25, 3.0)[200], 25.0);
  // A cap below 1 counts as 1.
  EXPECT_EQ(Period(flat, 10, -4, 0.0)[200], 1.0);
}

// The adaptive indicators with the period pinned at its cap from the first bar on
// are their fixed-length counterparts of that length.
TEST(AdaptiveIndicators, WithThePeriodAtItsCapMatchTheFixedOnes) {
  const Vec x = indicator_test::RandomWalkMarket(kBars, 22).close;
  const std::int32_t n = 40, cap = 9;  // 2 / a - 1 = 40 > 9 on every bar at trend 0
  EvalRun run;
  const EvalFrame frame = run.Frame(kFirst, kLast, kFirst);
  Vec adaptive = indicator_test::Output(kBars), fixed = indicator_test::Output(kBars);

  ASSERT_EQ(AdaptVMA(frame, x.data(), n, cap, 0.0, 0, adaptive), 1);
  const textbook::Series ema = textbook::Ema(x, cap, kFirst);
  for (std::int32_t k = kFirst; k <= kLast; ++k) ASSERT_TRUE(Near(adaptive[k], ema[k])) << k;

  ASSERT_EQ(AdaptZLT(frame, x.data(), n, cap, 0.0, 0, adaptive), 1);
  ASSERT_EQ(ZeroLagTrend(frame, x.data(), cap, 0, fixed), 1);
  for (std::int32_t k = kFirst; k <= kLast; ++k) ASSERT_TRUE(Near(adaptive[k], fixed[k])) << k;

  ASSERT_EQ(AdaptInvFisherCycle(frame, x.data(), n, cap, 0.0, 0, adaptive), 1);
  ASSERT_EQ(InvFisherCycle(frame, x.data(), cap, 0, fixed), 1);
  for (std::int32_t k = kFirst; k <= kLast; ++k) ASSERT_TRUE(Near(adaptive[k], fixed[k])) << k;
}

TEST(AdaptiveIndicators, ZeroLagTrendSwitchesToItsRecursionOnTheSeventhBar) {
  Vec x(40);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.7 * static_cast<double>(i)) * 10 + 50;
  const std::int32_t first = 10, shift = 2;
  EvalRun run;
  Vec out = indicator_test::Output(40);
  ASSERT_EQ(ZeroLagTrend(run.Frame(first, 39, first), x.data(), 5, shift, out), 1);
  EXPECT_EQ(run.error.indicatorIndex, 32);
  const double a = 2.0 / 6.0;
  for (std::int32_t n = 0; n < 8; ++n) {
    const std::int32_t k = first - shift + n;
    const double average = (x[k] + 2 * x[k - 1] + x[k - 2]) / 4;
    const double recursion = (a - a * a / 4) * x[k] + (a * a / 2) * x[k - 1] - (a - 0.75 * a * a) * x[k - 2] +
                             2 * (1 - a) * out[k + shift - 1] - (1 - a) * (1 - a) * out[k + shift - 2];
    EXPECT_TRUE(Near(out[k + shift], n <= 5 ? average : recursion)) << "computed bar " << n;
  }
}

TEST(AdaptiveIndicators, InverseFisherLinesStayWithinPlusMinusOne) {
  const Vec x = indicator_test::RandomWalkMarket(kBars, 23).close;
  EvalRun run;
  const EvalFrame frame = run.Frame(kFirst, kLast, kFirst);
  Vec out = indicator_test::Output(kBars);
  const std::function<std::int32_t()> lines[] = {
      [&] { return InvFisherRSI(frame, x.data(), 14, 2, out); },
      [&] { return InvFisherCycle(frame, x.data(), 14, 2, out); },
      [&] { return AdaptInvFisherRSI(frame, x.data(), 14, 50, 0.5, 2, out); },
      [&] { return AdaptInvFisherCycle(frame, x.data(), 14, 50, -1.0, 2, out); },
  };
  for (const auto& line : lines) {
    ASSERT_EQ(line(), 1);
    for (std::int32_t k = kFirst; k <= kLast; ++k) ASSERT_TRUE(out[k] >= -1.0 && out[k] <= 1.0) << k;
  }
}

Vec Counts(const Vec& x, BarMove move, std::int32_t first, std::int32_t shift = 0) {
  EvalRun run;
  Vec out = indicator_test::Output(static_cast<std::int32_t>(x.size()) + 1);
  EXPECT_EQ(ConsecBars(run.Frame(first, static_cast<std::int32_t>(x.size()) - 1, first), x.data(), move, shift, out),
            1);
  EXPECT_EQ(run.error.indicatorIndex, 38);
  return out;
}

TEST(BarPatterns, ConsecutiveBarsKeepTheCountOnAnUnchangedBar) {
  const Vec x{1, 2, 2, 3, 1};
  EXPECT_EQ(Counts(x, BarMove::kUp, 1), (Vec{0, 1, 1, 2, 0, kUnwritten}));
  EXPECT_EQ(Counts(x, BarMove::kDown, 1), (Vec{0, 0, 0, 0, 1, kUnwritten}));
  // No bar before bar 0 to compare with: the count starts at bar 1, bar 0 is zeroed.
  EXPECT_EQ(Counts(x, BarMove::kUp, 0), (Vec{0, 1, 1, 2, 0, kUnwritten}));
  EXPECT_EQ(Counts(x, BarMove::kUp, 2, 1), (Vec{0, 0, 1, 1, 2, kUnwritten}));
}

Vec Congestion(const Vec& high, const Vec& low, std::int32_t first, std::int32_t shift = 0) {
  const Vec none(high.size(), 0.0);
  const PriceBars bars{none.data(), high.data(), low.data(), none.data(), none.data()};
  EvalRun run;
  Vec out = indicator_test::Output(static_cast<std::int32_t>(high.size()));
  EXPECT_EQ(CongestionCount(run.Frame(first, static_cast<std::int32_t>(high.size()) - 1, first), bars, shift, out),
            1);
  EXPECT_EQ(run.error.indicatorIndex, 39);
  return out;
}

TEST(BarPatterns, CongestionCountsTheZoneAndBackAfterABreakout) {
  // Bars 1-3 overlap; bar 4 breaks out above and overlaps only bar 3's top;
  // bar 5 overlaps bar 4.
  const Vec high{99, 10, 11, 12, 16, 15}, low{90, 8, 9, 10, 11.5, 12};
  EXPECT_EQ(Congestion(high, low, 1), (Vec{0, 1, 2, 3, 2, 3}));
  // Bar 4 looked back at bar 3 and the range went empty; bar 5 runs the look-back again.
  const Vec high2{99, 10, 11, 12, 16, 15}, low2{90, 8, 9, 10, 13, 14};
  EXPECT_EQ(Congestion(high2, low2, 1), (Vec{0, 1, 2, 3, 1, 2}));
  EXPECT_EQ(Congestion(high, low, 2, 1), (Vec{0, 0, 1, 2, 3, 2}));
}

TEST(BarPatterns, CongestionCountsTheFirstZoneWhollyAndLooksBackAtMost100Bars) {
  // One zone from the first bar: every bar counts, past 100.
  Vec high(260, 10.0), low(260, 9.0);
  high[200] = 20, low[200] = 9.5;  // narrows the common range, still inside it
  const Vec counts = Congestion(high, low, 5);
  EXPECT_EQ(counts[5], 1.0);
  EXPECT_EQ(counts[150], 146.0);
  EXPECT_EQ(counts[259], 255.0);
  // A breakout at bar 150 into bars that overlap it and each other but not the
  // old zone: each bar looks back to the old zone's last bar, at most 100 bars.
  for (std::int32_t i = 150; i < 260; ++i) high[i] = 30, low[i] = i == 150 ? 25 : 5;
  const Vec c = Congestion(high, low, 5);
  EXPECT_EQ(c[149], 145.0);
  EXPECT_EQ(c[150], 1.0);
  EXPECT_EQ(c[151], 2.0);
  EXPECT_EQ(c[249], 100.0);
  EXPECT_EQ(c[250], 100.0);  // stopped by the limit with the range still shared
  EXPECT_EQ(c[259], 109.0);  // so the zone counts on
}

}  // namespace
