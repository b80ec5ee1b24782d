#pragma once
// The adaptive look-back shared by the four adaptive indicators, and the
// smoothing they read the price through.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// (x[k] + 2 x[k-1] + 2 x[k-2] + x[k-3]) / 6.
inline double FourBarSmoothing(const double* x, std::int32_t k) {
  return (x[k] + 2.0 * x[k - 1] + 2.0 * x[k - 2] + x[k - 3]) / 6.0;
}

// The same, reading zeros before bar 0 where the window reaches before the data.
inline double FourBarSmoothingOrZero(const double* x, std::int32_t k) {
  if (k >= 3) return FourBarSmoothing(x, k);
  return (ValueOrZero(x, k) + 2.0 * ValueOrZero(x, k - 1) + 2.0 * ValueOrZero(x, k - 2) + ValueOrZero(x, k - 3)) /
         6.0;
}

// The inverse Fisher transform (e^v - 1) / (e^v + 1).
double InverseFisher(double v);

// One whole number of bars per bar into `period`: N for the bars before the first
// bar; from the first to the last bar, from the efficiency e of the smoothed
// price z (x before the first bar, FourBarSmoothing from it) over N bars,
//   e = |z[k] - z[k-N]| / (sum of |z[j] - z[j-1]| over those bars), 0 without noise,
//   q = (e - (2e - 1) * 0.5 * (1 - trend) + 0.5)^2,
// the whole part of 2 / (q * 2 / (N + 1)) - 1, at most maxLength (applied first)
// and at least 1; maxLength where q is 0 or not a number. N is at least 1; a
// maxLength below 1 counts as 1. Sets no indicator index and zeroes nothing;
// fails only on a time-out.
std::int32_t AdaptivePeriodSeries(const EvalFrame& frame, const double* x, std::int32_t length,
                                  std::int32_t maxLength, double trend, std::span<double> period);

// Allocates `period` and fills it with AdaptivePeriodSeries for the indicator of
// `indicatorIndex`, which the error record holds afterwards; false on failure.
bool AdaptivePeriodFor(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                       double trend, std::int32_t indicatorIndex, WorkSeries& period);

}  // namespace indicators
