#pragma once
// Stochastic kernels. Each platform has its own %D and slow %D, and each variant
// reproduces that platform's built-in indicator. All read the market's high, low
// and close; the lowest low and highest high of N bars come from the sliding
// extremes, from the history start on.
//
// Raw %K at bar i: (close - lowest low) / (highest high - lowest low) * 100, or 0
// for a zero range. The smoothed lines average %K from the history start, so
// their first values at the first bar are settled rather than averaged with zeros.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// Window family: raw %K.
std::int32_t FastK(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out);

// EasyLanguage and default: exponential average of %K with length 3.
std::int32_t FastD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out);
// MetaTrader: %K with a slowing of 3 bars, 100 for a zero range.
std::int32_t FastD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out);
// AmiBroker and NinjaTrader: the 3-bar simple average of %K (the two agree).
std::int32_t FastD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out);
std::int32_t FastD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out);

// EasyLanguage and default: exponential average of FastD with length 5.
std::int32_t SlowD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out);
// MetaTrader: exponential average of FastD_MQL4 with length 3.
std::int32_t SlowD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out);
// AmiBroker and NinjaTrader: the 3-bar simple average of the 3-bar simple %D.
std::int32_t SlowD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out);
std::int32_t SlowD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out);

}  // namespace indicators
