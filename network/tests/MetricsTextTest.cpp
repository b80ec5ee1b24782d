/*
 * Checks the texts made from metrics and objective settings: names, number formats by metric, and
 * whole descriptions. The expected strings are compared exactly, spaces included.
 */
#include <gtest/gtest.h>

#include "core/UtilitiesLocale.h"
#include "network/PRMetricTexts.h"
#include "platform/LocaleUser.h"
#include "network/tests/NetworkTestSupport.h"

namespace {

TEST(PRMetricTexts, NamesAndValueFormats) {
  EXPECT_EQ(PRMetricName(0), L"Mean Sqr Error");
  EXPECT_EQ(PRMetricName(5), L"Dir Correct (Pct)");
  EXPECT_EQ(PRMetricName(19), L"Min Error* (Pts)");
  // Indexes just outside 0 to 19 on either side give an empty name.
  EXPECT_EQ(PRMetricName(20), L"");
  EXPECT_EQ(PRMetricName(-1), L"");

  struct Case {
    int metric;
    double value;
    const wchar_t* text;
  };
  // Metric 12 is cut toward zero rather than rounded, so 7.9 shows as 7 and -7.9 as -7; the others
  // differ in decimals and percent sign.
  const Case cases[] = {
      {12, 7.9, L"7"},        {12, -7.9, L"-7"},      {3, 0.1234, L"0.123%"},  {5, 55.0, L"55.00%"},
      {0, 0.5, L"0.5000"},    {10, 1.0, L"1.000%"},   {11, 2.0, L"2.0000"},    {13, 1.5, L"1.50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPRMetricValue(c.metric, c.value), c.text) << c.metric;
  // Other numbers: a currency text of the user's locale.
  EXPECT_EQ(FormatPRMetricValue(20, 12.5), FormatLocaleNumber(12.5, 1, 1, platform::UserDefaultLocaleId()));
}

TEST(PRMetricTexts, DescribesObjectivesAndConditions) {
  struct Case {
    PROptSettings setting;
    const wchar_t* text;
  };
  // Operator 3 is the range condition and the one case here that needs Value2. In the last case
  // kind 2 gives "Not Selected" whatever the metric and weight.
  PROptSettings between = nettest::Objective(7, 3, 0.0, 3, 1.5);
  between.Value2 = 2.25;
  const Case cases[] = {
      {nettest::Objective(2, 1, 1.0), L"Maximize Net Points/Bar, weight 1.0000"},
      {nettest::Objective(0, 0, 0.5), L"Minimize Mean Sqr Error, weight 0.5000"},
      {nettest::Objective(5, 3, 0.0, 0, 55.0), L"Dir Correct (Pct) >=  55.00% (Train)"},
      {between, L"Ave Error (Pts) between  1.5000 and 2.2500 (Train)"},
      {nettest::Objective(5, 2, 1.0), L"Not Selected"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescribePROptSetting(c.setting), c.text);
}

}  // namespace
