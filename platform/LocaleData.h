#pragma once
// What the program needs to know about a Windows locale id (LCID): names, number
// conventions, date order and names, and the code pages. The data comes from ICU,
// which maps LCIDs to its own locales; what ICU does not hold (code pages, Windows'
// negative-number order, leading-zero flag and decimals) comes from a small table
// kept by hand (LocaleWindowsFields.h). Nothing depends on the locales installed in
// the C library.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Order of the year, month and day in the locale's short date.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

struct LocaleData {
  std::uint32_t lcid = 0;
  std::string icuName;  // "en_US"

  std::wstring displayName;        // "German (Germany)", as an English system names the locale
  std::wstring nativeDisplayName;  // "Deutsch (Deutschland)"
  std::wstring englishLanguage;    // "German"
  std::wstring nativeLanguage;     // "Deutsch"
  std::wstring countryCode;        // three letters: "DEU", "USA"

  // Numbers.
  std::wstring currencySymbol;
  std::wstring decimalSeparator;
  std::wstring thousandSeparator;
  std::wstring grouping;  // Windows form: "3;0", "3;2;0"
  int decimals = 2;
  int leadingZero = 1;    // 1: 0.7, 0: .7
  int negativeOrder = 1;  // 0 (1.1), 1 -1.1, 2 - 1.1, 3 1.1-, 4 1.1 -

  // Code pages; ansiCodePage 0 and oemCodePage 1 mark a locale that has only Unicode.
  int ansiCodePage = 0;
  int oemCodePage = 1;

  // Dates and times.
  DateOrder dateOrder = DateOrder::MonthDayYear;
  std::wstring dateSeparator;
  std::wstring timeSeparator;
  std::array<std::wstring, 12> monthNames;          // January ..
  std::array<std::wstring, 12> monthAbbreviations;  // Jan ..
  // Further spellings the locale uses for months (stand-alone forms), month i at i % 12.
  std::vector<std::wstring> otherMonthSpellings;
  std::wstring amDesignator;
  std::wstring pmDesignator;
};

// The data of a locale id, or null when ICU knows no locale with a country for it.
// Results are kept for the life of the process; safe to call from any thread.
std::shared_ptr<const LocaleData> GetLocaleData(std::uint32_t lcid);

}  // namespace platform
