#pragma once
// Typical price and the floor-trader pivot levels (window family).

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// (low + high + close) / 3.
std::int32_t TypicalPrice(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out);

// From the pivot P = (high + low + close) / 3, high H and low L of the bar before
// each source bar: level 1 (and below) support 2P - H, resistance 2P - L; level 2
// support P - (H - L), resistance (P + H) - L; level 3 (and above) support
// P - 2(H - L), resistance 2(H - L) + P.
enum class PivotSide { kSupport, kResistance };
std::int32_t Pivot(const EvalFrame& frame, const PriceBars& bars, PivotSide side, std::int32_t level,
                   std::int32_t shift, std::span<double> out);

}  // namespace indicators
