#pragma once
// The ulcer index (window family).

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// sqrt(sum / N) of the squared percentage drawdowns below the running peak of the
// last N bars, the peak starting at the window's oldest bar and moving to any bar
// not below it (or to any bar while its magnitude is below 2^-23). Lengths below
// 1 count as 1.
std::int32_t UlcerIndex(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out);

}  // namespace indicators
