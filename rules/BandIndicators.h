#pragma once
// Standard deviation, Bollinger band, CCI and Keltner channel (window family).
//
// Their inner averages start at the first source bar (first bar - shift), over
// the bars of history before it, so a shifted node reports the values the
// unshifted one had s bars earlier rather than values about a mean of 0.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// The population standard deviation (divisor N) about the simple average of the
// last N bars. N <= 0 zeroes the output up to the last bar and fails with the
// indicator-failed code.
std::int32_t StdDev(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out);

// Simple average + width * standard deviation; a negative width gives the lower
// band. Fails as StdDev does for N <= 0.
std::int32_t Bollinger(const EvalFrame& frame, const double* x, std::int32_t length, double width,
                       std::int32_t shift, std::span<double> out);

// (T - mean T) / (0.015 * mean deviation of T) of T = high + low + close over N
// bars; 0 where the window's T are all equal or the mean deviation is 0. Fails as
// StdDev does for N <= 0.
std::int32_t CCI(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// Simple average of x + width * average true range, both over N bars (below 1
// counts as 1).
std::int32_t Keltner(const EvalFrame& frame, const PriceBars& bars, const double* x, std::int32_t length,
                     double width, std::int32_t shift, std::span<double> out);

}  // namespace indicators
