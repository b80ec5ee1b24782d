#pragma once
// The adaptive moving average and the zero-lag trend lines (window family). The
// adaptive ones read the period of AdaptivePeriodSeries: N for the bars before
// the first bar, adapted from the first bar on. Lengths below 1 count as 1.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// Seeded with x at the first source bar, then an exponential average whose
// factor 2 / (P + 1) follows the adaptive period P of each bar.
std::int32_t AdaptVMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                      double trend, std::int32_t shift, std::span<double> out);

// The instantaneous trend line of factor a = 2 / (N + 1): a three-bar average
// for the first six source bars, then
//   y = (a - a²/4) x[k] + (a²/2) x[k-1] - (a - 0.75 a²) x[k-2] + 2(1 - a) y[k-1] - (1 - a)² y[k-2].
std::int32_t ZeroLagTrend(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                          std::span<double> out);

// The trend line with a = 2 / (p + 1), p the adaptive period smoothed by
// p = 0.1 P + 0.9 p from its value at the first source bar.
std::int32_t AdaptZLT(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                      double trend, std::int32_t shift, std::span<double> out);

}  // namespace indicators
