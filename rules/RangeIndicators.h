#pragma once
// True range and average true range kernels, and the index-tracked sliding
// lowest and highest that the stochastics build on.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// max(high, previous close) - min(low, previous close), from the bar after the
// history start (element h + shift + 1 on); zero before it.
std::int32_t TrueRange(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out);

// The simple average of the true range. Lengths below 1 count as 1.
std::int32_t ATR(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// NinjaTrader: seeded with high - low at the history start, then
// ((N - 1) * previous + true range) / N.
std::int32_t ATR_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out);

// Recursive family: the lowest (highest) x of the last N bars, of the bars from the
// history start while fewer than N exist. Lengths below 1 count as 1.
std::int32_t Lowest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out);
std::int32_t Highest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::span<double> out);

}  // namespace indicators
