// Kernels reworked for speed against plain loops of the formulas they compute,
// written the simple way, one bar at a time: every value must keep every bit,
// over random prices with flat stretches, several lengths, frames and shifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "rules/AdaptiveAverages.h"
#include "rules/AdaptivePeriod.h"
#include "rules/BandIndicators.h"
#include "rules/BlockExtremes.h"
#include "rules/InverseFisher.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"
#include "rules/RocketRSI.h"
#include "rules/RunningIndicators.h"
#include "rules/SlidingSums.h"
#include "rules/Stochastics.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace {

using namespace indicators;
using indicator_test::EvalRun;
using Vec = std::vector<double>;

constexpr std::int32_t kBars = 240;

// A random walk with a flat stretch (windows without noise, equal extremes) and
// a stretch at zero.
Vec Prices(unsigned seed) {
  Vec x = indicator_test::RandomWalkMarket(kBars, seed).close;
  std::fill(x.begin() + 60, x.begin() + 110, x[60]);
  std::fill(x.begin() + 150, x.begin() + 165, 0.0);
  return x;
}

// Prices with a bar that is not a number: the smoothed price and what follows
// from it are not numbers either from there on.
Vec PricesWithGap(unsigned seed) {
  Vec x = Prices(seed);
  x[200] = std::nan("");
  return x;
}

// Prices with infinite bars, which turn what follows to infinities and then to
// not a number.
Vec PricesWithInfinities(unsigned seed) {
  Vec x = Prices(seed);
  x[120] = HUGE_VAL;
  x[190] = -HUGE_VAL;
  return x;
}

// Prices of many sizes, with the flat stretch kept flat: the moves of prices of
// one size sum exactly in any order, which would hide a change of order.
Vec PricesOfManySizes(unsigned seed) {
  Vec x = Prices(seed);
  for (std::int32_t i = 0; i < kBars; ++i) x[i] *= std::exp(4.0 * std::sin(0.9 * (i >= 60 && i < 110 ? 60 : i)));
  return x;
}

// A random walk of many sizes without a flat stretch (no one-bar move of its
// smoothing is 0), with a spike whose moves dwarf the others as they leave.
Vec PricesWithoutFlats(unsigned seed) {
  Vec x = indicator_test::RandomWalkMarket(kBars, seed).close;
  for (std::int32_t i = 0; i < kBars; ++i) x[i] *= std::exp(4.0 * std::sin(0.9 * i));
  x[150] *= 1e7;
  return x;
}

// Elements from..to of both series hold the same bits.
void ExpectSameBits(const Vec& actual, const Vec& expected, std::int32_t from, std::int32_t to) {
  for (std::int32_t i = std::max(from, 0); i <= to; ++i)
    ASSERT_EQ(std::bit_cast<std::uint64_t>(actual[i]), std::bit_cast<std::uint64_t>(expected[i]))
        << "element " << i << ": " << actual[i] << " against " << expected[i];
}

// The frames the kernels are run over: first bar and last bar.
struct Span {
  std::int32_t first, last;
};
constexpr Span kSpans[] = {{0, kBars - 1}, {3, kBars - 2}, {30, kBars - 1}, {90, kBars - 4}};

// x before the first bar, the four-bar smoothing from it; zeros before bar 0.
double PlainSmoothed(const Vec& x, std::int32_t first, std::int32_t j) {
  const auto at = [&x](std::int32_t i) { return i >= 0 ? x[i] : 0.0; };
  if (j < first) return at(j);
  return (at(j) + 2.0 * at(j - 1) + 2.0 * at(j - 2) + at(j - 3)) / 6.0;
}

// The running window sum as the kernels first kept it, counting the nonzero
// terms in the window: resummed newest first every n bars and whenever a term
// that leaves is not finite or dwarfs what stays; 0 while the count is 0.
template <class Term>
class CountingSlidingSum {
 public:
  CountingSlidingSum(std::int32_t n, Term term) : n_(n), term_(term) {}

  double At(std::int32_t k) {
    if (age_ < 0 || ++age_ >= n_) return Resum(k);
    const double in = term_(k);
    const double out = term_(k - n_);
    sum_ += in - out;
    nonzero_ += static_cast<std::int32_t>(in != 0.0) - static_cast<std::int32_t>(out != 0.0);
    if (!std::isfinite(out) || std::fabs(out) > 1e4 * std::fabs(sum_)) return Resum(k);
    return nonzero_ == 0 ? 0.0 : sum_;
  }

 private:
  double Resum(std::int32_t k) {
    sum_ = 0.0;
    nonzero_ = 0;
    for (std::int32_t t = 0; t < n_; ++t) {
      const double v = term_(k - t);
      sum_ += v;
      nonzero_ += static_cast<std::int32_t>(v != 0.0);
    }
    age_ = 0;
    return nonzero_ == 0 ? 0.0 : sum_;
  }

  std::int32_t n_;
  Term term_;
  double sum_ = 0.0;
  std::int32_t nonzero_ = 0;
  std::int32_t age_ = -1;
};

Vec PlainAdaptivePeriod(const Vec& x, Span s, std::int32_t length, std::int32_t maxLength, double trend) {
  const std::int32_t n = std::max(length, 1);
  const double cap = std::max(maxLength, 1);
  const auto z = [&](std::int32_t j) { return PlainSmoothed(x, s.first, j); };
  Vec p(s.last + 1, static_cast<double>(n));
  CountingSlidingSum noise(n, [&z](std::int32_t j) { return std::fabs(z(j) - z(j - 1)); });
  const double alpha = 2.0 / (n + 1.0);
  for (std::int32_t k = s.first; k <= s.last; ++k) {
    const double total = noise.At(k);
    const double e = total > 0.0 ? std::fabs(z(k) - z(k - n)) / total : 0.0;
    const double root = e - (2.0 * e - 1.0) * 0.5 * (1.0 - trend) + 0.5;
    const double q = root * root;
    p[k] = q * alpha > 0.0 ? std::max(std::trunc(std::min(2.0 / (q * alpha) - 1.0, cap)), 1.0) : cap;
  }
  return p;
}

// With the wide lanes and without.
TEST(KernelReference, AdaptivePeriodKeepsEveryBit) {
  const Vec longer = Prices(30);
  const Vec shortMarket(longer.begin(), longer.begin() + 9);
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  const std::pair<Vec, std::vector<Span>> cases[] = {{Prices(31), spans},
                                                     {PricesOfManySizes(44), spans},
                                                     {PricesWithoutFlats(45), spans},
                                                     {PricesWithGap(42), spans},
                                                     {PricesWithInfinities(43), spans},
                                                     {shortMarket, {{0, 8}, {3, 8}, {8, 8}}}};
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const auto& [x, spansOfCase] : cases) {
      for (const Span s : spansOfCase) {
        for (const std::int32_t length : {0, 1, 2, 5, 14, 40}) {
          for (const std::int32_t maxLength : {-3, 7, 60}) {
            // Trend 3 with no noise makes q 0: the cap.
            for (const double trend : {-1.0, 0.0, 0.5, 3.0}) {
              SCOPED_TRACE(testing::Message() << "bars " << x.size() << " first " << s.first << " last " << s.last
                                              << " length " << length << " max " << maxLength << " trend " << trend
                                              << (wide ? " wide" : ""));
              const Vec plain = PlainAdaptivePeriod(x, s, length, maxLength, trend);
              // With a scratch, the noise of moves that are all above 0 and finite needs no tests for them.
              KernelScratch scratch;
              for (KernelScratch* lent : {static_cast<KernelScratch*>(nullptr), &scratch}) {
                EvalRun run;
                WorkSeries period;
                ASSERT_TRUE(AdaptivePeriodFor(run.Frame(s.first, s.last, s.first).WithScratch(lent), x.data(), length,
                                              maxLength, trend, 60, period));
                const Vec actual(period.Data(), period.Data() + s.last + 1);
                ExpectSameBits(actual, plain, 0, s.last);
              }
            }
          }
        }
      }
    }
  }
}

// The cycle transform scanning each window, for source bars inside the data;
// a and n give the factor and the window at bar k.
template <class Factor, class Window>
Vec PlainCycle(const Vec& xs, Span s, std::int32_t shift, Factor a, Window window) {
  const double* x = xs.data();
  const auto at = [x](std::int32_t j) { return j >= 0 ? x[j] : 0.0; };
  const auto smooth = [x](std::int32_t j) { return (x[j] + 2.0 * x[j - 1] + 2.0 * x[j - 2] + x[j - 3]) / 6.0; };
  const std::int32_t start = s.first - shift;
  Vec c(s.last + 1, 0.0), out(s.last + 1, 0.0);
  for (std::int32_t k = start; k <= s.last - shift; ++k) {
    if (k - start <= 5) {
      c[k] = (at(k) - 2.0 * at(k - 1) + at(k - 2)) / 4.0;
    } else {
      const double g = 1.0 - a(k) / 2.0, b = 1.0 - a(k);
      c[k] = g * g * (smooth(k) - 2.0 * smooth(k - 1) + smooth(k - 2)) + 2.0 * b * c[k - 1] - b * b * c[k - 2];
    }
    const std::int32_t n = window(k);
    double lo = c[k], hi = c[k];
    for (std::int32_t j = 1; j < std::min(n, k + 1); ++j) {
      lo = std::min(lo, c[k - j]);
      hi = std::max(hi, c[k - j]);
    }
    if (k + 1 < n) {
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 0.0);
    }
    const double v = hi > lo ? 10.0 * (c[k] - lo) / (hi - lo) - 5.0 : 0.0;
    const double e = std::exp(2.0 * v);
    out[k + shift] = (e - 1.0) / (e + 1.0);
  }
  return out;
}

TEST(KernelReference, InverseFisherCyclesKeepEveryBit) {
  // Short markets too: windows longer than the data.
  const Vec longer = Prices(35);
  const Vec shortMarket(longer.begin(), longer.begin() + 9);
  struct Case {
    Vec x;
    std::vector<Span> spans;
  };
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  // Not a number at a span's first bar: only the first cycles are not a
  // number, and the windows of the bars after them still reach them.
  Vec gapAtFirst = Prices(36);
  gapAtFirst[30] = std::nan("");
  const Case cases[] = {{Prices(32), spans},
                        {PricesWithGap(33), spans},
                        {gapAtFirst, spans},
                        {PricesWithInfinities(34), spans},
                        {shortMarket, {{0, 8}, {3, 8}, {7, 7}}}};
  for (const auto& [x, spansOfCase] : cases) {
    for (const Span s : spansOfCase) {
      for (const std::int32_t shift : {0, 1, 3}) {
        if (shift > s.first) continue;  // before the data: compared with a padded market elsewhere
        for (const std::int32_t length : {0, 1, 2, 3, 7, 14, 50}) {
          SCOPED_TRACE(testing::Message() << "first " << s.first << " last " << s.last << " shift " << shift
                                          << " length " << length);
          const std::int32_t n = std::max(length, 1);
          const double a = 2.0 / (n + 1.0);
          EvalRun run;
          Vec out = indicator_test::Output(kBars);
          ASSERT_EQ(InvFisherCycle(run.Frame(s.first, s.last, s.first), x.data(), length, shift, out), 1);
          const Vec plain = PlainCycle(x, s, shift, [a](std::int32_t) { return a; }, [n](std::int32_t) { return n; });
          ExpectSameBits(out, plain, s.first, s.last);
          // With a scratch, the ranges come from blocks of the window's length.
          KernelScratch scratch;
          Vec fromBlocks = indicator_test::Output(kBars);
          ASSERT_EQ(InvFisherCycle(run.Frame(s.first, s.last, s.first).WithScratch(&scratch), x.data(), length, shift,
                                   fromBlocks),
                    1);
          ExpectSameBits(fromBlocks, plain, s.first, s.last);
          for (const std::int32_t maxLength : {1, 9, 60}) {
            SCOPED_TRACE(maxLength);
            const Vec p = PlainAdaptivePeriod(x, s, length, maxLength, -0.5);
            const Vec plainAdaptive =
                PlainCycle(x, s, shift, [&p](std::int32_t k) { return 2.0 / (p[k] + 1.0); },
                           [&p](std::int32_t k) { return static_cast<std::int32_t>(p[k]); });
            ASSERT_EQ(AdaptInvFisherCycle(run.Frame(s.first, s.last, s.first), x.data(), length, maxLength, -0.5,
                                          shift, out),
                      1);
            ExpectSameBits(out, plainAdaptive, s.first, s.last);
            // With a scratch, windows of any length come from blocks of a fixed count.
            ASSERT_EQ(AdaptInvFisherCycle(run.Frame(s.first, s.last, s.first).WithScratch(&scratch), x.data(), length,
                                          maxLength, -0.5, shift, fromBlocks),
                      1);
            ExpectSameBits(fromBlocks, plainAdaptive, s.first, s.last);
          }
        }
      }
    }
  }
}

// The average true range taking every true range afresh where it enters and
// where it leaves the window.
Vec PlainAtr(const indicator_test::TestMarket& m, Span s, std::int32_t historyStart, std::int32_t shift,
             std::int32_t length) {
  const std::int32_t n = std::max(length, 1);
  const auto range = [&](std::int32_t j) {
    return j > historyStart ? std::max(m.high[j], m.close[j - 1]) - std::min(m.low[j], m.close[j - 1]) : 0.0;
  };
  const std::int32_t start = s.first - shift;
  Vec out(s.last + 1, 0.0);
  double mean = 0.0;
  for (std::int32_t i = start; i <= s.last - shift; ++i) {
    if (i == start) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += range(i - k);
      mean = sum / n;
    } else {
      mean = (mean * n - range(i - n) + range(i)) / n;
    }
    out[i + shift] = mean;
  }
  return out;
}

TEST(KernelReference, AverageTrueRangeKeepsEveryBit) {
  // Prices of many sizes: true ranges of one size sum exactly in any order,
  // which would hide a change of order.
  indicator_test::TestMarket plain = indicator_test::RandomWalkMarket(kBars, 36);
  for (std::int32_t i = 0; i < kBars; ++i) {
    const double scale = std::exp(std::sin(0.9 * i) * 4.0);
    for (auto* series : {&plain.open, &plain.high, &plain.low, &plain.close}) (*series)[i] *= scale;
  }
  // Bars that are not numbers or infinite, late enough to leave most bars numbers.
  indicator_test::TestMarket odd = plain;
  odd.high[200] = std::nan("");
  odd.close[215] = HUGE_VAL;
  odd.low[230] = -HUGE_VAL;
  const indicator_test::TestMarket shortMarket = indicator_test::RandomWalkMarket(7, 37);
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  const std::pair<const indicator_test::TestMarket*, std::vector<Span>> cases[] = {
      {&plain, spans}, {&odd, spans}, {&shortMarket, {{0, 6}, {2, 6}, {5, 5}}}};
  for (const auto& [market, spansOfCase] : cases) {
    for (const Span s : spansOfCase) {
      for (const std::int32_t history : {0, 1, 4}) {
        for (const std::int32_t shift : {0, 1, 3}) {
          if (history > s.first || shift > history) continue;
          for (const std::int32_t length : {0, 1, 2, 5, 14, 50}) {
            SCOPED_TRACE(testing::Message() << "bars " << market->Count() << " first " << s.first << " last "
                                            << s.last << " history " << history << " shift " << shift << " length "
                                            << length);
            EvalRun run;
            Vec out = indicator_test::Output(market->Count());
            ASSERT_EQ(ATR(run.Frame(s.first, s.last, history), market->Bars(), length, shift, out), 1);
            ExpectSameBits(out, PlainAtr(*market, s, s.first - history, shift, length), 0, s.last);
          }
        }
      }
    }
  }
}

// The zero-lag trend line with the recursion's coefficients worked out at every
// bar; a(k) gives the factor at bar k, called once per bar in order.
template <class Factor>
Vec PlainTrend(const Vec& xs, Span s, std::int32_t shift, Factor a) {
  const double* x = xs.data();
  const auto at = [x](std::int32_t j) { return j >= 0 ? x[j] : 0.0; };
  const std::int32_t start = s.first - shift;
  Vec out(s.last + 1, 0.0);
  double y1 = 0.0, y2 = 0.0;
  for (std::int32_t k = start; k <= s.last - shift; ++k) {
    const double f = a(k), b = 1.0 - f;
    const double y = k - start <= 5 ? (at(k) + 2.0 * at(k - 1) + at(k - 2)) / 4.0
                                    : (f - f * f / 4.0) * x[k] + (f * f / 2.0) * x[k - 1] -
                                          (f - 0.75 * f * f) * x[k - 2] + 2.0 * b * y1 - b * b * y2;
    y2 = y1;
    out[k + shift] = y1 = y;
  }
  return out;
}

TEST(KernelReference, ZeroLagTrendsKeepEveryBit) {
  const Vec longer = Prices(38);
  const Vec shortMarket(longer.begin(), longer.begin() + 8);
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  const std::pair<Vec, std::vector<Span>> cases[] = {{Prices(39), spans},
                                                     {PricesWithGap(40), spans},
                                                     {PricesWithInfinities(41), spans},
                                                     {shortMarket, {{0, 7}, {3, 7}, {6, 6}}}};
  for (const auto& [x, spansOfCase] : cases) {
    for (const Span s : spansOfCase) {
      for (const std::int32_t shift : {0, 1, 3}) {
        if (shift > s.first) continue;
        for (const std::int32_t length : {0, 1, 2, 14, 50}) {
          SCOPED_TRACE(testing::Message() << "bars " << x.size() << " first " << s.first << " last " << s.last
                                          << " shift " << shift << " length " << length);
          const double a = 2.0 / (std::max(length, 1) + 1.0);
          EvalRun run;
          Vec out = indicator_test::Output(kBars);
          ASSERT_EQ(ZeroLagTrend(run.Frame(s.first, s.last, s.first), x.data(), length, shift, out), 1);
          ExpectSameBits(out, PlainTrend(x, s, shift, [a](std::int32_t) { return a; }), 0, s.last);
          for (const std::int32_t maxLength : {1, 9, 60}) {
            SCOPED_TRACE(maxLength);
            const Vec p = PlainAdaptivePeriod(x, s, length, maxLength, 0.5);
            const std::int32_t start = s.first - shift;
            double smoothed = 0.0;
            const auto factor = [&](std::int32_t k) {
              smoothed = k == start ? p[k] : 0.1 * p[k] + 0.9 * smoothed;
              return 2.0 / (smoothed + 1.0);
            };
            ASSERT_EQ(AdaptZLT(run.Frame(s.first, s.last, s.first), x.data(), length, maxLength, 0.5, shift, out), 1);
            ExpectSameBits(out, PlainTrend(x, s, shift, factor), 0, s.last);
          }
        }
      }
    }
  }
}

// The simple average kept running from its first bar, bar by bar.
Vec PlainSma(const Vec& xs, Span s, std::int32_t shift, std::int32_t length) {
  const auto at = [&xs](std::int32_t j) { return j >= 0 ? xs[j] : 0.0; };
  const std::int32_t n = std::max(length, 1), start = s.first - shift;
  Vec out(s.last + 1, 0.0);
  double mean = 0.0;
  for (std::int32_t i = start; i <= s.last - shift; ++i) {
    if (i == start) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += at(i - k);
      mean = sum / n;
    } else {
      mean = (mean * n - at(i - n) + at(i)) / n;
    }
    out[i + shift] = mean;
  }
  return out;
}

TEST(KernelReference, SimpleAverageKeepsEveryBit) {
  const Vec longer = Prices(49);
  const Vec shortMarket(longer.begin(), longer.begin() + 8);
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  const std::pair<Vec, std::vector<Span>> cases[] = {{PricesOfManySizes(50), spans},
                                                     {PricesWithGap(51), spans},
                                                     {PricesWithInfinities(52), spans},
                                                     {shortMarket, {{0, 7}, {2, 7}, {7, 7}}}};
  for (const auto& [x, spansOfCase] : cases) {
    for (const Span s : spansOfCase) {
      for (const std::int32_t shift : {0, 1, 3}) {
        if (shift > s.first) continue;
        for (const std::int32_t length : {0, 1, 2, 14, 51}) {
          SCOPED_TRACE(testing::Message() << "bars " << x.size() << " first " << s.first << " last " << s.last
                                          << " shift " << shift << " length " << length);
          EvalRun run;
          Vec out = indicator_test::Output(kBars);
          ASSERT_EQ(SMA(run.Frame(s.first, s.last, s.first), x.data(), length, shift, out), 1);
          ExpectSameBits(out, PlainSma(x, s, shift, length), 0, s.last);
        }
      }
    }
  }
}

// The running average steps as the formula (mean * n - leaving + entering) / n
// does, to the bit, whether or not each step's product mean * n is the sum
// it was divided from (its prediction): over prices where it mostly is not,
// prices of many sizes, tiny values whose quotients lose bits, and values that
// are infinite or not a number.
TEST(KernelReference, RunningAverageStepsAsTheFormula) {
  Vec tiny = Prices(53);
  for (double& v : tiny) v *= 1e-310;
  Vec wave(kBars);
  for (std::int32_t i = 0; i < kBars; ++i)
    wave[i] = 1000.0 + 80.0 * std::sin(i / 17.0) + 30.0 * std::sin(i / 5.3) + 0.02 * i;
  const std::pair<const char*, Vec> cases[] = {{"wave", wave},
                                               {"many sizes", PricesOfManySizes(54)},
                                               {"tiny", tiny},
                                               {"gap", PricesWithGap(55)},
                                               {"infinities", PricesWithInfinities(56)}};
  std::int32_t mispredicted = 0;
  for (const auto& [name, x] : cases) {
    for (const std::int32_t n : {1, 3, 7, 14, 51}) {
      SCOPED_TRACE(testing::Message() << name << ", length " << n);
      RunningMean next(n), inChain(n);
      double mean = std::sqrt(x[0]);  // any start
      Vec expected, stepped, chained;
      expected.push_back(mean);
      stepped.push_back(next.Start(mean));
      chained.push_back(inChain.Start(mean));
      for (std::int32_t i = 1; i < kBars; ++i) {
        const double leaving = i >= n ? x[i - n] : 0.0;
        const double sum = mean * n - leaving + x[i];
        mean = sum / n;
        mispredicted += std::bit_cast<std::uint64_t>(mean * n) != std::bit_cast<std::uint64_t>(sum);
        expected.push_back(mean);
        stepped.push_back(next.Next(leaving, x[i]));
        chained.push_back(inChain.NextInChain(leaving, x[i]));
      }
      ExpectSameBits(stepped, expected, 0, kBars - 1);
      ExpectSameBits(chained, expected, 0, kBars - 1);
    }
  }
  EXPECT_GT(mispredicted, kBars);  // the correction was taken often
}

// The triangular average as two running simple averages bar by bar: the inner
// one from its first bar (0 before it), the outer one over the inner values.
Vec PlainTma(const Vec& xs, Span s, std::int32_t historyStart, std::int32_t shift, std::int32_t length) {
  const double* x = xs.data();
  const auto at = [x](std::int32_t j) { return j >= 0 ? x[j] : 0.0; };
  const std::int32_t m = (std::max(length, 1) + 2) / 2;
  const std::int32_t start = s.first - shift, last = s.last - shift;
  const std::int32_t firstRead = start - (m - 1);
  const std::int32_t innerFirst = std::max(firstRead, historyStart + (m - 1));
  Vec inner(std::max(last - firstRead + 1, 0), 0.0);  // element b - firstRead
  double innerMean = 0.0;
  for (std::int32_t b = std::max(innerFirst, firstRead); b <= last; ++b) {
    if (b == innerFirst) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < m; ++k) sum += at(b - k);
      innerMean = sum / m;
    } else {
      innerMean = (innerMean * m - x[b - m] + x[b]) / m;
    }
    inner[b - firstRead] = innerMean;
  }
  Vec out(s.last + 1, 0.0);
  double mean = 0.0;
  for (std::int32_t b = start; b <= last; ++b) {
    if (b == start) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < m; ++k) sum += inner[b - k - firstRead];
      mean = sum / m;
    } else {
      mean = (mean * m - inner[b - m - firstRead] + inner[b - firstRead]) / m;
    }
    out[b + shift] = mean;
  }
  return out;
}

TEST(KernelReference, TriangularAverageKeepsEveryBit) {
  const Vec longer = Prices(45);
  const Vec shortMarket(longer.begin(), longer.begin() + 8);
  const std::vector<Span> spans(std::begin(kSpans), std::end(kSpans));
  const std::pair<Vec, std::vector<Span>> cases[] = {{PricesOfManySizes(46), spans},
                                                     {PricesWithGap(47), spans},
                                                     {PricesWithInfinities(48), spans},
                                                     {shortMarket, {{0, 7}, {2, 7}, {7, 7}}}};
  for (const auto& [x, spansOfCase] : cases) {
    for (const Span s : spansOfCase) {
      for (const std::int32_t history : {0, 1, 4, 30}) {
        for (const std::int32_t shift : {0, 1, 3}) {
          if (history > s.first || shift > history) continue;
          for (const std::int32_t length : {0, 1, 2, 3, 14, 51}) {
            SCOPED_TRACE(testing::Message() << "bars " << x.size() << " first " << s.first << " last " << s.last
                                            << " history " << history << " shift " << shift << " length " << length);
            EvalRun run;
            Vec out = indicator_test::Output(kBars);
            ASSERT_EQ(TMA(run.Frame(s.first, s.last, history), x.data(), length, shift, out), 1);
            ExpectSameBits(out, PlainTma(x, s, s.first - history, shift, length), 0, s.last);
          }
        }
      }
    }
  }
}

// The rocket RSI summing each window's rises and falls bar by bar.
Vec PlainRocketRsi(const Vec& xs, Span s, std::int32_t shift, std::int32_t length, std::int32_t smoothing) {
  const double* x = xs.data();
  const std::int32_t n = std::max(length, 1), g = std::max(smoothing, 1);
  const auto at = [x](std::int32_t j) { return j >= 0 ? x[j] : 0.0; };
  Vec f(s.last + 1, 0.0), out(s.last + 1, 0.0);
  const auto before = [&f](std::int32_t j) { return j >= 0 ? f[j] : 0.0; };
  for (std::int32_t k = 0; k < s.first; ++k) f[k] = x[k] - x[std::max(k - n + 1, 0)];
  const double angle = 4.442208259999999;
  const double a1 = std::exp(-angle / g), c2 = 2.0 * a1 * std::cos(angle / g), c3 = -(a1 * a1), c1 = 1.0 - c2 - c3;
  for (std::int32_t k = s.first - shift; k <= s.last - shift; ++k) {
    if (k >= s.first)
      f[k] = c1 * ((x[k] - at(k - n + 1)) + (at(k - 1) - at(k - n))) / 2.0 + c2 * before(k - 1) + c3 * before(k - 2);
    double up = 0.0, down = 0.0;
    for (std::int32_t t = std::max(k - n + 1, 0); t <= k; ++t) {
      const double change = f[t] - before(t - 1);
      if (change > 0.0) up += change;
      if (change < 0.0) down -= change;
    }
    const double r = std::clamp(std::fabs(up + down) > 1.1920928955078125e-7 ? (up - down) / (up + down) : 0.0,
                                -0.999, 0.999);
    out[k + shift] = 0.5 * std::log((1.0 + r) / (1.0 - r));
  }
  return out;
}

// With the wide lanes and without.
TEST(KernelReference, RocketRsiKeepsEveryBit) {
  const Vec x = Prices(34);
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const Span s : kSpans) {
      for (const std::int32_t shift : {0, 1, 3}) {
        if (shift > s.first) continue;
        for (const std::int32_t length : {0, 1, 2, 5, 10, 17, 41, 300}) {
          for (const std::int32_t smoothing : {1, 8}) {
            SCOPED_TRACE(testing::Message() << "first " << s.first << " last " << s.last << " shift " << shift
                                            << " length " << length << " smoothing " << smoothing
                                            << (wide ? " wide" : ""));
            EvalRun run;
            Vec out = indicator_test::Output(kBars);
            ASSERT_EQ(RocketRSI(run.Frame(s.first, s.last, s.first), x.data(), length, smoothing, shift, out), 1);
            ExpectSameBits(out, PlainRocketRsi(x, s, shift, length, smoothing), s.first, s.last);
          }
        }
      }
    }
  }
}

// The Keltner channel, whose average and average true range run in one loop,
// against the simple average and the average true range computed apart over
// the same bars, bit for bit: every length, shift and history start, windows
// longer than the data, and prices with gaps and infinities.
TEST(KernelReference, KeltnerKeepsEveryBitOfItsAverages) {
  // Prices of many sizes: the sums of prices of one size round alike in any order.
  indicator_test::TestMarket plain = indicator_test::RandomWalkMarket(kBars, 81);
  for (std::int32_t i = 0; i < kBars; ++i) {
    const double size = std::exp(4.0 * std::sin(0.9 * i));
    plain.open[i] *= size, plain.high[i] *= size, plain.low[i] *= size, plain.close[i] *= size;
  }
  indicator_test::TestMarket odd = plain;
  odd.close[100] = std::nan("");
  odd.high[140] = HUGE_VAL;
  odd.low[170] = -0.0;
  for (const indicator_test::TestMarket* m : {&plain, &odd}) {
    for (const Span s : kSpans) {
      for (const std::int32_t history : {0, 1, 4, 30}) {
        for (const std::int32_t shift : {0, 1, 3, 40}) {
          if (history > s.first) continue;
          for (const std::int32_t length : {0, 1, 2, 5, 14, 300}) {
            SCOPED_TRACE(testing::Message() << "first " << s.first << " last " << s.last << " history " << history
                                            << " shift " << shift << " length " << length);
            const double width = 1.5;
            EvalRun run;
            Vec out = indicator_test::Output(kBars);
            ASSERT_EQ(Keltner(run.Frame(s.first, s.last, history), m->Bars(), m->close.data(), length, width, shift,
                              out),
                      1);
            const EvalFrame inner = run.Frame(s.first, s.last, history).StartingAt(std::max(s.first - shift, 0));
            Vec mean(kBars, 0.0), range(kBars, 0.0), expected(kBars, 0.0);
            ASSERT_EQ(SMA(inner, m->close.data(), length, 0, mean), 1);
            ASSERT_EQ(ATR(inner, m->Bars(), length, 0, range), 1);
            for (std::int32_t k = std::max(s.first - shift, 0); k <= s.last - shift; ++k)
              expected[k + shift] = mean[k] + width * range[k];
            ExpectSameBits(out, expected, 0, s.last);
          }
        }
      }
    }
  }
}

// The standard deviation and the Bollinger band, whose average runs in the loop
// of the squares, against the simple average computed first and the squares
// taken after it, bit for bit.
TEST(KernelReference, DeviationsKeepEveryBitOfTheirAverage) {
  const Vec series[] = {PricesOfManySizes(91), PricesWithGap(92), PricesWithInfinities(93)};
  for (const Vec& x : series) {
    for (const Span s : kSpans) {
      for (const std::int32_t history : {0, 4, 30}) {
        for (const std::int32_t shift : {0, 1, 3, 40}) {
          if (history > s.first) continue;
          for (const std::int32_t length : {1, 2, 5, 14, 300}) {
            SCOPED_TRACE(testing::Message() << "first " << s.first << " last " << s.last << " history " << history
                                            << " shift " << shift << " length " << length);
            EvalRun run;
            const EvalFrame frame = run.Frame(s.first, s.last, history);
            Vec deviation = indicator_test::Output(kBars), band = indicator_test::Output(kBars);
            ASSERT_EQ(StdDev(frame, x.data(), length, shift, deviation), 1);
            ASSERT_EQ(Bollinger(frame, x.data(), length, -2.0, shift, band), 1);
            Vec mean(kBars, 0.0), expectedDeviation(kBars, 0.0), expectedBand(kBars, 0.0);
            ASSERT_EQ(SMA(frame.StartingAt(std::max(s.first - shift, 0)), x.data(), length, 0, mean), 1);
            SlidingSquares squares(x.data(), length);
            for (std::int32_t k = std::max(s.first - shift, 0); k <= s.last - shift; ++k) {
              const double d = std::sqrt((1.0 / length) * squares.At(k, mean[k]));
              expectedDeviation[k + shift] = d;
              expectedBand[k + shift] = mean[k] + -2.0 * d;
            }
            ExpectSameBits(deviation, expectedDeviation, 0, s.last);
            ExpectSameBits(band, expectedBand, 0, s.last);
          }
        }
      }
    }
  }
}

// The bar-by-bar scan of the sliding extremes, as the kernels run without a scratch.
template <class Better>
Vec ScannedExtremes(const Vec& x, Span s, std::int32_t history, std::int32_t shift, std::int32_t length,
                    double worst) {
  const std::int32_t h = s.first - history;
  Vec out(x.size(), 0.0);
  SlidingExtreme<Better> extreme(x.data(), length, h, worst);
  for (std::int32_t i = h; i <= s.last - shift; ++i) out[i + shift] = extreme.Next(i);
  return out;
}

// Every bit the scan gives, from the block extremes an evaluation's scratch
// lends storage for; values that are not numbers, infinities and negative
// zeros, where the scan's order decides, included. With the wide lanes and without.
TEST(KernelReference, SlidingExtremesKeepEveryBit) {
  Vec negativeZeros = Prices(61);
  for (std::int32_t i = 150; i < 165; i += 3) negativeZeros[i] = -0.0;
  Vec infinitiesOnly = Prices(62);
  infinitiesOnly[100] = HUGE_VAL;
  infinitiesOnly[101] = -HUGE_VAL;
  const Vec series[] = {Prices(63),    PricesOfManySizes(64), PricesWithGap(65), PricesWithInfinities(66),
                        negativeZeros, infinitiesOnly};
  KernelScratch scratch;
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const Vec& x : series) {
      for (const Span s : kSpans) {
        for (const std::int32_t history : {0, 1, 4, 30}) {
          for (const std::int32_t shift : {0, 1, 3}) {
            if (history > s.first || shift > history) continue;
            for (const std::int32_t length : {0, 1, 2, 3, 7, 14, 50, 300}) {
              SCOPED_TRACE(testing::Message() << "first " << s.first << " last " << s.last << " history " << history
                                              << " shift " << shift << " length " << length << (wide ? " wide" : ""));
              EvalRun run;
              Vec low = indicator_test::Output(kBars), high = indicator_test::Output(kBars);
              ASSERT_EQ(Lowest(run.Frame(s.first, s.last, history).WithScratch(&scratch), x.data(), length, shift, low),
                        1);
              ASSERT_EQ(
                  Highest(run.Frame(s.first, s.last, history).WithScratch(&scratch), x.data(), length, shift, high), 1);
              ExpectSameBits(low,
                             ScannedExtremes<std::less<double>>(x, s, history, shift, length, 1.7976931348623157e308),
                             0, s.last);
              ExpectSameBits(
                  high, ScannedExtremes<std::greater<double>>(x, s, history, shift, length, -1.7976931348623157e308), 0,
                  s.last);
            }
          }
        }
      }
    }
  }
}

// The block heads and tails against the extremes scanned over each block by
// their definition, bit for bit, with the wide lanes and without: short series,
// blocks of one bar, blocks longer than the series, many equal values and
// infinities; a value that is not a number or a negative zero anywhere refuses.
TEST(KernelReference, BlockExtremesKeepEveryBit) {
  std::mt19937 random(73);
  std::uniform_int_distribution<int> level(0, 5);
  Vec ties(kBars), withInfinities(kBars);
  for (std::int32_t i = 0; i < kBars; ++i) ties[i] = 0.5 * level(random) - 1.0;  // few values, +0 among them
  withInfinities = ties;
  withInfinities[40] = HUGE_VAL;
  withInfinities[41] = -HUGE_VAL;
  Vec notNumber = ties, negativeZero = ties;
  notNumber[117] = std::nan("");
  negativeZero[203] = -0.0;
  const Vec* const clear[] = {&ties, &withInfinities};
  const auto scan = [](const Vec& x, std::int32_t from, std::int32_t to, bool lowest) {
    double best = x[from];
    for (std::int32_t i = from; i <= to; ++i) best = lowest ? (x[i] < best ? x[i] : best) : (x[i] > best ? x[i] : best);
    return best;
  };
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const std::int32_t from : {0, 1, 5}) {
      for (const std::int32_t last : {from, from + 2, from + 6, 60, kBars - 1}) {
        for (const std::int32_t n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 33, 300}) {
          SCOPED_TRACE(testing::Message()
                       << "from " << from << " last " << last << " n " << n << (wide ? " wide" : ""));
          for (const Vec* x : clear) {
            Vec head(kBars, 9.0), tail(kBars, 9.0), high(kBars, 9.0), highTail(kBars, 9.0);
            ASSERT_TRUE(BlockExtremes<std::less<double>>(x->data(), from, last, n, head.data(), tail.data()));
            ASSERT_TRUE(BlockExtremes<std::greater<double>>(x->data(), from, last, n, high.data(), highTail.data()));
            for (std::int32_t i = from; i <= last; ++i) {
              const std::int32_t b = from + (i - from) / n * n, end = std::min(b + n - 1, last);
              const double expected[] = {scan(*x, b, i, true), scan(*x, i, end, true), scan(*x, b, i, false),
                                         scan(*x, i, end, false)};
              const double actual[] = {head[i], tail[i], high[i], highTail[i]};
              ASSERT_EQ(std::memcmp(actual, expected, sizeof actual), 0) << "bar " << i;
            }
          }
          for (const Vec* x : {&notNumber, &negativeZero}) {
            Vec head(kBars), tail(kBars);
            const bool holds = (x == &notNumber ? 117 : 203) <= last;
            EXPECT_EQ(BlockExtremes<std::less<double>>(x->data(), from, last, n, head.data(), tail.data()), !holds);
            EXPECT_EQ(BlockExtremes<std::greater<double>>(x->data(), from, last, n, head.data(), tail.data()), !holds);
          }
        }
      }
    }
  }
}

// The stochastic lines with their extremes from blocks (a scratch lends the
// storage) against the same lines on the scan (no scratch), bit for bit; lows
// and highs with values that are not numbers, infinities and negative zeros.
// With the wide lanes and without.
TEST(KernelReference, StochasticsKeepEveryBitWithBlockExtremes) {
  indicator_test::TestMarket clean = indicator_test::RandomWalkMarket(kBars, 71);
  for (std::int32_t i = 60; i < 110; ++i) clean.low[i] = clean.low[60];  // equal extremes
  indicator_test::TestMarket odd = clean;
  odd.low[150] = -0.0;
  odd.high[160] = std::nan("");
  indicator_test::TestMarket infinite = clean;
  infinite.low[120] = -HUGE_VAL;
  infinite.high[130] = HUGE_VAL;
  using Line = std::int32_t (*)(const EvalFrame&, const PriceBars&, std::int32_t, std::int32_t, std::span<double>);
  const Line lines[] = {FastK, FastD, FastD_MQL4, FastD_AFL, SlowD, SlowD_MQL4, SlowD_AFL};
  KernelScratch scratch;
  for (const bool wide : {false, true}) {
    const indicator_test::WideLanesSetting setting(wide);
    for (const indicator_test::TestMarket* market : {&clean, &odd, &infinite}) {
      for (const Span s : kSpans) {
        for (const std::int32_t history : {0, 4, 30}) {
          for (const std::int32_t shift : {0, 3}) {
            if (history > s.first || shift > history) continue;
            for (const std::int32_t length : {0, 1, 2, 5, 14, 300}) {
              for (std::size_t k = 0; k < std::size(lines); ++k) {
                const Line line = lines[k];
                SCOPED_TRACE(testing::Message() << "line " << k << " first " << s.first << " history " << history
                                                << " shift " << shift << " length " << length << (wide ? " wide" : ""));
                EvalRun run;
                Vec blocks = indicator_test::Output(kBars), scanned = indicator_test::Output(kBars);
                ASSERT_EQ(line(run.Frame(s.first, s.last, history).WithScratch(&scratch), market->Bars(), length, shift,
                               blocks),
                          1);
                ASSERT_EQ(line(run.Frame(s.first, s.last, history), market->Bars(), length, shift, scanned), 1);
                ExpectSameBits(blocks, scanned, 0, s.last);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
