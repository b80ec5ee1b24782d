#pragma once
// Time of day, day of week and the day's open, high, low and previous close,
// from the bar time stamps. A day is a calendar date of the stamps; sessions play
// no part. None of these reads the bar shift.

#include <cstdint>
#include <span>

#include "platform/DateTime.h"
#include "rules/IndicatorFrame.h"

namespace indicators {

// HHMM of every bar from 0 to the last bar, seconds dropped; nothing is zeroed.
std::int32_t TimeOfDay(const EvalFrame& frame, const platform::DateTime* stamps, std::span<double> out);

// 0 Sunday .. 6 Saturday of a date YYYYMMDD in the Gregorian calendar counted
// from 1 January of year 1 (a Monday). 0 for the all-zero date and for a date
// whose year is below 1 or whose month is not 1 to 12, such as the -10101 of a
// stamp that is not a valid date.
std::int32_t DayOfWeekOf(std::int32_t yyyymmdd);

// DayOfWeekOf each bar's date, from the first to the last bar.
std::int32_t DayOfWeek(const EvalFrame& frame, const platform::DateTime* stamps, std::span<double> out);

// From the first to the last bar: kOpen the open of the day's first bar, kHigh
// and kLow the extremes of the day so far, kClose the close of the previous day's
// last bar. The first evaluated day starts at the first bar. Every element is
// -1.0 on range bars.
enum class DayValue { kOpen, kHigh, kLow, kClose };
std::int32_t DayPrice(const EvalFrame& frame, DayValue value, const platform::DateTime* stamps, std::int32_t barType,
                      const PriceBars& bars, std::span<double> out);

}  // namespace indicators
