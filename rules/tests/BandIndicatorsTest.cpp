// Band and pattern indicators against textbook formulas (or, where the system's
// indicator differs on purpose, its own formula written plainly), shifted and not,
// and the running window sums against sums taken afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "results/BuildRetErr.h"
#include "rules/BandIndicators.h"
#include "rules/InverseFisher.h"
#include "rules/MovingAverages.h"
#include "rules/PivotPoints.h"
#include "rules/RocketRSI.h"
#include "rules/UlcerIndex.h"
#include "rules/tests/IndicatorTestSupport.h"
#include "rules/tests/TextbookIndicators.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using indicator_test::Near;
using indicator_test::TestMarket;
using textbook::Series;

constexpr std::int32_t kBars = 3000;
constexpr std::int32_t kHistoryStart = 5;
constexpr std::int32_t kHistory = 60;
constexpr std::int32_t kFirst = kHistoryStart + kHistory;
constexpr std::int32_t kLast = kBars - 1;

// Population standard deviation of the n values up to bar i.
double PopulationStdDev(const Series& x, std::int32_t i, std::int32_t n) {
  const double mean = textbook::Mean(x, i - n + 1, i);
  double squares = 0.0;
  for (std::int32_t j = i - n + 1; j <= i; ++j) squares += (x[j] - mean) * (x[j] - mean);
  return std::sqrt(squares / n);
}

// Lambert's CCI over the typical price (high + low + close) / 3.
Series TextbookCci(const TestMarket& m, std::int32_t n) {
  Series tp(m.close.size()), out = textbook::Empty(m.close.size());
  for (std::size_t i = 0; i < tp.size(); ++i) tp[i] = (m.high[i] + m.low[i] + m.close[i]) / 3.0;
  for (std::int32_t i = n - 1; i < m.Count(); ++i) {
    const double mean = textbook::Mean(tp, i - n + 1, i);
    double deviation = 0.0;
    for (std::int32_t j = i - n + 1; j <= i; ++j) deviation += std::fabs(tp[j] - mean);
    out[i] = (tp[i] - mean) / (0.015 * deviation / n);
  }
  return out;
}

// Martin's ulcer index: percentage drawdowns from the highest value since the
// start of the n-bar window.
Series TextbookUlcer(const Series& x, std::int32_t n) {
  Series out = textbook::Empty(x.size());
  for (std::int32_t i = n - 1; i < static_cast<std::int32_t>(x.size()); ++i) {
    double highest = x[i - n + 1], squares = 0.0;
    for (std::int32_t j = i - n + 1; j <= i; ++j) {
      highest = std::max(highest, x[j]);
      const double drawdown = 100.0 * (x[j] - highest) / highest;
      squares += drawdown * drawdown;
    }
    out[i] = std::sqrt(squares / n);
  }
  return out;
}

// Ehlers' RocketRSI, its filter started from zero.
Series TextbookRocketRsi(const Series& x, std::int32_t rsiLength, std::int32_t smoothLength) {
  const double a1 = std::exp(-1.414 * 3.14159 / smoothLength);
  const double c2 = 2 * a1 * std::cos(1.414 * 3.14159 / smoothLength), c3 = -a1 * a1, c1 = 1 - c2 - c3;
  Series filt(x.size(), 0.0), out = textbook::Empty(x.size());
  for (std::int32_t i = 2 * rsiLength; i < static_cast<std::int32_t>(x.size()); ++i) {
    const double mom = x[i] - x[i - rsiLength + 1], mom1 = x[i - 1] - x[i - rsiLength];
    filt[i] = c1 * (mom + mom1) / 2 + c2 * filt[i - 1] + c3 * filt[i - 2];
    double cu = 0, cd = 0;
    for (std::int32_t j = i - rsiLength + 1; j <= i; ++j) {
      const double d = filt[j] - filt[j - 1];
      (d > 0 ? cu : cd) += std::fabs(d);
    }
    const double r = std::clamp(cu + cd != 0 ? (cu - cd) / (cu + cd) : 0.0, -0.999, 0.999);
    out[i] = 0.5 * std::log((1 + r) / (1 - r));
  }
  return out;
}

using Kernel = std::function<std::int32_t(const EvalFrame&, std::int32_t shift, std::span<double>)>;

struct Case {
  std::string name;
  Kernel kernel;
  Series expected;  // unshifted
  std::int32_t compareFrom = kFirst;
};

std::vector<Case> Cases(const TestMarket& m) {
  const PriceBars bars = m.Bars();
  const double* close = m.close.data();
  const Series& c = m.close;
  const auto count = c.size();
  Series stdDev = textbook::Empty(count), upper = stdDev, lower = stdDev;
  const Series sma = textbook::Sma(c, 20, 0);
  for (std::int32_t i = 19; i < m.Count(); ++i) {
    stdDev[i] = PopulationStdDev(c, i, 20);
    upper[i] = sma[i] + 2.0 * stdDev[i];
    lower[i] = sma[i] - 1.5 * stdDev[i];
  }
  // The system's Keltner channel: the simple average of x plus a multiple of the
  // simple average of the true range (not an exponential average of the typical
  // price and Wilder's range).
  const Series keltnerMid = textbook::Sma(c, 14, 0);
  const Series range = textbook::Sma(textbook::TrueRange(m, kHistoryStart), 14, kHistoryStart + 1);
  Series keltner(count), typical(count);
  for (std::size_t i = 0; i < count; ++i) {
    keltner[i] = keltnerMid[i] + 1.5 * range[i];
    typical[i] = (m.high[i] + m.low[i] + m.close[i]) / 3.0;
  }
  // Floor-trader pivots from the bar before. The textbook's third levels are
  // H + 2(P - L) and L - 2(H - P); the system's are P + 2(H - L) and P - 2(H - L).
  Series s1(count), r1(count), s2(count), r2(count), s3(count), r3(count);
  for (std::size_t i = 1; i < count; ++i) {
    const double h = m.high[i - 1], l = m.low[i - 1], p = typical[i - 1];
    s1[i] = 2 * p - h, r1[i] = 2 * p - l, s2[i] = p - (h - l), r2[i] = p + (h - l);
    s3[i] = p - 2 * (h - l), r3[i] = p + 2 * (h - l);
  }
  const auto pivot = [bars](PivotSide side, std::int32_t level) {
    return [=](auto& f, auto s, auto out) { return Pivot(f, bars, side, level, s, out); };
  };
  return {
      {"StdDev", [=](auto& f, auto s, auto out) { return StdDev(f, close, 20, s, out); }, stdDev},
      {"Bollinger upper", [=](auto& f, auto s, auto out) { return Bollinger(f, close, 20, 2.0, s, out); }, upper},
      {"Bollinger lower", [=](auto& f, auto s, auto out) { return Bollinger(f, close, 20, -1.5, s, out); }, lower},
      {"CCI", [=](auto& f, auto s, auto out) { return CCI(f, bars, 20, s, out); }, TextbookCci(m, 20)},
      {"Keltner", [=](auto& f, auto s, auto out) { return Keltner(f, bars, close, 14, 1.5, s, out); }, keltner},
      {"Ulcer", [=](auto& f, auto s, auto out) { return UlcerIndex(f, close, 14, s, out); }, TextbookUlcer(c, 14)},
      {"TypicalPrice", [=](auto& f, auto s, auto out) { return TypicalPrice(f, bars, s, out); }, typical},
      {"Support 1", pivot(PivotSide::kSupport, 1), s1},
      {"Resistance 1", pivot(PivotSide::kResistance, 0), r1},
      {"Support 2", pivot(PivotSide::kSupport, 2), s2},
      {"Resistance 2", pivot(PivotSide::kResistance, 2), r2},
      {"Support 3", pivot(PivotSide::kSupport, 3), s3},
      {"Resistance 3", pivot(PivotSide::kResistance, 7), r3},
      // The system seeds the filter with the momentum at the first bar whatever the
      // shift, the textbook with zeros: they agree once the seed is forgotten.
      {"RocketRSI", [=](auto& f, auto s, auto out) { return RocketRSI(f, close, 10, 8, s, out); },
       TextbookRocketRsi(c, 10, 8), kFirst + 400},
  };
}

TEST(BandIndicators, AgreeWithTheirFormulasShiftedOrNot) {
  const TestMarket market = indicator_test::RandomWalkMarket(kBars, 3);
  for (const Case& c : Cases(market)) {
    for (const std::int32_t shift : {0, 3}) {
      SCOPED_TRACE(c.name + " shift " + std::to_string(shift));
      EvalRun run;
      std::vector<double> out = indicator_test::Output(kBars);
      ASSERT_EQ(c.kernel(run.Frame(kFirst, kLast, kHistory), shift, out), 1);
      EXPECT_EQ(run.error.code, 0);
      for (std::int32_t i = 0; i < kFirst; ++i) ASSERT_EQ(out[i], 0.0) << "element " << i;
      int mismatches = 0;
      for (std::int32_t i = c.compareFrom; i <= kLast && mismatches < 3; ++i) {
        if (!Near(out[i], c.expected[i - shift], 1e-9)) {
          ++mismatches;
          ADD_FAILURE() << "element " << i << ": " << out[i] << " instead of " << c.expected[i - shift];
        }
      }
    }
  }
}

// The standard deviation as written out: the sum of squares taken afresh at each
// bar about the running mean of the simple average.
std::vector<double> StdDevAfresh(const std::vector<double>& x, std::int32_t n, std::int32_t first) {
  const auto count = static_cast<std::int32_t>(x.size());
  std::vector<double> mean(count), out(count, 0.0);
  BuildRetErr error;
  SMA(EvalFrame(first, count - 1, first, nullptr, nullptr, error), x.data(), n, 0, mean);
  for (std::int32_t k = first; k < count; ++k) {
    double squares = 0.0;
    for (std::int32_t t = 0; t < n; ++t) squares += (x[k - t] - mean[k]) * (x[k - t] - mean[k]);
    out[k] = std::sqrt((1.0 / n) * squares);
  }
  return out;
}

bool RelativelyNear(double actual, double expected, double tolerance) {
  if (std::isnan(expected)) return std::isnan(actual);
  return std::fabs(actual - expected) <= tolerance * std::max(std::fabs(expected), 1e-300) ||
         std::fabs(actual - expected) <= 1e-12;  // within rounding of a zero deviation
}

TEST(BandIndicators, RunningSquaresStayWithinRoundingOfSumsTakenAfresh) {
  // A long random walk, a hundredfold jump and back, a NaN, and a flat stretch.
  std::vector<double> x = indicator_test::RandomWalkMarket(40000, 9).close;
  for (std::size_t i = 12000; i < 12030; ++i) x[i] *= 100.0;
  x[20000] = std::numeric_limits<double>::quiet_NaN();
  std::fill(x.begin() + 30000, x.begin() + 30200, 101.7);
  for (const std::int32_t n : {1, 2, 14, 50}) {
    SCOPED_TRACE("length " + std::to_string(n));
    const std::vector<double> expected = StdDevAfresh(x, n, 60);
    EvalRun run;
    std::vector<double> out(x.size());
    ASSERT_EQ(StdDev(run.Frame(60, static_cast<std::int32_t>(x.size()) - 1, 60), x.data(), n, 0, out), 1);
    int mismatches = 0;
    for (std::size_t k = 60; k < x.size() && mismatches < 3; ++k) {
      if (!RelativelyNear(out[k], expected[k], 1e-9)) {
        ++mismatches;
        ADD_FAILURE() << "bar " << k << ": " << out[k] << " instead of " << expected[k];
      }
    }
  }
}

TEST(BandIndicators, LengthOfOneOrAFlatSeriesHasNoDeviation) {
  const TestMarket market = indicator_test::RandomWalkMarket(200, 4);
  EvalRun run;
  std::vector<double> out = indicator_test::Output(200);
  ASSERT_EQ(StdDev(run.Frame(20, 199, 20), market.close.data(), 1, 2, out), 1);
  for (std::int32_t i = 0; i < 200; ++i) ASSERT_EQ(out[i], 0.0) << i;
  const std::vector<double> flat(200, 1.1);
  ASSERT_EQ(StdDev(run.Frame(20, 199, 20), flat.data(), 14, 2, out), 1);
  for (std::int32_t i = 20; i < 200; ++i) ASSERT_NEAR(out[i], 0.0, 1e-13) << i;
}

TEST(BandIndicators, CciOfEqualSumsIsZero) {
  // Prices with no exact binary form, flat from the start and after a varying stretch.
  TestMarket m = indicator_test::RandomWalkMarket(300, 2);
  for (std::int32_t i = 0; i < 300; ++i) {
    if (i < 100 || i >= 200) m.high[i] = 1.3, m.low[i] = 1.1, m.close[i] = 1.2;
  }
  EvalRun run;
  std::vector<double> out = indicator_test::Output(300);
  ASSERT_EQ(CCI(run.Frame(30, 299, 30), m.Bars(), 14, 0, out), 1);
  for (std::int32_t i = 30; i < 100; ++i) ASSERT_EQ(out[i], 0.0) << i;
  for (std::int32_t i = 213; i < 300; ++i) ASSERT_EQ(out[i], 0.0) << i;
  EXPECT_NE(out[150], 0.0);
}

// Bars are summed in groups: every bar, whether its window reaches before bar 0,
// sits in a group or among the last bars after the groups, gets exactly the
// deviation summed plainly over its window (flat stretches longer and shorter
// than the window included).
TEST(BandIndicators, CciEqualsThePlainDeviationSumAtEveryBar) {
  TestMarket m = indicator_test::RandomWalkMarket(64, 9);
  for (std::int32_t i = 20; i < 34; ++i) m.high[i] = 1.3, m.low[i] = 1.1, m.close[i] = 1.2;
  for (std::int32_t i = 45; i < 50; ++i) m.high[i] = 2.3, m.low[i] = 2.1, m.close[i] = 2.2;
  std::vector<double> t(64);
  for (std::int32_t i = 0; i < 64; ++i) t[i] = m.high[i] + m.low[i] + m.close[i];
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const std::int32_t n : {1, 2, 3, 5, 8, 17, 30, 70}) {
      for (const std::int32_t first : {0, 2, 11, 40}) {
        for (const std::int32_t shift : {0, 1, 3}) {
          if (first < shift) continue;  // the mean starts at the first bar - shift
          for (const std::int32_t last : {57, 58, 59, 60}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " first " << first << " shift " << shift << " last " << last
                                            << (wide ? " wide" : ""));
            EvalRun run;
            std::vector<double> out = indicator_test::Output(64), mean(64, 0.0);
            ASSERT_EQ(CCI(run.Frame(first, last, first), m.Bars(), n, shift, out), 1);
            SMA(run.Frame(first, last, first).StartingAt(first - shift), t.data(), n, 0, mean);
            for (std::int32_t k = first - shift; k <= last - shift; ++k) {
              double deviation = 0.0;
              bool allEqual = true;
              for (std::int32_t j = 0; j < n; ++j) {
                const double sum = k - j >= 0 ? t[k - j] : 0.0;
                deviation += std::fabs(sum - mean[k]);
                allEqual = allEqual && sum == t[k];
              }
              const double d = (1.0 / n) * deviation;
              const double expected = !allEqual && d > 0.0 ? (t[k] - mean[k]) / (0.015 * d) : 0.0;
              ASSERT_EQ(std::bit_cast<std::uint64_t>(out[k + shift]), std::bit_cast<std::uint64_t>(expected))
                  << "bar " << k;
            }
          }
        }
      }
    }
  }
}

// The same for the ulcer index, over prices that fall, rise, cross zero and sit
// at zero, where a peak too near zero is passed over.
TEST(BandIndicators, UlcerIndexEqualsThePlainDrawdownSumAtEveryBar) {
  std::vector<double> x = indicator_test::RandomWalkMarket(64, 5).close;
  for (std::int32_t i = 30; i < 40; ++i) x[i] = 2.0 - 0.5 * (i - 30);  // down through zero
  x[44] = x[45] = 0.0;
  x[46] = 1e-8;
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const std::int32_t n : {1, 2, 3, 5, 8, 17, 30, 70}) {
      for (const std::int32_t first : {0, 2, 11, 40}) {
        for (const std::int32_t shift : {0, 1, 3}) {
          for (const std::int32_t last : {57, 58, 59, 60}) {
            SCOPED_TRACE(testing::Message() << "n " << n << " first " << first << " shift " << shift << " last " << last
                                            << (wide ? " wide" : ""));
            EvalRun run;
            std::vector<double> out = indicator_test::Output(64);
            ASSERT_EQ(UlcerIndex(run.Frame(first, last, first), x.data(), n, shift, out), 1);
            for (std::int32_t k = first - shift; k <= last - shift; ++k) {
              const auto at = [&](std::int32_t j) { return j >= 0 ? x[j] : 0.0; };
              double peak = at(k - n + 1), sum = 0.0;
              for (std::int32_t t = k - n + 2; t <= k; ++t) {
                if (peak > at(t) && std::fabs(peak) > 1.1920928955078125e-7) {
                  const double drawdown = (peak - at(t)) / peak * 100.0;
                  sum += drawdown * drawdown;
                } else {
                  peak = at(t);
                }
              }
              ASSERT_EQ(std::bit_cast<std::uint64_t>(out[k + shift]), std::bit_cast<std::uint64_t>(std::sqrt(sum / n)))
                  << "bar " << k;
            }
          }
        }
      }
    }
  }
}

TEST(BandIndicators, LengthBelowOneFailsWithTheOutputZeroed) {
  const TestMarket market = indicator_test::RandomWalkMarket(50, 4);
  const double* x = market.close.data();
  const struct {
    std::string name;
    std::int32_t index;
    Kernel kernel;
  } cases[] = {
      {"StdDev", 18, [=](auto& f, auto s, auto out) { return StdDev(f, x, 0, s, out); }},
      {"Bollinger", 19, [=](auto& f, auto s, auto out) { return Bollinger(f, x, -3, 2.0, s, out); }},
      {"CCI", 12, [=](auto& f, auto s, auto out) { return CCI(f, market.Bars(), 0, s, out); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EvalRun run;
    std::vector<double> out = indicator_test::Output(50);
    EXPECT_EQ(c.kernel(run.Frame(10, 45, 10), 1, out), 0);
    EXPECT_EQ(run.error.code, kErrIndicatorFailed);
    EXPECT_EQ(run.error.indicatorIndex, c.index);
    for (std::int32_t i = 0; i <= 45; ++i) ASSERT_EQ(out[i], 0.0) << i;
    EXPECT_EQ(out[46], indicator_test::kUnwritten);
  }
}

// A bar shift beyond the first bar (an order node read from a file may carry
// one: orders' shifts add no history) puts the first source bars before the
// data. The inner series must not be written there (the address sanitizer shows
// it); the values are those of the same market with zero bars put in front.
TEST(BandIndicators, ShiftBeyondTheFirstBarReadsZerosBeforeTheData) {
  constexpr std::int32_t kCount = 80, kPad = 12, kFirstBar = 2, kLastBar = 70, kShift = 6;
  const TestMarket market = indicator_test::RandomWalkMarket(kCount, 9);
  TestMarket padded;
  for (auto [from, to] : {std::pair{&market.open, &padded.open}, {&market.high, &padded.high},
                          {&market.low, &padded.low}, {&market.close, &padded.close}, {&market.volume, &padded.volume}}) {
    to->assign(kPad, 0.0);
    to->insert(to->end(), from->begin(), from->end());
  }
  using Run = std::function<std::int32_t(const TestMarket&, const EvalFrame&, std::span<double>)>;
  const struct {
    std::string name;
    Run run;
  } cases[] = {
      {"StdDev", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return StdDev(f, m.close.data(), 5, kShift, out);
       }},
      {"Bollinger", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return Bollinger(f, m.close.data(), 5, -2.0, kShift, out);
       }},
      {"CCI", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return CCI(f, m.Bars(), 5, kShift, out);
       }},
      {"Keltner", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return Keltner(f, m.Bars(), m.close.data(), 5, 1.5, kShift, out);
       }},
      {"InvFisherRSI", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return InvFisherRSI(f, m.close.data(), 5, kShift, out);
       }},
      {"InvFisherCycle", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return InvFisherCycle(f, m.close.data(), 5, kShift, out);
       }},
      {"AdaptInvFisherCycle", [](const TestMarket& m, const EvalFrame& f, std::span<double> out) {
         return AdaptInvFisherCycle(f, m.close.data(), 5, 9, 0.5, kShift, out);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EvalRun run, reference;
    std::vector<double> out = indicator_test::Output(kCount), expected = indicator_test::Output(kCount + kPad);
    ASSERT_EQ(c.run(market, run.Frame(kFirstBar, kLastBar, 1), out), 1);
    ASSERT_EQ(c.run(padded, reference.Frame(kFirstBar + kPad, kLastBar + kPad, 1), expected), 1);
    for (std::int32_t i = 0; i <= kLastBar; ++i) ASSERT_TRUE(Near(out[i], expected[i + kPad], 1e-12)) << i;
    for (std::int32_t i = kLastBar + 1; i < kCount; ++i) EXPECT_EQ(out[i], indicator_test::kUnwritten) << i;
  }
}

TEST(BandIndicators, RocketRsiOfRisingMomentumIsItsLimit) {
  std::vector<double> x(400);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 10.0 + 0.01 * static_cast<double>(i * i);
  EvalRun run;
  std::vector<double> out = indicator_test::Output(400);
  ASSERT_EQ(RocketRSI(run.Frame(30, 399, 30), x.data(), 10, 8, 0, out), 1);
  for (std::int32_t i = 100; i < 400; ++i) ASSERT_NEAR(out[i], 0.5 * std::log(1999.0), 1e-9) << i;
  EXPECT_NEAR(out[399], 3.8, 0.01);
}

}  // namespace
