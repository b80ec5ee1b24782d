#pragma once
// A length of time in days with a status, the counterpart of DateTime.
//
// Arithmetic carries the status along: a null operand gives a null result, an
// invalid one an invalid result, and a result beyond MaxDays either way is invalid.

#include <cstdint>
#include <string>

namespace platform {

class DateTimeSpan {
 public:
  enum Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

  // Largest span, in days, either way (the distance between the calendar's ends).
  static constexpr double MaxDays = 3615897.0;

  DateTimeSpan() = default;
  explicit DateTimeSpan(double days, Status status = Valid);
  DateTimeSpan(long days, int hours, int minutes, int seconds);
  static DateTimeSpan MakeNull();

  double Value() const { return days_; }
  Status GetStatus() const { return status_; }
  void SetStatus(Status status) { status_ = status; }
  void SetDateTimeSpan(long days, int hours, int minutes, int seconds);

  // Exact totals in the unit named.
  double GetTotalDays() const { return days_; }
  double GetTotalHours() const { return days_ * 24.0; }
  double GetTotalMinutes() const { return days_ * 1440.0; }
  double GetTotalSeconds() const { return days_ * 86400.0; }

  // Parts of the span rounded to the nearest second, each with the span's sign:
  // whole days, then hours 0..23, minutes 0..59 and seconds 0..59 within them.
  long GetDays() const;
  int GetHours() const;
  int GetMinutes() const;
  int GetSeconds() const;

  DateTimeSpan operator+(const DateTimeSpan& other) const;
  DateTimeSpan operator-(const DateTimeSpan& other) const;
  DateTimeSpan operator-() const;
  DateTimeSpan& operator+=(const DateTimeSpan& other) { return *this = *this + other; }
  DateTimeSpan& operator-=(const DateTimeSpan& other) { return *this = *this - other; }

  // Equal when the statuses are equal and, for valid spans, the values too.
  bool operator==(const DateTimeSpan& other) const;
  bool operator!=(const DateTimeSpan& other) const { return !(*this == other); }
  // Order of valid spans; false when either is not valid.
  bool operator<(const DateTimeSpan& other) const;
  bool operator>(const DateTimeSpan& other) const { return other < *this; }
  bool operator<=(const DateTimeSpan& other) const { return *this < other || *this == other; }
  bool operator>=(const DateTimeSpan& other) const { return other < *this || *this == other; }

  // Codes: %D whole days, %H hours 00..23, %M minutes, %S seconds (the parts above,
  // sign dropped), %% a percent sign; other characters are copied.
  // Invalid gives "Invalid DateTimeSpan", null an empty text.
  std::wstring Format(const wchar_t* format) const;

 private:
  void CheckRange();
  std::int64_t RoundedSeconds() const;

  double days_ = 0.0;
  Status status_ = Valid;
};

}  // namespace platform
