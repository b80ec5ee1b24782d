/*
 * Feeds date and time texts to the locale parser and compares the result as text. Table rows and
 * direct calls go through Parse, which folds acceptance and the parsed value into one string, so a
 * refusal and a wrong date fail the same comparison. A date alone comes out at midnight, a time
 * alone on 1899-12-30, day zero of OLE dates.
 */
#include "platform/LocaleDateParser.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// Windows locale identifiers. They decide the field order of a slashed or dotted date: month first
// for 1033, day first for 1031 and 2057, year first for 1041.
constexpr std::uint32_t kEnglishUS = 1033;
constexpr std::uint32_t kGerman = 1031;
constexpr std::uint32_t kEnglishUK = 2057;
constexpr std::uint32_t kJapanese = 1041;

// "YYYY-MM-DD HH:MM:SS" of the parse, or "refused".
std::wstring Parse(std::wstring_view text, std::uint32_t lcid, std::uint32_t flags = 0) {
  DateTime value;
  // The value is formatted after a successful parse alone, so a refused text never depends on what
  // the parser left in it.
  if (!ParseLocaleDateTime(text, lcid, flags, value)) return L"refused";
  return value.Format(L"%Y-%m-%d %H:%M:%S");
}

TEST(LocaleDateParser, DatesInTheLocalesOrderAndIsoEverywhere) {
  struct Case {
    const wchar_t* text;
    std::uint32_t lcid;
    const wchar_t* expected;
  };
  // An order mismatch is refused, not repaired: 15/01/2024 is 15 January under 2057, but under
  // 1033 the 15 would be a month. The day must exist in its month, so 2/29 passes in 2024 while
  // 2/30 does not.
  const Case cases[] = {
      {L"1/15/2024", kEnglishUS, L"2024-01-15 00:00:00"},
      {L"15.01.2024", kGerman, L"2024-01-15 00:00:00"},
      {L"15/01/2024", kEnglishUK, L"2024-01-15 00:00:00"},
      {L"2024/01/15", kJapanese, L"2024-01-15 00:00:00"},
      {L"2024-01-15", kEnglishUS, L"2024-01-15 00:00:00"},
      {L"2024-01-15", kGerman, L"2024-01-15 00:00:00"},
      {L"12/31/29", kEnglishUS, L"2029-12-31 00:00:00"},  // two-digit years: 00..29 this century
      {L"12/31/30", kEnglishUS, L"1930-12-31 00:00:00"},
      {L"Jan 15, 2024", kEnglishUS, L"2024-01-15 00:00:00"},
      {L"15 January 2024", kEnglishUS, L"2024-01-15 00:00:00"},
      {L"15-jan-24", kEnglishUS, L"2024-01-15 00:00:00"},
      {L"15. M\u00E4rz 2024", kGerman, L"2024-03-15 00:00:00"},
      {L"15. Dez. 2024", kGerman, L"2024-12-15 00:00:00"},
      {L"  2/29/2024  ", kEnglishUS, L"2024-02-29 00:00:00"},
      // Refused: bare numbers, fields that do not fit the order, impossible days.
      {L"20240115", kEnglishUS, L"refused"},
      {L"20240115", kGerman, L"refused"},
      {L"15/01/2024", kEnglishUS, L"refused"},
      {L"1/15/2024", kGerman, L"refused"},
      {L"2/30/2024", kEnglishUS, L"refused"},
      {L"1/15", kEnglishUS, L"refused"},
      {L"abc", kEnglishUS, L"refused"},
      {L"", kEnglishUS, L"refused"},
      {L"Mayday 1 2024", kEnglishUS, L"refused"},
      {L"1/15/2024", 0xFFFF, L"refused"},  // unknown locale
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text, c.lcid), c.expected) << c.text << " under " << c.lcid;
}

TEST(LocaleDateParser, TimesWithSecondsAndDesignators) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // With a designator, hour 12 counts as 0: 12:15 AM is 00:15, 12:15 PM is 0 + 12 = 12:15, and
  // 5:30 pm is 17:30. An hour alone is enough beside a designator, but 0930 has neither separator
  // nor designator.
  const Case cases[] = {
      {L"09:30", L"1899-12-30 09:30:00"},      {L"9:30:15", L"1899-12-30 09:30:15"},
      {L"23:59:59", L"1899-12-30 23:59:59"},   {L"12:15 AM", L"1899-12-30 00:15:00"},
      {L"12:15 PM", L"1899-12-30 12:15:00"},   {L"5:30 pm", L"1899-12-30 17:30:00"},
      {L"9 PM", L"1899-12-30 21:00:00"},       {L"0:30 PM", L"1899-12-30 12:30:00"},
      {L"24:00", L"refused"},                  {L"9:60", L"refused"},
      {L"13:00 PM", L"refused"},               {L"0930", L"refused"},
      {L"9:30:00:00", L"refused"},             {L"9:30.5", L"refused"},
      {L"PM", L"refused"},                     {L"9:30 PM PM", L"refused"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text, kEnglishUS), c.expected) << c.text;
}

TEST(LocaleDateParser, DateAndTimeTogetherAndTheFlags) {
  EXPECT_EQ(Parse(L"2024-01-15 09:30:00", kEnglishUS), L"2024-01-15 09:30:00");
  EXPECT_EQ(Parse(L"1/15/2024 9:30 PM", kEnglishUS), L"2024-01-15 21:30:00");
  EXPECT_EQ(Parse(L"15.01.2024 17:05", kGerman), L"2024-01-15 17:05:00");
  EXPECT_EQ(Parse(L"09:30 2024-01-15", kEnglishUS), L"2024-01-15 09:30:00");
  // This designator stands before the hour with no space between, and moves 3:30 to 15:30.
  EXPECT_EQ(Parse(L"2024/01/15 \u5348\u5F8C3:30", kJapanese), L"2024-01-15 15:30:00");
  EXPECT_EQ(Parse(L"2024-01-15 09:30 2024", kEnglishUS), L"refused");  // the time must stand at an end

  EXPECT_EQ(Parse(L"2024-01-15 09:30:00", kEnglishUS, kVarDateValueOnly), L"2024-01-15 00:00:00");
  EXPECT_EQ(Parse(L"2024-01-15 09:30:00", kEnglishUS, kVarTimeValueOnly), L"1899-12-30 09:30:00");
  // A missing part is the day of pure times or midnight, as with OLE.
  EXPECT_EQ(Parse(L"09:30", kEnglishUS, kVarDateValueOnly), L"1899-12-30 00:00:00");
  EXPECT_EQ(Parse(L"2024-01-15", kEnglishUS, kVarTimeValueOnly), L"1899-12-30 00:00:00");
  // Each flag drops the other part, so the pair would leave nothing to return.
  EXPECT_EQ(Parse(L"2024-01-15", kEnglishUS, kVarDateValueOnly | kVarTimeValueOnly), L"refused");
}

}  // namespace
}  // namespace platform
