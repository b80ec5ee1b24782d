/*
 * Checks the yes/no and counting queries on order lists, genomes, networks and markets. Fixtures
 * build small inputs by hand, and the queries answer 1 or 0 as integers rather than as bool.
 * Several answers depend on two settings blocks of the genome, BuildSettings and CodeSettings, so
 * the tests change one while holding the other to show which of them decides.
 */
#include <gtest/gtest.h>

#include "genome/OrderListQueries.h"
#include "genome/tests/GenomeFixture.h"
#include "testsupport/MarketsFixture.h"

using namespace genome_test;
using namespace test_support;

namespace {

TEST(OrderListQueries, EntriesAtAnyIndexCount) {
  const GPArray<GPOrder> none;
  EXPECT_EQ(HasStopEntry(none), 0);
  EXPECT_EQ(HasLimitEntry(none), 0);
  for (GPOrderType t : {kEnterOnStopPrice, kEnterOnStopMoney, kEnterOnStopPercent}) {
    EXPECT_EQ(HasStopEntry(MakeOrders({t})), 1) << t;
    EXPECT_EQ(HasLimitEntry(MakeOrders({t})), 0) << t;
  }
  for (GPOrderType t : {kEnterAtLimitPrice, kEnterAtLimitMoney, kEnterAtLimitPercent}) {
    // The limit order sits at index 1 behind a market entry, so a query that looked at the first
    // order alone would miss it.
    EXPECT_EQ(HasLimitEntry(MakeOrders({kEnterAtMarket, t})), 1) << t;
    EXPECT_EQ(HasStopEntry(MakeOrders({kEnterAtMarket, t})), 0) << t;
  }
}

// Runs the same checks on four member queries through member pointers. The order at index 0 is the
// entry, so an exit type counts from index 1 on.
TEST(SideQueries, FirstOrderOfEachTypeMustFollowTheEntry) {
  struct Case {
    std::int32_t (QWGenome::*query)(std::int32_t) const;
    std::vector<GPOrderType> types;
  };
  const Case cases[] = {
      {&QWGenome::HasProtectiveStop, {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice}},
      {&QWGenome::HasProfitTarget, {kExitAtTargetMoney, kExitAtTargetPercent, kExitAtTargetPrice}},
      {&QWGenome::HasTrailingStop, {kTrailingStopATR, kTrailingStopMoney}},
      {&QWGenome::HasBarsExit, {kExitAfterBars, kExitAfterBarsProfit, kExitAfterBarsLoss}},
  };
  for (const Case& c : cases) {
    for (GPOrderType t : c.types) {
      QWGenome genome;
      genome.LongOrders = MakeOrders({kEnterAtMarket, t});
      genome.ShortOrders = MakeOrders({t}, kSideShort);  // only at index 0
      EXPECT_EQ((genome.*c.query)(0), 1) << t;
      EXPECT_EQ((genome.*c.query)(1), 0) << t;
      EXPECT_EQ((genome.*c.query)(7), 0) << t;  // any side but 0 reads the short list
      // With the list emptied the query must answer 0 without reading an order.
      genome.LongOrders.RemoveAll();
      EXPECT_EQ((genome.*c.query)(0), 0) << t;
    }
  }
}

TEST(SideQueries, TimeExitFollowsTheSettingsWhenExitAtTimeIsOn) {
  QWGenome genome;
  genome.LongOrders = MakeOrders({kEnterAtMarket, kExitAfterTime});
  genome.ShortOrders = MakeOrders({kEnterAtMarket}, kSideShort);
  EXPECT_EQ(genome.HasTimeExit(0), 1);
  EXPECT_EQ(genome.HasTimeExit(1), 0);
  genome.BuildSettings.ExitAtTime = 1;
  genome.CodeSettings.ExitAtTime = 0;
  // The list still holds a time exit, yet the answer is 0: once BuildSettings turns the exit on,
  // CodeSettings decides and the orders are no longer consulted.
  EXPECT_EQ(genome.HasTimeExit(0), 0);
  genome.CodeSettings.ExitAtTime = 1;
  EXPECT_EQ(genome.HasTimeExit(0), 1);
  EXPECT_EQ(genome.HasTimeExit(1), 1);  // no type-9 order needed
}

TEST(SideQueries, OneSidedUnlessBothSidesTradeWithoutSymmetry) {
  QWGenome genome;
  genome.BuildSettings.MarketSides = 2;
  genome.BuildSettings.LongShortSymmetry = 0;
  genome.CodeSettings.MarketSides = 0;
  // Side 1 differs from the side in the code settings (0), so both sides are in play and the
  // answer is 0. Sides 0 and 2 give 1 under the same settings.
  EXPECT_EQ(genome.IsOneSided(1), 0);
  EXPECT_EQ(genome.IsOneSided(0), 1);  // the code settings trade that side only
  EXPECT_EQ(genome.IsOneSided(2), 1);
  genome.CodeSettings.MarketSides = 2;
  EXPECT_EQ(genome.IsOneSided(0), 0);
  genome.BuildSettings.LongShortSymmetry = 1;
  EXPECT_EQ(genome.IsOneSided(0), 1);
  genome.BuildSettings.LongShortSymmetry = 0;
  genome.BuildSettings.MarketSides = 1;
  EXPECT_EQ(genome.IsOneSided(0), 1);
}

TEST(NetworkQueries, WeightLayoutAndPresence) {
  QWGenome genome;
  for (int i = 0; i < 3; ++i) genome.NNInputTrees.Add(MakeTree({{kClose}}));
  genome.NNWeights.SetSize(4);
  genome.HiddenNodes = 0;
  // Without hidden nodes there is one weight per input and one more: 3 + 1 = 4.
  EXPECT_EQ(genome.GetNumNNWeights(), 4);
  EXPECT_EQ(genome.NNWeightsMatchLayout(), 1);
  genome.HiddenNodes = 5;
  // The four weights no longer fit, as five hidden nodes on three inputs need 5 * (3 + 1) + (5 +
  // 1) = 26.
  EXPECT_EQ(genome.NNWeightsMatchLayout(), 0);
  genome.NNWeights.SetSize(26);
  EXPECT_EQ(genome.NNWeightsMatchLayout(), 1);

  genome.CodeSettings.UseNNIndicator = 0;
  genome.CodeSettings.IncludeDNN = 0;
  EXPECT_EQ(genome.HasNeuralNet(), 0);
  genome.CodeSettings.IncludeDNN = 1;
  EXPECT_EQ(genome.HasNeuralNet(), 1);
  genome.ClearNNInputs();
  // The setting is still on, but a network without inputs does not count as present.
  EXPECT_EQ(genome.HasNeuralNet(), 0);
}

TEST(MarketQueries, SecondaryAndPrimaryMarkets) {
  const GPMarkets markets = MakeMarkets({{L"ES"},
                                         {L"NQ", 1, 0.0, 1},
                                         {L"EQ", 1, 0.0, 1, kSymbolEquityCurve},
                                         {L"XX", 1, 0.0, 20},
                                         {L"CL"},
                                         {L"EQ0", 1, 0.0, 0, kSymbolEquityCurve}});
  // The first market is never secondary here. NQ is, while the equity curve at index 2 and XX,
  // whose last field is 20 instead of 1, are not.
  EXPECT_EQ(markets.IsSecondaryMarket(0), 0);
  EXPECT_EQ(markets.IsSecondaryMarket(1), 1);
  EXPECT_EQ(markets.IsSecondaryMarket(2), 0);
  EXPECT_EQ(markets.IsSecondaryMarket(3), 0);
  // ES and CL count. EQ0 has 0 in the same field as they do by default in this list, but its
  // equity-curve kind keeps it out.
  EXPECT_EQ(markets.CountPrimaryMarkets(), 2);
}

TEST(OrderAccessors, LevelLookBackAmountAndAbsoluteFlag) {
  GPOrder order = MakeOrder(kEnterOnStopPrice);
  // The two nodes get different values so that reading the wrong one would show.
  order.node1.param1 = 14;
  order.node2.param1 = 99;
  order.amount = 2.5;
  order.absDifference = 1;
  EXPECT_EQ(order.GetIntInput(), 14);
  EXPECT_DOUBLE_EQ(order.GetDoubleInput(), 2.5);
  EXPECT_EQ(order.UsesAbsValue(), 1);
}

}  // namespace
