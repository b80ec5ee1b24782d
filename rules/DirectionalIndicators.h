#pragma once
// Directional-movement kernels: DI-, DI+, DMI and ADX, in the EasyLanguage form
// (Wilder smoothing seeded with N-bar means) and the MetaTrader form
// (exponential averages of per-bar directional percentages).
//
// At bar j: up move = high[j] - high[j-1], down move = low[j-1] - low[j]; DM+ is
// the up move when it beats the down move and is positive, DM- likewise; equal
// moves give 0 to both.

#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

enum class Direction { kMinus, kPlus };

// Window family: smoothed DM over smoothed true range, times 100. Lengths below 1 count as 1.
std::int32_t DI(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                std::int32_t shift, std::span<double> out);

// MetaTrader: the exponential average (length N) of 100 * DM / true range, from
// the history start.
std::int32_t DI_MQL4(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                     std::int32_t shift, std::span<double> out);

// Window family: |DI+ - DI-| * 100 / (DI+ + DI-) of one bar, unsmoothed.
std::int32_t DMI(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// The exponential average (length 2N - 1, factor 1/N) of DMI, computed from the
// first bar after the history start that has N bars of movement.
std::int32_t ADX(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out);

// MetaTrader: the exponential average (length N) of the directional index of the
// MetaTrader DI lines, from the history start.
std::int32_t ADX_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                      std::span<double> out);

}  // namespace indicators
