#include "rules/AdaptivePeriod.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>

#include "rules/BarChunks.h"
#include "rules/LanePairs.h"
#include "rules/SlidingSums.h"
#include "rules/WideLanes.h"

namespace indicators {

double InverseFisher(double v) {
  const double e = std::exp(v);
  return (e - 1.0) / (e + 1.0);
}

namespace {

// The period of a bar from its noise (the sum of the smoothed price's one-bar
// moves) and the smoothed price's change over the N bars, for one bar (double)
// or two side by side (LanePair), each lane as the single bar. Both sides of
// each choice are worked out and the bar's one is kept. Where q * alpha > 0,
// bars lies above -1 and at most the cap: the conversion of a 32-bit whole
// number drops the fraction as trunc does, and what falls below 1 is 1. The
// other bars (no q or not a number) take the cap; their bars are brought to 0
// first so that the conversion stays defined.
struct PeriodTerms {
  double alpha;
  double cap;
  double trend;
};

inline double PeriodOfBar(double total, double change, const PeriodTerms& t) {
  const double ratio = std::fabs(change) / total;
  const double e = total > 0.0 ? ratio : 0.0;
  const double root = e - (2.0 * e - 1.0) * 0.5 * (1.0 - t.trend) + 0.5;
  const double q = root * root;
  const double bars = std::max(0.0, std::min(2.0 / (q * t.alpha) - 1.0, t.cap));
  const double whole = std::max(static_cast<double>(static_cast<std::int32_t>(bars)), 1.0);
  return q * t.alpha > 0.0 ? whole : t.cap;
}

inline LanePair PeriodOfPair(LanePair total, LanePair change, const PeriodTerms& t) {
  using Whole = std::int32_t __attribute__((vector_size(8)));
  const LanePair zero = {0.0, 0.0}, half = {0.5, 0.5}, one = {1.0, 1.0}, two = {2.0, 2.0};
  const LanePair alpha = {t.alpha, t.alpha}, cap = {t.cap, t.cap};
  const LanePair rest = {1.0 - t.trend, 1.0 - t.trend};
  const LanePair ratio = AbsPair(change) / total;
  const LanePair e = total > zero ? ratio : zero;
  const LanePair root = e - (two * e - one) * half * rest + half;
  const LanePair q = root * root;
  LanePair bars = two / (q * alpha) - one;
  bars = cap < bars ? cap : bars;
  bars = zero < bars ? bars : zero;
  LanePair whole = __builtin_convertvector(__builtin_convertvector(bars, Whole), LanePair);
  whole = whole < one ? one : whole;
  return q * alpha > zero ? whole : cap;
}

// The same for four bars side by side, each lane as the single bar.
VARKEL_WIDE_LANES inline LaneQuad PeriodOfQuad(LaneQuad total, LaneQuad change, const PeriodTerms& t) {
  using Whole = std::int32_t __attribute__((vector_size(16)));
  const LaneQuad zero = {0.0, 0.0, 0.0, 0.0}, half = {0.5, 0.5, 0.5, 0.5}, one = {1.0, 1.0, 1.0, 1.0},
                 two = {2.0, 2.0, 2.0, 2.0};
  const LaneQuad alpha = {t.alpha, t.alpha, t.alpha, t.alpha}, cap = {t.cap, t.cap, t.cap, t.cap};
  const double r = 1.0 - t.trend;
  const LaneQuad rest = {r, r, r, r};
  const LaneQuad ratio = AbsQuad(change) / total;
  const LaneQuad e = total > zero ? ratio : zero;
  const LaneQuad root = e - (two * e - one) * half * rest + half;
  const LaneQuad q = root * root;
  LaneQuad bars = two / (q * alpha) - one;
  bars = cap < bars ? cap : bars;
  bars = zero < bars ? bars : zero;
  LaneQuad whole = __builtin_convertvector(__builtin_convertvector(bars, Whole), LaneQuad);
  whole = whole < one ? one : whole;
  return q * alpha > zero ? whole : cap;
}

// The periods of the `count` bars from bar k on, four at a time (count a
// multiple of four), from the noise parked in p and the smoothed price z.
VARKEL_WIDE_LANES void WidePeriods(double* p, const double* z, std::int32_t n, std::int32_t k, std::int32_t count,
                                   const PeriodTerms& t) {
  for (std::int32_t i = k; i < k + count; i += 4) {
    const LaneQuad v = PeriodOfQuad(LoadQuad(p + i), LoadQuad(z + i) - LoadQuad(z + i - n), t);
    std::memcpy(p + i, &v, sizeof v);
  }
}

bool UsualMove(double v) { return (v > 0.0) & (v < HUGE_VAL); }

// The last of d[from..to] that is not above 0 and finite, or a bar after it in
// its group of four; from - 1 where there is none. Four bars to an instruction.
VARKEL_WIDE_LANES std::int32_t LastUnusualQuad(const double* d, std::int32_t from, std::int32_t to) {
  const LaneQuad zero = {0.0, 0.0, 0.0, 0.0}, huge = {HUGE_VAL, HUGE_VAL, HUGE_VAL, HUGE_VAL};
  std::int32_t j = to;
  for (; j - 3 >= from; j -= 4) {
    const LaneQuad v = LoadQuad(d + j - 3);
    const __m256d usual = reinterpret_cast<__m256d>((v > zero) & (v < huge));
    if (_mm256_movemask_pd(usual) != 0xf) return j;
  }
  for (; j >= from; --j)
    if (!UsualMove(d[j])) return j;
  return from - 1;
}

std::int32_t LastUnusualMove(const double* d, std::int32_t from, std::int32_t to) {
  if (WideLanesOn()) return LastUnusualQuad(d, from, to);
  std::int32_t j = to;
  while (j >= from && UsualMove(d[j])) --j;
  return j;
}

// AdaptivePeriodSeries with z(j), the smoothed price, read through `z` and its
// one-bar move |z(j) - z(j - 1)| through `move`; with `direct`, the same series
// as an array that holds every bar z reads. From bar `positiveFrom` on, every
// move the noise reads is above 0 and finite.
template <class Smoothed, class Move>
std::int32_t PeriodOf(const EvalFrame& frame, Smoothed z, Move move, const double* direct, std::int32_t length,
                      std::int32_t maxLength, double trend, std::span<double> period,
                      std::int32_t positiveFrom = std::numeric_limits<std::int32_t>::max()) {
  const std::int32_t n = AtLeastOne(length);
  const PeriodTerms terms{2.0 / (n + 1.0), static_cast<double>(AtLeastOne(maxLength)), trend};
  const std::int32_t first = frame.FirstBar();
  double* p = period.data();
  std::fill_n(p, std::max(first, 0), static_cast<double>(n));
  SlidingSum noise(n, move);
  const std::int32_t last = frame.LastBar();
  // The noise runs from bar to bar and is parked in the period series; the period
  // of each bar then follows from it, two or four bars to an instruction where
  // the smoothed price is an array.
  const bool noted = ForEachBlock(frame, first, last, [&](std::int32_t from, std::int32_t to) {
    const std::int32_t split = std::clamp(positiveFrom, from, to + 1);
    for (std::int32_t k = from; k < split; ++k) p[k] = noise.At(k);
    noise.FillPositive(split, to, p);
  });
  if (!noted) return 0;
  const auto single = [&](std::int32_t k) { p[k] = PeriodOfBar(p[k], z(k) - z(k - n), terms); };
  if (direct != nullptr && WideLanesOn()) {
    // Four bars to an instruction, in blocks of whole groups.
    const std::int32_t quads = (last - first + 1) / 4;
    const bool ok = ForEachBlock(frame, 0, quads - 1,
                                 [&](std::int32_t from, std::int32_t to) {
                                   WidePeriods(p, direct, n, first + 4 * from, 4 * (to - from + 1), terms);
                                 }) &&
                    ForEachBar(frame, first + 4 * quads, last, single);
    return ok ? frame.Finish() : 0;
  }
  const std::int32_t pairs = direct != nullptr ? (last - first + 1) / 2 : 0;
  const bool ok =
      ForEachBar(frame, 0, pairs - 1, [&](std::int32_t i) {
        const std::int32_t k = first + 2 * i;
        const LanePair v = PeriodOfPair(LoadPair(p + k), LoadPair(direct + k) - LoadPair(direct + k - n), terms);
        std::memcpy(p + k, &v, sizeof v);
      }) &&
      ForEachBar(frame, first + 2 * pairs, last, single);
  return ok ? frame.Finish() : 0;
}

// The smoothed price: x before the first bar, FourBarSmoothing from it.
double SmoothedAt(const double* x, std::int32_t first, std::int32_t j) {
  return j < first ? ValueOrZero(x, j) : FourBarSmoothingOrZero(x, j);
}

}  // namespace

std::int32_t AdaptivePeriodSeries(const EvalFrame& frame, const double* x, std::int32_t length,
                                  std::int32_t maxLength, double trend, std::span<double> period) {
  const std::int32_t first = frame.FirstBar();
  const auto z = [x, first](std::int32_t j) { return SmoothedAt(x, first, j); };
  return PeriodOf(frame, z, [z](std::int32_t j) { return std::fabs(z(j) - z(j - 1)); }, nullptr, length, maxLength,
                  trend, period);
}

bool AdaptivePeriodFor(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                       double trend, std::int32_t indicatorIndex, WorkSeries& period) {
  frame.SetIndex(indicatorIndex);
  // The smoothed price is read about six times per bar: it is worked out once,
  // over the bars the windows reach (zeros before bar 0).
  // Both series are written wherever they are read: the period on every bar up
  // to the last, the smoothed price from the first bar the windows reach.
  WorkSeries smoothed;
  if (!period.AllocateUncleared(frame, indicatorIndex) || !smoothed.AllocateUncleared(frame, indicatorIndex))
    return false;
  const std::int32_t first = frame.FirstBar();
  const std::int32_t last = frame.LastBar();
  double* z = smoothed.Data();
  // Three plain loops rather than a test per bar: the price before the first bar,
  // the smoothing reading zeros before bar 0, and the smoothing inside the data
  // (in chunks: it reads only the price, so neighbouring bars share instructions).
  const std::int32_t from = std::max(0, first - AtLeastOne(length) - 1);
  const std::int32_t smoothFrom = std::max(first, from);
  const std::int32_t insideFrom = std::max(smoothFrom, 3);
  const bool smooth =
      ForEachBar(frame, from, std::min(smoothFrom - 1, last), [&](std::int32_t j) { z[j] = x[j]; }) &&
      ForEachBar(frame, smoothFrom, std::min(insideFrom - 1, last),
                 [&](std::int32_t j) { z[j] = FourBarSmoothingOrZero(x, j); }) &&
      ForEachBarInChunks(frame, insideFrom, last, [&](std::int32_t j) { z[j] = FourBarSmoothing(x, j); });
  // The windows reach back to the first bar - length - 1: when that is a bar of
  // the data, the reads need no test for the bars before it, and each one-bar
  // move, which the noise reads as it enters, leaves and at each resum, is
  // worked out once, in chunks.
  const std::int32_t n = AtLeastOne(length);
  const bool inside = first - n - 1 >= 0;
  std::int32_t ok = 0;
  if (smooth && inside) {
    WorkSeries moves;
    if (!moves.AllocateUncleared(frame, indicatorIndex)) return false;
    double* d = moves.Data();
    ok = ForEachBarInChunks(frame, first - n + 1, last, [&](std::int32_t j) { d[j] = std::fabs(z[j] - z[j - 1]); });
    // The noise of the bars whose windows reach no move of 0 or not finite needs
    // no test for them at each bar (taken with a scratch, as in an evaluation).
    const std::int32_t positiveFrom = frame.Scratch() != nullptr && ok
                                          ? LastUnusualMove(d, first - n + 1, last) + n + 1
                                          : std::numeric_limits<std::int32_t>::max();
    ok = ok && PeriodOf(frame, [z](std::int32_t j) { return z[j]; }, [d](std::int32_t j) { return d[j]; }, z, length,
                        maxLength, trend, period.Span(), positiveFrom);
  } else if (smooth) {
    const auto at = [z](std::int32_t j) { return j >= 0 ? z[j] : 0.0; };
    ok = PeriodOf(frame, at, [at](std::int32_t j) { return std::fabs(at(j) - at(j - 1)); }, nullptr, length,
                  maxLength, trend, period.Span());
  }
  frame.SetIndex(indicatorIndex);
  return ok != 0;
}

}  // namespace indicators
