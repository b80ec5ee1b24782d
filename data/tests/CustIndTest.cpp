/*
 * Exercises the custom indicator record: which statement texts it accepts, how its fields are
 * stored and read back at older schema versions, what a copy carries along and what list equality
 * compares. Definition builds a filled record and Stored turns it into archive bytes, which the
 * tests then cut short or load again. Output messages are shared between tests, so the test that
 * checks them discards earlier ones first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "data/CustInd.h"
#include "data/CustIndStatement.h"
#include "platform/Archive.h"

namespace {

using platform::Archive;
using Bytes = std::vector<std::uint8_t>;

// Assigns CodeStatement directly instead of calling SetCodeStatement, so a test can store a
// statement that the setter would refuse.
CustInd Definition(const std::wstring& statement, int column = 3) {
  CustInd c;
  c.Column = column;
  c.CodeStatement = statement;
  c.ReturnType = 62;
  c.MinValue = -1.5;
  c.MaxValue = 2.5;
  c.MaxLookback = 14;
  c.NumInputs = 2;
  c.DataSeries = 1;
  return c;
}

Bytes Stored(const CustInd& c) {
  Archive ar = Archive::StoreToMemory();
  ar.SetSchema(50100);
  c.Store(ar);
  return ar.TakeBytes();
}

TEST(CustIndStatement, AcceptsOnlyACallOfANamedIndicator) {
  struct Case {
    const wchar_t* text;
    bool accepted;
  };
  // A statement is empty, a bare name, or a name with one flat list of arguments that are names or
  // plain decimal numbers. Spaces may surround the parts, but a tab or line break may not. Nested
  // calls, strings, exponents and anything after the closing parenthesis are refused.
  const Case cases[] = {
      {L"", true},
      {L"MyInd", true},
      {L"My_Ind2(14, Close, 0.5, -3, .25)", true},
      {L"  RSI_X ( 14 ,Close )  ", true},
      {L"Ind()", true},
      {L"_x(+1.)", true},
      {L"2Ind(1)", false},
      {L"Ind(\"a\")", false},
      {L"Ind(1); Buy", false},
      {L"Ind(1) { }", false},
      {L"Ind(1) // c", false},
      {L"Ind(1)\nBuy next bar at market", false},
      {L"Ind(1,)", false},
      {L"Ind(,1)", false},
      {L"Ind(1 2)", false},
      {L"Ind(1", false},
      {L"Ind(f(1))", false},
      {L"Ind(1)(2)", false},
      {L"Ind.Value", false},
      {L"Ind(-)", false},
      {L"Ind(1e5)", false},
      {L"Ind\t(1)", false},
      {L"Caf\u00e9(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsIndicatorCallStatement(c.text), c.accepted) << std::wstring(c.text).c_str();
}

TEST(CustInd, SetCodeStatementKeepsTheOldStatementWhenRefused) {
  CustInd c;
  EXPECT_TRUE(c.SetCodeStatement(L"Ind(5)"));
  EXPECT_FALSE(c.SetCodeStatement(L"Ind(5); Sell"));
  EXPECT_EQ(c.CodeStatement, L"Ind(5)");
}

TEST(CustInd, StoresEightFieldsAndReadsWhatEachVersionCarries) {
  const Bytes all = Stored(Definition(L"Ind(1)"));
  // int, string (3-byte tag + 1-byte length + 6 units), int, two doubles, three ints
  EXPECT_EQ(all.size(), 4u + 4u + 12u + 4u + 16u + 12u);

  struct Case {
    int version;
    std::size_t bytes;  // the leading part of a block that this version holds
    int maxLookback, numInputs, dataSeries;
  };
  // The versions stand in pairs on both sides of two gates. Cutting 12 of the 52 bytes removes the
  // last three ints, and cutting 8 leaves MaxLookback as the last field.
  const Case cases[] = {
      {14100, all.size() - 12, 0, 0, 0},
      {14101, all.size() - 8, 14, 0, 0},
      {24100, all.size() - 8, 14, 0, 0},
      {24101, all.size(), 14, 2, 1},
  };
  for (const Case& k : cases) {
    Archive ar = Archive::LoadFromMemory(Bytes(all.begin(), all.begin() + static_cast<long>(k.bytes)));
    ar.SetSchema(k.version);
    // The target already holds 14, 2 and 1 in the last three fields, so the zeros expected for old
    // versions prove that loading clears fields the block lacks.
    CustInd c = Definition(L"Old", 9);
    c.Serialize(ar);
    EXPECT_EQ(ar.BytesLeft(), 0u) << k.version;
    EXPECT_EQ(ar.GetSchema(), k.version);
    EXPECT_EQ(c.Column, 3);
    EXPECT_EQ(c.CodeStatement, L"Ind(1)");
    EXPECT_EQ(c.ReturnType, 62);
    EXPECT_EQ(c.MinValue, -1.5);
    EXPECT_EQ(c.MaxValue, 2.5);
    EXPECT_EQ(c.MaxLookback, k.maxLookback) << k.version;
    EXPECT_EQ(c.NumInputs, k.numInputs) << k.version;
    EXPECT_EQ(c.DataSeries, k.dataSeries) << k.version;
  }
}

TEST(CustInd, LoadedStatementThatIsNoIndicatorCallIsReportedAndCleared) {
  DiscardOutputMessages();
  Archive ar = Archive::LoadFromMemory(Stored(Definition(L"Ind(1) ; SetExitOnClose")), L"es.txt.filefmt");
  ar.SetSchema(50100);
  CustInd c;
  c.Serialize(ar);
  EXPECT_TRUE(c.CodeStatement.empty());
  EXPECT_EQ(c.DataSeries, 1);  // the rest of the record is read, the stream stays aligned
  EXPECT_EQ(ar.BytesLeft(), 0u);

  std::vector<std::wstring> shown;
  DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(L"not accepted"), std::wstring::npos);
  EXPECT_NE(shown[0].find(L"es.txt.filefmt"), std::wstring::npos);
}

TEST(CustInd, CopyDefinitionLeavesValuesBehindWhileAnElementCopyCarriesThem) {
  CustInd source = Definition(L"Ind(2)");
  for (int i = 0; i < 1000; ++i) source.RawValues.Add(i);
  source.BarValues.Add(7.0);

  CustInd target;
  // CopyDefinition empties the target's value arrays and frees their storage, but the target's own
  // growth step of 50 survives.
  target.RawValues.growBy = 50;
  target.RawValues.Add(1.0);
  target.CopyDefinition(source);
  EXPECT_EQ(target.CodeStatement, L"Ind(2)");
  EXPECT_EQ(target.DataSeries, 1);
  EXPECT_EQ(target.RawValues.count, 0);
  EXPECT_EQ(target.RawValues.capacity, 0);
  EXPECT_EQ(target.RawValues.items, nullptr);
  EXPECT_EQ(target.RawValues.growBy, 50);
  EXPECT_EQ(target.BarValues.count, 0);
  EXPECT_EQ(source.RawValues.count, 1000);

  GPArray<CustInd> list;
  list.Add(source);
  GPArray<CustInd> copy = list;
  ASSERT_EQ(copy.count, 1);
  EXPECT_EQ(copy[0].RawValues.count, 1000);
  EXPECT_EQ(copy[0].RawValues[999], 999.0);
  EXPECT_EQ(copy[0].BarValues[0], 7.0);
}

TEST(CustInd, ListEqualityComparesDefinitionsNotValues) {
  GPArray<CustInd> a, b;
  a.Add(Definition(L"Ind(1)"));
  b.Add(Definition(L"Ind(1)"));
  b[0].RawValues.Add(3.0);
  EXPECT_TRUE(a == b);

  // MinValue is compared with a tolerance: a difference of 1e-8 still counts as equal, while the
  // total of 1.01e-6 after the next step does not.
  b[0].MinValue += 1e-8;
  EXPECT_TRUE(a == b);
  b[0].MinValue += 1e-6;
  EXPECT_FALSE(a == b);

  b[0] = a[0];
  b[0].CodeStatement = L"IND(1)";
  EXPECT_FALSE(a == b);

  b[0] = a[0];
  b[0].DataSeries = 0;
  EXPECT_FALSE(a == b);

  // The first elements are made equal again, so the lists differ in their count alone, 1 against
  // 2.
  b.Add(a[0]);
  b[0] = a[0];
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(GPArray<CustInd>() == GPArray<CustInd>());
}

}  // namespace
