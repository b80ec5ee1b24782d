/*
 * Grows, mutates, prunes and converts rule trees, and changes the size and inputs of a network,
 * mostly over many seeds. Trees are flat arrays in prefix order, so the central check is that
 * walking the subtrees ends exactly at the node count and that child types fit their slots. Each
 * loop seeds the generator, so a failure can be repeated from the seed in its message. The node
 * type table is shared state and has to be built before a tree is made or grown. Tests at the end
 * cover hidden nodes and input pruning, where the expected weight count follows from the layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "genome/NetworkInputs.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "rules/NodeTypeTable.h"
#include "testsupport/MarketsFixture.h"

namespace {

using namespace genome_test;
using namespace test_support;

// Builds the node table and a single-market list before each test. The framework creates a new
// fixture object per test, so changes to settings_ in one test do not reach the next.
class TreeOperatorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildDefaultTable();
    markets_ = MakeMarkets({{L"ES", 1}});
  }

  // Every child's return type fits its parent's slot, and the
  // tree's prefix layout closes exactly at its node count.
  // Simplification grows an operand of "Minus" as its second argument whatever
  // its slot, so after mutation the slots of arithmetic parents are not checked.
  void ExpectWellFormed(const RuleTree& tree, std::uint32_t seed, bool arithmeticSlots = true) {
    // A tree without nodes is a valid result of growth and has no root to look at.
    if (tree.count == 0) return;
    // Checked first, since the child walk below relies on subtree ends. A failed ASSERT leaves
    // this helper alone; the calling test goes on.
    ASSERT_EQ(SubtreeEnd(0, tree), tree.count) << "seed " << seed;
    EXPECT_TRUE(tree[0].returnType == kValBool || tree[0].nodeType == kNodeNone) << "seed " << seed;
    for (std::int32_t p = 0; p < tree.count; ++p) {
      // The first child follows its parent directly, and the next begins where that child's
      // subtree ends. In And(RSI(Close, 14) > 70, Close < High) the root's children are at 1 and
      // 6.
      std::int32_t child = p + 1;
      for (std::int32_t k = 0; k < tree[p].arity; ++k) {
        ASSERT_LT(child, tree.count) << "seed " << seed;
        // A slot of variable type (a type change restores the descriptor's) takes any value.
        const GPValType slot = tree[p].argTypes[k];
        const bool checked = arithmeticSlots || IndicatorIndexOf(tree[p].nodeType) != kIndexArithmetic;
        EXPECT_TRUE(!checked || slot == kValVariable || tree[child].returnType == slot)
            << "return " << tree[child].returnType << " slot " << slot << " seed " << seed << " parent type " << tree[p].nodeType << " slot " << k;
        child = SubtreeEnd(child, tree);
      }
    }
  }

  GPSettings settings_;
  GPMarkets markets_;
};

TEST(ShuffleIntsTest, PermutesEveryElementAndReachesEveryPlace) {
  std::set<std::vector<std::int32_t>> seen;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    std::vector<std::int32_t> v(3);
    std::iota(v.begin(), v.end(), 0);
    ShuffleInts(v.data(), v.data() + v.size());
    std::vector<std::int32_t> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // Sorting a copy shows that no element was lost or doubled, while the unsorted order is what
    // gets recorded.
    ASSERT_EQ(sorted, (std::vector<std::int32_t>{0, 1, 2}));
    seen.insert(v);
  }
  // Three elements have 3! = 6 orders, and 300 seeds must reach them all.
  EXPECT_EQ(seen.size(), 6u);
}

TEST_F(TreeOperatorsTest, DepthBelowOneGivesAnEmptyTree) {
  BuildRetErr error;
  // The tree starts with three nodes to show that growth clears what was there, and an empty
  // result still counts as success.
  RuleTree tree = MakeTree({{kGreaterThan}, {kClose}, {kHigh}});
  EXPECT_EQ(CreateRandomTree(0, tree, 0, settings_, markets_, error), 1);
  EXPECT_EQ(tree.count, 0);
  EXPECT_EQ(error.code, kErrNone);
}

// A caller that grows tree after tree in one array, some of them without a
// condition, gets the trees grown in fresh arrays; an emptied tree keeps no block.
TEST_F(TreeOperatorsTest, TreeAfterTreeInOneArrayIsTheTreeOfAFreshArray) {
  RuleTree reused;
  std::int32_t empties = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    // Depth runs through 1 to 5 and the exit flag through 0 and 1. As 5 and 2 share no factor, ten
    // seeds in a row cover all ten pairs.
    const std::int32_t depth = 1 + static_cast<std::int32_t>(seed % 5);
    const std::int32_t exit = static_cast<std::int32_t>(seed % 2);
    BuildRetErr error;
    platform::SeedRand(seed);
    ASSERT_EQ(CreateRandomTree(depth, reused, exit, settings_, markets_, error), 1) << seed;
    RuleTree fresh;
    // Seeding again with the same number gives both calls the same draws, so a difference can come
    // only from what the reused array held before.
    platform::SeedRand(seed);
    ASSERT_EQ(CreateRandomTree(depth, fresh, exit, settings_, markets_, error), 1) << seed;
    EXPECT_TRUE(reused == fresh) << seed;
    if (reused.count == 0) {
      ++empties;
      EXPECT_EQ(reused.items, nullptr) << seed;
    }
  }
  // Makes sure the check for a released block ran at least once.
  EXPECT_GT(empties, 0);
}

TEST_F(TreeOperatorsTest, GrownAndMutatedTreesStayWellFormedOverManySeeds) {
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    platform::SeedRand(seed);
    const std::int32_t depth = 1 + static_cast<std::int32_t>(seed % 5);
    settings_.TreeDepth = depth;
    BuildRetErr error;
    RuleTree tree;
    ASSERT_EQ(CreateRandomTree(depth, tree, static_cast<std::int32_t>(seed % 2), settings_, markets_, error), 1)
        << "seed " << seed;
    ExpectWellFormed(tree, seed);
    EXPECT_LE(TreeDepth(tree), depth) << "seed " << seed;
    for (std::int32_t round = 0; round < 3; ++round) {
      // The mutation type runs through 0 to 5 with the seed, and each round works on the tree the
      // previous one left, so combinations of changes are covered too.
      MutateTree(tree, 0, static_cast<std::int32_t>((seed + round) % 6), 0, settings_, markets_, 0);
      ExpectWellFormed(tree, seed, /*arithmeticSlots=*/false);
    }
  }
}

TEST_F(TreeOperatorsTest, GrownTreesFitTheirDepthAndMutationChangesRatherThanErases) {
  // Mutations that never leave a fitting tree empty; pruning (type 4) takes the
  // root condition with the whole tree, and a replacement may be a single None.
  const std::int32_t keeping[] = {kMutateNodes, kMutateSimplify, kMutateComplicate, kMutateGrow};
  for (std::uint32_t seed = 1; seed <= 4000; ++seed) {
    platform::SeedRand(seed);
    const std::int32_t depth = 1 + static_cast<std::int32_t>(seed % 5);
    settings_.TreeDepth = depth;
    BuildRetErr error;
    RuleTree tree;
    ASSERT_EQ(CreateRandomTree(depth, tree, static_cast<std::int32_t>(seed % 2), settings_, markets_, error), 1)
        << "seed " << seed;
    if (tree.count == 0) continue;  // a root of "None" is one of the root's candidates
    ASSERT_LE(TreeDepth(tree), depth) << "seed " << seed;
    // The size of a full binary tree with that many levels below its root: 3 nodes for depth 1, 63
    // for depth 5.
    ASSERT_LE(tree.count, (1 << (depth + 1)) - 1) << "seed " << seed;
    for (const std::int32_t type : keeping) {
      // Each type gets its own copy, so that a failure belongs to that one mutation and not to an
      // earlier one.
      RuleTree child = tree;
      MutateTree(child, 0, type, 0, settings_, markets_, 0);
      EXPECT_GT(child.count, 0) << "seed " << seed << " type " << type;
      ExpectWellFormed(child, seed, /*arithmeticSlots=*/false);
    }
  }
}

TEST_F(TreeOperatorsTest, TreeDeeperThanTheLimitIsAlwaysPruned) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    settings_.TreeDepth = 4;
    BuildRetErr error;
    RuleTree tree;
    ASSERT_EQ(CreateRandomTree(4, tree, 0, settings_, markets_, error), 1);
    const std::int32_t before = TreeDepth(tree);
    // A tree this shallow already fits the limit of 1 set below, so nothing would force pruning.
    if (before < 2) continue;
    // Growth needed the limit of 4; lowering it afterwards is what makes the finished tree too
    // deep.
    settings_.TreeDepth = 1;
    const std::int32_t nodes = tree.count;
    MutateTree(tree, 0, kMutateGrow, 0, settings_, markets_, 0);  // the drawn type does not matter
    EXPECT_LT(tree.count, nodes) << "seed " << seed;
  }
}

TEST_F(TreeOperatorsTest, ValuesOnlyMutationKeepsTypesAndShapes) {
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    platform::SeedRand(seed);
    settings_.MutationPct = 100.0;
    BuildRetErr error;
    RuleTree tree;
    ASSERT_EQ(CreateRandomTree(3, tree, 0, settings_, markets_, error), 1);
    // A full copy taken before the mutation, as the tree is changed in place.
    const RuleTree before = tree;
    MutateTree(tree, 0, kMutateNodes, 0, settings_, markets_, 1);  // the driver's type under values only
    if (before.count == 0) continue;  // an empty tree may still gain a subtree
    ASSERT_EQ(tree.count, before.count) << "seed " << seed;
    for (std::int32_t i = 0; i < tree.count; ++i) {
      EXPECT_EQ(tree[i].nodeType, before[i].nodeType) << "seed " << seed;
      EXPECT_EQ(tree[i].arity, before[i].arity) << "seed " << seed;
      // A node without a shift must stay without one, whereas an existing shift may take another
      // value.
      if (before[i].barShift == 0) {
        EXPECT_EQ(tree[i].barShift, 0) << "seed " << seed;
      }
    }
  }
}

TEST_F(TreeOperatorsTest, PruningTakesTheFirstConditionWhoseRemovalKeepsMustUseIndicators) {
  // And(RSI(Close, 14) > 70, Close < High)
  const RuleTree original = MakeTree({{kAnd}, {kGreaterThan}, {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 70, 6},
                                      {kLessThan}, {kClose}, {kHigh}});
  RuleTree tree = original;
  PruneTree(tree, 0, settings_, markets_);
  EXPECT_EQ(tree.count, 0);  // without must-use indicators the root goes with everything

  settings_.MustUseInd[IndicatorIndexOf(kRSI)] = 1;
  tree = original;
  PruneTree(tree, 0, settings_, markets_);
  // Removing the root or the first comparison would lose the RSI, so Close < High goes. The And is
  // left with one operand and gives way to it, which leaves five of nine nodes: the comparison,
  // RSI, Close, 14 and 70.
  ASSERT_EQ(tree.count, 5);
  EXPECT_EQ(tree[0].nodeType, kGreaterThan);
  EXPECT_EQ(tree[1].nodeType, kRSI);
}

TEST_F(TreeOperatorsTest, NetworkInputsOfComparisons) {
  struct Case {
    RuleTree tree;
    std::int32_t result;
    std::vector<GPNodeType> roots;
  };
  RuleTree zero = MakeTree({{kGreaterThan}, {kNodeVolume}, {kNodeZero}});
  RuleTree two = MakeTree({{kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 10, 1}});
  for (RuleTree* t : {&zero, &two}) {
    (*t)[0].returnType = kValBool;
    // The operands get the type of the comparison's first slot by hand, so that both sides agree
    // in type as they would in a grown tree.
    for (std::int32_t i = 1; i < t->count; ++i) (*t)[i].returnType = (*t)[0].argTypes[0];
  }
  // A comparison with zero yields one input, its other operand; a comparison of two series yields
  // both operands as separate inputs.
  const Case cases[] = {{zero, 1, {kNodeVolume}}, {two, 2, {kClose, kSMA}}};
  settings_.NNInputs = 5;
  for (const Case& c : cases) {
    std::int32_t index = 0, constant = 0, done = 0, error = 0;
    RuleTreeSet inputs;
    EXPECT_EQ(CollectNetworkInputs(index, c.tree, inputs, constant, done, settings_, markets_, error), c.result);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(inputs.count, static_cast<std::int32_t>(c.roots.size()));
    for (std::size_t i = 0; i < c.roots.size(); ++i) EXPECT_EQ(inputs[static_cast<std::int32_t>(i)][0].nodeType, c.roots[i]);
  }
}

TEST_F(TreeOperatorsTest, ConstantOperandBecomesADifference) {
  RuleTree tree = MakeTree({{kGreaterThan}, {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 70, 6}});
  tree[0].returnType = kValBool;
  // Node 1 is the RSI and node 4 the constant 70, the two operands of the comparison; they are
  // given the same type.
  tree[1].returnType = 6;
  tree[4].returnType = 6;
  settings_.NNInputs = 5;
  std::int32_t index = 0, constant = 0, done = 0, error = 0;
  RuleTreeSet inputs;
  EXPECT_EQ(CollectNetworkInputs(index, tree, inputs, constant, done, settings_, markets_, error), 1);
  ASSERT_EQ(inputs.count, 1);
  const RuleTree& input = inputs[0];
  // The root may be an extra node of type 37, in which case the node of type 36 comes one place
  // later.
  const std::int32_t minus = input[0].nodeType == 37 ? 1 : 0;
  EXPECT_EQ(input[minus].nodeType, 36);
  // The five nodes are the one of type 36, the RSI with its Close and 14, and the constant 70; a
  // node on top makes six.
  EXPECT_EQ(input.count, 5 + minus);
  EXPECT_EQ(SubtreeEnd(0, input), input.count);
}

TEST_F(TreeOperatorsTest, EmptyTreeOrWalkPastTheEndReportsAnError) {
  RuleTree empty;
  std::int32_t index = 0, constant = 0, done = 0, error = 0;
  RuleTreeSet inputs;
  // With no node at index 0 the walk cannot start: the result is 0 inputs and the error flag is
  // set.
  EXPECT_EQ(CollectNetworkInputs(index, empty, inputs, constant, done, settings_, markets_, error), 0);
  EXPECT_EQ(error, 1);
}

}  // namespace

#include "core/OutputMessages.h"
#include "genome/NetworkMutation.h"

namespace {

using namespace genome_test;
using namespace test_support;

TEST(NetworkMutationTest, HiddenNodesMoveInWholeStepsWithinTheRange) {
  BuildDefaultTable();
  GPSettings settings;
  settings.NNHiddenNodes = 3;
  std::int32_t hidden = 0;
  GPArrayF<double> weights;
  std::set<std::int32_t> seen;
  platform::SeedRand(11);
  for (std::int32_t round = 0; round < 400; ++round) {
    // The count carries over from round to round, so the 400 rounds form one walk between 0 and 3.
    const std::int32_t before = hidden;
    MutateHiddenNodes(hidden, weights, 4, settings);
    ASSERT_GE(hidden, 0);
    ASSERT_LE(hidden, 3);
    EXPECT_LE(std::abs(hidden - before), 1);
    // The weights have to be resized together with the hidden nodes, as their number follows from
    // that count and the four inputs.
    EXPECT_EQ(weights.count, IndicatorWeightCount(hidden, 4));
    for (double w : weights) {
      EXPECT_GE(w, -1.0);
      EXPECT_LE(w, 1.0);
    }
    seen.insert(hidden);
  }
  EXPECT_EQ(seen.size(), 4u);  // the count grows as well as shrinks
}

TEST(NetworkMutationTest, PruningWithoutInputsOnlyReports) {
  BuildDefaultTable();
  GPSettings settings;
  RuleTreeSet inputs;
  // The message queue is shared, so anything queued earlier would spoil the count of exactly one
  // message below.
  DiscardOutputMessages();
  PruneNNInputs(inputs, settings);
  std::vector<std::wstring> texts;
  DrainOutputMessages([&](const std::wstring& t) { texts.push_back(t); });
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], L"Not able to prune neural network due to included indicators.");
}

TEST(NetworkMutationTest, PruningKeepsTheOnlyInputOfAMustUseIndicator) {
  BuildDefaultTable();
  GPSettings settings;
  settings.MustUseInd[IndicatorIndexOf(kRSI)] = 1;
  RuleTreeSet inputs;
  inputs.Add(MakeTree({{kRSI}, {kClose}, {kConstant, 14, 1}}));
  inputs.Add(MakeTree({{kClose}}));
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    platform::SeedRand(seed);
    // Pruning changes the set in place, so each seed starts from a copy with both inputs.
    RuleTreeSet copy = inputs;
    PruneNNInputs(copy, settings);  // random tries may all hit the RSI input
    ASSERT_GE(copy.count, 1);
    // Holds whether the Close input was removed or both stayed, as the RSI input comes first in
    // the set.
    EXPECT_EQ(copy[0][0].nodeType, kRSI);
  }
}

}  // namespace
