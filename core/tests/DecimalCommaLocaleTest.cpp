// The number texts and readers must not follow the C library's locale: a machine
// set to a decimal-comma locale writes and reads the same texts as any other.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/UtilitiesDateTime.h"
#include "core/UtilitiesLocale.h"
#include "core/UtilitiesNumberText.h"
#include "platform/LocaleDateParser.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Switches the C library to German (decimal comma). A machine without that locale
// gets one compiled into a scratch folder when localedef and its sources are there.
class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Switch()) return;
    const std::filesystem::path& folder = scratch_.emplace().path();
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != -1) {
      ::setenv("LOCPATH", folder.c_str(), 1);
      if (Switch()) return;
    }
    GTEST_SKIP() << "no German locale in the C library, and none could be compiled";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    if (scratch_) {
      ::unsetenv("LOCPATH");
      scratch_.reset();
    }
  }

 private:
  static bool Switch() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point == std::string(",")) return true;
    return false;
  }
  std::optional<ScratchFolder> scratch_;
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
