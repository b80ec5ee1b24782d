#pragma once
// MACD and TRIX kernels, with the variants of the platforms whose built-in
// indicators differ: AmiBroker's MACD and TRIX read the close, its TRIX is a
// percentage of the triple average, and NinjaTrader's TRIX is a percentage too.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// Recursive family: the fast exponential average of x minus the slow one, both
// seeded at the history start. Lengths below 1 count as 1.
std::int32_t MACD(const EvalFrame& frame, const double* x, std::int32_t fastLength, std::int32_t slowLength,
                  std::int32_t shift, std::span<double> out);

// Recursive family: 10000 times the one-bar change of the triple exponential
// average of ln x. Fails with the indicator-failed code, output zeroed to the last
// bar, when x is 0, negative or not a number at any bar from 0 to the last bar.
std::int32_t TRIX(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                  std::span<double> out);

// AmiBroker: the triple average of the close (no logarithm); its change times
// 1000 divided by the triple average where that is nonzero.
std::int32_t TRIX_AFL(const EvalFrame& frame, const double* close, std::int32_t length, std::int32_t shift,
                      std::span<double> out);

// NinjaTrader: as TRIX_AFL over x, with the factor 100.
std::int32_t TRIX_Ninja(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out);

}  // namespace indicators
