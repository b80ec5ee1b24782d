/*
 * Pins the exact texts that the value type and indicator name lookups return for chosen numbers,
 * with no state shared between the three tests.
 */
#include <gtest/gtest.h>

#include "rules/IndicatorNames.h"
#include "rules/ValueTypeNames.h"

namespace {

TEST(ValueTypeNames, Descriptions) {
  struct Case {
    GPValType valType;
    std::int32_t codeType;
    const wchar_t* expected;
  };
  // The code type matters for value type 3: 0 gives hours and minutes, and 4 adds seconds. Types
  // 16 and 60 must give the same text, and -1 must get the constant text rather than fail.
  const Case cases[] = {
      {3, 0, L"Time of day (HHMM)"},
      {3, 4, L"Time of day (HHMMSS)"},
      {60, 0, L"Custom return value for custom indicator 1"},
      {61, 0, L"Custom return value for custom indicator 2"},
      {16, 0, L"Custom return value for custom indicator 1"},
      {22, 0, L"Constant value"},
      {55, 0, L"Constant value"},
      {-1, 0, L"Constant value"},
      {0, 0, L"Price pattern look-back length (bars)"},
      {1, 0, L"Indicator look-back length (bars)"},
      {48, 0, L"Number of points for limit price"},
  };
  for (const Case& c : cases) EXPECT_EQ(ValueTypeDescription(c.valType, c.codeType), c.expected) << c.valType;
}

TEST(ValueTypeNames, ShortNames) {
  EXPECT_EQ(ValueTypeShortName(0), ValueTypeShortName(1));
  EXPECT_EQ(ValueTypeShortName(9), L"Price Difference");
  EXPECT_EQ(ValueTypeShortName(22), L"Price Difference");
  // The number at the end is the value type less 39: 49 gives 10 and 59 gives 20.
  EXPECT_EQ(ValueTypeShortName(49), L"TmpValNode10");
  EXPECT_EQ(ValueTypeShortName(59), L"TmpValNode20");
  EXPECT_EQ(ValueTypeShortName(60), L"CustValType");
  EXPECT_EQ(ValueTypeShortName(61), L"");
}

TEST(IndicatorNames, ByIndex) {
  EXPECT_EQ(IndicatorName(0), L"Simple Mov Ave");
  EXPECT_EQ(IndicatorName(43), L"Floor Trader Pivots");
  for (std::int32_t index : {44, 47, -1}) EXPECT_EQ(IndicatorName(index), L"") << index;
}

}  // namespace
