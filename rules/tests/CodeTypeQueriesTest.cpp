// Platform families of the code types and the nodes that platforms write as
// indicators of their own.
#include <gtest/gtest.h>

#include <set>

#include "rules/CodeTypeQueries.h"

namespace {

TEST(CodeTypeQueries, FamiliesOfEveryCodeType) {
  for (std::int32_t t = 0; t < kCodeTypeCount; ++t) {
    EXPECT_EQ(IsEasyLanguageCode(t), t == 0 || t == 1 || t == 9) << t;
    // The modern family is the one above without code type 1.
    EXPECT_EQ(IsModernEasyLanguageCode(t), t == 0 || t == 9) << t;
    EXPECT_EQ(IsNinjaScriptCode(t), t == 4 || t == 8) << t;
  }
}

TEST(CodeTypeQueries, IndicatorNodesAsWrittenOut) {
  // The set is complete below 96: a type missing from it must count as an indicator. Types from 96
  // up are custom indicators and always count.
  const std::set<GPNodeType> notIndicators = {0,  1,  2,  3,  4,  5,  6,  17, 18, 23, 24, 25, 26, 27, 28,
                                              30, 36, 37, 39, 40, 51, 52, 60, 61, 69, 70};
  for (GPNodeType t = 0; t < 96; ++t) EXPECT_EQ(IsIndicatorNode(t), notIndicators.count(t) == 0) << t;
  EXPECT_TRUE(IsIndicatorNode(96));
  EXPECT_TRUE(IsIndicatorNode(140));
}

TEST(CodeTypeQueries, NinjaMembersOnlyForNinjaIndicatorsBeyondPlainSeries) {
  EXPECT_TRUE(IsIndicatorNode(22));
  EXPECT_FALSE(NeedsNinjaIndicatorMember(22, 4));
  // These all pass IsIndicatorNode, as 22 shows above, yet need no member under either Ninja code
  // type.
  for (GPNodeType t : {14, 19, 20, 21, 22, 29, 31, 32, 33, 34, 35, 38, 50, 76}) {
    EXPECT_FALSE(NeedsNinjaIndicatorMember(t, 4)) << t;
    EXPECT_FALSE(NeedsNinjaIndicatorMember(t, 8)) << t;
  }
  EXPECT_TRUE(NeedsNinjaIndicatorMember(7, 8));
  // 27 is not an indicator node, so it needs no member even under a Ninja code type.
  EXPECT_FALSE(NeedsNinjaIndicatorMember(27, 4));
  // Custom indicators need a member, but only under code types 4 and 8; the loop checks that the
  // others refuse it.
  for (std::int32_t codeType = 0; codeType < kCodeTypeCount; ++codeType) {
    EXPECT_EQ(NeedsNinjaIndicatorMember(96, codeType), codeType == 4 || codeType == 8) << codeType;
    EXPECT_EQ(NeedsNinjaIndicatorMember(120, codeType), codeType == 4 || codeType == 8) << codeType;
  }
}

}  // namespace
