/*
 * Checks what a new genome holds and that copying, moving and clearing treat its fields as they
 * should. MakeFilledGenome supplies a source that differs from a new genome, and
 * ExpectSameStrategy compares two genomes field by field, so a field forgotten by a copy or by
 * Clear shows up as a difference. Computed price rows are the exception: they stay out of that
 * comparison and have their own test. A field added to the genome needs a line in both helpers to
 * be covered here.
 */
#include <gtest/gtest.h>

#include <utility>

#include "genome/tests/GenomeFixture.h"
#include "testsupport/MarketsFixture.h"

using namespace genome_test;
using namespace test_support;

namespace {

TEST(QWGenome, ANewGenomeTradesAtMarketOnBothSides) {
  const QWGenome genome;
  for (const GPArray<GPOrder>* orders : {&genome.LongOrders, &genome.ShortOrders}) {
    ASSERT_EQ(orders->count, 1);
    // Room for 16 orders is set aside although only the entry is there.
    EXPECT_EQ(orders->capacity, 16);
    const GPOrder& order = (*orders)[0];
    EXPECT_EQ(order.type, kEnterAtMarket);
    for (const OrderNode* node : {&order.node1, &order.node2, &order.node3}) {
      EXPECT_EQ(node->nodeType, kNodeNone);
      EXPECT_EQ(node->inputType, kNodeClose);
      EXPECT_EQ(node->param1, 1);
      EXPECT_EQ(node->param2, 1);
    }
  }
  EXPECT_EQ(genome.LongOrders[0].side, kSideLong);
  EXPECT_EQ(genome.ShortOrders[0].side, kSideShort);
  for (const RuleTree* tree : {&genome.LongEntryTree, &genome.ShortEntryTree, &genome.LongExitTree, &genome.ShortExitTree})
    EXPECT_EQ(tree->count, 0);
  EXPECT_EQ(genome.GetNumNNInputs(), 0);
  EXPECT_EQ(genome.CodeTextType, 0);
  EXPECT_EQ(genome.Version, 50100);
  EXPECT_EQ(genome.MemberNumber, 0);
  // The creation time stays null until someone sets it.
  EXPECT_EQ(genome.CreatedTime.GetStatus(), platform::DateTime::Null);
}

// A genome whose every field differs from a cleared one.
QWGenome MakeFilledGenome() {
  QWGenome genome;
  // The two trees differ, so a copy that mixed up the sides or entry and exit would be noticed.
  genome.LongEntryTree = MakeSampleTree();
  genome.ShortExitTree = MakeTree({{kGreaterThan}, {kClose}, {kHigh}});
  // Lands at index 1, behind the entry that a new genome already has; the price row test relies on
  // that place.
  genome.LongOrders.Add(MakeOrder(kProtectiveStopMoney));
  genome.MaxDepth = 4;
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  genome.NNWeights.Add(0.5);
  genome.HiddenNodes = 3;
  genome.InputLookback = 100;
  genome.CodeText = L"inputs: N1(10);";
  genome.CodeTextType = 2;
  genome.SharedATR = 1;
  genome.InputCount = 7;
  genome.BarsBack = 21;
  genome.CreatedTime = platform::DateTime(2024, 1, 15, 9, 30);
  genome.Version = 50000;
  genome.EditorVersion = 50001;
  genome.EditedInEditor = 1;
  genome.MemberNumber = 12;
  genome.BuildSettings.TreeDepth = 5;
  genome.CodeSettings.CodeType = 3;
  genome.BuildMarkets = MakeMarkets({{L"ES"}});
  // Differs from BuildMarkets in symbols and count, so that neither list can stand in for the
  // other.
  genome.EvalMarkets = MakeMarkets({{L"NQ"}, {L"YM", 1, 0, 1}});
  genome.OptimalBarSize = 15;
  genome.PriceBandSize = 2.5;
  genome.IsDNN = 1;
  genome.LoadError = L"damaged";
  genome.NeuralNet.layers = 2;
  return genome;
}

// Capacity and growth step are compared too, so a copied order list must grow the same way as its
// source. Orders are compared by type, without their price rows.
void ExpectSameStrategy(const QWGenome& a, const QWGenome& b) {
  EXPECT_TRUE(a.LongEntryTree == b.LongEntryTree);
  EXPECT_TRUE(a.ShortExitTree == b.ShortExitTree);
  EXPECT_EQ(OrderTypes(a.LongOrders), OrderTypes(b.LongOrders));
  EXPECT_EQ(a.LongOrders.capacity, b.LongOrders.capacity);
  EXPECT_EQ(a.LongOrders.growBy, b.LongOrders.growBy);
  EXPECT_EQ(a.MaxDepth, b.MaxDepth);
  EXPECT_TRUE(a.NNInputTrees == b.NNInputTrees);
  EXPECT_EQ(a.NNWeights.count, b.NNWeights.count);
  EXPECT_EQ(a.HiddenNodes, b.HiddenNodes);
  EXPECT_EQ(a.InputLookback, b.InputLookback);
  EXPECT_EQ(a.CodeText, b.CodeText);
  EXPECT_EQ(a.CodeTextType, b.CodeTextType);
  EXPECT_EQ(a.SharedATR, b.SharedATR);
  EXPECT_EQ(a.InputCount, b.InputCount);
  EXPECT_EQ(a.BarsBack, b.BarsBack);
  EXPECT_EQ(a.CreatedTime.Value(), b.CreatedTime.Value());
  EXPECT_EQ(a.CreatedTime.GetStatus(), b.CreatedTime.GetStatus());
  EXPECT_EQ(a.Version, b.Version);
  EXPECT_EQ(a.EditorVersion, b.EditorVersion);
  EXPECT_EQ(a.EditedInEditor, b.EditedInEditor);
  EXPECT_EQ(a.MemberNumber, b.MemberNumber);
  EXPECT_TRUE(a.BuildSettings == b.BuildSettings);
  EXPECT_TRUE(a.CodeSettings == b.CodeSettings);
  EXPECT_TRUE(a.BuildMarkets == b.BuildMarkets);
  EXPECT_TRUE(a.EvalMarkets == b.EvalMarkets);
  EXPECT_EQ(a.OptimalBarSize, b.OptimalBarSize);
  EXPECT_EQ(a.PriceBandSize, b.PriceBandSize);
  EXPECT_EQ(a.IsDNN, b.IsDNN);
  EXPECT_EQ(a.LoadError, b.LoadError);
  EXPECT_EQ(a.NeuralNet.layers, b.NeuralNet.layers);
}

TEST(QWGenome, CopiesEveryField) {
  const QWGenome source = MakeFilledGenome();
  const QWGenome copy(source);
  ExpectSameStrategy(copy, source);

  // Assignment is checked apart from the copy constructor because it has to replace what the
  // target already holds.
  QWGenome target;
  target = source;
  ExpectSameStrategy(target, source);
}

// The price rows an evaluation computes for an order are not part of the
// strategy: copies leave them out (a target keeps its own blocks, emptied, for
// its next evaluation), while a move hands them over.
TEST(QWGenome, CopiesLeaveOutComputedPriceRows) {
  // Not const, because the last step moves from it.
  QWGenome source = MakeFilledGenome();
  GPArrayF<double> row;
  row.Add(101.5);
  row.Add(102.5);
  // Storing at index 1 makes the list two rows long, which is why the moved genome below has a
  // count of 2.
  ASSERT_EQ(source.LongOrders[1].StorePriceSeries(row, 1), 1);

  const QWGenome copy(source);
  ExpectSameStrategy(copy, source);
  EXPECT_EQ(copy.LongOrders[1].priceSeries.count, 0);

  QWGenome target;
  target.LongOrders.Add(MakeOrder(kExitAtTargetPrice));
  ASSERT_EQ(target.LongOrders[1].StorePriceSeries(row, 0), 1);
  // The address of the target's own block, kept to prove that the assignment reuses this storage
  // and does not allocate a new one.
  const double* kept = target.LongOrders[1].priceSeries[0].items;
  target = source;
  ExpectSameStrategy(target, source);
  EXPECT_EQ(target.LongOrders[1].type, kProtectiveStopMoney);
  ASSERT_EQ(target.LongOrders[1].priceSeries.count, 1);
  // The row is emptied but keeps its block, so prices of the order that was replaced cannot pass
  // for those of the new one.
  EXPECT_EQ(target.LongOrders[1].priceSeries[0].count, 0);
  EXPECT_EQ(target.LongOrders[1].priceSeries[0].items, kept);

  // The source is not read after this line, since its contents now belong to the new genome.
  const QWGenome moved(std::move(source));
  ASSERT_EQ(moved.LongOrders[1].priceSeries.count, 2);
  EXPECT_EQ(moved.LongOrders[1].priceSeries[1][1], 102.5);
}

TEST(QWGenome, ClearForgetsEverything) {
  QWGenome genome = MakeFilledGenome();
  genome.Clear();
  // A cleared genome equals a new one, so Clear has to leave the market entry in the order list
  // and not just empty it.
  ExpectSameStrategy(genome, QWGenome());
}

TEST(QWGenome, GetOrderAddressesTheSidesList) {
  QWGenome genome;
  genome.ShortOrders.Add(MakeOrder(kExitAtMarket, kSideShort));
  // The first argument is the index and the second the side. Pointers are compared because the
  // caller must get the genome's own order, not a copy.
  EXPECT_EQ(genome.GetOrder(0, 0), &genome.LongOrders[0]);
  EXPECT_EQ(genome.GetOrder(1, 1), &genome.ShortOrders[1]);
  // A side of 7 reaches the short list just as 1 does.
  EXPECT_EQ(genome.GetOrder(0, 7), &genome.ShortOrders[0]);
}

}  // namespace
