#pragma once
// Counts of bar patterns: consecutive rising or falling bars and the bars of the
// current congestion zone. Window family; the elements before the first bar are 0.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// The count rises by 1 on a bar where x moves the counted way, returns to 0 where
// it moves the other way and stays on an unchanged bar (or a NaN). It starts at 0
// at the first source bar (never before bar 1) and looks at no bar before it.
enum class BarMove { kUp, kDown };
std::int32_t ConsecBars(const EvalFrame& frame, const double* x, BarMove move, std::int32_t shift,
                        std::span<double> out);

// The number of bars whose high-low ranges share a common range with the current
// bar's. The zone that begins at the first source bar counts every bar from it
// on (1 at the first bar); after a breakout the bars are counted back from the
// new bar while their ranges overlap, at most 100.
std::int32_t CongestionCount(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift,
                             std::span<double> out);

}  // namespace indicators
