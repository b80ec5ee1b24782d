/*
 * Checks the texts shown for metrics: their names and better-or-worse direction, the value format
 * each one uses, and the sentences built from objectives and conditions. Names and formats are
 * looked up by metric id, and the sentence tests rest on both, so a changed name or format shows
 * up there too. Currency output depends on the user's locale and is therefore compared with the
 * locale formatter, with a literal only where the locale is known.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/UtilitiesLocale.h"
#include "platform/DateTime.h"
#include "platform/LocaleUser.h"
#include "results/MetricIds.h"
#include "results/MetricTable.h"
#include "results/MetricValueText.h"
#include "results/ObjectiveConditionText.h"

namespace {

// Durations are counted in days, so one second is 1/86400 of a day; 90 * kSecond is the value
// behind "1 min 30 sec".
constexpr double kSecond = 1.0 / 86400.0;

TEST(MetricTable, NamesByIdAndEmptyOutsideTheTable) {
  EXPECT_EQ(MetricName(0), L"Net Profit");
  EXPECT_EQ(MetricName(MetricTradeSig), L"Trade Sig");
  EXPECT_EQ(MetricName(72), L"Date, Max Drawdown");
  EXPECT_EQ(MetricName(82), L"% of Equity, Longest Drawdown");
  EXPECT_EQ(MetricName(100), L"Adjusted Total PL Per Share");
  EXPECT_EQ(MetricName(115), L"Ideal Matches (%)");
  // Valid ids run from 0 to 115. The id just past the end and the one just before the start must
  // both give an empty name and not read outside the table.
  EXPECT_EQ(MetricName(116), L"");
  EXPECT_EQ(MetricName(-1), L"");
  for (std::int32_t id = 0; id < kMetricCount; ++id) EXPECT_FALSE(MetricName(id).empty()) << id;
}

TEST(MetricTable, DirectionsMarkTheLowerIsBetterMetrics) {
  int lowerIsBetter = 0;
  for (std::int32_t id = 0; id < kMetricCount; ++id) lowerIsBetter += MetricDirection(id) == 0;
  // The total covers the whole table, while the lists below only sample it. Changing any single
  // direction, or adding a metric where lower is better, changes this number.
  EXPECT_EQ(lowerIsBetter, 41);
  for (std::int32_t id : {5, 8, 29, 30, 67, 75, 83, 98, 113}) EXPECT_EQ(MetricDirection(id), 0) << id;
  for (std::int32_t id : {0, 7, 10, 17, 21, 66, 84, 96, 115}) EXPECT_EQ(MetricDirection(id), 1) << id;
}

TEST(MetricTable, KindOperatorAndSegmentNames) {
  EXPECT_EQ(ObjectiveTypeName(0), L"Minimize");
  EXPECT_EQ(ObjectiveTypeName(2), L"Target");
  EXPECT_EQ(ObjectiveTypeName(3), L"");
  EXPECT_EQ(ConditionOperatorText(0), L" >= ");
  EXPECT_EQ(ConditionOperatorText(3), L" between ");
  EXPECT_EQ(ConditionOperatorText(-1), L"");
  EXPECT_EQ(SegmentName(3), L"All Segs");
  EXPECT_EQ(SegmentName(4), L"");
}

struct ValueCase {
  std::int32_t metric;
  double value;
  std::int32_t durationFlag;
  const wchar_t* text;
};

// Percentages come in two kinds: MetricRiskOfRuin is a fraction (0.0123 gives 1.23%),
// MetricPctWins is already a percentage (50 gives 50%). Counts drop their decimals toward zero, so
// -12.9 gives -12. Durations show at most two units and round the smaller without carrying: 1 day
// 23:45 becomes "1 days 24 hours". A durationFlag of 1 prints MetricMaxFlatPeriod as a plain
// number.
TEST(FormatMetricValue, EachFormatRow) {
  const platform::DateTime morning(2024, 1, 15, 9, 30, 0);
  const platform::DateTime midnight(2024, 1, 15);
  const ValueCase cases[] = {
      {MetricTradeSig, 0.5, 0, L"0.5000%"},
      {MetricTradeSig, 5, 0, L"5.000%"},
      {MetricTradeSig, 10, 0, L"10.00%"},
      {MetricMaxShares, 3.0, 0, L"3"},
      {MetricMaxShares, 2.5, 0, L"2.500"},
      {MetricRiskOfRuin, 0.0123, 0, L"1.23%"},
      {MetricKellyF, 0.25, 0, L"25.00%"},
      {MetricTimeInMarketPct, 0.5, 0, L"50.00%"},
      {MetricNumTrades, 12.9, 0, L"12"},
      {MetricNumTrades, -12.9, 0, L"-12"},
      {MetricNumTrades, std::numeric_limits<double>::quiet_NaN(), 0, L"-2147483648"},
      {MetricPctWins, 50, 0, L"50%"},
      {MetricPctWins, 33.333333, 0, L"33.33%"},
      {MetricPctWins, 0.5, 0, L"0.5%"},
      {MetricPctWins, 0.0, 0, L"0%"},
      {MetricPctWins, 0.000001234, 0, L"1.234e-06%"},
      {MetricPctWins, 0.0001234, 0, L"0.0001234%"},
      {MetricAveEntryEfficiency, 45.678, 0, L"45.68%"},
      {MetricAveBars, 3.14159, 0, L"3.14"},
      {MetricWinLossRatio, 1.5, 0, L"1.500"},
      {MetricAveRMult, 0.123456, 0, L"0.1235"},
      {MetricAveLengthWins, 90 * kSecond, 0, L"1 min 30 sec"},
      {MetricAveLengthWins, -90 * kSecond, 0, L"1 min 30 sec"},  // durations show the span's size
      {MetricLongestDrawdown, (3600 + 29 * 60 + 40) * kSecond, 0, L"1 hours 30 min"},
      {MetricLongestDrawdown, 2 + 5 * 60 * kSecond, 0, L"2 days 5 min"},
      {MetricLongestDrawdown, 1 + (23 * 3600 + 45 * 60) * kSecond, 0, L"1 days 24 hours"},
      {MetricLongestDrawdown, 3 * 3600 * kSecond, 0, L"3 hours 0 sec"},
      {MetricMaxFlatPeriod, 400, 0, L"1 years 34 days"},
      {MetricMaxFlatPeriod, 12 * kSecond, 0, L"12 sec"},
      {MetricMaxFlatPeriod, 2.5, 1, L"2.5"},
      {MetricMaxFlatPeriod, 4e6, 0, L"Invalid DateTimeSpan"},
      {MetricDateMaxDrawdown, morning.Value(), 0, L"01/15/24 09:30:00"},
      {MetricDateMaxDrawdown, midnight.Value(), 0, L"01/15/24"},
  };
  for (const ValueCase& c : cases)
    EXPECT_EQ(FormatMetricValue(c.metric, c.value, c.durationFlag), c.text) << c.metric << " " << c.value;
}

// The user's locale comes from the environment (LC_ALL, LANG), so the test holds
// under any of them, whether the C library has that locale installed or not.
TEST(FormatMetricValue, MoneyMetricsAndUnknownIdsAreCurrencyOfTheUsersLocale) {
  const std::uint32_t lcid = platform::UserDefaultLocaleId();
  const std::wstring money = FormatMetricValue(MetricNetProfit, -1234.5, 0);
  EXPECT_EQ(money, FormatLocaleNumber(-1234.5, 1, 1, lcid));
  // 1033 is US English, the one locale whose exact text is spelled out; under any other only the
  // comparison above applies.
  if (lcid == 1033) {
    EXPECT_EQ(money, L"-$1,234.50");
  }
  EXPECT_EQ(FormatMetricValue(MetricGrossLoss, -1234.5, 0), money);
  // Ids on either side of the table fall back to the currency format and do not fail.
  EXPECT_EQ(FormatMetricValue(116, -1234.5, 0), money);
  EXPECT_EQ(FormatMetricValue(-1, -1234.5, 0), money);
}

// A local type is enough because the text function works with any type that has these member
// names, so renaming a member here breaks the build.
struct Objective {
  std::int32_t Metric;
  std::int32_t Kind;
  double Weight;
};

struct Condition {
  std::int32_t Metric;
  std::int32_t Segment;
  std::int32_t Operator;
  double Value1;
  double Value2;
};

TEST(ObjectiveConditionText, Objectives) {
  EXPECT_EQ(ObjectiveText(Objective{MetricNetProfit, 1, 1.0}), L"Maximize Net Profit, weight 1.000");
  EXPECT_EQ(ObjectiveText(Objective{MetricComplexity, 0, 0.1}), L"Minimize Complexity, weight 0.100");
  // Kind 7 has no name, so the text begins with the space that would have followed it.
  EXPECT_EQ(ObjectiveText(Objective{MetricComplexity, 7, 0.1}), L" Complexity, weight 0.100");
}

// The operator text ends in a space and another one follows, hence two spaces before a single
// value. The second value is used only by "between": the 7 given with "<=" does not appear, while
// 250.7 does and is cut to 250, as for any trade count.
TEST(ObjectiveConditionText, ConditionsUseTheMetricsOwnFormat) {
  EXPECT_EQ(ConditionText(Condition{MetricPctWins, 0, 0, 50, 0}), L"Pct Wins >=  50% (Train)");
  EXPECT_EQ(ConditionText(Condition{MetricCorrCoeff, 1, 1, 0.95, 7}), L"Corr Coeff <=  0.9500 (Test)");
  EXPECT_EQ(ConditionText(Condition{MetricNumTrades, 3, 3, 10, 250.7}),
            L"No. Trades between  10 and 250 (All Segs)");
}

}  // namespace
