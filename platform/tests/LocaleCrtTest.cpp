/*
 * Tests CrtLocale, which is created from a language and country name with an optional code page
 * and reads numbers from text. Create gives null for a name it doesn't accept, while Classic is
 * there without a name. The reading tests run tables of texts through ReadDouble and ReadLong,
 * which return a status and write the value even when nothing was read or the number was out of
 * range.
 */
#include "platform/LocaleCrt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <climits>

namespace platform {
namespace {

using Status = CrtLocale::ReadStatus;

TEST(CrtLocale, KnownNamesWithAndWithoutCodePage) {
  for (const char* name : {"English_USA.1252", "english_usa", "English_USA.437", "German_DEU.1252", "Hindi_IND"}) {
    const auto locale = CrtLocale::Create(name);
    ASSERT_NE(locale, nullptr) << name;
    // The name comes back exactly as it was given, in lower case or without its code page too.
    EXPECT_EQ(locale->Name(), name);
  }
  EXPECT_EQ(CrtLocale::Create("English_USA.1252")->LocaleId(), 1033u);
  EXPECT_EQ(CrtLocale::Create("German_DEU.1252")->DecimalPoint(), ',');
  // Language and country are both needed, and a code page must be a number that suits the locale:
  // 1252 and 437 pass for English_USA, 1251 does not.
  for (const char* name : {"", "English", "_USA", "English_XYZ", "English_USA.", "English_USA.1251", "English_USA.0",
                           "English_USA.12a2", "C"})
    EXPECT_EQ(CrtLocale::Create(name), nullptr) << name;
  EXPECT_EQ(CrtLocale::Classic().DecimalPoint(), '.');
}

TEST(CrtLocale, ReadDoubleUsesTheLocalesDecimalPointAndReportsWhatWasNotRead) {
  const auto german = CrtLocale::Create("German_DEU.1252");
  const CrtLocale& classic = CrtLocale::Classic();
  struct Case {
    const CrtLocale* locale;
    const char* text;
    Status status;
    double value;
    // Counted from the start of the text, skipped blanks and sign included: "  -0.25xyz" uses 2 +
    // 5 = 7.
    std::size_t used;
  };
  // Reading stops at the first character that doesn't fit. "2e" gives back the e because no digits
  // follow, "0x10" is a zero followed by x, and each locale stops at the other's decimal mark.
  const Case cases[] = {
      {&classic, "1234.5", Status::Ok, 1234.5, 6},
      {&classic, "  -0.25xyz", Status::Ok, -0.25, 7},
      {&classic, "+.5", Status::Ok, 0.5, 3},
      {&classic, "7.", Status::Ok, 7.0, 2},
      {&classic, "1.5e3", Status::Ok, 1500.0, 5},
      {&classic, "2e", Status::Ok, 2.0, 1},
      {&classic, "1,5", Status::Ok, 1.0, 1},
      {german.get(), "1,5", Status::Ok, 1.5, 3},
      {german.get(), "1.5", Status::Ok, 1.0, 1},
      {&classic, "abc", Status::NoNumber, 0.0, 0},
      {&classic, "", Status::NoNumber, 0.0, 0},
      {&classic, "-", Status::NoNumber, 0.0, 0},
      {&classic, ".", Status::NoNumber, 0.0, 0},
      {&classic, "inf", Status::NoNumber, 0.0, 0},
      {&classic, "nan", Status::NoNumber, 0.0, 0},
      {&classic, "0x10", Status::Ok, 0.0, 1},
      {&classic, "1e999", Status::OutOfRange, HUGE_VAL, 5},
      {&classic, "-1e999", Status::OutOfRange, -HUGE_VAL, 6},
  };
  for (const Case& c : cases) {
    // Neither start value occurs in the table, so an output left unwritten fails the check.
    double value = -1;
    std::size_t used = 99;
    EXPECT_EQ(c.locale->ReadDouble(c.text, value, &used), c.status) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
  double tiny = -1;
  // A number too small for a double is out of range as well, but with 0 as its value. The count
  // argument may be left out.
  EXPECT_EQ(classic.ReadDouble("1e-999", tiny), Status::OutOfRange);
  EXPECT_EQ(tiny, 0.0);
}

// long has 64 bits on 64-bit Linux, where 2147483648 would fit, so the 32-bit limits need a check
// of their own. The table goes one past the limit, then far past it, and its last negative number
// overflows 64 bits too; results are clamped to the nearest limit.
TEST(CrtLocale, ReadLongIsThirtyTwoBitsWide) {
  struct Case {
    const char* text;
    Status status;
    std::int32_t value;
  };
  const Case cases[] = {
      {"20240115", Status::Ok, 20240115},     {" -42abc", Status::Ok, -42},
      {"+7", Status::Ok, 7},                  {"2147483647", Status::Ok, INT32_MAX},
      {"-2147483648", Status::Ok, INT32_MIN}, {"2147483648", Status::OutOfRange, INT32_MAX},
      {"99999999999", Status::OutOfRange, INT32_MAX}, {"-99999999999999999999", Status::OutOfRange, INT32_MIN},
      {"abc", Status::NoNumber, 0},           {"", Status::NoNumber, 0},
      {"- 5", Status::NoNumber, 0},
  };
  for (const Case& c : cases) {
    std::int32_t value = -1;
    EXPECT_EQ(CrtLocale::Classic().ReadLong(c.text, value), c.status) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace platform
