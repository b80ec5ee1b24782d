/*
 * Checks how decimal text is laid out for display. The first test sets the layout rules by hand;
 * the second takes them from a locale identifier, for plain numbers and for currency. Text that is
 * not a plain decimal number, and an unknown locale, are refused through the return value.
 */
#include "platform/LocaleNumberFormat.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(LocaleNumberFormat, RulesLayOutRoundedDigits) {
  struct Case {
    const wchar_t* number;
    int decimals, leadingZero, grouping, negativeOrder;
    const wchar_t* expected;
  };
  // Grouping is read digit by digit as group sizes from the right, the last one repeating: 32 cuts
  // 123456789 into 789, then 56, 34 and 12.
  const Case cases[] = {
      {L"1234567.891000", 2, 1, 3, 1, L"1,234,567.89"},
      {L"1234567.895000", 2, 1, 3, 1, L"1,234,567.90"},   // half away from zero, on the digits
      {L"-999.995000", 2, 1, 3, 1, L"-1,000.00"},         // the carry runs into a new group
      {L"1234567.500000", 0, 1, 3, 1, L"1,234,568"},
      {L"123456789", 0, 1, 32, 1, L"12,34,56,789"},
      {L"123456789", 0, 1, 30, 1, L"123456,789"},        // a last 0 stops the repetition
      {L"123456789", 0, 1, 0, 1, L"123456789"},
      {L"0.700000", 2, 0, 3, 1, L".70"},
      {L"0.700000", 2, 1, 3, 1, L"0.70"},
      {L"0.700000", 0, 0, 3, 1, L"1"},
      {L"-1.5", 1, 1, 3, 0, L"(1.5)"},
      {L"-1.5", 1, 1, 3, 2, L"- 1.5"},
      {L"-1.5", 1, 1, 3, 3, L"1.5-"},
      {L"-1.5", 1, 1, 3, 4, L"1.5 -"},
      {L"-0.001", 2, 1, 3, 1, L"0.00"},                 // no sign on a rounded zero
      {L".5", 1, 1, 3, 1, L"0.5"},
  };
  for (const Case& c : cases) {
    // Fresh rules in each round keep fields the table does not set, such as the separators, at
    // their defaults.
    NumberFormatRules rules;
    rules.decimals = c.decimals;
    rules.leadingZero = c.leadingZero;
    rules.grouping = c.grouping;
    rules.negativeOrder = c.negativeOrder;
    std::wstring out;
    ASSERT_TRUE(FormatNumberText(c.number, rules, out)) << c.number;
    EXPECT_EQ(out, c.expected) << c.number << " grouping " << c.grouping;
  }
  std::wstring out;
  for (const wchar_t* bad : {L"", L"-", L".", L"1,5", L"nan", L"1e5", L" 1"})
    EXPECT_FALSE(FormatNumberText(bad, NumberFormatRules{}, out)) << bad;
}

TEST(LocaleNumberFormat, GroupingTextsAndLocaleFormats) {
  // The text form uses a trailing 0 for repetition, the number form for the opposite: 3;0 becomes
  // 3, while 3 without it becomes 30.
  EXPECT_EQ(GroupingFromText(L"3;0"), 3);
  EXPECT_EQ(GroupingFromText(L"3;2;0"), 32);
  EXPECT_EQ(GroupingFromText(L"3"), 30);
  EXPECT_EQ(GroupingFromText(L"0;0"), 0);

  NumberFormatRules rules;
  ASSERT_TRUE(LocaleNumberRules(1031, rules));
  std::wstring out;
  ASSERT_TRUE(FormatNumberText(L"-1234567.891", rules, out));
  EXPECT_EQ(out, L"-1.234.567,89");
  // The same object is filled again; the German separators from the call before must give way to
  // the Hindi ones.
  ASSERT_TRUE(LocaleNumberRules(0x0439, rules));  // Hindi
  ASSERT_TRUE(FormatNumberText(L"1234567.891", rules, out));
  EXPECT_EQ(out, L"12,34,567.89");
  EXPECT_FALSE(LocaleNumberRules(0xFFFF, rules));

  ASSERT_TRUE(FormatCurrencyText(L"-1234.565000", 1033, out));
  EXPECT_EQ(out, L"-$1,234.57");
  ASSERT_TRUE(FormatCurrencyText(L"1234.5", 1031, out));
  EXPECT_EQ(out, L"1.234,50\u00A0\u20AC");
  ASSERT_TRUE(FormatCurrencyText(L"1234.5", 1041, out));
  EXPECT_EQ(out, L"\uFFE51,235");  // yen: no decimals
  EXPECT_FALSE(FormatCurrencyText(L"1234.5", 0xFFFF, out));
  EXPECT_FALSE(FormatCurrencyText(L"abc", 1033, out));
}

}  // namespace
}  // namespace platform
