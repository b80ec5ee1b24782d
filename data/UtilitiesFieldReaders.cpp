/*
 * Reads date and time fields into integers, through the locale's parser or through the DataFormat
 * parsers, as useLocale says. ReadDateTimeField first tries the field as a whole, and only when
 * that fails cuts it at a blank and hands the parts to ReadDateField and ReadTimeField. Those two
 * fall back to a plain integer in locale mode only.
 */
#include "data/UtilitiesFieldReaders.h"

#include <string>

#include "core/UtilitiesDateTime.h"
#include "platform/LocaleDateParser.h"
#include "platform/WideString.h"

namespace {

// A field holds at most this many characters for the split of a date-and-time field.
constexpr std::size_t kFieldLimit = 256;

const platform::CrtLocale& RuntimeLocale(const platform::CrtLocale* crtLocale) {
  return crtLocale != nullptr ? *crtLocale : platform::CrtLocale::Classic();
}

// True for empty text as well, so a missing time counts as midnight.
bool IsBlankOrZeros(std::string_view text) {
  for (char c : text)
    if (c != '0' && c != ' ' && c != '\t') return false;
  return true;
}

}  // namespace

bool ReadDateField(std::string_view text, int& date, const DataFormat& format, int useLocale,
                   const platform::CrtLocale* crtLocale, std::uint32_t lcid, int& errorCode) {
  std::wstring wide = platform::FromWindows1252(text);
  if (useLocale == 0) return ParseDateText(wide, date, format, errorCode);

  errorCode = kParseNoError;
  platform::DateTime value;
  if (platform::ParseLocaleDateTime(wide, lcid, platform::kVarDateValueOnly, value)) {
    date = DateTimeToYYYYMMDD(value);
    return true;
  }
  // A column of plain YYYYMMDD numbers reads even where the locale's parser refuses it.
  std::int32_t number = 0;
  // The number is read from the narrow text, not the widened copy, and date is assigned before the
  // check, so a failed read overwrites it too.
  const auto status = RuntimeLocale(crtLocale).ReadLong(text, number);
  date = number;
  if (status != platform::CrtLocale::ReadStatus::Ok || number == 0) {
    errorCode = kInvalidDateFormat;
    return false;
  }
  return true;
}

bool ReadTimeField(std::string_view text, int& time, const DataFormat& format, int useLocale,
                   const platform::CrtLocale* crtLocale, std::uint32_t lcid, int& errorCode) {
  std::wstring wide = platform::FromWindows1252(text);
  if (useLocale == 0) return ParseTimeText(wide, time, format, errorCode);

  errorCode = kParseNoError;
  platform::DateTime value;
  if (platform::ParseLocaleDateTime(wide, lcid, platform::kVarTimeValueOnly, value)) {
    time = DateTimeToHHMMSS(value);
    return true;
  }
  // Tested before the integer fallback, so that a blank time is accepted as 0 instead of ending as
  // a format error.
  if (IsBlankOrZeros(text)) {
    time = 0;
    return true;
  }
  std::int32_t number = 0;
  switch (RuntimeLocale(crtLocale).ReadLong(text, number)) {
    case platform::CrtLocale::ReadStatus::Ok:
      // Handed on unscaled: a 930 that the locale's parser refused stays 930 and does not become
      // 93000.
      time = number;
      return true;
    case platform::CrtLocale::ReadStatus::OutOfRange:
      time = 0;
      errorCode = kTimeOutOfRange;
      return false;
    case platform::CrtLocale::ReadStatus::NoNumber:
      break;
  }
  // Text that is no time and no number is reported, not read as midnight.
  time = 0;
  errorCode = kInvalidTimeFormat;
  return false;
}

void ReadDateTimeField(std::string_view text, int& date, int& time, const DataFormat& format, int useLocale,
                       int& dateRead, int& timeRead, const platform::CrtLocale* crtLocale, std::uint32_t lcid,
                       int& errorCode) {
  if (useLocale != 0) {
    platform::DateTime value;
    if (platform::ParseLocaleDateTime(platform::FromWindows1252(text), lcid, 0, value)) {
      date = DateTimeToYYYYMMDD(value);
      time = DateTimeToHHMMSS(value);
      errorCode = kParseNoError;
      dateRead = timeRead = 1;
      return;
    }
  } else {
    // Both parsers get the same string, so the time is sought in what the date parser leaves of
    // it.
    std::wstring rest = platform::FromWindows1252(text);
    if (ParseDateText(rest, date, format, errorCode)) {
      // Provisional: if the time then fails, the split below sets both flags, both values and the
      // error code anew.
      dateRead = 1;
      if (ParseTimeText(rest, time, format, errorCode)) {
        timeRead = 1;
        return;
      }
    }
  }
  const std::string_view field = text.substr(0, kFieldLimit);
  // Only a space splits the field, not a tab. "20240304 0935" gives "20240304" and "0935"; without
  // a space the whole field is the date and the time part is empty.
  const std::size_t blank = field.find(' ');
  const std::string_view datePart = field.substr(0, blank);
  const std::string_view timePart = blank == std::string_view::npos ? std::string_view() : field.substr(blank + 1);
  dateRead = ReadDateField(datePart, date, format, useLocale, crtLocale, lcid, errorCode) ? 1 : 0;
  // Runs even after a failed date and overwrites its error code, so a bad date with a good time
  // shows only in dateRead.
  timeRead = ReadTimeField(timePart, time, format, useLocale, crtLocale, lcid, errorCode) ? 1 : 0;
}
