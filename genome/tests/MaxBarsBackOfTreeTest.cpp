/*
 * Checks how many past bars a rule tree needs before it can be evaluated. Look-backs add up along
 * nested indicators, while a comparison takes the larger of its operands. Trees are flat lists in
 * prefix order, which is why one running index can walk them.
 */
#include <gtest/gtest.h>

#include "genome/MaxBarsBackOfTree.h"
#include "genome/tests/RuleTreeFixture.h"

using namespace genome_test;

namespace {

TEST(MaxBarsBackOfTree, IndicatorsOfPriceInputsAddTheirInputsLookBack) {
  const GPSettings settings;
  const struct {
    // An average over 10 bars needs 9 earlier ones; a crossing also looks at the bar before, which
    // makes 10.
    const char* name;
    RuleTree tree;
    std::int32_t bars;
  } cases[] = {
      {"crossing one bar more than its operands",
       MakeTree({{kCrossesAbove}, {kClose}, {kSMA}, {kClose}, {kConstant, 10, 1}}), 10},
      {"comparison takes the larger operand", MakeSampleTree(), 14},
      {"average of an average adds up",
       MakeTree({{kSMA}, {kSMA}, {kClose}, {kConstant, 10, 1}, {kConstant, 5, 1}}), 9 + 4},
      {"no look-back of its own", MakeTree({{kGreaterThan}, {kClose}, {kHigh}}), 0},
      {"empty", RuleTree(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MaxBarsBackOfTree(c.tree, settings), c.bars) << c.name;

  // The running index ends past the subtree.
  const RuleTree tree = MakeSampleTree();
  // Node 1 is the first comparison, whose subtree fills nodes 1 to 5, so the index stops at 6,
  // where its sibling starts.
  std::int32_t index = 1;
  EXPECT_EQ(MaxBarsBackOfTree(index, tree, kAnd, 0, settings), 9);
  EXPECT_EQ(index, 6);
  // Index 11 is just past the last node of the sample tree, and nothing there means 0 bars.
  index = 11;
  EXPECT_EQ(MaxBarsBackOfTree(index, tree, kNodeNone, 0, settings), 0);
}

TEST(MaxBarsBackOfTree, BarShiftsReachTheChildren) {
  RuleTree tree = MakeTree({{kSMA}, {kClose}, {kConstant, 10, 1}});
  tree[0].barShift = 3;
  // The close needs the shift, the length constant 9 + 3.
  EXPECT_EQ(MaxBarsBackOfTree(tree, GPSettings()), 12);
}

}  // namespace
