/*
 * Checks the functions that find their way in a rule tree and those that edit it. A tree is a flat
 * array in which each node is followed directly by the subtrees of its arguments, so a subtree is
 * a contiguous range and its end follows from the argument counts. The edits depend on this:
 * removing or replacing a subtree means closing or opening a gap in the array. Positions outside
 * the array and trees cut short must give a defined result.
 */
#include <gtest/gtest.h>

#include "genome/RuleTreeUtilities.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Allocation.h"
#include "platform/Random.h"

using namespace genome_test;

namespace {

TEST(RuleTreeIndex, WalksTheSampleTree) {
  const RuleTree tree = MakeSampleTree();
  // The end is one past the last node: Greater Than at 1 covers nodes 1 to 5, which gives 6.
  EXPECT_EQ(SubtreeEnd(1, tree), 6);
  EXPECT_EQ(SubtreeEnd(0, tree), 11);
  EXPECT_EQ(SubtreeEnd(6, tree), 11);
  EXPECT_EQ(FindParentNode(6, tree), 0);
  EXPECT_EQ(FindParentNode(9, tree), 7);
  EXPECT_EQ(FindParentNode(4, tree), 3);
  EXPECT_EQ(FindParentNode(0, tree), -1);
  EXPECT_EQ(FindParentNode(-1, tree), -1);
  // A value no call would return, to show that position gets written. It receives the sibling's
  // place among the parent's arguments: for node 6 that is 0, as Greater Than comes first.
  std::int32_t position = 99;
  EXPECT_EQ(FindSiblingStart(6, position, tree), 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(FindSiblingStart(1, position, tree), 6);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(FindSiblingStart(0, position, tree), -1);
  EXPECT_EQ(position, -1);
  // SubtreeDepth takes the start in index and leaves it one past the subtree. Depth counts steps,
  // not nodes: And, Greater Than, Simple Mov Ave, Close makes 3.
  std::int32_t index = 0;
  EXPECT_EQ(SubtreeDepth(index, tree), 3);
  EXPECT_EQ(index, 11);
  index = 6;
  EXPECT_EQ(SubtreeDepth(index, tree), 2);
  EXPECT_EQ(index, 11);
}

TEST(RuleTreeIndex, EmptyTreesSingleNodesAndPositionsOutside) {
  const RuleTree empty;
  std::int32_t index = 0;
  // In an empty tree position 0 is already the end, so the result is 0 and not -1.
  EXPECT_EQ(SubtreeEnd(0, empty), 0);
  EXPECT_EQ(SubtreeDepth(index, empty), 0);
  EXPECT_EQ(TreeDepth(empty), 0);

  const RuleTree single = MakeTree({{kClose}});
  index = 0;
  EXPECT_EQ(SubtreeDepth(index, single), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(SubtreeEnd(1, single), -1);
  EXPECT_EQ(SubtreeEnd(-1, single), -1);
  index = 5;
  EXPECT_EQ(SubtreeDepth(index, single), -1);

  // A root whose arguments run past the array: no end, depth of what is there.
  const RuleTree cut = MakeTree({{kAnd}, {kGreaterThan}, {kClose}});
  // Greater Than lacks its second argument and And its second as well, so the array ends before
  // the root does.
  EXPECT_EQ(SubtreeEnd(0, cut), -1);
  EXPECT_EQ(TreeDepth(cut), 2);
}

TEST(RuleTreeIndex, DeepChainsAreWalkedWithoutRecursion) {
  // "Not" of "Not" ... of Close: a damaged file could hold any depth.
  BuildDefaultTable();
  constexpr std::int32_t kDepth = 30000;
  RuleTree chain;
  chain.SetSize(kDepth + 1);
  for (std::int32_t i = 0; i < kDepth; ++i) chain[i].SetType(kNodeNot);
  chain[kDepth].SetType(kClose);
  EXPECT_EQ(SubtreeEnd(0, chain), kDepth + 1);
  // The chain has one node more than it has steps, so the end is 30001 and the depth 30000.
  EXPECT_EQ(TreeDepth(chain), kDepth);
}

TEST(RuleTreeEdit, RemovingAChildLetsItsSiblingTakeTheParentsPlace) {
  RuleTree tree = MakeSampleTree();
  // Both positions are inclusive. Five nodes and the And above them go, which leaves 11 - 6 = 5.
  RemoveSubtreeAndParent(1, 5, tree);  // And's first argument: Less Than moves up
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kLessThan, kRSI, kClose, kConstant, kConstant}));

  tree = MakeSampleTree();
  RemoveSubtreeAndParent(6, 10, tree);  // the second: Greater Than moves up
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kClose, kSMA, kClose, kConstant}));

  // Ranges that must change nothing: 3..3 is only part of the subtree 3..5, 4..2 runs backwards,
  // -1 lies before the array, and 8..11 passes the last node, 10.
  for (auto [first, last] : {std::pair{3, 3}, std::pair{4, 2}, std::pair{-1, 3}, std::pair{8, 11}}) {
    tree = MakeSampleTree();
    RemoveSubtreeAndParent(first, last, tree);
    EXPECT_EQ(tree.count, 11) << first << ".." << last;
  }
}

TEST(RuleTreeEdit, ReplacesRangesByLongerShorterAndEmptyTrees) {
  const RuleTree rsi = MakeTree({{kRSI}, {kClose}, {kConstant, 14, 1}});
  RuleTree tree = MakeTree({{kGreaterThan}, {kClose}, {kHigh}});
  // The arguments are a start and a count, unlike the first and last positions above. One node out
  // and three in gives 3 - 1 + 3 = 5, and the array grows to just that size.
  ReplaceNodeRange(2, 1, tree, rsi);  // High -> RSI(Close, 14), the array grows
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kClose, kRSI, kClose, kConstant}));
  EXPECT_EQ(tree.capacity, 5);
  EXPECT_DOUBLE_EQ(tree[4].value, 14.0);

  ReplaceNodeRange(2, 3, tree, MakeTree({{kLow}}));  // and back to one node
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kClose, kLow}));

  // Greater Than is left with one argument: the function replaces a range and does not look at the
  // shape of the tree.
  ReplaceNodeRange(1, 1, tree, RuleTree());  // an empty replacement only removes
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kLow}));

  // Source and target share one array, so the nodes must not be overwritten before they are read.
  ReplaceNodeRange(0, 2, tree, tree);  // a tree replacing itself
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kLow}));

  ReplaceNodeRange(5, 1, tree, rsi);  // beyond the nodes: unchanged
  EXPECT_EQ(tree.count, 2);
}

TEST(RuleTreeEdit, ARefusedGrowthLeavesTheTreeAsItWas) {
  RuleTree tree = MakeTree({{kGreaterThan}, {kClose}, {kHigh}});
  const RuleTree rsi = MakeTree({{kRSI}, {kClose}, {kConstant, 14, 1}});
  {
    // The replacement tree is built before this line because it needs memory itself; the block
    // ends the refusal before the checks.
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    ReplaceNodeRange(2, 1, tree, rsi);
  }
  // The error flag is how the caller learns that the growth was refused.
  EXPECT_EQ(tree.error, 1);
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan, kClose, kHigh}));
}

TEST(RuleTreeEdit, RandomConditionSubtreesAreConditionsOrTheRoot) {
  platform::SeedRand(7);
  const RuleTree tree = MakeSampleTree();
  for (int draw = 0; draw < 200; ++draw) {
    std::int32_t start = -1, last = -1, count = -1;
    RandomConditionSubtree(tree, start, last, count);
    EXPECT_TRUE(IsConditionNode(tree[start]));
    // The last position is inclusive, so it lies one before the subtree's end.
    EXPECT_EQ(last, SubtreeEnd(start, tree) - 1);
    EXPECT_EQ(count, last - start + 1);
  }
  // One or two nodes are searched upward from the root only.
  std::int32_t start = -1, last = -1, count = -1;
  RandomConditionSubtree(MakeTree({{kNodeNot}, {kClose}}), start, last, count);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(count, 2);
  // Close is no condition, yet it is returned, because the search stops at the root.
  RandomConditionSubtree(MakeTree({{kClose}}), start, last, count);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(last, 0);
}

}  // namespace
