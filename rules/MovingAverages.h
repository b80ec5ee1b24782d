#pragma once
// Moving-average kernels: simple, exponential, weighted and triangular. Each
// writes one market's series; x is the input series, `out` the output series
// (element i + shift holds the value of source bar i). They return 1 on success
// and 0 with the error record filled.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// Window family; a running mean from the first source bar. Lengths below 1 count as 1.
std::int32_t SMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// Recursive family, seeded with x at the history start. Lengths below 1 count as 1.
std::int32_t EMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// Window family; the weighted sum recomputed at every bar.
std::int32_t WMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// A simple average of a simple average, each of length ceil((N + 1) / 2). The
// inner average starts early enough that the outer one averages only bars of
// history, not zeros.
std::int32_t TMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

}  // namespace indicators
