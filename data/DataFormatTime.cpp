// ParseTimeText: a time field read under a DataFormat.

#include <algorithm>

#include "data/DataFormat.h"
#include "data/FieldText.h"

namespace {

using fieldtext::ZeroTest;

// Minutes or seconds: two characters, 0..59.
bool ParseTwoDigitPart(std::wstring_view& rest, int& value, int& error) {
  if (rest.size() < 2) return error = kInvalidTimeFormat, false;
  if (!ZeroTest(rest.substr(0, 2), value)) return error = kInvalidTimeFormat, false;
  if (value < 0 || value > 59) return error = kTimeOutOfRange, false;
  rest.remove_prefix(2);
  return true;
}

bool ParseHours(std::wstring_view& rest, int& hours, const DataFormat& format, int& error) {
  std::wstring_view part;
  if (format.NoTimeSeparator == 0) {
    const std::size_t colon = rest.find(L':');
    if (colon == std::wstring_view::npos) return error = kInvalidTimeFormat, false;
    part = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
  } else {
    if (rest.size() < 2) return error = kInvalidTimeFormat, false;
    part = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // An empty hour (":30") is no hour, though it would pass the zero test.
  if (part.empty() || !ZeroTest(part, hours)) return error = kInvalidTimeFormat, false;
  const int maximum = format.TwelveHour == 1 ? 12 : 24;  // 24:00 is accepted
  if (hours < 0 || hours > maximum) return error = kTimeOutOfRange, false;
  return true;
}

// 12-hour clock: 12 AM is hour 0, 1..11 PM are 13..23. At 12 the AM symbol is
// looked for first, at every other hour the PM symbol.
bool ApplyAmPm(std::wstring_view rest, int& hours, const DataFormat& format, int& error) {
  const bool pm = fieldtext::ContainsSymbol(rest, format.PmSymbolText());
  if (hours == 12) {
    if (fieldtext::ContainsSymbol(rest, format.AmSymbolText())) {
      hours = 0;
      return true;
    }
    if (pm) return true;
  } else {
    if (pm) {
      hours += 12;
      return true;
    }
    if (fieldtext::ContainsSymbol(rest, format.AmSymbolText())) return true;
  }
  return error = kInvalidTimeFormat, false;
}

bool ParseTime(std::wstring_view& rest, int& time, const DataFormat& format, int& error) {
  fieldtext::StripBeforeFirstDigit(rest);
  int hours = 0, minutes = 0, seconds = 0;
  if (!ParseHours(rest, hours, format, error)) return false;
  if (!ParseTwoDigitPart(rest, minutes, error)) return false;
  if (format.TimeWithSeconds == 1) {
    // The character between minutes and seconds is taken as the separator unseen.
    if (format.NoTimeSeparator == 0 && rest.size() > 1) rest.remove_prefix(1);
    if (!ParseTwoDigitPart(rest, seconds, error)) return false;
  }
  if (format.TwelveHour == 1 && !ApplyAmPm(rest, hours, format, error)) return false;
  time = hours * 10000 + minutes * 100 + seconds;
  return true;
}

}  // namespace

bool ParseTimeText(std::wstring& text, int& time, const DataFormat& format, int& error) {
  time = 0;
  error = kParseNoError;
  std::erase(text, L'\t');
  text.erase(text.find_last_not_of(L' ') + 1);  // npos + 1 == 0 clears an all-blank text
  text.erase(0, text.find_first_not_of(L' '));
  if (text.empty()) {
    error = kTimeNotFound;
    return true;  // the caller sees the code
  }
  std::wstring_view rest = text;
  const bool ok = ParseTime(rest, time, format, error);
  text.erase(0, text.size() - rest.size());
  return ok;
}
