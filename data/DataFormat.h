#pragma once
// How a price-data file writes its dates, times and numbers when it is not read
// with a Windows locale, and the parsers that read one field under such a format.
//
// The parsers take the field text by reference and change it: dates and times are
// consumed from the front (what follows a date is left for the time), and the
// number parser removes double quotes. Callers pass a copy of the field; a caller
// that parses many fields reuses one string, so no field costs an allocation.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Serializable.h"

class DataFormat : public platform::Serializable {
 public:
  // The layout written to files and project blocks.
  static constexpr std::int32_t kArchiveVersion = 50100;
  // Files of this version or older hold no data-format fields.
  static constexpr std::int32_t kLastVersionWithoutFormat = 24100;

  // DateSeparator: 0 "/", 1 ".", 2 "-", 3 " ", 4 none (fixed-width fields), 5 custom.
  static constexpr std::int32_t kNoDateSeparator = 4;
  static constexpr std::int32_t kCustomDateSeparator = 5;
  // DateOrder: 0 YYYYMMDD, 1 YYYYDDMM, 2 MMDDYYYY, 3 MMYYYYDD, 4 DDMMYYYY, 5 DDYYYYMM.
  // AmSymbol/PmSymbol: 0 "AM"/"PM", 1 "A.M."/"P.M.", 2 custom.
  static constexpr std::int32_t kCustomAmPmSymbol = 2;
  // DecimalSymbol: 0 ".", 1 ",", 2 "'", 3 custom.
  static constexpr std::int32_t kCustomDecimalSymbol = 3;
  // NegativeSymbol: 0 "-", 1 "()", 2 custom.
  static constexpr std::int32_t kCustomNegativeSymbol = 2;

  std::int32_t TwoDigitYear = 0;  // 1: years have two digits, read into the window
  std::int32_t YearWindowStart = 1950;
  std::int32_t YearWindowEnd = 2049;
  std::int32_t DateSeparator = 0;
  std::wstring CustomDateSeparator;
  std::int32_t DateOrder = 2;
  std::int32_t NoTimeSeparator = 0;  // 1: times are fixed width, without ':'
  std::int32_t TimeWithSeconds = 0;  // 0: HHMM, 1: HHMMSS
  std::int32_t TwelveHour = 0;       // 1: 12-hour clock with AM/PM symbol
  std::int32_t AmSymbol = 0;
  std::wstring CustomAmSymbol;
  std::int32_t PmSymbol = 0;
  std::wstring CustomPmSymbol;
  std::int32_t DecimalSymbol = 0;
  std::wstring CustomDecimalSymbol;
  std::int32_t NegativeSymbol = 0;
  std::wstring CustomNegativeSymbol;

  // The texts that the choices above stand for. A choice outside its range (only
  // a damaged file holds one) stands for the default choice's text.
  std::wstring_view DateSeparatorText() const;  // empty for fixed width
  std::wstring_view AmSymbolText() const;
  std::wstring_view PmSymbolText() const;
  std::wstring_view DecimalSymbolText() const;
  std::wstring_view NegativeSymbolText() const;

  // Storing writes the newest layout. Loading reads only when the archive's schema
  // number (the file version) is above 24100; older files leave the record as it
  // is. A short archive throws the archive's exception and leaves the record as it
  // was.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "DataFormat"; }
};

// Error codes of the field parsers and readers; ParseErrorText gives their texts.
enum ParseErrorCode : int {
  kParseNoError = 0,
  kDateNotFound = 1,
  kDateSeparatorNotFound = 2,
  kInvalidDateFormat = 3,
  kInvalidYearFormat = 4,
  kInvalidMonthFormat = 5,
  kInvalidDayFormat = 6,
  kYearOutOfRange = 7,
  kMonthOutOfRange = 8,
  kDayOutOfRange = 9,
  kTimeNotFound = 10,
  kInvalidTimeFormat = 11,
  kTimeOutOfRange = 12,
  kNumberNotFound = 13,
  kInvalidNumberFormat = 14,
};

// Reads a date from the front of text into date as YYYYMMDD. On success text
// holds what followed the date; on failure date is not written and error says why.
bool ParseDateText(std::wstring& text, int& date, const DataFormat& format, int& error);

// Reads a time into time as HHMMSS. time is 0 unless a time was read. An empty
// (or all-blank) text returns true with error kTimeNotFound: callers judge a time
// field by its error code.
bool ParseTimeText(std::wstring& text, int& time, const DataFormat& format, int& error);

// Reads a number; thousands separators, blanks and currency signs are skipped.
// A text without any digit is refused (kNumberNotFound when it holds nothing but
// blanks, else kInvalidNumberFormat) and value is not written. error is left as
// it is on success.
bool ParseNumberText(std::wstring& text, double& value, const DataFormat& format, int& error);

// The text of an error code; the empty text for codes outside 0..14.
const wchar_t* ParseErrorText(int code);
