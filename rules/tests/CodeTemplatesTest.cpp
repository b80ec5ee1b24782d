/*
 * Pins the code text that a node type gets for a code type, a file schema and a last flag, and the
 * text made from a custom indicator call. Most checks compare whole strings, since spaces and
 * placeholders such as IndInput1 are part of the template. TypesDiffering compares two code types
 * over a range of node types, so that a family can be shown to share its texts.
 */
#include <gtest/gtest.h>

#include <set>

#include "rules/CodeTemplates.h"

namespace {

constexpr std::int32_t kNow = kCurrentNodeSchema;

std::set<GPNodeType> TypesDiffering(std::int32_t codeA, std::int32_t codeB, std::int32_t schema) {
  std::set<GPNodeType> differing;
  // The sweep starts below zero so that invalid types are compared too. The flag stays 0, so a
  // difference seen only with flag 1 would not show up here.
  for (GPNodeType t = -2; t < 100; ++t)
    if (NodeCodeTemplate(t, codeA, schema, 0) != NodeCodeTemplate(t, codeB, schema, 0)) differing.insert(t);
  return differing;
}

TEST(CodeTemplates, ExactTexts) {
  EXPECT_EQ(NodeCodeTemplate(54, 2, kNow, 0), L"iBands(NULL, 0, IndInput2, IndInput3, 0, IndInput1, MODE_LOWER, IndShift)");
  EXPECT_EQ(NodeCodeTemplate(62, 2, kNow, 0),
            L"iCustom(NULL, 0, \"AdaptiveVMA\", IndInput1, IndInput2, IndInput3, IndInput4, 0, IndShift)");
  EXPECT_EQ(NodeCodeTemplate(0, 3, kNow, 0), L" AND ");
  EXPECT_EQ(NodeCodeTemplate(70, 4, kNow, 0), L" != ");
  EXPECT_EQ(NodeCodeTemplate(56, 8, kNow, 0), L"QW_Keltner(IndInput1, IndInput2, IndInput3).Upper");
  // A type without a text can give a marker, as here, or an empty string, as in the next two
  // checks.
  EXPECT_EQ(NodeCodeTemplate(9, 2, kNow, 0), L" UNKNOWN_INDICATOR ");
  EXPECT_EQ(NodeCodeTemplate(27, 0, kNow, 0), L"");
  EXPECT_EQ(NodeCodeTemplate(80, 0, kNow, 0), L"");
}

TEST(CodeTemplates, FamiliesShareTheirTexts) {
  EXPECT_TRUE(TypesDiffering(0, 9, kNow).empty());
  EXPECT_TRUE(TypesDiffering(0, 9, 11000).empty());
  for (std::int32_t other : {5, 6, 7, 10, 11, -1}) EXPECT_TRUE(TypesDiffering(0, other, kNow).empty()) << other;
  // The sets are exact: a further type that differs fails the test just as a missing one does.
  EXPECT_EQ(TypesDiffering(0, 1, kNow), (std::set<GPNodeType>{13, 53, 58}));
  EXPECT_EQ(TypesDiffering(4, 8, kNow), (std::set<GPNodeType>{17, 56}));
}

TEST(CodeTemplates, OldFileTexts) {
  // Schema 11000 is the last with the old text for 44, where the flag picks Volume or Ticks; from
  // 11001 the flag no longer matters. For 53 the same edge lies between 14100 and 14101.
  EXPECT_EQ(NodeCodeTemplate(44, 0, 11000, 0), L"AccumDist(Volume)");
  EXPECT_EQ(NodeCodeTemplate(44, 1, 11000, 1), L"AccumDist(Ticks)");
  EXPECT_EQ(NodeCodeTemplate(44, 9, 11001, 1), L"AccumDist(IndInput1)");
  EXPECT_EQ(NodeCodeTemplate(53, 9, 14100, 0), L"StandardDev(IndInput1, IndInput2, IndInput3)");
  EXPECT_EQ(NodeCodeTemplate(53, 1, 14100, 0), L"StdDev(IndInput1, IndInput2)");
  EXPECT_EQ(NodeCodeTemplate(53, 0, 14101, 0), L"StandardDev(IndInput1, IndInput2, 1)");
  // The platforms without texts of their own keep the current ones even in old files.
  EXPECT_EQ(NodeCodeTemplate(44, 5, 11000, 1), L"AccumDist(IndInput1)");
  EXPECT_EQ(NodeCodeTemplate(53, 7, 14100, 0), L"StandardDev(IndInput1, IndInput2, 1)");
}

TEST(CodeTemplates, MakeICustomText) {
  struct Case {
    const wchar_t* text;
    const wchar_t* expected;
  };
  // The arguments are copied as written, so "10,20" gains no space, and the closing "0, IndShift"
  // is added even when there are none.
  const Case cases[] = {
      {L"MyInd(10, 20)", L"iCustom(NULL, 0, \"MyInd\", 10, 20, 0, IndShift)"},
      {L"MyInd(10,20)", L"iCustom(NULL, 0, \"MyInd\", 10,20, 0, IndShift)"},
      {L"MyInd", L"iCustom(NULL, 0, \"MyInd\", 0, IndShift)"},
      {L"MyInd()", L"iCustom(NULL, 0, \"MyInd\", 0, IndShift)"},
      // Anything but a plain call of a named indicator never reaches the code.
      {L"MyInd(", L" undefined_custom_ind "},
      {L"MyInd(\"x\"), 0); Alert(1", L" undefined_custom_ind "},
      {L"MyInd(1)\nOrderSend()", L" undefined_custom_ind "},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeICustomText(c.text), c.expected) << c.text;
  EXPECT_EQ(CustomIndicatorCode(L"MyInd(10, 20)", 0), L"MyInd(10, 20)");
  EXPECT_EQ(CustomIndicatorCode(L"MyInd(10, 20); Buy", 4), L" undefined_custom_ind ");
}

}  // namespace
