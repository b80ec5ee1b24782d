/*
 * Checks the number-to-text helpers against tables of expected strings. They differ in how they
 * choose the decimals: by the size of the value, by a count of significant digits, or by a fixed
 * count. The version helper instead splits an integer into its decimal digits.
 */
#include "core/UtilitiesNumberText.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
  double value;
  const wchar_t* text;
};

TEST(FormatAutoDecimals, DecimalsGrowAsTheValueShrinks) {
  // The magnitude decides, not the sign: two decimals from 10 up, four at 5.5 and 0.5, five at
  // 0.05, six at 0.002.
  const Case cases[] = {{123.456, L"123.46"}, {10, L"10.00"},      {5.5, L"5.5000"},     {1, L"1.0000"},
                        {0.5, L"0.5000"},     {0.05, L"0.05000"}, {0.002, L"0.002000"}, {0, L"0"},
                        {-123.456, L"-123.46"}, {-0.05, L"-0.05000"}};
  for (const Case& c : cases) EXPECT_EQ(FormatAutoDecimals(c.value), c.text) << c.value;
}

TEST(FormatSignificant, TrailingZerosDroppedToTwoDecimalsOrAll) {
  struct Row {
    double value;
    int digits;
    const wchar_t* min2;
    const wchar_t* min2Forced;
    const wchar_t* plain;
  };
  // Unforced, two decimals appear only if the digits asked for reach past the point: 100.0 with 4
  // gives 100.00, but 1234.5678 gives 1235. Forcing formats the value itself, hence 1234.57.
  const Row rows[] = {
      {1234.5678, 4, L"1235", L"1234.57", L"1235"},
      {1.5, 4, L"1.50", L"1.50", L"1.5"},
      {0.5, 4, L"0.50", L"0.50", L"0.5"},
      {2.0, 4, L"2.00", L"2.00", L"2"},
      {0.001234, 4, L"0.001234", L"0.001234", L"0.001234"},
      {0.000001234, 4, L"1.234e-06", L"1.234e-06", L"1.234e-06"},
      {0.0, 4, L"0", L"0.00", L"0"},
      {1e-9, 4, L"0", L"0.00", L"0"},  // at most 2^-23 counts as zero
      {-1e-9, 4, L"0", L"0.00", L"0"},
      {-12.5, 3, L"-12.50", L"-12.50", L"-12.5"},
      {100.0, 4, L"100.00", L"100.00", L"100"},
      {123456.0, 4, L"123456", L"123456.00", L"123456"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FormatSignificantMin2Decimals(r.value, r.digits, 0), r.min2) << r.value;
    EXPECT_EQ(FormatSignificantMin2Decimals(r.value, r.digits, 1), r.min2Forced) << r.value;
    EXPECT_EQ(FormatSignificant(r.value, r.digits), r.plain) << r.value;
  }
}

TEST(FormatVersionDigits, DigitsWithAndWithoutPoints) {
  EXPECT_EQ(FormatVersionDigits(50100, 4, 0), L"5.0.1.0");
  EXPECT_EQ(FormatVersionDigits(50100, 3, 0), L"5.0.1");
  EXPECT_EQ(FormatVersionDigits(50100, 3, 1), L"501");
  EXPECT_EQ(FormatVersionDigits(50100, 7, 0), L"5.0.1.0.0.0.0");  // past the units every digit is 0
  EXPECT_EQ(FormatVersionDigits(24100, 4, 0), L"2.4.1.0");
  // Digits start at the number's own leading one, so six-digit 100000 begins with 1, 0.
  EXPECT_EQ(FormatVersionDigits(100000, 2, 0), L"1.0");
  EXPECT_EQ(FormatVersionDigits(7, 1, 0), L"7");
  EXPECT_EQ(FormatVersionDigits(0, 3, 0), L"");
}

TEST(FormatFixedDecimals, PrintsLikePercentLfWithManyDigits) {
  EXPECT_EQ(FormatFixedDecimals(1234.5, 6), L"1234.500000");
  EXPECT_EQ(FormatFixedDecimals(-0.125, 2), L"-0.12");  // exact tie rounds to even, as printf does
  // 1e300 has 301 digits before the point, so the result must not be cut to a small fixed buffer.
  EXPECT_EQ(FormatFixedDecimals(1e300, 0).size(), 301u);
  EXPECT_EQ(FormatFixedDecimals(1e-300, 310).substr(0, 4), L"0.00");
  EXPECT_EQ(FormatFixedDecimals(std::numeric_limits<double>::infinity(), 2), L"inf");
}

}  // namespace
