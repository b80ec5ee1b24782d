#pragma once
// The market's own series as nodes: prices and volume of each bar, of the bar N
// bars ago, the tick count, and the zero series. They ignore the bar shift and
// the bars of history: element i always holds the value of bar i.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

enum class BarField { kOpen, kHigh, kLow, kClose, kVolume };

// Every bar from 0 to the last bar; nothing is zeroed and the first bar plays no part.
std::int32_t BarSeries(const EvalFrame& frame, const PriceBars& bars, BarField field, std::span<double> out);

// The value of bar i - N at element i, from bar N to the last bar; elements 0 to
// N - 1 are zeroed. A negative N counts as 0: it would read bars after bar i.
std::int32_t BarSeriesAgo(const EvalFrame& frame, const PriceBars& bars, BarField field, std::int32_t barsAgo,
                          std::span<double> out);

// Up-tick volume plus down-tick volume of every bar from 0 to the last bar.
std::int32_t Ticks(const EvalFrame& frame, const double* upVolume, const double* downVolume, std::span<double> out);

// Zeroes elements 0 to the last bar (within the output); reads no flag, reports
// nothing and always succeeds.
std::int32_t Zero(std::int32_t lastBar, std::span<double> out);

}  // namespace indicators
