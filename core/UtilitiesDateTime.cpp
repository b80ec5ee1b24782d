/*
 * Packs the fields of a date-time into decimal integers and writes time spans as short texts. The
 * integer functions share FieldsOf, so they treat an unusable value alike. FormatDuration rounds
 * once, then cuts its units from that one sum so that they agree with each other.
 */
#include "core/UtilitiesDateTime.h"

#include <cmath>
#include <cstdint>

#include "core/UtilitiesNumberText.h"
#include "platform/WideString.h"

namespace {

platform::DateTime::Fields FieldsOf(const platform::DateTime& value) {
  platform::DateTime::Fields fields{};
  // Zeros would not do here: an HHMM of 0 is also midnight.
  if (!value.GetFields(fields)) fields = {-1, -1, -1, -1, -1, -1, -1, -1};
  return fields;
}

constexpr double kHalfSecondInDays = 5.787037037037037e-06;

}  // namespace

int DateTimeToHHMM(const platform::DateTime& value) {
  const auto f = FieldsOf(value);
  return f.hour * 100 + f.minute;
}

int DateTimeToHHMMSS(const platform::DateTime& value) {
  const auto f = FieldsOf(value);
  return f.hour * 10000 + f.minute * 100 + f.second;
}

int DateTimeToYYYYMMDD(const platform::DateTime& value) {
  const auto f = FieldsOf(value);
  return f.year * 10000 + f.month * 100 + f.day;
}

void DateTimeToYYYYMMDDAndHHMM(const platform::DateTime& value, int& yyyymmdd, int& hhmm) {
  const auto f = FieldsOf(value);
  yyyymmdd = f.year * 10000 + f.month * 100 + f.day;
  hhmm = f.hour * 100 + f.minute;
}

std::wstring FormatDuration(const platform::DateTimeSpan& span, int asDays) {
  if (asDays != 0) return FormatSignificant(span.GetTotalDays(), 4);
  double s = span.GetTotalDays();
  // Casting NaN or infinity to an integer is undefined, so such a span counts as 0.
  if (!std::isfinite(s)) s = 0;
  // The casts below cut toward zero, so half a second is added away from zero: 59.6 s becomes 60.1
  // s and shows as "1 min 0 sec".
  s += s >= 0 ? kHalfSecondInDays : -kHalfSecondInDays;
  // Whole units in 64 bits: seconds of a long span overflow an int.
  const auto days = static_cast<std::int64_t>(std::trunc(s));
  const auto hours = static_cast<std::int64_t>(std::trunc(24 * s));
  const auto minutes = static_cast<std::int64_t>(std::trunc(1440 * s));
  const auto seconds = static_cast<std::int64_t>(std::trunc(86400 * s));
  // For 93784 s the totals are 1 day, 26 hours and 1563 minutes, which leaves h = 2, m = 3 and c =
  // 4.
  const int h = static_cast<int>((hours - 24 * days) % 24);
  const int m = static_cast<int>((minutes - 60 * hours) % 60);
  const int c = static_cast<int>((seconds - 60 * minutes) % 60);

  if (days >= 365) {
    const auto years = static_cast<int>(std::trunc(static_cast<double>(days) / 365.25));
    return platform::FormatW(L"%d years %d days", years,
                             static_cast<int>(std::trunc(static_cast<double>(days) - 365.25 * years)));
  }
  const int d = static_cast<int>(days);
  if (hours >= 24) {
    // The unit below rounds the hours: 5 h 40 min gives floor(6.17) = 6.
    if (h > 0) return platform::FormatW(L"%d days %d hours", d, static_cast<int>(std::floor(h + m / 60.0 + 0.5)));
    return platform::FormatW(L"%d days %d min", d, m);
  }
  if (minutes >= 60) {
    if (m > 0) return platform::FormatW(L"%d hours %d min", h, static_cast<int>(std::floor(m + c / 60.0 + 0.5)));
    return platform::FormatW(L"%d hours %d sec", h, c);
  }
  if (seconds >= 60) return platform::FormatW(L"%d min %d sec", m, c);
  return platform::FormatW(L"%d sec", c);
}
