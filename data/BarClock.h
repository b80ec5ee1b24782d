#pragma once
// Bar stamps as whole seconds on the continuous time line from 1899-12-30 00:00:
// the one-second resolution at which the detection and the conversions compare
// stamps and find calendar days. Each stamp is converted once per pass, so no
// loop works through calendar fields per comparison.

#include <cstdint>

#include "platform/DateTime.h"

inline constexpr std::int64_t kSecondsPerDay = 86400;
// The clock of a value that is not valid or lies outside the calendar.
inline constexpr std::int64_t kNoClock = INT64_MIN;
// Half a second in days: the tolerance of date-time equality.
inline constexpr double kHalfSecondDays = 5.787037037037037e-6;

// The calendar fields of `value` (rounded to the second) as seconds; kNoClock
// where DateTime::GetFields would fail.
std::int64_t ClockSeconds(const platform::DateTime& value);

inline std::int64_t ClockDay(std::int64_t seconds) {
  return seconds / kSecondsPerDay - ((seconds % kSecondsPerDay) < 0 ? 1 : 0);
}
inline std::int64_t ClockTimeOfDay(std::int64_t seconds) { return seconds - ClockDay(seconds) * kSecondsPerDay; }
inline int ClockHHMMSS(std::int64_t seconds) {
  const int t = static_cast<int>(ClockTimeOfDay(seconds));
  return t / 3600 * 10000 + t / 60 % 60 * 100 + t % 60;
}
// Day 0 (1899-12-30) was a Saturday; 0 = Sunday .. 6 = Saturday.
inline int ClockDayOfWeek(std::int64_t day) {
  const std::int64_t w = (day + 6) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

// The date-time of a clock value (kNoClock gives an invalid value).
platform::DateTime ClockDateTime(std::int64_t seconds);
