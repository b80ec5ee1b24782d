#pragma once
// The number, duration, money and date texts behind the metric value formats.

#include <cstdint>
#include <string>

namespace metric_text {

// The value with `digits` significant digits and no trailing decimal zeros:
// 1.5 gives "1.5", 2.0 gives "2", magnitudes up to 2^-23 give "0"; values so small
// that more than 8 decimals would be needed are written with "%g".
std::wstring Significant(double value, int digits);

// A time span in days as "%d years %d days", "%d days %d hours", "%d days %d min",
// "%d hours %d min", "%d hours %d sec", "%d min %d sec" or "%d sec"; with asDays
// set, the number of days with 4 significant digits. A span beyond the calendar's
// range (or not a number) is invalid.
std::wstring Duration(double days, std::int32_t asDays);

// The value as currency text of the user's default locale.
std::wstring Money(double value);

// The value as a date-time in the default date and time format: the time is left
// out at midnight, the date on the day of pure times.
std::wstring DateText(double value);

// The value truncated toward zero; a value that no int32 holds (or not a number)
// gives INT32_MIN, as the processor's conversion does.
std::int32_t TruncateToInt(double value);

}  // namespace metric_text
