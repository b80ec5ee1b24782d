/*
 * Checks the locale records looked up by numeric id and the enumeration that lists those ids as
 * text. GetLocaleData returns a record or null. Two locales are compared field by field, and a
 * table then covers the fields that depend on language, script or country. The last test joins the
 * two sides: an id that the enumeration lists must also have a record.
 */
#include "platform/LocaleData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/LocaleEnumeration.h"

namespace platform {
namespace {

TEST(LocaleData, EnglishUnitedStatesAndGerman) {
  // 1033 is 0x0409, the id that the enumeration lists as 00000409; 1031 below is 0x0407.
  const auto us = GetLocaleData(1033);
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(us->icuName, "en_US");
  EXPECT_EQ(us->displayName, L"English (United States)");
  EXPECT_EQ(us->englishLanguage, L"English");
  EXPECT_EQ(us->countryCode, L"USA");
  EXPECT_EQ(us->currencySymbol, L"$");
  EXPECT_EQ(us->decimalSeparator, L".");
  EXPECT_EQ(us->thousandSeparator, L",");
  // Group sizes count from the decimal point leftwards, and the final 0 repeats the last size:
  // 1234567 becomes 1,234,567.
  EXPECT_EQ(us->grouping, L"3;0");
  EXPECT_EQ(us->dateOrder, DateOrder::MonthDayYear);
  EXPECT_EQ(us->dateSeparator, L"/");
  EXPECT_EQ(us->timeSeparator, L":");
  EXPECT_EQ(us->monthNames[0], L"January");
  // The month arrays start at 0 for January, so 11 is December and index 2 further down is March.
  EXPECT_EQ(us->monthAbbreviations[11], L"Dec");
  EXPECT_EQ(us->amDesignator, L"AM");
  EXPECT_EQ(us->pmDesignator, L"PM");
  EXPECT_EQ(us->ansiCodePage, 1252);
  EXPECT_EQ(us->oemCodePage, 437);

  const auto de = GetLocaleData(1031);
  ASSERT_NE(de, nullptr);
  EXPECT_EQ(de->displayName, L"German (Germany)");
  EXPECT_EQ(de->nativeDisplayName, L"Deutsch (Deutschland)");
  EXPECT_EQ(de->nativeLanguage, L"Deutsch");
  EXPECT_EQ(de->countryCode, L"DEU");
  EXPECT_EQ(de->currencySymbol, L"\u20AC");
  EXPECT_EQ(de->decimalSeparator, L",");
  EXPECT_EQ(de->thousandSeparator, L".");
  EXPECT_EQ(de->dateOrder, DateOrder::DayMonthYear);
  EXPECT_EQ(de->dateSeparator, L".");
  EXPECT_EQ(de->monthNames[2], L"M\u00E4rz");
  EXPECT_EQ(de->ansiCodePage, 1252);
  EXPECT_EQ(de->oemCodePage, 850);
}

TEST(LocaleData, HandKeptFieldsFollowLanguageScriptAndCountry) {
  struct Case {
    std::uint32_t lcid;
    int ansi, oem;
    DateOrder order;
    const wchar_t* grouping;
  };
  // The low ten bits of an id name the language: 0x0C1A and 0x081A both give 0x1A, so only the
  // script sets their code pages apart, and the two Chinese ids both give 4. Hindi's 3;2;0 groups
  // 1234567 as 12,34,567.
  const Case cases[] = {
      {0x0411, 932, 932, DateOrder::YearMonthDay, L"3;0"},    // Japanese
      {0x0419, 1251, 866, DateOrder::DayMonthYear, L"3;0"},   // Russian
      {0x0415, 1250, 852, DateOrder::DayMonthYear, L"3;0"},   // Polish
      {0x0C1A, 1251, 855, DateOrder::DayMonthYear, L"3;0"},   // Serbian, Cyrillic
      {0x081A, 1250, 852, DateOrder::DayMonthYear, L"3;0"},   // Serbian, Latin
      {0x0404, 950, 950, DateOrder::YearMonthDay, L"3;0"},    // Chinese, Taiwan
      {0x0804, 936, 936, DateOrder::YearMonthDay, L"3;0"},    // Chinese, China
      {0x0816, 1252, 860, DateOrder::DayMonthYear, L"3;0"},   // Portuguese, Portugal
      {0x0439, 0, 1, DateOrder::DayMonthYear, L"3;2;0"},      // Hindi: Unicode only, Indian grouping
  };
  for (const Case& c : cases) {
    const auto data = GetLocaleData(c.lcid);
    ASSERT_NE(data, nullptr) << std::hex << c.lcid;
    EXPECT_EQ(data->ansiCodePage, c.ansi) << data->icuName;
    EXPECT_EQ(data->oemCodePage, c.oem) << data->icuName;
    EXPECT_EQ(data->dateOrder, c.order) << data->icuName;
    EXPECT_EQ(data->grouping, c.grouping) << data->icuName;
    // These two are the same for all rows, so they have no column in the table.
    EXPECT_EQ(data->negativeOrder, 1);
    EXPECT_EQ(data->leadingZero, 1);
  }
}

TEST(LocaleData, UnknownIdsAndLanguagesWithoutCountry) {
  EXPECT_EQ(GetLocaleData(0), nullptr);
  EXPECT_EQ(GetLocaleData(0xFFFF), nullptr);
  // The language bits match 0x0407, which is found above; without the country part there is no
  // record.
  EXPECT_EQ(GetLocaleData(0x0007), nullptr);  // German, no country
}

TEST(LocaleEnumeration, EightHexDigitIdsInIncreasingOrder) {
  std::vector<std::wstring> ids;
  EnumerateSystemLocales([&](const wchar_t* text) {
    // Copies the text during the call, so the test doesn't need the pointer to last beyond it.
    // Returning true asks for the next id.
    ids.emplace_back(text);
    return true;
  });
  ASSERT_GT(ids.size(), 100u);
  const std::set<std::wstring> unique(ids.begin(), ids.end());
  // The set drops duplicates, so equal sizes mean there were none. The order check below would let
  // equal neighbours pass.
  EXPECT_EQ(unique.size(), ids.size());
  // With eight digits in each id, text order is the same as numeric order.
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
  EXPECT_TRUE(unique.count(L"00000409"));
  EXPECT_TRUE(unique.count(L"00000407"));
  for (const std::wstring& id : ids) {
    ASSERT_EQ(id.size(), 8u);
    // The ids are hexadecimal text, hence base 16: "00000409" gives 1033.
    EXPECT_NE(GetLocaleData(static_cast<std::uint32_t>(std::stoul(id, nullptr, 16))), nullptr) << id;
  }

  int visited = 0;
  // Gives true on calls 1 and 2 and false on call 3, which must end the enumeration, leaving
  // visited at 3.
  EnumerateSystemLocales([&](const wchar_t*) { return ++visited < 3; });
  EXPECT_EQ(visited, 3);
}

}  // namespace
}  // namespace platform
