#pragma once
// The program's date-time value: days since 1899-12-30 00:00 as a double, the
// fraction being the time of day, with a status (valid, invalid or null "not set").
//
// Values before 1899-12-30 keep the historic encoding: the integer part counts
// days back and the fraction is still a positive time of day, so -1.25 is
// 1899-12-29 06:00. Arithmetic and comparison work on the continuous time line
// behind that encoding. Calendar fields follow the Gregorian calendar over the
// years 100 to 9999 and are rounded to the nearest second.

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/DateTimeSpan.h"

namespace platform {

class DateTime {
 public:
  enum Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

  // Calendar fields of a value; dayOfWeek 1 = Sunday .. 7 = Saturday, dayOfYear from 1.
  struct Fields {
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
  };

  DateTime() = default;
  explicit DateTime(double days, Status status = Valid) : value_(days), status_(status) {}
  // Invalid when a field is out of range (year 100..9999, month 1..12, day within
  // the month, hour 0..23, minute and second 0..59).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  static DateTime Now();  // local time, whole seconds
  static DateTime MakeNull() { return DateTime(0.0, Null); }

  double Value() const { return value_; }
  Status GetStatus() const { return status_; }
  void SetStatus(Status status) { status_ = status; }

  void SetDateTime(int year, int month, int day, int hour, int minute, int second);
  void SetDate(int year, int month, int day);  // at 00:00:00
  void SetTime(int hour, int minute, int second);  // on 1899-12-30, the day of pure times

  // Fields of a valid value within the calendar's range; false otherwise.
  bool GetFields(Fields& fields) const;
  // Each getter gives -1 where GetFields fails.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;

  // A stored value on the continuous time line the comparisons and the
  // arithmetic work on: before day 0 the stored fraction counts forward
  // within its day, so -1.25 lies at -0.75.
  static double Linear(double value) {
    if (value >= 0.0) return value;
    const double whole = std::ceil(value);
    return whole - (value - whole);
  }
  // Valid values closer than this on that line are equal.
  static constexpr double kHalfSecond = 0.5 / 86400.0;

  // Equal when both are valid and less than half a second apart, or both are null;
  // an invalid value equals nothing.
  bool operator==(const DateTime& other) const {
    if (status_ == Valid && other.status_ == Valid)
      return std::fabs(Linear(value_) - Linear(other.value_)) < kHalfSecond;
    return status_ == Null && other.status_ == Null;
  }
  bool operator!=(const DateTime& other) const { return !(*this == other); }
  // Order of valid values (false when either is not valid); <= and >= also
  // accept values equal under operator==.
  bool operator<(const DateTime& other) const {
    return status_ == Valid && other.status_ == Valid && Linear(value_) < Linear(other.value_);
  }
  bool operator>(const DateTime& other) const { return other < *this; }
  bool operator<=(const DateTime& other) const { return *this < other || *this == other; }
  bool operator>=(const DateTime& other) const { return other < *this || *this == other; }

  // Null when either side is null, invalid when either is invalid or the result
  // leaves the calendar's range.
  DateTime operator+(const DateTimeSpan& span) const;
  DateTime operator-(const DateTimeSpan& span) const { return *this + (-span); }
  DateTime& operator+=(const DateTimeSpan& span) { return *this = *this + span; }
  DateTime& operator-=(const DateTimeSpan& span) { return *this = *this - span; }
  DateTimeSpan operator-(const DateTime& other) const;

  // strftime codes in the C locale: %a %A %b %B %c %d %H %I %j %m %M %p %S %w %x
  // %X %y %Y %%; a '#' after the '%' drops leading zeros of numbers, and %#c and
  // %#x give the long date form. Unknown codes are copied as they stand.
  // Invalid (or out of range) gives "Invalid DateTime", null an empty text.
  std::wstring Format(const wchar_t* format) const;

 private:
  double value_ = 0.0;
  Status status_ = Valid;
};

// The days of a month (1 to 12) of the proleptic Gregorian calendar. Inline:
// the results pass asks for one at every turn of a month.
inline int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
}

}  // namespace platform
