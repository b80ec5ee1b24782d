// ParseDateText: a date field read under a DataFormat.

#include <cstdint>

#include "data/DataFormat.h"
#include "data/FieldText.h"

namespace {

using fieldtext::IntegerValue;
using fieldtext::ZeroTest;

// How one field of a date is delimited.
struct FieldRules {
  std::wstring_view separator;
  bool fixedWidth;
};

// Takes the next field off rest. A field ends at the separator, the last field at
// the first blank; with neither, the rest is the field when it is short enough.
bool SplitField(std::wstring_view& rest, const FieldRules& rules, bool isLast, std::size_t limit,
                std::wstring_view& part) {
  const std::wstring_view end = isLast ? std::wstring_view(L" ") : rules.separator;
  const std::size_t at = rest.find(end);
  if (at != std::wstring_view::npos) {
    part = rest.substr(0, at);
    rest.remove_prefix(at + end.size());
    return true;
  }
  if (rest.size() > limit) return false;
  part = rest;
  rest.remove_prefix(rest.size());
  return true;
}

// A two-digit year read into the window: the 1900s from the window's start on,
// else the 2000s.
int MapTwoDigitYear(int value, const DataFormat& format) {
  const std::int64_t in1900s = static_cast<std::int64_t>(value) + 1900;
  const std::int64_t year = in1900s >= format.YearWindowStart ? in1900s : in1900s + 100;
  return year > INT32_MAX ? INT32_MAX : static_cast<int>(year);
}

bool ParseYearField(std::wstring_view& text, int& year, const FieldRules& rules,
                    const DataFormat& format, bool isLast, int& error) {
  std::wstring_view rest = text;
  const bool twoDigits = format.TwoDigitYear != 0;
  int value = 0;
  if (rules.fixedWidth) {
    const std::size_t width = twoDigits ? 2 : 4;
    if (rest.size() < width) return error = kInvalidYearFormat, false;
    const std::wstring_view part = rest.substr(0, width);
    if (twoDigits) {
      if (!ZeroTest(part, value) || value < 0) return error = kInvalidYearFormat, false;
      year = MapTwoDigitYear(value, format);  // fixed width: the window is not tested
    } else {
      year = IntegerValue(part);
      if (year == 0) return error = kInvalidYearFormat, false;
    }
    rest.remove_prefix(width);
  } else {
    std::wstring_view part;
    if (!SplitField(rest, rules, isLast, twoDigits ? 2 : 4, part)) {
      return error = kDateSeparatorNotFound, false;
    }
    // An empty year is no year (it would otherwise pass as year 2000).
    if (part.empty() || !ZeroTest(part, value)) return error = kInvalidYearFormat, false;
    if (twoDigits) {
      if (value < 0) return error = kInvalidYearFormat, false;
      year = MapTwoDigitYear(value, format);
      if (year < format.YearWindowStart || year > format.YearWindowEnd) {
        return error = kYearOutOfRange, false;
      }
    } else {
      year = value;
    }
  }
  if (year < 1000 || year > 9999) return error = kYearOutOfRange, false;
  text = rest;
  return true;
}

// Month and day are read alike; only their codes and upper limits differ.
struct DayOrMonth {
  int formatError;
  int rangeError;
  int maximum;
};
constexpr DayOrMonth kMonth{kInvalidMonthFormat, kMonthOutOfRange, 12};
constexpr DayOrMonth kDay{kInvalidDayFormat, kDayOutOfRange, 31};

bool ParseDayOrMonthField(std::wstring_view& text, int& value, const FieldRules& rules, bool isLast,
                          const DayOrMonth& kind, int& error) {
  std::wstring_view rest = text;
  if (rules.fixedWidth) {
    if (rest.size() < 2) return error = kind.formatError, false;
    value = IntegerValue(rest.substr(0, 2));
    rest.remove_prefix(2);
  } else {
    std::wstring_view part;
    if (!SplitField(rest, rules, isLast, 2, part)) return error = kDateSeparatorNotFound, false;
    value = IntegerValue(part);  // empty parts give 0; "00" is no month or day either
  }
  if (value == 0) return error = kind.formatError, false;
  if (value < 1 || value > kind.maximum) return error = kind.rangeError, false;
  text = rest;
  return true;
}

bool ParseMonthField(std::wstring_view& text, int& month, const FieldRules& rules, bool isLast,
                     int& error) {
  return ParseDayOrMonthField(text, month, rules, isLast, kMonth, error);
}

bool ParseDayField(std::wstring_view& text, int& day, const FieldRules& rules, bool isLast,
                   int& error) {
  return ParseDayOrMonthField(text, day, rules, isLast, kDay, error);
}

enum class DatePart { Year, Month, Day };

// DateOrder 0..5: YMD, YDM, MDY, MYD, DMY, DYM.
constexpr DatePart kOrders[6][3] = {
    {DatePart::Year, DatePart::Month, DatePart::Day}, {DatePart::Year, DatePart::Day, DatePart::Month},
    {DatePart::Month, DatePart::Day, DatePart::Year}, {DatePart::Month, DatePart::Year, DatePart::Day},
    {DatePart::Day, DatePart::Month, DatePart::Year}, {DatePart::Day, DatePart::Year, DatePart::Month},
};

}  // namespace

bool ParseDateText(std::wstring& text, int& date, const DataFormat& format, int& error) {
  error = kParseNoError;
  if (text.empty()) return error = kDateNotFound, false;
  std::wstring_view rest = text;
  fieldtext::StripBeforeFirstDigit(rest);

  bool ok = false;
  int year = 0, month = 0, day = 0;
  if (format.DateOrder < 0 || format.DateOrder > 5) {
    error = kInvalidDateFormat;  // only a damaged record holds another order
  } else {
    const FieldRules rules{format.DateSeparatorText(), format.DateSeparator == DataFormat::kNoDateSeparator};
    ok = true;
    for (int i = 0; i < 3 && ok; ++i) {
      const bool isLast = i == 2;
      switch (kOrders[format.DateOrder][i]) {
        case DatePart::Year: ok = ParseYearField(rest, year, rules, format, isLast, error); break;
        case DatePart::Month: ok = ParseMonthField(rest, month, rules, isLast, error); break;
        case DatePart::Day: ok = ParseDayField(rest, day, rules, isLast, error); break;
      }
    }
  }
  // Only what the fields read so far is gone from the text; a failing field takes nothing.
  text.erase(0, text.size() - rest.size());
  if (!ok) return false;
  date = year * 10000 + month * 100 + day;
  return true;
}
