#include "data/BarClock.h"

#include <cmath>

namespace {

// Day numbers of 0100-01-01 and 9999-12-31 from 1899-12-30, the calendar's ends.
constexpr std::int64_t kFirstDay = -657434;
constexpr std::int64_t kLastDay = 2958465;

}  // namespace

std::int64_t ClockSeconds(const platform::DateTime& value) {
  if (value.GetStatus() != platform::DateTime::Valid) return kNoClock;
  // The difference from day 0 is the value on the continuous time line.
  const double linear = (value - platform::DateTime(0.0)).GetTotalDays();
  if (!std::isfinite(linear) || linear < kFirstDay - 1 || linear > kLastDay + 2) return kNoClock;
  const std::int64_t seconds = std::llround(linear * kSecondsPerDay);
  const std::int64_t day = ClockDay(seconds);
  if (day < kFirstDay || day > kLastDay) return kNoClock;
  return seconds;
}

platform::DateTime ClockDateTime(std::int64_t seconds) {
  if (seconds == kNoClock) return platform::DateTime(0.0, platform::DateTime::Invalid);
  return platform::DateTime(0.0) + platform::DateTimeSpan(static_cast<double>(seconds) / kSecondsPerDay);
}
