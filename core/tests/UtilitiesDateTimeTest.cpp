/*
 * Checks the conversion of date-times to packed decimal integers and of time spans to short texts.
 * The integers hold the fields as decimal groups, with fixed negative results for values that have
 * no usable fields. Durations show at most two units, or plain days when the second argument is 1.
 */
#include "core/UtilitiesDateTime.h"

#include <gtest/gtest.h>

namespace {

using platform::DateTime;
using platform::DateTimeSpan;

TEST(DateTimeIntegers, FieldsOfValidAndUnusableValues) {
  const DateTime leap(2024, 2, 29, 12, 34, 56);
  EXPECT_EQ(DateTimeToYYYYMMDD(leap), 20240229);
  EXPECT_EQ(DateTimeToHHMMSS(leap), 123456);
  EXPECT_EQ(DateTimeToHHMM(leap), 1234);
  EXPECT_EQ(DateTimeToYYYYMMDD(DateTime(2024, 1, 5, 0, 0, 0)), 20240105);
  EXPECT_EQ(DateTimeToHHMMSS(DateTime(2024, 1, 5, 0, 0, 0)), 0);

  for (const DateTime& bad : {DateTime::MakeNull(), DateTime(45000.0, DateTime::Invalid), DateTime(1e9)}) {
    // The same number results from fields of -1 each: -10000 - 100 - 1; with two fields it is -100
    // - 1.
    EXPECT_EQ(DateTimeToYYYYMMDD(bad), -10101);
    EXPECT_EQ(DateTimeToHHMMSS(bad), -10101);
    EXPECT_EQ(DateTimeToHHMM(bad), -101);
  }
}

DateTimeSpan Seconds(double s) { return DateTimeSpan(s / 86400.0); }

TEST(FormatDuration, TwoLargestUnitsWithTheirRounding) {
  struct Case {
    double seconds;
    const wchar_t* text;
  };
  // The smaller unit is rounded, but days beside years are cut off: with years of 365.25 days, 400
  // days leave 34.75, shown as 34.
  const Case cases[] = {
      {0, L"0 sec"},
      {59.4, L"59 sec"},
      {59.6, L"1 min 0 sec"},
      {90, L"1 min 30 sec"},
      {3600, L"1 hours 0 sec"},
      {3600 + 29 * 60 + 40, L"1 hours 30 min"},
      {3600 + 59 * 60 + 45, L"1 hours 60 min"},  // rounded minutes may reach 60
      {2 * 86400 + 5 * 60, L"2 days 5 min"},
      {86400 + 23 * 3600 + 45 * 60, L"1 days 24 hours"},
      {86400 + 3 * 3600 + 20 * 60, L"1 days 3 hours"},
      {400.0 * 86400, L"1 years 34 days"},
      {730.0 * 86400, L"1 years 364 days"},
      {731.0 * 86400, L"2 years 0 days"},
      {-5, L"-5 sec"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDuration(Seconds(c.seconds), 0), c.text) << c.seconds;
}

TEST(FormatDuration, AsDaysShowsFourSignificantDigits) {
  EXPECT_EQ(FormatDuration(DateTimeSpan(1.5), 1), L"1.5");
  EXPECT_EQ(FormatDuration(DateTimeSpan(1234.5678), 1), L"1235");
  EXPECT_EQ(FormatDuration(DateTimeSpan(2.0), 1), L"2");
}

}  // namespace
