/*
 * Runs the random operations on genomes (mutation, depth limiting, creation, crossover and input
 * variation) over many seeds and checks rules that must hold for any outcome, not exact results.
 * Each round seeds the generator first, then builds its genomes and applies the operation, so a
 * failing seed can be repeated by itself. The node table has to be built before trees are grown.
 */
#include <gtest/gtest.h>

#include "genome/GPGenome.h"
#include "genome/GenomeMutation.h"
#include "genome/MutationRates.h"
#include "genome/RandomOrders.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Allocation.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "testsupport/MarketsFixture.h"

namespace {

using namespace genome_test;
using namespace test_support;

class GenomeMutationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The node table is shared by the whole program, so each test sets up the default one instead
    // of relying on what ran before.
    BuildDefaultTable();
    markets_ = MakeMarkets({{L"ES", 1}});
  }

  // Builds a parent directly from trees and orders, without the evaluation step of
  // CreateRandomStrategy.
  GPGenome RandomGenome(std::int32_t sides) {
    GPGenome g;
    g.BuildSettings.MarketSides = sides;
    g.BuildSettings.UseNNIndicator = 1;
    g.BuildSettings.NNHiddenNodes = 3;
    g.MaxDepth = g.BuildSettings.TreeDepth;
    InitMutationRates(g.MutationRates);
    BuildRetErr error;
    // Growing a tree can fail by chance, so it is repeated until it succeeds. The settings must
    // leave some tree possible, or the loop does not end.
    while (!CreateRandomTree(3, g.LongEntryTree, 0, g.BuildSettings, markets_, error)) {}
    while (!CreateRandomTree(3, g.ShortEntryTree, 0, g.BuildSettings, markets_, error)) {}
    CreateRandomOrders(g.LongOrders, kSideLong, g.BuildSettings);
    CreateRandomOrders(g.ShortOrders, kSideShort, g.BuildSettings);
    // Differs from the 3 in the settings, so a child that took its count from there would fail the
    // values-only comparison.
    g.HiddenNodes = 2;
    g.NNWeights.SetSize(1);
    return g;
  }

  GPMarkets markets_;
};

TEST_F(GenomeMutationTest, ValuesOnlyKeepsTypesShapesHiddenNodesAndBarSize) {
  for (std::uint32_t seed = 1; seed <= 1000; ++seed) {
    platform::SeedRand(seed);
    // Odd seeds set MarketSides to 1 and even seeds to 0, so both settings are covered.
    const GPGenome parent = RandomGenome(static_cast<std::int32_t>(seed % 2));
    GPGenome child;
    // The final 1 asks for changes of values alone; the full mutation test passes 0.
    MutateGenome(child, parent, markets_, 1);
    // Pointers to members let one loop body compare the same field of parent and child.
    for (auto tree : {&GPGenome::LongEntryTree, &GPGenome::ShortEntryTree}) {
      const RuleTree& a = parent.*tree;
      const RuleTree& b = child.*tree;
      if (a.count == 0) continue;  // an empty tree may still gain a subtree
      // ASSERT, because the loop below indexes both trees up to the parent's count.
      ASSERT_EQ(a.count, b.count) << "seed " << seed;
      for (std::int32_t i = 0; i < a.count; ++i) EXPECT_EQ(a[i].nodeType, b[i].nodeType) << "seed " << seed;
    }
    for (auto orders : {&GPGenome::LongOrders, &GPGenome::ShortOrders}) {
      ASSERT_EQ((parent.*orders).count, (child.*orders).count) << "seed " << seed;
      for (std::int32_t i = 0; i < (parent.*orders).count; ++i)
        EXPECT_EQ((parent.*orders)[i].type, (child.*orders)[i].type) << "seed " << seed;
    }
    EXPECT_EQ(child.HiddenNodes, parent.HiddenNodes);
    EXPECT_EQ(child.OptimalBarSize, parent.OptimalBarSize);
  }
}

TEST_F(GenomeMutationTest, TooDeepChildIsLimited) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    platform::SeedRand(seed);
    GPGenome parent = RandomGenome(0);
    // Lowered after the tree was grown under a larger limit, which is what makes the parent too
    // deep.
    parent.MaxDepth = 1;
    GPGenome child;
    LimitTreeDepth(child, parent, markets_);
    // Some seeds grow a tree that already fits; those say nothing about trimming and are passed
    // over.
    if (TreeDepth(parent.LongEntryTree) > 1) {
      EXPECT_LT(child.LongEntryTree.count, parent.LongEntryTree.count) << "seed " << seed;
    }
  }
}

TEST_F(GenomeMutationTest, FullMutationKeepsEveryTreeWellFormed) {
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    platform::SeedRand(seed);
    const GPGenome parent = RandomGenome(2);
    GPGenome child;
    MutateGenome(child, parent, markets_, 0);
    for (const RuleTree* t : {&child.LongEntryTree, &child.ShortEntryTree, &child.LongExitTree, &child.ShortExitTree})
      if (t->count > 0) {
        // A tree is a flat list with each node ahead of its arguments, so the root's subtree has
        // to end exactly at the list's end. For a comparison of Close with a constant that is 3
        // for 3 nodes; a lost argument or leftover nodes break the equality. An empty tree has no
        // root to start from.
        EXPECT_EQ(SubtreeEnd(0, *t), t->count) << "seed " << seed;
      }
    // Mutation may remove orders but must leave the long side at least one.
    EXPECT_GE(child.LongOrders.count, 1);
    EXPECT_GE(child.HiddenNodes, 0);
  }
}

}  // namespace

#include "genome/RandomStrategy.h"

namespace {

using namespace genome_test;
using namespace test_support;

TEST(RandomStrategyTest, DepthIsClampedAndTheStrategyIsEvaluated) {
  BuildDefaultTable();
  const GPMarkets markets = MakeMarkets({{L"ES", 1}});
  struct Case {
    std::int32_t treeDepth, maxDepth;
  };
  // A requested depth of 12 is cut to 10, while 0 and 3 pass unchanged.
  for (const Case c : {Case{0, 0}, Case{12, 10}, Case{3, 3}}) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      platform::SeedRand(seed);
      GPGenome g;
      g.BuildSettings.TreeDepth = c.treeDepth;
      g.BuildSettings.MarketSides = 2;
      g.BuildSettings.LongShortSymmetry = 1;
      std::int32_t evaluated = 0;
      BuildRetErr error;
      // Returning 1 accepts the strategy, so the callback must run exactly once when creation
      // succeeds.
      const std::int32_t made = CreateRandomStrategy(g, markets, error, [&](GPGenome&, BuildRetErr&) {
        ++evaluated;
        return 1;
      });
      // Creation may fail for some seeds, but growing a tree is the sole reason allowed here.
      if (made == 0) {
        EXPECT_EQ(error.code, kErrGrowTree);
        continue;
      }
      EXPECT_EQ(evaluated, 1);
      EXPECT_EQ(g.MaxDepth, c.maxDepth);
      if (c.treeDepth == 0) {
        EXPECT_EQ(g.LongEntryTree.count, 0);
      }
      // With symmetry on, the short entry must be the mirror of the long one. This also holds for
      // depth 0, where both are empty.
      RuleTree mirrored;
      MirrorTree(g.LongEntryTree, mirrored);
      EXPECT_TRUE(mirrored == g.ShortEntryTree);
      EXPECT_GE(g.LongOrders.count, 1);
      EXPECT_EQ(g.ShortOrders.count, g.LongOrders.count);
    }
  }
}

TEST(RandomStrategyTest, OrderListThatCannotBeRefilledEndsCreationWithOutOfMemory) {
  BuildDefaultTable();
  const GPMarkets markets = MakeMarkets({{L"ES", 1}});
  GPGenome g;
  g.BuildSettings.TreeDepth = 0;  // no tree storage: the order list is the first request
  std::int32_t evaluated = 0;
  BuildRetErr error;
  // Starts at 1 so that the 0 checked below can come from the call alone.
  std::int32_t made = 1;
  {
    // The inner scope ends the refusal before the checks run, since the test framework may
    // allocate memory itself.
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    made = CreateRandomStrategy(g, markets, error, [&](GPGenome&, BuildRetErr&) {
      ++evaluated;
      return 1;
    });
  }
  EXPECT_EQ(made, 0);
  EXPECT_EQ(error.code, kErrOutOfMemory);
  // Creation stops before the callback, so an incomplete strategy is never offered for evaluation.
  EXPECT_EQ(evaluated, 0);
}

}  // namespace

#include "genome/GenomeCrossover.h"

namespace {

using namespace genome_test;
using namespace test_support;

// Crossing works on the long side, and the short side must follow it: same mirrored entry tree and
// same number of orders. Comparing against a fresh mirror catches a child whose short side was
// crossed separately.
TEST(GenomeCrossoverTest, SymmetricChildrenMirrorTheirCrossedLongSide) {
  BuildDefaultTable();
  const GPMarkets markets = MakeMarkets({{L"ES", 1}});
  GPSettings settings;
  settings.MarketSides = 2;
  settings.LongShortSymmetry = 1;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    GPGenome p1, p2;
    for (GPGenome* p : {&p1, &p2}) {
      // The parents are created under the same settings that the crossover receives, so symmetry
      // applies throughout.
      p->BuildSettings = settings;
      InitMutationRates(p->MutationRates);
      BuildRetErr error;
      if (!CreateRandomStrategy(*p, markets, error, [](GPGenome&, BuildRetErr&) { return 1; })) continue;
    }
    GPGenome c1, c2;
    CrossoverGenomes(p1, p2, c1, c2, markets, settings);
    for (const GPGenome* c : {&c1, &c2}) {
      RuleTree mirrored;
      MirrorTree(c->LongEntryTree, mirrored);
      EXPECT_TRUE(mirrored == c->ShortEntryTree) << "seed " << seed;
      if (c->LongEntryTree.count > 0) {
        EXPECT_EQ(SubtreeEnd(0, c->LongEntryTree), c->LongEntryTree.count) << "seed " << seed;
      }
      EXPECT_GE(c->LongOrders.count, 1);
      EXPECT_EQ(c->ShortOrders.count, c->LongOrders.count);
      // A child needs a full set of rates, one per mutation type, before it can be mutated in
      // turn.
      EXPECT_EQ(c->MutationRates.count, kMutationTypeCount);
    }
  }
}

}  // namespace

#include "genome/StratInput.h"

namespace {

using namespace genome_test;
using namespace test_support;

// The master list is collected before anything changes, and applying it must undo any variation
// made through another list.
TEST(StratInputGenomeTest, VariedInputsAreRestoredByTheMasterList) {
  BuildDefaultTable();
  const GPMarkets markets = MakeMarkets({{L"ES", 1}});
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    platform::SeedRand(seed);
    GPGenome g;
    // Cycles through the three side settings 0, 1 and 2.
    g.BuildSettings.MarketSides = static_cast<std::int32_t>(seed % 3);
    g.BuildSettings.LongShortSymmetry = 1;
    BuildRetErr error;
    if (!CreateRandomStrategy(g, markets, error, [](GPGenome&, BuildRetErr&) { return 1; })) continue;
    StratInputList master;
    master.CollectFromGenome(g);
    // Copied before the varied values are written, as the reference for the tree comparison at the
    // end.
    const GPGenome before = g;
    StratInputList working = master;
    for (std::int32_t i = 0; i < working.count; ++i) working.VaryInput(i, 50.0, g.BuildSettings);
    // The varied values go into the genome first, so that the master list has something to undo.
    working.ApplyToGenome(g);
    master.ApplyToGenome(g);
    StratInputList again;
    // Collecting again reads the values back out of the genome, which proves that they were
    // written there and not just kept in the list.
    again.CollectFromGenome(g);
    ASSERT_EQ(again.count, master.count) << "seed " << seed;
    for (std::int32_t i = 0; i < master.count; ++i) EXPECT_EQ(again[i].value, master[i].value) << "seed " << seed;
    EXPECT_TRUE(g.LongEntryTree == before.LongEntryTree);
    EXPECT_TRUE(g.ShortEntryTree == before.ShortEntryTree);
  }
}

}  // namespace
