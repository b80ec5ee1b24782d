#pragma once
// The inverse Fisher transforms of an RSI and of a cycle of the smoothed price,
// with fixed and with adaptive look-back (window family). Lengths below 1 count
// as 1; the adaptive ones read the period of AdaptivePeriodSeries.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// InverseFisher(0.2 * (RSI - 50)) of the RSI of N bars over the smoothed price.
// The smoothing and the RSI start at the first source bar (first bar - shift),
// over the raw price before it.
std::int32_t InvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                          std::span<double> out);

// InverseFisher(2 v) of the cycle C of the smoothed price scaled to v in -5..5
// between its lowest and highest of the last N bars (0 when they are equal). C
// is the raw second difference / 4 for the first six source bars, then a
// two-pole filter of factor a = 2 / (N + 1) of the smoothed price's.
std::int32_t InvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out);

// InverseFisher(10 u / a) of the smoothed one-bar change u and its smoothed size a,
// seeded with their means over P bars and smoothed by 1 / P, P the adaptive period;
// 0 while a is 0. The price is smoothed from the first bar on.
std::int32_t AdaptInvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length,
                               std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out);

// As InvFisherCycle with the factor 2 / (P + 1) and a window of P bars, P the
// adaptive period of each bar.
std::int32_t AdaptInvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length,
                                 std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out);

}  // namespace indicators
