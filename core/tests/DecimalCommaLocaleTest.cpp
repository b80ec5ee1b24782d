// The number texts and readers must not follow the C library's locale: a machine
// set to a decimal-comma locale writes and reads the same texts as any other.

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/UtilitiesDateTime.h"
#include "core/UtilitiesLocale.h"
#include "core/UtilitiesNumberText.h"
#include "platform/LocaleDateParser.h"
#include "testsupport/CommaLocale.h"

namespace {

// Runs each test under German (decimal comma).
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!locale_.Enter()) GTEST_SKIP() << "no German locale in the C library, and none could be compiled";
  }
  void TearDown() override { locale_.Leave(); }

 private:
  CommaLocaleSwitch locale_;
};

TEST_F(DecimalCommaLocale, TextsAndReadersKeepThePoint) {
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  EXPECT_EQ(FormatAutoDecimals(5.5), L"5.5000");
  EXPECT_EQ(FormatSignificantMin2Decimals(1.5, 4, 0), L"1.50");
  EXPECT_EQ(FormatSignificant(0.000001234, 4), L"1.234e-06");
  EXPECT_EQ(FormatDuration(platform::DateTimeSpan(1.5), 1), L"1.5");
  EXPECT_EQ(FormatLocaleNumber(1234.5, 0, 1, 1033), L"1,234.50");
  EXPECT_EQ(FormatLocaleNumber(1234.5, 0, 1, 1031), L"1.234,50");

  double value = 0;
  EXPECT_EQ(platform::CrtLocale::Classic().ReadDouble("2.75", value), platform::CrtLocale::ReadStatus::Ok);
  EXPECT_EQ(value, 2.75);
  const auto english = CreateCrtLocale(1033);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->ReadDouble("2.75", value), platform::CrtLocale::ReadStatus::Ok);
  EXPECT_EQ(value, 2.75);

  platform::DateTime parsed;
  ASSERT_TRUE(platform::ParseLocaleDateTime(L"2024-01-15 09:30:00", 1033, 0, parsed));
  EXPECT_EQ(DateTimeToYYYYMMDD(parsed), 20240115);
  EXPECT_EQ(DateTimeToHHMMSS(parsed), 93000);
}

}  // namespace
