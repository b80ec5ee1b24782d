/*
 * Checks the turning of a long rule into its short counterpart. Trees are flat node lists in
 * prefix order, and mirroring keeps the number and order of the nodes while it changes types and
 * constants. Results are compared as a list of types and a list of values, then mirrored once
 * more, which must restore the source.
 */
#include <gtest/gtest.h>

#include "genome/RuleTreeUtilities.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Allocation.h"

using namespace genome_test;

namespace {

struct MirrorCase {
  const char* name;
  RuleTree longTree;
  std::vector<GPNodeType> shortTypes;
  std::vector<double> shortValues;
};

TEST(MirrorTree, GivesTheShortRuleAndBackTheLongOne) {
  const MirrorCase cases[] = {
      {"RSI level turns about 50, its input and look-back stay",
       MakeTree({{kGreaterThan}, {kRSI}, {kHigh}, {kConstant, 14, 1}, {kConstant, 70, 6}}),
       {kLessThan, kRSI, kHigh, kConstant, kConstant},
       {0, 0, 0, 14, 30}},
      {"highs turn to lows through a mirrored input",
       MakeTree({{kGreaterThan}, {kClose}, {kHighest}, {kHigh}, {kConstant, 20, 1}}),
       {kLessThan, kClose, kLowest, kLow, kConstant},
       {0, 0, 0, 0, 20}},
      {"a comparison of a directionless operand stays",
       MakeTree({{kGreaterThan}, {kADX}, {kConstant, 14, 1}, {kConstant, 25, 5}}),
       {kGreaterThan, kADX, kConstant, kConstant},
       {0, 0, 14, 25}},
      {"crossings turn, an average mirrors its input",
       MakeTree({{kCrossesAbove}, {kClose}, {kSMA}, {kHigh}, {kConstant, 10, 1}}),
       {kCrossesAbove + 1, kClose, kSMA, kLow, kConstant},
       {0, 0, 0, 0, 10}},
      {"the sample tree",
       MakeSampleTree(),
       {kAnd, kLessThan, kClose, kSMA, kClose, kConstant, kGreaterThan, kRSI, kClose, kConstant, kConstant},
       {0, 0, 0, 0, 0, 10, 0, 0, 0, 14, 30}},
  };
  for (const MirrorCase& c : cases) {
    RuleTree shortTree;
    ASSERT_EQ(MirrorTree(c.longTree, shortTree), 1) << c.name;
    EXPECT_EQ(Types(shortTree), c.shortTypes) << c.name;
    EXPECT_EQ(Values(shortTree), c.shortValues) << c.name;
    // A changed type must bring its own description along, so the node's description is compared
    // with the table entry for its new type.
    for (const GPNode& node : shortTree) EXPECT_EQ(node.Desc().displayName, NodeDescTable[node.nodeType].displayName);

    // Compares whole trees, so fields that the two lists above leave out must survive the round
    // trip too.
    RuleTree again;
    ASSERT_EQ(MirrorTree(shortTree, again), 1);
    EXPECT_TRUE(again == c.longTree) << c.name;
  }
}

TEST(MirrorTree, ReflectsConstantsByTheirValueType) {
  struct ValueCase {
    GPValType valType;
    double value;
    double mirrored;
  };
  // The value type decides the reflection. Type 6 turns about 50 (80 gives 100 - 80 = 20) and type
  // 26 about 100 (102 gives 98). Types 15, 17, 20, 21, 30 and 34 change sign; 1 and 8 keep their
  // value.
  const ValueCase cases[] = {{6, 80, 20},  {26, 102, 98}, {15, 12, -12}, {17, 2.0, -2.0}, {20, 100, -100},
                             {21, -40, 40}, {30, 1.5, -1.5}, {34, 0.5, -0.5}, {1, 14, 14},    {8, 1.25, 1.25}};
  for (const ValueCase& c : cases) {
    // The constant stands as second operand of a comparison that is not mirrored.
    const RuleTree tree = MakeTree({{kGreaterThan}, {kADX}, {kConstant, 14, 1}, {kConstant, c.value, c.valType}});
    RuleTree shortTree;
    MirrorTree(tree, shortTree);
    EXPECT_DOUBLE_EQ(shortTree[3].value, c.mirrored) << "value type " << c.valType;
    EXPECT_EQ(shortTree[3].valType, c.valType);
  }
}

TEST(MirrorTree, EmptySourcesAndRefusedStorage) {
  // The target starts filled, so the checks show that an empty source clears it and also gives up
  // its storage.
  RuleTree shortTree = MakeSampleTree();
  EXPECT_EQ(MirrorTree(RuleTree(), shortTree), 1);
  EXPECT_EQ(shortTree.count, 0);
  EXPECT_EQ(shortTree.capacity, 0);

  // Built before allocations are refused, as the tree needs storage itself. The target has none
  // left from above, so the mirror has to allocate and fails with result 0, an empty tree and the
  // error flag set.
  const RuleTree longTree = MakeSampleTree();
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  EXPECT_EQ(MirrorTree(longTree, shortTree), 0);
  EXPECT_EQ(shortTree.count, 0);
  EXPECT_EQ(shortTree.error, 1);
}

}  // namespace
