#pragma once
// RocketRSI: the Fisher transform of an RSI of the super-smoothed momentum
// (window family).

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// The momentum x[k] - x[k-N+1] (x[0] for bars before 0) before the first bar; from
// the first bar on, the two-pole filter of smoothing length M (a1 = exp(-1.414 pi / M),
// c2 = 2 a1 cos(1.414 pi / M), c3 = -a1², c1 = 1 - c2 - c3) of the mean of the
// momentum at k and k - 1. Over the last N one-bar changes of that series, with
// cu the rises and cd the falls, r = (cu - cd) / (cu + cd) (0 while cu + cd is
// within 2^-23 of 0) limited to -0.999..0.999, and the value is
// 0.5 ln((1 + r) / (1 - r)). Lengths below 1 count as 1.
std::int32_t RocketRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t smoothing,
                       std::int32_t shift, std::span<double> out);

}  // namespace indicators
