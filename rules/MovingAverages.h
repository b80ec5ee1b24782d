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

// As SMA, but where a window would reach before the history start it averages
// the bars from the history start on, so a short history gives a mean of real
// values rather than of zeros or of elements before the series.
std::int32_t SMAFromHistory(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out);

// Recursive family, seeded with x at the history start. Lengths below 1 count as 1.
std::int32_t EMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// As EMA, seeded at `seedBar` instead of the history start: for inner series
// whose first real value lies after it.
std::int32_t EMAFrom(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::int32_t seedBar, std::span<double> out);

// Window family; the weighted sum recomputed at every bar.
std::int32_t WMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// A simple average of a simple average, each of length ceil((N + 1) / 2). The
// inner average starts early enough that the outer one averages only real values.
std::int32_t TMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

}  // namespace indicators
