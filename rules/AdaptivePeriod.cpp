#include "rules/AdaptivePeriod.h"

#include <algorithm>
#include <cmath>

#include "rules/SlidingSums.h"

namespace indicators {

double InverseFisher(double v) {
  const double e = std::exp(v);
  return (e - 1.0) / (e + 1.0);
}

namespace {

// AdaptivePeriodSeries with z(j), the smoothed price, read through `z`.
template <class Smoothed>
std::int32_t PeriodOf(const EvalFrame& frame, Smoothed z, std::int32_t length, std::int32_t maxLength, double trend,
                      std::span<double> period) {
  const std::int32_t n = AtLeastOne(length);
  const double cap = AtLeastOne(maxLength);
  const std::int32_t first = frame.FirstBar();
  double* p = period.data();
  std::fill_n(p, std::max(first, 0), static_cast<double>(n));
  SlidingSum noise(n, [&z](std::int32_t j) { return std::fabs(z(j) - z(j - 1)); });
  const double alpha = 2.0 / (n + 1.0);
  const bool ok = ForEachBar(frame, first, frame.LastBar(), [&](std::int32_t k) {
    const double total = noise.At(k);
    const double e = total > 0.0 ? std::fabs(z(k) - z(k - n)) / total : 0.0;
    const double root = e - (2.0 * e - 1.0) * 0.5 * (1.0 - trend) + 0.5;
    const double q = root * root;
    if (q * alpha > 0.0) {
      const double bars = std::min(2.0 / (q * alpha) - 1.0, cap);
      p[k] = std::max(std::trunc(bars), 1.0);
    } else {
      p[k] = cap;
    }
  });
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
  return PeriodOf(frame, [x, first](std::int32_t j) { return SmoothedAt(x, first, j); }, length, maxLength, trend,
                  period);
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
  double* z = smoothed.Data();
  const bool smooth = ForEachBar(frame, std::max(0, first - AtLeastOne(length) - 1), frame.LastBar(),
                                 [&](std::int32_t j) { z[j] = SmoothedAt(x, first, j); });
  // The windows reach back to the first bar - length - 1: when that is a bar of
  // the data, the reads need no test for the bars before it.
  const bool inside = first - AtLeastOne(length) - 1 >= 0;
  const std::int32_t ok =
      smooth && (inside ? PeriodOf(frame, [z](std::int32_t j) { return z[j]; }, length, maxLength, trend,
                                   period.Span())
                        : PeriodOf(frame, [z](std::int32_t j) { return j >= 0 ? z[j] : 0.0; }, length, maxLength,
                                   trend, period.Span()));
  frame.SetIndex(indicatorIndex);
  return ok != 0;
}

}  // namespace indicators
