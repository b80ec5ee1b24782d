#pragma once
// Indicator indices that the price, time, logic and comparison nodes and the
// band, adaptive and pattern indicators write into the error record.

#include <cstdint>

namespace indicators {

inline constexpr std::int32_t kIndexCCI = 12;
inline constexpr std::int32_t kIndexStdDev = 18;
inline constexpr std::int32_t kIndexBollinger = 19;
inline constexpr std::int32_t kIndexKeltner = 20;
inline constexpr std::int32_t kIndexVolume = 23;  // "Volume", "Volume[N]" and "Ticks"
inline constexpr std::int32_t kIndexCrosses = 26;
inline constexpr std::int32_t kIndexPrice = 27;   // prices, prices N bars ago and day prices
inline constexpr std::int32_t kIndexDayOfWeek = 28;
inline constexpr std::int32_t kIndexTimeOfDay = 29;
inline constexpr std::int32_t kIndexAbsValue = 30;
inline constexpr std::int32_t kIndexAdaptVMA = 31;
inline constexpr std::int32_t kIndexZeroLagTrend = 32;
inline constexpr std::int32_t kIndexAdaptZLT = 33;
inline constexpr std::int32_t kIndexInvFisherRSI = 34;
inline constexpr std::int32_t kIndexInvFisherCycle = 35;
inline constexpr std::int32_t kIndexAdaptInvFisherRSI = 36;
inline constexpr std::int32_t kIndexAdaptInvFisherCycle = 37;
inline constexpr std::int32_t kIndexConsecBars = 38;
inline constexpr std::int32_t kIndexCongestion = 39;
inline constexpr std::int32_t kIndexUlcer = 40;
inline constexpr std::int32_t kIndexRocketRSI = 41;
inline constexpr std::int32_t kIndexTypicalPrice = 42;
inline constexpr std::int32_t kIndexPivot = 43;
inline constexpr std::int32_t kIndexLogic = 47;       // logical and comparison nodes
inline constexpr std::int32_t kIndexArithmetic = 48;  // arithmetic nodes

}  // namespace indicators
