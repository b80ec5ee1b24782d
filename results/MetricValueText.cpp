/*
 * Turns a metric's number into text in two steps: a table maps the id to a format, and a switch
 * writes the value in that format. The table is built while compiling, which also proves that each
 * metric id has exactly one format. Durations, dates and money go through helpers of their own;
 * the other formats are mostly plain number patterns.
 */
#include "results/MetricValueText.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "core/UtilitiesDateTime.h"
#include "core/UtilitiesLocale.h"
#include "core/UtilitiesNumberText.h"
#include "platform/DateTime.h"
#include "platform/DateTimeSpan.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"
#include "results/MetricIds.h"

namespace {

enum class ValueFormat : std::uint8_t {
  // Must stay zero: the table starts value-initialised, and BuildFormats recognises ids without a
  // format by it.
  Unset,
  Money,
  WholeNumber,
  Percent4Digits,          // the value is a percentage
  FractionPercent4Digits,  // the value is a fraction
  FractionPercent2Dec,
  Percent2Dec,
  Fixed2,
  Fixed3,
  Fixed4,
  ShareCount,
  Significance,
  Duration,
  Date,
};

// The list only refers to its ids, so a row is usable while the rows array in BuildFormats lives.
struct FormatRow {
  ValueFormat format;
  std::initializer_list<std::int32_t> ids;
};

constexpr std::array<ValueFormat, kMetricCount> BuildFormats() {
  const FormatRow rows[] = {
      {ValueFormat::Money, {0, 2, 5, 9, 10, 16, 17, 18, 19, 20, 21, 22, 23, 24, 45, 49, 59, 61, 63, 65, 68, 84,
                            85, 99, 100, 101, 107, 108, 109}},
      {ValueFormat::WholeNumber, {1, 8, 28, 29, 30, 38, 43, 67, 71, 74, 78, 96, 97}},
      {ValueFormat::Percent4Digits, {3, 25, 34, 35, 39, 40, 44, 46, 50, 57, 58, 60, 62, 64, 66, 69, 75, 82, 110,
                                     111, 112, 114}},
      {ValueFormat::FractionPercent4Digits, {55}},
      {ValueFormat::FractionPercent2Dec, {56, 98}},
      {ValueFormat::Percent2Dec, {104, 105, 106, 115}},
      {ValueFormat::Fixed2, {13, 14, 15, 88, 89, 90, 91, 95}},
      {ValueFormat::Fixed3, {4, 11, 12, 26, 27, 47, 53, 54, 92, 93, 94, 102, 103}},
      {ValueFormat::Fixed4, {6, 36, 41, 48, 51, 52, 86, 87}},
      {ValueFormat::ShareCount, {31, 32, 33}},
      {ValueFormat::Significance, {7}},
      {ValueFormat::Duration, {37, 42, 70, 73, 77, 79, 83, 113}},
      {ValueFormat::Date, {72, 76, 80, 81}},
  };
  std::array<ValueFormat, kMetricCount> formats{};
  for (const FormatRow& row : rows) {
    for (std::int32_t id : row.ids) {
      // A throw reached during constant evaluation stops the compilation, so an id entered twice
      // never gets into a program.
      if (formats[id] != ValueFormat::Unset) throw "a metric id in two format rows";
      formats[id] = row.format;
    }
  }
  // A newly added metric id fails here until it is given a row.
  for (ValueFormat f : formats)
    if (f == ValueFormat::Unset) throw "a metric id without a format";
  return formats;
}

constexpr std::array<ValueFormat, kMetricCount> kFormats = BuildFormats();  // checked while compiling

constexpr double kShareFractionZero = 1.1920928955078125e-07;

std::wstring Percent(const std::wstring& number) { return number + L"%"; }

// Truncated toward zero; a value no int32 holds (or not a number) gives INT32_MIN,
// as the processor's conversion does.
std::int32_t TruncateToInt(double value) {
  const double whole = std::trunc(value);
  // Written as a negated range test so that a NaN, for which the comparisons are false, also takes
  // the fallback; casting such values would be undefined. Truncating first lets 2147483647.9 pass
  // as 2147483647.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(whole);
}

std::wstring DurationText(double days, std::int32_t asDays) {
  const platform::DateTimeSpan span(days);
  // An invalid span is answered here and never reaches FormatDuration.
  if (span.GetStatus() != platform::DateTimeSpan::Valid) return span.Format(L"");  // the platform's invalid text
  return FormatDuration(span, asDays);
}

// The default date-time format: the time is left out at midnight, the date on the
// day of pure times.
std::wstring DateText(double value) {
  const platform::DateTime date(value);
  platform::DateTime::Fields fields;
  if (!date.GetFields(fields)) return date.Format(L"%c");  // the platform's invalid text
  // The midnight test comes first, so 0.0 shows a date although its day is 0; 0.5 shows only a
  // time and 45000.5 shows both.
  if (fields.hour == 0 && fields.minute == 0 && fields.second == 0) return date.Format(L"%x");
  if (std::trunc(value) == 0) return date.Format(L"%X");
  return date.Format(L"%x %X");
}

}  // namespace

std::wstring FormatMetricValue(std::int32_t metric, double value, std::int32_t durationFlag) {
  using platform::FormatW;
  // The id is checked before it indexes the table.
  const ValueFormat format = IsMetricId(metric) ? kFormats[metric] : ValueFormat::Money;
  switch (format) {
    case ValueFormat::WholeNumber: return FormatW(L"%d", TruncateToInt(value));
    case ValueFormat::Percent4Digits: return Percent(FormatSignificant(value, 4));
    // 0.25 becomes 25%, whereas the case above expects 25 for the same text.
    case ValueFormat::FractionPercent4Digits: return Percent(FormatSignificant(value * 100.0, 4));
    case ValueFormat::FractionPercent2Dec: return FormatW(L"%.2lf%%", value * 100.0);
    case ValueFormat::Percent2Dec: return FormatW(L"%.2lf%%", value);
    case ValueFormat::Fixed2: return FormatW(L"%.2lf", value);
    case ValueFormat::Fixed3: return FormatW(L"%.3lf", value);
    case ValueFormat::Fixed4: return FormatW(L"%.4lf", value);
    case ValueFormat::ShareCount:
      // 100 prints as 100 and 100.25 as 100.250.
      return FormatW(value - std::trunc(value) < kShareFractionZero ? L"%.0lf" : L"%.3lf", value);
    case ValueFormat::Significance:
      // Decimals shrink as the value grows: 0.1234%, 5.250%, 12.50%. The limits test the unrounded
      // value, so 0.99999 prints as 1.0000%.
      if (value < 1.0) return FormatW(L"%.4lf%%", value);
      if (value < 10.0) return FormatW(L"%.3lf%%", value);
      return FormatW(L"%.2lf%%", value);
    // The sign is dropped, so -2.5 days reads like 2.5.
    case ValueFormat::Duration: return DurationText(std::fabs(value), durationFlag);
    case ValueFormat::Date: return DateText(value);
    // Money is written after the switch; Unset cannot occur here, as the finished table holds
    // none.
    case ValueFormat::Money:
    case ValueFormat::Unset: break;
  }
  return FormatLocaleNumber(value, 1, 1, platform::UserDefaultLocaleId());
}
