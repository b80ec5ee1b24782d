#pragma once
// Momentum, rate of change and RSI kernels (window family). Each reads the input
// series x up to its length before the source bar.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// x[i] - x[i - N]. A negative length counts as 0 (it would read past the source bar).
std::int32_t Momentum(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                      std::span<double> out);

// MetaTrader: x[i] * 100 / x[i - N]; the largest single-precision value for a zero base.
std::int32_t Momentum_MQL4(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                           std::span<double> out);

// (x[i] / x[i - N] - 1) * 100; 0 for a base of 0 or below.
std::int32_t ROC(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// (net / total + 1) * 50 of the smoothed net and absolute one-bar changes, both
// seeded with their N-bar means at the first source bar; 50 with no change at all.
// Lengths below 1 count as 1.
std::int32_t RSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

}  // namespace indicators
