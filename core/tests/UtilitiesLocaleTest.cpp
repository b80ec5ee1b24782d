/*
 * Checks the locale helpers: building a C runtime locale from a locale id, collecting the system's
 * ids, turning them into a display list and formatting numbers. The ids go into the global
 * SystemLocaleIds, which AddSystemLocale fills and GetLocaleDisplayList reorders to match its
 * sorted texts. A caller can therefore use a list position as an index into the ids, as long as
 * nothing changes either of them in between.
 */
#include "core/UtilitiesLocale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SharedGlobals.h"
#include "platform/LocaleEnumeration.h"

namespace {

TEST(CreateCrtLocale, NamedFromEnglishLanguageCountryAndCodePage) {
  struct Case {
    std::uint32_t lcid;
    const char* name;
    char decimalPoint;
  };
  const Case cases[] = {
      {1033, "English_USA.1252", '.'}, {1031, "German_DEU.1252", ','}, {0x0419, "Russian_RUS.1251", ','},
      {0x0411, "Japanese_JPN.932", '.'}, {0x0439, "Hindi_IND", '.'},  // Unicode only: no code page
  };
  for (const Case& c : cases) {
    const auto locale = CreateCrtLocale(c.lcid);
    ASSERT_NE(locale, nullptr) << c.name;
    EXPECT_EQ(locale->Name(), c.name);
    EXPECT_EQ(locale->DecimalPoint(), c.decimalPoint) << c.name;
  }
  // An unknown id gives null, so callers must check the result before using it.
  EXPECT_EQ(CreateCrtLocale(0xFFFF), nullptr);
  EXPECT_EQ(CreateCrtLocale(0x0007), nullptr);  // a language without a country cannot be named
}

TEST(CreateCrtLocale, GermanLocaleReadsDecimalCommasAndRefusesText) {
  const auto german = CreateCrtLocale(1031);
  ASSERT_NE(german, nullptr);
  double value = 0;
  // The comma is read as the decimal point because the locale is German, whatever locale the
  // process runs under.
  EXPECT_EQ(german->ReadDouble("4711,25", value), platform::CrtLocale::ReadStatus::Ok);
  EXPECT_EQ(value, 4711.25);
  // A garbled price is no zero price.
  EXPECT_EQ(german->ReadDouble("abc", value), platform::CrtLocale::ReadStatus::NoNumber);
  EXPECT_EQ(german->ReadDouble("1e400", value), platform::CrtLocale::ReadStatus::OutOfRange);
}

// SystemLocaleIds outlives each test, so it is emptied on both sides; ids left over would change
// the counts and positions checked here.
class LocaleListTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemLocaleIds.RemoveAll(); }
  void TearDown() override { SystemLocaleIds.RemoveAll(); }
};

TEST_F(LocaleListTest, AddSystemLocaleReadsHexAndAlwaysGoesOn) {
  // The text is read as hexadecimal with or without leading zeros. The result 1 means "go on", so
  // even an unreadable id does not end the enumeration.
  EXPECT_EQ(AddSystemLocale(L"00000409"), 1);
  EXPECT_EQ(AddSystemLocale(L"407"), 1);
  EXPECT_EQ(AddSystemLocale(L"zz"), 1);  // not a number: nothing added
  ASSERT_EQ(SystemLocaleIds.count, 2);
  EXPECT_EQ(SystemLocaleIds[0], 0x409);
  EXPECT_EQ(SystemLocaleIds[1], 0x407);
}

TEST_F(LocaleListTest, DisplayListIsSortedWithTheIdsInStep) {
  for (std::int32_t id : {0x0409, 0x0407, 0xFFFF, 0x0809, 0x0C07, 0xFFFE}) SystemLocaleIds.Add(id);
  std::vector<std::wstring> list;
  // Sorting the texts must move the ids too: 0x0809 was added fourth but comes first, as its text
  // sorts before the others.
  GetLocaleDisplayList(list);
  EXPECT_EQ(list, (std::vector<std::wstring>{L"English (United Kingdom), \u00A3", L"English (United States), $",
                                              L"German (Austria), \u20AC", L"German (Germany), \u20AC",
                                              L"Unknown, ?", L"Unknown, ?"}));
  ASSERT_EQ(SystemLocaleIds.count, 6);
  const std::vector<std::int32_t> ids(SystemLocaleIds.begin(), SystemLocaleIds.end());
  // Equal texts keep their enumeration order.
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0x0809, 0x0409, 0x0C07, 0x0407, 0xFFFF, 0xFFFE}));
}

TEST_F(LocaleListTest, EveryEnumeratedLocaleGetsAText) {
  // The callback's true keeps the enumeration running; a 0 from AddSystemLocale would turn into
  // false here.
  platform::EnumerateSystemLocales([](const wchar_t* id) { return AddSystemLocale(id) != 0; });
  const std::int32_t count = SystemLocaleIds.count;
  ASSERT_GT(count, 100);
  std::vector<std::wstring> list;
  GetLocaleDisplayList(list);
  ASSERT_EQ(static_cast<std::int32_t>(list.size()), count);
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
  for (const std::wstring& text : list) EXPECT_EQ(text.find(L"Unknown"), std::wstring::npos) << text;
}

TEST(FormatLocaleNumber, CurrencyNumberAndWholeNumberFormats) {
  struct Case {
    double value;
    int currency, localeDefault;
    std::uint32_t lcid;
    const wchar_t* expected;
  };
  // With localeDefault 1 the locale's own decimals are used, with 0 the value is rounded to a
  // whole number. For 1e25 the grouped text would need 26 digits, 8 commas and 3 characters for
  // the decimals, 37 in all, hence the plain text.
  const Case cases[] = {
      {-1234567.891, 0, 1, 1033, L"-1,234,567.89"},
      {-1234567.891, 1, 1, 1033, L"-$1,234,567.89"},
      {1234567.5, 0, 0, 1033, L"1,234,568"},
      {-1234567.891, 0, 1, 1031, L"-1.234.567,89"},
      {1234567.891, 0, 0, 1031, L"1.234.568"},
      {0.25, 0, 0, 1031, L"0"},
      // Hindi's grouping "3;2;0" does not fit the whole-number format's buffer of 5:
      // the locale's own number format is used instead.
      {1234567.891, 0, 0, 0x0439, L"12,34,567.89"},
      // More than 29 characters, or an unknown locale: the plain "%lf" text.
      {1e25, 0, 1, 1033, L"10000000000000000905969664.000000"},
      {1234.5, 0, 1, 0xFFFF, L"1234.500000"},
      {1234.5, 1, 1, 0xFFFF, L"1234.500000"},
      {1234.5, 0, 0, 0xFFFF, L"1234.500000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatLocaleNumber(c.value, c.currency, c.localeDefault, c.lcid), c.expected)
        << c.value << " currency " << c.currency << " default " << c.localeDefault << " lcid " << c.lcid;
}

}  // namespace
