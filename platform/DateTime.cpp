/*
 * Converts between calendar fields and the stored day value by way of whole days counted from
 * 1970-01-01. Setting checks the fields first and then builds the value. Reading puts the value on
 * the continuous time line, rounds it to whole seconds and splits those into a day and a time of
 * day. Addition and subtraction work on the same line, and addition checks its result by reading
 * the fields back.
 */
#include "platform/DateTime.h"

#include <cmath>
#include <ctime>

namespace platform {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr double kHalfSecond = DateTime::kHalfSecond;
// Day numbers of 0100-01-01 and 9999-12-31, the ends of the calendar.
constexpr std::int64_t kFirstDay = -657434;
constexpr std::int64_t kLastDay = 2958465;

// Division that rounds down, where C++ rounds toward zero: FloorDiv(-1, 86400) is -1, so the
// second before a midnight falls in the day before it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // January and February count as the end of the previous year, which puts the leap day last: 1
  // March has doy 0 and 29 February has doy 365.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the final day of a
  // 400-year era: 146096 - 100 + 4 - 1 = 145999 gives year 399, and without it the result would be
  // 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

const std::int64_t kEpochDays = DaysFromCivil(1899, 12, 30);

double ToLinear(double value) { return DateTime::Linear(value); }

// Inverse of Linear: -0.75 has the floor -1 and gives -1 + (-1 + 0.75) = -1.25.
double FromLinear(double linear) {
  if (linear >= 0.0) return linear;
  const double whole = std::floor(linear);
  return whole + (whole - linear);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

DateTime DateTime::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return DateTime(0.0, Invalid);
  return DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second stays in its minute
}

void DateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The month is tested before DaysInMonth is called, because that function indexes its table with
  // it.
  const bool inRange = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
                       minute <= 59 && second >= 0 && second <= 59;
  if (!inRange) {
    value_ = 0.0;
    status_ = Invalid;
    return;
  }
  const double days = static_cast<double>(DaysFromCivil(year, month, day) - kEpochDays);
  const double time = (hour * 3600 + minute * 60 + second) / static_cast<double>(kSecondsPerDay);
  // Before day 0 the time is subtracted, as the encoding asks: 1899-12-29 06:00 has days -1 and
  // time 0.25 and is stored as -1.25.
  value_ = days >= 0.0 ? days + time : days - time;
  status_ = Valid;
}

void DateTime::SetDate(int year, int month, int day) { SetDateTime(year, month, day, 0, 0, 0); }

void DateTime::SetTime(int hour, int minute, int second) { SetDateTime(1899, 12, 30, hour, minute, second); }

bool DateTime::GetFields(Fields& fields) const {
  if (status_ != Valid || !std::isfinite(value_)) return false;
  const double linear = ToLinear(value_);
  // Coarse bound first so that the rounding below cannot overflow.
  if (linear < kFirstDay - 1 || linear > kLastDay + 2) return false;
  // Rounding comes before the split into day and time, so 23:59:59.6 becomes 00:00:00 of the next
  // day and never second 60.
  const std::int64_t seconds = std::llround(linear * kSecondsPerDay);
  const std::int64_t dayNumber = FloorDiv(seconds, kSecondsPerDay);
  // The exact range test has to follow the rounding, which can carry the last half second of
  // 9999-12-31 into a day outside the calendar.
  if (dayNumber < kFirstDay || dayNumber > kLastDay) return false;
  const int secondOfDay = static_cast<int>(seconds - dayNumber * kSecondsPerDay);

  const std::int64_t unixDay = dayNumber + kEpochDays;
  CivilFromDays(unixDay, fields.year, fields.month, fields.day);
  fields.hour = secondOfDay / 3600;
  fields.minute = secondOfDay / 60 % 60;
  fields.second = secondOfDay % 60;
  const std::int64_t fromSunday = unixDay + 4;  // 1970-01-01 was a Thursday
  fields.dayOfWeek = static_cast<int>(fromSunday - 7 * FloorDiv(fromSunday, 7)) + 1;
  fields.dayOfYear = static_cast<int>(unixDay - DaysFromCivil(fields.year, 1, 1)) + 1;
  return true;
}

// Each getter repeats the whole conversion, so callers that need several fields do better with one
// GetFields call.
int DateTime::GetYear() const { Fields f; return GetFields(f) ? f.year : -1; }
int DateTime::GetMonth() const { Fields f; return GetFields(f) ? f.month : -1; }
int DateTime::GetDay() const { Fields f; return GetFields(f) ? f.day : -1; }
int DateTime::GetHour() const { Fields f; return GetFields(f) ? f.hour : -1; }
int DateTime::GetMinute() const { Fields f; return GetFields(f) ? f.minute : -1; }
int DateTime::GetSecond() const { Fields f; return GetFields(f) ? f.second : -1; }
int DateTime::GetDayOfWeek() const { Fields f; return GetFields(f) ? f.dayOfWeek : -1; }
int DateTime::GetDayOfYear() const { Fields f; return GetFields(f) ? f.dayOfYear : -1; }

DateTime DateTime::operator+(const DateTimeSpan& span) const {
  if (status_ == Null || span.GetStatus() == DateTimeSpan::Null) return MakeNull();
  if (status_ == Invalid || span.GetStatus() == DateTimeSpan::Invalid) return DateTime(0.0, Invalid);
  DateTime result(FromLinear(ToLinear(value_) + span.Value()));
  Fields unused;
  // A result outside the calendar keeps its computed value and changes only its status.
  if (!result.GetFields(unused)) result.status_ = Invalid;
  return result;
}

DateTimeSpan DateTime::operator-(const DateTime& other) const {
  if (status_ == Null || other.status_ == Null) return DateTimeSpan::MakeNull();
  if (status_ == Invalid || other.status_ == Invalid) return DateTimeSpan(0.0, DateTimeSpan::Invalid);
  // Subtracting stored values directly would go wrong before day 0: from -1.25 to 0.25 is 0.25 +
  // 0.75 = 1 day, not 1.5.
  return DateTimeSpan(ToLinear(value_) - ToLinear(other.value_));
}

}  // namespace platform
