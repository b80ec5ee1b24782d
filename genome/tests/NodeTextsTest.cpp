/*
 * Checks the helpers that put a rule tree into words and those that write small pieces of
 * MetaTrader code. The tree helpers walk the nodes in array order and add the data series to a
 * name; one drops repeats and the other keeps them. The MQL helpers map a bar type and size to a
 * period constant and escape text for a string literal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "genome/NodeTexts.h"
#include "genome/tests/RuleTreeFixture.h"

using namespace genome_test;

namespace {

// The list starts with an entry of its own, so each expected result also proves that
// GetIndicatorNames empties it first.
std::vector<std::wstring> Names(const RuleTree& tree) {
  GPArray<std::wstring> names;
  names.Add(L"left over");
  GetIndicatorNames(tree, names);
  return std::vector<std::wstring>(names.begin(), names.end());
}

TEST(GetIndicatorNames, ListsEachIndicatorOnceWithItsDataSeries) {
  // Close occurs three times in the sample tree but is listed once, at its first place.
  EXPECT_EQ(Names(MakeSampleTree()),
            (std::vector<std::wstring>{L"And", L"Greater Than", L"Close", L"Simple Mov Ave", L"Less Than", L"RSI"}));
  EXPECT_EQ(Names(MakeTree({{kConstant, 1, 1}})), std::vector<std::wstring>{});
  EXPECT_EQ(Names(MakeTree({{kNodeNone}})), std::vector<std::wstring>{});
  // Series 1 is written as Data2; comparisons and constants take no suffix;
  // the same name on another series is another entry.
  EXPECT_EQ(Names(MakeTree({{kGreaterThan, 0, 14, 1}, {kSMA, 0, 14, 1}, {kClose, 0, 14, 1}, {kConstant, 10, 1, 1},
                            {kSMA, 0, 14, 20}, {kClose}, {kConstant, 10, 1}})),
            (std::vector<std::wstring>{L"Greater Than", L"Simple Mov Ave of Data2", L"Close of Data2",
                                       L"Simple Mov Ave", L"Close"}));
}

TEST(DescribeInputNodes, JoinsTheNamesKeepingRepeats) {
  EXPECT_EQ(DescribeInputNodes(MakeTree({{kSMA, 0, 14, 2}, {kClose, 0, 14, 2}, {kConstant, 10, 1}})),
            L"Simple Mov Ave of Data3, Close of Data3");
  EXPECT_EQ(DescribeInputNodes(MakeTree({{kGreaterThan}, {kClose}, {kClose}})), L"Greater Than, Close, Close");
  EXPECT_EQ(DescribeInputNodes(RuleTree()), L"");
}

TEST(MQLPeriodConstant, NamesMetaTraderTimeframes) {
  // For bar type 0 the size picks the constant, and a size without one gives "0"; 1440 minutes
  // does not turn into PERIOD_D1. The weekly row shows that a size of 5 makes no difference there.
  const struct {
    std::int32_t barType;
    std::int32_t barSize;
    const wchar_t* text;
  } cases[] = {{0, 1, L"PERIOD_M1"},   {0, 5, L"PERIOD_M5"},   {0, 7, L"0"},         {0, 30, L"PERIOD_M30"},
               {0, 60, L"PERIOD_H1"},  {0, 720, L"PERIOD_H12"}, {0, 1440, L"0"},      {1, 0, L"PERIOD_D1"},
               {2, 5, L"PERIOD_W1"},   {3, 0, L"PERIOD_MN1"},  {4, 60, L"0"},        {5, 1, L"0"},
               {6, 60, L"0"}};
  for (const auto& c : cases) EXPECT_EQ(MQLPeriodConstant(c.barType, c.barSize), c.text) << c.barType << "/" << c.barSize;
}

TEST(EscapeMQLString, NothingEndsTheLiteral) {
  EXPECT_EQ(EscapeMQLString(L"EURUSD"), L"EURUSD");
  // Newline, carriage return and tab become two-character escapes, while character 1 and the line
  // separator U+2028 are dropped.
  EXPECT_EQ(EscapeMQLString(L"A\"B\\C\nD\rE\tF\x01G\x2028"), L"A\\\"B\\\\C\\nD\\rE\\tFG");
}

}  // namespace
