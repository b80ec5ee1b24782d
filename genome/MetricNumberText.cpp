/*
 * Formats metric values as text: plain numbers, durations, money and dates. Each function first
 * settles the values it cannot format normally, such as NaN or an out-of-range span, and then
 * chooses a layout by the size of the value. Significant and Money share the fixed-decimal helper,
 * and Duration uses Significant when days are wanted as a number.
 */
#include "genome/MetricNumberText.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "platform/DateTime.h"
#include "platform/DateTimeSpan.h"
#include "platform/WideString.h"

namespace metric_text {
namespace {

constexpr double kZero = 1.1920928955078125e-07;  // 2^-23
constexpr double kHalfSecond = 5.787037037037037e-06;  // in days

std::wstring Fixed(double value, int decimals) { return platform::FormatW(L"%.*lf", decimals, value); }

std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {  // the environment names a locale that is not installed
    return std::locale::classic();
  }
}

}  // namespace

std::int32_t TruncateToInt(double value) {
  const double whole = std::trunc(value);
  // Written as a negated range test so that NaN fails it too. NaN and values such as 3e9 give the
  // smallest 32-bit integer instead of an undefined cast.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(whole);
}

std::wstring Significant(double value, int digits) {
  if (std::isnan(value) || std::isinf(value)) return platform::FormatW(L"%g", value);
  // Also keeps zero away from the logarithm below.
  if (std::fabs(value) <= kZero) return L"0";
  const double magnitude = std::log10(std::fabs(value));
  int decimals;
  if (magnitude >= 0) {
    // With 4 digits, 123.456 has magnitude 2.09 and gets 4 - 2 - 1 = 1 decimal, "123.5".
    decimals = std::max(0, digits - static_cast<int>(magnitude) - 1);
  } else {
    // Small values get extra places: 0.05 with 4 digits starts with 5 decimals, "0.05000", and is
    // cut to "0.05" below. More than 8 places switches to %g.
    decimals = std::max(digits, static_cast<int>(-magnitude) + 4);
    if (decimals > 8) return platform::FormatW(L"%g", value);
  }
  if (decimals > 0) {
    const std::wstring text = Fixed(value, decimals);
    const std::size_t last = text.find_last_not_of(L'0');
    const int zeros = static_cast<int>(text.size() - (last == std::wstring::npos ? 0 : last + 1));
    // Only the number of decimals shrinks, so whole-number zeros stay: "100.0" becomes "100", not
    // "1".
    decimals = std::max(0, decimals - zeros);
  }
  return Fixed(value, decimals);
}

std::wstring Duration(double days, std::int32_t asDays) {
  // The negated comparison catches NaN as well as spans that are too long.
  if (!(std::fabs(days) <= platform::DateTimeSpan::MaxDays)) return L"Invalid DateTimeSpan";
  if (asDays != 0) return Significant(days, 4);
  // Half a second away from zero makes the casts below round to the nearest second: 59.6 seconds
  // shows as "1 min 0 sec".
  const double s = days >= 0 ? days + kHalfSecond : days - kHalfSecond;
  // Whole units counted from the span's start; seconds need 64 bits at the range's end.
  const auto wholeDays = static_cast<std::int64_t>(s);
  const auto wholeHours = static_cast<std::int64_t>(24 * s);
  const auto wholeMinutes = static_cast<std::int64_t>(1440 * s);
  const auto wholeSeconds = static_cast<std::int64_t>(86400 * s);
  const auto hours = static_cast<int>((wholeHours - 24 * wholeDays) % 24);
  const auto minutes = static_cast<int>((wholeMinutes - 60 * wholeHours) % 60);
  const auto seconds = static_cast<int>((wholeSeconds - 60 * wholeMinutes) % 60);
  const auto d = static_cast<int>(wholeDays);
  if (wholeDays >= 365) {
    // An average year of 365.25 days is used: 800 days give 2 years and 69 days, the half day
    // being cut.
    const int years = static_cast<int>(d / 365.25);
    return platform::FormatW(L"%d years %d days", years, static_cast<int>(d - 365.25 * years));
  }
  if (wholeHours >= 24) {
    if (hours > 0)
      return platform::FormatW(L"%d days %d hours", d, static_cast<int>(std::floor(hours + minutes / 60.0 + 0.5)));
    return platform::FormatW(L"%d days %d min", d, minutes);
  }
  if (wholeMinutes >= 60) {
    if (minutes > 0)
      return platform::FormatW(L"%d hours %d min", hours,
                               static_cast<int>(std::floor(minutes + seconds / 60.0 + 0.5)));
    return platform::FormatW(L"%d hours %d sec", hours, seconds);
  }
  if (wholeSeconds >= 60) return platform::FormatW(L"%d min %d sec", minutes, seconds);
  return platform::FormatW(L"%d sec", seconds);
}

std::wstring Money(double value) {
  // Looked up once on the first call; a later change of the user's locale has no effect here.
  static const std::locale user = UserLocale();
  const auto& punct = std::use_facet<std::moneypunct<wchar_t>>(user);
  // A locale without a currency (the C locale) has no money convention: plain
  // number with the usual two decimals.
  if (punct.curr_symbol().empty() || !std::isfinite(value)) return Fixed(value, 2);
  // put_money expects the smallest currency unit, so 12.5 with two fraction digits is passed as
  // 1250.
  const long double units = std::round(static_cast<long double>(value) * std::pow(10.0L, punct.frac_digits()));
  std::wostringstream out;
  out.imbue(user);
  out << std::showbase << std::put_money(units);
  return platform::TrimW(out.str());
}

std::wstring DateText(double value) {
  const platform::DateTime date(value);
  platform::DateTime::Fields fields;
  if (!date.GetFields(fields)) return date.Format(L"%c");  // the platform's invalid text
  const bool midnight = fields.hour == 0 && fields.minute == 0 && fields.second == 0;
  if (midnight) return date.Format(L"%x");
  // A whole part of 0 means a time without a day, so 0.75 shows only the time. Midnight is tested
  // first, so 0 itself shows as a date.
  if (std::trunc(value) == 0) return date.Format(L"%X");
  return date.Format(L"%x %X");
}

}  // namespace metric_text
