#pragma once
// Volume-flow kernels: accumulation/distribution and the Chaikin oscillator
// (recursive family, from the history start). The EasyLanguage forms weight the
// volume by (close - open) / range; MetaTrader, AmiBroker and NinjaTrader by the
// close-location value ((close - low) - (high - close)) / range. A bar whose high
// equals its low adds nothing.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

enum class FlowWeight { kOpenClose, kCloseLocation };

// The running sum of the weighted volume.
std::int32_t AccumDist(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, std::int32_t shift,
                       std::span<double> out);

// The fast exponential average of the accumulation minus the slow one, divided
// by `divisor` (AmiBroker's is 10, the others' 1). Lengths below 1 count as 1.
std::int32_t Chaikin(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, double divisor,
                     std::int32_t fastLength, std::int32_t slowLength, std::int32_t shift, std::span<double> out);

}  // namespace indicators
