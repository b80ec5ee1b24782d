/*
 * Checks the build report as a list of marked-up lines, for rule-based and network strategies. The
 * fixture holds one strategy and one population; a test changes the strategy, calls Report for a
 * fresh list and looks for whole lines, line beginnings or neighbouring lines. The expected
 * strings contain the markup codes, so a changed code fails a test just as changed wording does.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "genome/GPGenome.h"
#include "reports/BuildReport.h"
#include "results/MetricIds.h"
#include "rules/IndicatorNames.h"

namespace {

using Lines = std::vector<std::wstring>;

TEST(BuildReportNames, ListsBreakAfterFiveThenSixAndAfterEight) {
  Lines names;
  for (int i = 1; i <= 12; ++i) names.push_back(L"N" + std::to_wstring(i));
  Lines six;
  AppendNamesSixPerLine(L"   ", names, six);
  ASSERT_EQ(six.size(), 3u);
  // A full line keeps its trailing comma and space; only the very last name has none. Twelve names
  // split as 5, 6 and 1.
  EXPECT_EQ(six[0], L"   N1, N2, N3, N4, N5, ");
  EXPECT_EQ(six[1], L"   N6, N7, N8, N9, N10, N11, ");
  EXPECT_EQ(six[2], L"   N12");
  Lines eight;
  AppendNamesEightPerLine({names.begin(), names.begin() + 9}, eight);
  ASSERT_EQ(eight.size(), 2u);
  EXPECT_EQ(eight[0], L"   N1, N2, N3, N4, N5, N6, N7, N8, ");
  EXPECT_EQ(eight[1], L"   N9");
}

class BuildReportTest : public ::testing::Test {
 protected:
  Lines Report() {
    Lines lines;
    GenerateBuildReportOf(g, &population, L"C:\\Projects\\a.gpstrat", lines);
    return lines;
  }
  static bool Has(const Lines& lines, const std::wstring& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool HasPrefix(const Lines& lines, const std::wstring& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(prefix, 0) == 0; });
  }
  GPGenome g;
  GPPopulation population;
};

TEST_F(BuildReportTest, SummaryOrdersAndPaths) {
  // Both sides get an entry order, so the missing short lines below come from MarketSides and not
  // from an empty order list.
  g.CodeSettings.MarketSides = 0;
  GPOrder entry;
  entry.type = kEnterAtMarket;
  g.LongOrders.Add(entry);
  g.ShortOrders.Add(entry);
  Lines lines = Report();
  EXPECT_EQ(lines[0], L"\\hBuild Summary");
  EXPECT_TRUE(HasPrefix(lines, L"Population Build Date: "));
  EXPECT_TRUE(Has(lines, L"\\nQuenlor Varkel Version: 5.0.1.0"));
  // The literal stands for two backslashes in the line, since the markup needs a doubled backslash
  // to show one.
  EXPECT_TRUE(Has(lines, L"Project File: C:\\\\Projects\\\\a.gpstrat"));
  EXPECT_TRUE(Has(lines, L"Market Sides: Long trades only"));
  EXPECT_TRUE(HasPrefix(lines, L"\\n   Long Entry: "));
  EXPECT_FALSE(HasPrefix(lines, L"\\n   Short Entry: "));
  EXPECT_TRUE(Has(lines, L"\\nLong Entry Condition:"));
  EXPECT_FALSE(Has(lines, L"\\nShort Entry Condition:"));
  const auto exits = std::find(lines.begin(), lines.end(), L"\\bExit Orders");
  ASSERT_NE(exits, lines.end());
  EXPECT_EQ(*(exits + 1), L"\\n   None");  // only entry orders
  EXPECT_TRUE(Has(lines, L"\\hBuild Settings"));

  // The same strategy loses its build date line through this Version value alone.
  g.Version = 12310;
  EXPECT_FALSE(HasPrefix(Report(), L"Population Build Date: "));
}

TEST_F(BuildReportTest, RestartRulesFollowTheMetricsDirectionAndTheTypoStays) {
  g.BuildSettings.RestartOnMetric = 1;
  g.BuildSettings.RestartMetric = MetricDrawdown;
  g.BuildSettings.TryBarSizes = 1;
  g.BuildSettings.BarSizeFrom = 5;
  g.BuildSettings.BarSizeTo = 60;
  g.BuildSettings.BarSizeStep = 5;
  Lines lines = Report();
  auto restart = [](const Lines& ls) {
    for (const std::wstring& l : ls)
      if (l.find(L"start over if average") != std::wstring::npos) return l;
    return std::wstring();
  };
  // A larger drawdown is worse, so the restart rule triggers above the limit; net profit, checked
  // further down, is worse when smaller and triggers below it.
  EXPECT_NE(restart(lines).find(L" is greater than "), std::wstring::npos);
  // The spelling is part of the expected text, so changing the wording in the report fails here.
  EXPECT_TRUE(Has(lines, L"   \\nTry bar sizes for intraday data between 5 and 60 mintues in increments of 5 minutes"));
  g.BuildSettings.RestartMetric = MetricNetProfit;
  EXPECT_NE(restart(Report()).find(L" is less than "), std::wstring::npos);
}

TEST_F(BuildReportTest, TwelveBuildSetIndicatorsTakeThreeLines) {
  // Clearing all flags first leaves exactly indicators 0 to 11 switched on.
  g.BuildSettings.BuildSetInd.SetAll(0);
  for (int i = 0; i < 12; ++i) g.BuildSettings.BuildSetInd[i] = 1;
  const Lines lines = Report();
  const auto header = std::find(lines.begin(), lines.end(), L"\\nIndicators Considered:");
  // The header, three lines of names and the spacer make five entries, so the reads up to header +
  // 4 stay inside the list.
  ASSERT_LE(header + 5, lines.end());
  std::wstring expected[3] = {L"   ", L"   ", L"   "};
  for (int i = 0; i < 12; ++i) {
    // Indices 0 to 4 fall on the first line, 5 to 10 on the second and 11 on the third, the same
    // 5, 6, 1 split as in the names test.
    const int line = i < 5 ? 0 : i < 11 ? 1 : 2;
    expected[line] += IndicatorName(i) + (i < 11 ? L", " : L"");
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(*(header + 1 + k), expected[k]);
  EXPECT_EQ(*(header + 4), L"\\s");
}

TEST_F(BuildReportTest, NetworkStrategy) {
  g.IsDNN = 1;
  // Sizing must succeed before the weight count is checked, so a failure here ends the test.
  ASSERT_TRUE(g.NeuralNet.SetSize(10, 8, 2, 50, 1));
  Lines lines = Report();
  EXPECT_TRUE(Has(lines, L"\\hDeep Neural Network (DNN) Description"));
  EXPECT_TRUE(Has(lines, L"\\nDNN Inputs:"));
  EXPECT_TRUE(Has(lines, L"\\bDNN Parameters"));
  EXPECT_TRUE(Has(lines, L"   Total number of weights: 1161"));
  EXPECT_TRUE(Has(lines, L"   File for weights: undefined"));
  EXPECT_TRUE(Has(lines, L"   \\nMarket Sides: Long and short trades"));
  EXPECT_TRUE(Has(lines, L"   No new entries until prior trade exits"));
  // For a network, the rule-based sections on entry orders and order types must be absent, not
  // just empty.
  EXPECT_FALSE(Has(lines, L"\\bEntry Orders"));
  EXPECT_FALSE(Has(lines, L"Order Types Considered:"));
  EXPECT_TRUE(Has(lines, L"\\bDNN Build Settings"));
  EXPECT_EQ(lines.back(), L"\\s");
}

}  // namespace
