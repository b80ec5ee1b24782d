#include "rules/CalendarNodes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/UtilitiesDateTime.h"
#include "data/BarTypes.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

bool IsLeapYear(std::int32_t y) { return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0); }

// True when two valid stamps from 1899-12-30 on (where the day count runs on
// without the historic encoding) share their whole day count and neither lies
// within a second of midnight, which rounding to whole seconds could move to the
// next day: they fall on one date, which need not be worked out again.
bool SurelySameDate(const platform::DateTime& a, const platform::DateTime& b) {
  constexpr double kSecond = 1.0 / 86400.0;
  if (a.GetStatus() != platform::DateTime::Valid || b.GetStatus() != platform::DateTime::Valid) return false;
  const double u = a.Value(), v = b.Value();
  if (!(u >= 0.0 && v >= 0.0) || std::floor(u) != std::floor(v)) return false;
  const double low = std::min(u, v) - std::floor(u), high = std::max(u, v) - std::floor(u);
  return low >= kSecond && high <= 1.0 - kSecond;
}

// The YYYYMMDD of bar i, taken over from bar i - 1 where it is surely the same.
class BarDates {
 public:
  explicit BarDates(const platform::DateTime* stamps) : stamps_(stamps) {}
  std::int32_t At(std::int32_t i) {
    if (i != last_ + 1 || !SurelySameDate(stamps_[i - 1], stamps_[i])) date_ = DateTimeToYYYYMMDD(stamps_[i]);
    last_ = i;
    return date_;
  }

 private:
  const platform::DateTime* stamps_;
  std::int32_t last_ = -2;
  std::int32_t date_ = 0;
};

// The weekday (0 Sunday .. 6 Saturday) of a valid stamp from 1899-12-30 on whose
// time of day cannot round to the next midnight: its date is then its whole day
// count, and day 0 was a Saturday. -1 for the other stamps, whose date takes the
// full conversion.
std::int32_t QuickDayOfWeek(const platform::DateTime& stamp) {
  constexpr double kSecond = 1.0 / 86400.0;
  if (stamp.GetStatus() != platform::DateTime::Valid) return -1;
  const double u = stamp.Value();
  if (!(u >= 0.0 && u < 2.0e6)) return -1;
  const double day = std::floor(u);
  if (u - day > 1.0 - kSecond) return -1;
  return static_cast<std::int32_t>((static_cast<std::int64_t>(day) + 6) % 7);
}

// The HHMM of a valid stamp from 1899-12-30 on, worked out from its seconds
// alone as the full conversion does (rounded to the nearest second), without
// the calendar date; -1 for the other stamps, which take the full conversion.
std::int32_t QuickHHMM(const platform::DateTime& stamp) {
  if (stamp.GetStatus() != platform::DateTime::Valid) return -1;
  const double u = stamp.Value();
  if (!(u >= 0.0 && u < 2.0e6)) return -1;
  const auto secondOfDay = static_cast<std::int32_t>(std::llround(u * 86400.0) % 86400);
  return secondOfDay / 3600 * 100 + secondOfDay / 60 % 60;
}

// Carries the running day value from bar to bar: `update(i, newDay, previous)`
// gives element i from element i - 1 (unused at the first bar).
template <class Update>
std::int32_t ByDay(const EvalFrame& frame, const platform::DateTime* stamps, std::span<double> out, Update update) {
  const std::int32_t first = frame.FirstBar();
  BarDates dates(stamps);
  std::int32_t previousDay = 0;
  double previous = 0.0;
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) {
    const std::int32_t day = dates.At(i);
    const bool newDay = i != first && day != previousDay;
    previousDay = day;
    return previous = update(i, newDay, previous);
  });
}

}  // namespace

std::int32_t TimeOfDay(const EvalFrame& frame, const platform::DateTime* stamps, std::span<double> out) {
  frame.SetIndex(kIndexTimeOfDay);
  return WriteFrom(frame, 0, 0, out, [stamps](std::int32_t i) {
    const std::int32_t quick = QuickHHMM(stamps[i]);
    return static_cast<double>(quick >= 0 ? quick : DateTimeToHHMM(stamps[i]));
  });
}

std::int32_t DayOfWeekOf(std::int32_t yyyymmdd) {
  const std::int32_t y = yyyymmdd / 10000;
  const std::int32_t m = yyyymmdd / 100 % 100;
  const std::int32_t d = yyyymmdd % 100;
  if (y < 1 || m < 1 || m > 12) return 0;
  static constexpr std::int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const std::int64_t p = y - 1;
  std::int64_t n = 365 * p + p / 4 - p / 100 + p / 400 + kDaysBeforeMonth[m - 1] + d;
  if (m > 2 && IsLeapYear(y)) ++n;
  return static_cast<std::int32_t>(n % 7);
}

std::int32_t DayOfWeek(const EvalFrame& frame, const platform::DateTime* stamps, std::span<double> out) {
  frame.SetIndex(kIndexDayOfWeek);
  BarDates dates(stamps);
  std::int32_t date = -1;
  double day = 0.0;
  return WriteFrom(frame, frame.FirstBar(), 0, out, [&](std::int32_t i) {
    const std::int32_t quick = QuickDayOfWeek(stamps[i]);
    if (quick >= 0) return static_cast<double>(quick);
    const std::int32_t d = dates.At(i);
    if (d != date) day = DayOfWeekOf(date = d);
    return day;
  });
}

std::int32_t DayPrice(const EvalFrame& frame, DayValue value, const platform::DateTime* stamps, std::int32_t barType,
                      const PriceBars& bars, std::span<double> out) {
  frame.SetIndex(kIndexPrice);
  if (barType == kBarRange) return WriteFrom(frame, frame.FirstBar(), 0, out, [](std::int32_t) { return -1.0; });
  const std::int32_t first = frame.FirstBar();
  switch (value) {
    case DayValue::kOpen:
      return ByDay(frame, stamps, out, [&](std::int32_t i, bool newDay, double previous) {
        return i != first && !newDay ? previous : bars.open[i];
      });
    case DayValue::kHigh:
      // The running maximum starts at 0 on the first bar.
      return ByDay(frame, stamps, out, [&](std::int32_t i, bool newDay, double previous) {
        if (i == first) previous = 0.0;
        return newDay ? bars.high[i] : std::max(previous, bars.high[i]);
      });
    case DayValue::kLow:
      return ByDay(frame, stamps, out, [&](std::int32_t i, bool newDay, double previous) {
        if (i == first) previous = std::numeric_limits<double>::max();
        return newDay ? bars.low[i] : std::min(previous, bars.low[i]);
      });
    case DayValue::kClose:
      break;
  }
  return ByDay(frame, stamps, out, [&](std::int32_t i, bool newDay, double previous) {
    if (i == first) return bars.close[i];
    return newDay ? bars.close[i - 1] : previous;
  });
}

}  // namespace indicators
