/*
 * Gives indicators fixed compile-time numbers, each equal to the position of that indicator's text
 * in kNames of rules/IndicatorNames.cpp. Renumbering a constant or reordering that table alone
 * would make a failure carry the wrong name.
 */
#pragma once
// Indicator indices (positions in the list of 44 indicators) that the evaluation
// functions write into the error record.

#include <cstdint>

namespace indicators {

inline constexpr std::int32_t kIndexSMA = 0;
inline constexpr std::int32_t kIndexEMA = 1;
inline constexpr std::int32_t kIndexWMA = 2;
inline constexpr std::int32_t kIndexTMA = 3;
inline constexpr std::int32_t kIndexMACD = 4;
inline constexpr std::int32_t kIndexTRIX = 5;
inline constexpr std::int32_t kIndexMomentum = 6;
inline constexpr std::int32_t kIndexROC = 7;
inline constexpr std::int32_t kIndexFastK = 8;
inline constexpr std::int32_t kIndexFastD = 9;
inline constexpr std::int32_t kIndexSlowD = 10;
inline constexpr std::int32_t kIndexRSI = 11;
// Values are written out because the sequence has gaps: 12, 18 to 20 and 23 have no constant here,
// though kNames holds texts there.
inline constexpr std::int32_t kIndexDI = 13;
inline constexpr std::int32_t kIndexDMI = 14;
inline constexpr std::int32_t kIndexADX = 15;
inline constexpr std::int32_t kIndexATR = 16;
inline constexpr std::int32_t kIndexTrueRange = 17;
inline constexpr std::int32_t kIndexLowest = 21;
inline constexpr std::int32_t kIndexHighest = 22;
inline constexpr std::int32_t kIndexAccumDist = 24;
inline constexpr std::int32_t kIndexChaikin = 25;

}  // namespace indicators
