#pragma once
// Bar types of price series and data files. The codes are stored in files.

#include <cstdint>
#include <string>

inline constexpr std::int32_t kBarIntraday = 0;  // N-minute bars
inline constexpr std::int32_t kBarDaily = 1;
inline constexpr std::int32_t kBarWeekly = 2;
inline constexpr std::int32_t kBarMonthly = 3;
inline constexpr std::int32_t kBarTick = 4;
inline constexpr std::int32_t kBarRange = 5;
inline constexpr std::int32_t kBarUnknown = 6;  // not yet detected

// The name of a bar type; empty for a code outside 0..6.
std::wstring BarTypeName(std::int32_t code);

// The largest bar size a record may hold, in minutes or price units: ten million
// minutes is some nineteen years, far beyond any bar, yet small enough that whole
// minutes fit every integer the conversions count in.
inline constexpr double kMaxBarSize = 1e7;

// A finite bar size within +-kMaxBarSize; records holding another are refused.
bool IsSaneBarSize(double size);
