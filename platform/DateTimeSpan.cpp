/*
 * Holds a span as a double of days and derives its parts from one rounding to whole seconds.
 * Arithmetic builds its results through the constructor, so CheckRange applies to them too.
 */
#include "platform/DateTimeSpan.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

namespace platform {

DateTimeSpan::DateTimeSpan(double days, Status status) : days_(days), status_(status) { CheckRange(); }

DateTimeSpan::DateTimeSpan(long days, int hours, int minutes, int seconds) {
  SetDateTimeSpan(days, hours, minutes, seconds);
}

DateTimeSpan DateTimeSpan::MakeNull() { return DateTimeSpan(0.0, Null); }

void DateTimeSpan::SetDateTimeSpan(long days, int hours, int minutes, int seconds) {
  // Parts may exceed their unit or be negative, as they are simply added up: 1 day and 30 hours
  // make 2.25 days.
  days_ = static_cast<double>(days) + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
  status_ = Valid;
  CheckRange();
}

void DateTimeSpan::CheckRange() {
  if (status_ == Valid && !(std::fabs(days_) <= MaxDays)) status_ = Invalid;  // NaN included
}

std::int64_t DateTimeSpan::RoundedSeconds() const {
  // Tested again here because SetStatus can mark an out-of-range value valid, and llround has no
  // defined result for one that does not fit.
  if (!(std::fabs(days_) <= MaxDays)) return 0;
  return std::llround(days_ * 86400.0);
}

// Division and remainder truncate toward zero, which gives each part the span's sign: -1.5 days is
// -129600 seconds, so -1 day and -12 hours.
long DateTimeSpan::GetDays() const { return static_cast<long>(RoundedSeconds() / 86400); }
int DateTimeSpan::GetHours() const { return static_cast<int>(RoundedSeconds() / 3600 % 24); }
int DateTimeSpan::GetMinutes() const { return static_cast<int>(RoundedSeconds() / 60 % 60); }
int DateTimeSpan::GetSeconds() const { return static_cast<int>(RoundedSeconds() % 60); }

DateTimeSpan DateTimeSpan::operator+(const DateTimeSpan& other) const {
  // Null is tested first, so null plus invalid is null.
  if (status_ == Null || other.status_ == Null) return MakeNull();
  if (status_ == Invalid || other.status_ == Invalid) return DateTimeSpan(0.0, Invalid);
  return DateTimeSpan(days_ + other.days_);
}

DateTimeSpan DateTimeSpan::operator-(const DateTimeSpan& other) const { return *this + (-other); }

DateTimeSpan DateTimeSpan::operator-() const { return DateTimeSpan(-days_, status_); }

bool DateTimeSpan::operator==(const DateTimeSpan& other) const {
  if (status_ != other.status_) return false;
  // Valid spans compare exactly, without the half-second tolerance of DateTime, and two invalid
  // spans are equal.
  return status_ != Valid || days_ == other.days_;
}

bool DateTimeSpan::operator<(const DateTimeSpan& other) const {
  return status_ == Valid && other.status_ == Valid && days_ < other.days_;
}

std::wstring DateTimeSpan::Format(const wchar_t* format) const {
  if (status_ == Invalid) return L"Invalid DateTimeSpan";
  if (status_ == Null || format == nullptr) return L"";
  std::wstring out;
  wchar_t buffer[32];
  for (const wchar_t* p = format; *p != L'\0'; ++p) {
    // A '%' at the very end has no code after it and is copied as text.
    if (*p != L'%' || p[1] == L'\0') {
      out += *p;
      continue;
    }
    switch (*++p) {
      // With the signs dropped, -1.5 days under "%D %H" reads "1 12", so a caller that needs the
      // sign must write it separately.
      case L'D': std::swprintf(buffer, 32, L"%ld", std::labs(GetDays())); break;
      case L'H': std::swprintf(buffer, 32, L"%02d", std::abs(GetHours())); break;
      case L'M': std::swprintf(buffer, 32, L"%02d", std::abs(GetMinutes())); break;
      case L'S': std::swprintf(buffer, 32, L"%02d", std::abs(GetSeconds())); break;
      case L'%': std::swprintf(buffer, 32, L"%%"); break;
      default: std::swprintf(buffer, 32, L"%%%lc", static_cast<wint_t>(*p)); break;
    }
    out += buffer;
  }
  return out;
}

}  // namespace platform
