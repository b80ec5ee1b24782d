/*
 * Checks how two parents' trees, order lists, bar sizes, network weights and mutation rates are
 * combined into children, and how random bar sizes and sizing parameters are drawn. The tree and
 * order tests repeat over many seeds and assert properties that must hold for each result, while
 * the remaining crossover tests use small hand-made inputs with known outcomes. Tree tests depend
 * on the node type table and markets that the fixture sets up, and on a message queue shared by
 * the whole process. That queue also reveals when a crossover fell back on mutation.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <set>

#include "core/OutputMessages.h"
#include "genome/Crossover.h"
#include "genome/RandomOrders.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "rules/NodeTypeTable.h"
#include "testsupport/MarketsFixture.h"

namespace {

using namespace genome_test;
using namespace test_support;

class CrossoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must exist before a test builds trees or asks for node types.
    BuildDefaultTable();
    markets_ = MakeMarkets({{L"ES", 1}});
    // The queue outlives a single test, so it is emptied before and after each one to keep foreign
    // messages out of the checks.
    DiscardOutputMessages();
  }
  void TearDown() override { DiscardOutputMessages(); }

  bool Holds(const RuleTree& tree, GPNodeType type) {
    for (const GPNode& n : tree)
      if (n.nodeType == type) return true;
    return false;
  }

  GPSettings settings_;
  GPMarkets markets_;
};

// Parents are grown at random with RSI marked as must-use, and pairs in which either lacks it are
// skipped. Both children of a real crossover must then still hold RSI.
TEST_F(CrossoverTest, ChildrenStayWellFormedAndKeepMustUseIndicators) {
  settings_.MustUseInd[IndicatorIndexOf(kRSI)] = 1;
  std::int32_t crossed = 0;
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    platform::SeedRand(seed);
    BuildRetErr error;
    RuleTree a, b;
    if (!CreateRandomTree(4, a, 0, settings_, markets_, error) || !CreateRandomTree(4, b, 0, settings_, markets_, error))
      continue;
    if (!Holds(a, kRSI) || !Holds(b, kRSI)) continue;
    RuleTree c1 = a, c2 = b;
    // Drops what the growth of the parents reported, so the text found below comes from the
    // crossover.
    DiscardOutputMessages();
    CrossoverTrees(a, b, c1, c2, 0, markets_, settings_);
    bool fellBack = false;
    DrainOutputMessages([&](const std::wstring& t) { fellBack = fellBack || t.find(L"Using mutation") != std::wstring::npos; });
    for (const RuleTree* child : {&c1, &c2}) {
      if (child->count > 0) {
        // The root's subtree must end exactly at the last node; missing or surplus nodes would
        // move its end.
        EXPECT_EQ(SubtreeEnd(0, *child), child->count) << "seed " << seed;
      }
    }
    if (fellBack) continue;  // the fallback mutates a copy instead of crossing
    EXPECT_TRUE(Holds(c1, kRSI)) << "seed " << seed;
    EXPECT_TRUE(Holds(c2, kRSI)) << "seed " << seed;
    ++crossed;
  }
  // Without this the test would also pass if each seed had been skipped.
  EXPECT_GT(crossed, 0);
}

TEST_F(CrossoverTest, PointsWithoutMustUseIndicatorsAreFreeAndExchangeWholeTrees) {
  settings_.MustUseInd[IndicatorIndexOf(kRSI)] = 1;
  // RSI sits inside the only condition of each tree, so the exchange has to take all 5 nodes from
  // position 0 on both sides.
  const RuleTree a = MakeTree({{kGreaterThan}, {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 70, 6}});
  const RuleTree b = MakeTree({{kLessThan}, {kRSI}, {kHigh}, {kConstant, 9, 1}, {kConstant, 30, 6}});
  std::int32_t sa = -1, la = -1, za = -1, sb = -1, lb = -1, zb = -1;
  RuleTree fallback;
  ASSERT_EQ(FindCrossoverPoints(a, b, sa, la, za, sb, lb, zb, fallback, 0, markets_, settings_), 1);
  EXPECT_EQ(sa, 0);
  EXPECT_EQ(za, 5);
  EXPECT_EQ(sb, 0);
  EXPECT_EQ(zb, 5);

  // Swapping whole trees would now cost the first parent its RSI without giving one back, so no
  // pair of points qualifies and the result is 0.
  const RuleTree noRsi = MakeTree({{kLessThan}, {kClose}, {kHigh}});
  ASSERT_EQ(FindCrossoverPoints(a, noRsi, sa, la, za, sb, lb, zb, fallback, 0, markets_, settings_), 0);
  // The replacement that stands in for the crossover may report its own growth first.
  std::vector<std::wstring> texts;
  for (const OutputMessage& m : OutputMessageQueue) texts.push_back(m.text);
  DiscardOutputMessages();
  // Calling back() on an empty vector is undefined, hence the assertion that stops the test first.
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), L"Unable to find crossover points with included indicators. Using mutation instead.");
}

TEST_F(CrossoverTest, AnEmptyParentTreeGivesTheOtherSubtreeAlone) {
  const RuleTree a = MakeTree({{kLessThan}, {kClose}, {kHigh}});
  RuleTree empty;
  settings_.TreeDepth = 0;  // nothing is grown
  RuleTree c1, c2;
  // The parents are passed as copies, which leaves a unchanged for the comparison at the end.
  RuleTree p1 = a, p2 = empty;
  CrossoverTrees(p1, p2, c1, c2, 0, markets_, settings_);
  EXPECT_EQ(c1.count, 0);  // the root went with its subtree
  EXPECT_TRUE(c2 == a);
}

// The first entry of each child must come from its own parent, in type and first node. Two empty
// lists must give two empty children.
TEST_F(CrossoverTest, OrderListsKeepTheirEntryAndTakeTheOtherExits) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    OrderList a, b, c1, c2;
    CreateRandomOrders(a, kSideLong, settings_);
    CreateRandomOrders(b, kSideLong, settings_);
    CrossoverOrders(a, b, kSideLong, c1, c2, settings_);
    ASSERT_GE(c1.count, 1);
    ASSERT_GE(c2.count, 1);
    EXPECT_TRUE(c1[0].type == a[0].type && c1[0].node1 == a[0].node1);
    EXPECT_TRUE(c2[0].type == b[0].type && c2[0].node1 == b[0].node1);
  }
  OrderList none1, none2, c1, c2;
  CrossoverOrders(none1, none2, kSideLong, c1, c2, settings_);
  EXPECT_EQ(c1.count + c2.count, 0);
}

TEST_F(CrossoverTest, BarSizesBlendOnTheIncrementGrid) {
  // Halfway between 30 and 60 is 45. A weight of 1.0 gives the first parent's size and 0.0 the
  // second's.
  EXPECT_EQ(BlendBarSize(30, 60, 0.5, 5, 5), 45);
  EXPECT_EQ(BlendBarSize(30, 60, 1.0, 5, 5), 30);
  EXPECT_EQ(BlendBarSize(7, 60, 0.0, 5, 1), 60);
}

// With 16 weights needed, the first 10 exist in both parents and must lie between the two values.
// Weights 10 to 15 exist only in the longer list and must be exact copies; its last 4 go unused.
TEST_F(CrossoverTest, WeightsBlendWhereBothParentsHaveThemAndCopyTheLongerBeyond) {
  settings_.UseNNIndicator = 1;
  GPArrayF<double> w1, w2, child;
  for (int i = 0; i < 10; ++i) w1.Add(-1.0);
  for (int i = 0; i < 20; ++i) w2.Add(0.5 + i);
  std::int32_t hidden = -1;
  // 3 inputs: hidden 0 gives 4 weights, hidden 3 gives 16.
  CrossoverNNWeights(3, 3, w1, 3, w2, hidden, child, settings_);
  EXPECT_EQ(hidden, 3);
  ASSERT_EQ(child.count, 16);
  for (int i = 0; i < 10; ++i) {
    EXPECT_GE(child[i], -1.0);
    EXPECT_LE(child[i], 0.5 + i);
  }
  for (int i = 10; i < 16; ++i) EXPECT_EQ(child[i], 0.5 + i);

  // The same output variables are used again, which shows that an earlier result is cleared when
  // the indicator is off.
  settings_.UseNNIndicator = 0;
  CrossoverNNWeights(3, 3, w1, 3, w2, hidden, child, settings_);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(child.count, 0);
}

// Both parents sum to 100, and so must the children. The first rates of the two children add up to
// 50 + 10 = 60, so what one child gains the other gives up.
TEST_F(CrossoverTest, MutationRatesBlendAndSumToOneHundred) {
  GPArrayF<double> r1, r2, c1, c2;
  for (double v : {50.0, 10.0, 10.0, 10.0, 10.0, 10.0}) r1.Add(v);
  for (double v : {10.0, 50.0, 10.0, 10.0, 10.0, 10.0}) r2.Add(v);
  platform::SeedRand(7);
  CrossoverMutationRates(r1, r2, c1, c2);
  ASSERT_EQ(c1.count, 6);
  EXPECT_NEAR(std::accumulate(c1.begin(), c1.end(), 0.0), 100.0, 1e-9);
  EXPECT_NEAR(std::accumulate(c2.begin(), c2.end(), 0.0), 100.0, 1e-9);
  EXPECT_NEAR(c1[0] + c2[0], 60.0, 1e-9);
}

}  // namespace

#include "genome/RandomSizing.h"

namespace {

// Sizes run from 5 to 60 in steps of 5, but the market's own bar size is 7, so the smallest
// possible result is 10. That leaves 11 sizes, and 400 rounds are enough to meet both ends.
TEST(RandomSizingTest, BarSizeStaysOnTheGridAndAboveTheMarketsBarSize) {
  GPMarkets markets = test_support::MakeMarkets({{L"ES", 0, 7.0}});
  GPSettings settings;
  settings.TryBarSizes = 1;
  settings.BarSizeFrom = 5;
  settings.BarSizeTo = 60;
  settings.BarSizeStep = 5;
  std::set<std::int32_t> seen;
  platform::SeedRand(3);
  for (int round = 0; round < 400; ++round) seen.insert(RandomBarSize(markets, settings));
  // The set is ordered, so its first and last elements are the smallest and largest sizes drawn.
  EXPECT_EQ(*seen.begin(), 10);
  EXPECT_EQ(*seen.rbegin(), 60);
  for (std::int32_t s : seen) EXPECT_EQ(s % 5, 0);
  EXPECT_EQ(settings.TryBarSizes, 1);

  // For this bar type the function returns 0 and switches the search off in the settings it was
  // given.
  GPMarkets daily = test_support::MakeMarkets({{L"ES", 1}});
  EXPECT_EQ(RandomBarSize(daily, settings), 0);
  EXPECT_EQ(settings.TryBarSizes, 0);
}

// For bar types 4 and 5 the search must stay on, and the full range from 5 to 60 is reached
// because the market's 0.25 lies below it.
TEST(RandomSizingTest, TickAndRangeMarketsKeepTheBarSizeSearchOn) {
  for (const std::int32_t barType : {4, 5}) {
    GPMarkets markets = test_support::MakeMarkets({{L"ES", barType, 0.25}});
    GPSettings settings;
    settings.TryBarSizes = 1;
    settings.BarSizeFrom = 5;
    settings.BarSizeTo = 60;
    settings.BarSizeStep = 5;
    platform::SeedRand(5);
    std::set<std::int32_t> seen;
    for (int round = 0; round < 400; ++round) seen.insert(RandomBarSize(markets, settings));
    EXPECT_EQ(settings.TryBarSizes, 1) << "bar type " << barType;
    EXPECT_EQ(*seen.begin(), 5) << "bar type " << barType;
    EXPECT_EQ(*seen.rbegin(), 60) << "bar type " << barType;
  }
}

// Both settings must receive the same drawn value, between 0.2 and 30.
TEST(RandomSizingTest, FixedFractionalParameterLiesInItsRange) {
  GPSettings build, strategy;
  build.SizingMethod = strategy.SizingMethod = 3;
  platform::SeedRand(4);
  for (int round = 0; round < 200; ++round) {
    RandomPositionSizing(1, build, strategy);
    EXPECT_GE(build.GetSizingParameter(), 0.2);
    EXPECT_LE(build.GetSizingParameter(), 30.0);
    EXPECT_EQ(strategy.GetSizingParameter(), build.GetSizingParameter());
  }
}

}  // namespace
