/*
 * Evaluates forty random strategies twice each, once on a workspace that serves the whole loop and
 * once on a fresh one, and compares the outcomes. The loop's workspace is the state that matters:
 * what one genome's evaluation leaves there is present when the next begins. After the comparison
 * the evaluated genome is searched for price rows still attached to its orders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "eval/EvaluateGenome.h"
#include "eval/MarketBarMerge.h"
#include "eval/OrderNodeKey.h"
#include "eval/tests/EvalFixture.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"

using namespace eval_test;

namespace {

std::int32_t PriceOrders(const GPGenome& g) {
  std::int32_t n = 0;
  for (const GPArray<GPOrder>* orders : {&g.LongOrders, &g.ShortOrders})
    for (const GPOrder& o : *orders) n += ComputesPriceSeries(o.type) ? 1 : 0;
  return n;
}

// Tests capacity rather than size, so a row that was emptied but still holds its block counts as
// carried.
bool CarriesRows(const GPGenome& g) {
  for (const GPArray<GPOrder>* orders : {&g.LongOrders, &g.ShortOrders})
    for (const GPOrder& o : *orders)
      for (const GPArrayF<double>& row : o.priceSeries)
        if (row.capacity > 0) return true;
  return false;
}

// Strategies with stop, limit and target prices, evaluated one after another
// on one workspace, score as each does on a workspace of its own; after its
// evaluation a genome carries no price rows, which the workspace keeps for
// the next.
TEST(OrderRowLoans, GenomesCarryNoPriceRowsAfterTheirEvaluation) {
  genome_test::BuildDefaultTable();
  std::vector<Bar> bars;
  for (int i = 0; i < 300; ++i) {
    // A sine wave of 8 points on a climb of 0.04 a bar, so closes both swing and trend; one swing
    // takes about 38 bars.
    const double c = 100.0 + 8.0 * std::sin(i / 6.0) + 0.04 * i;
    bars.push_back(Bar{c - 0.3, c + 0.9, c - 0.9, c});
  }
  const GPMarkets markets = MakeRunMarkets({MakeMarket(bars), MakeMarket(bars, platform::DateTime(2020, 1, 3))});
  GPArrayF<SortedBars> sorted;
  SortMarketBars(sorted, markets);
  EvalWorkspace shared;
  platform::SeedRand(61);
  std::int32_t withPrices = 0;
  for (std::int32_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(testing::Message() << "strategy " << i);
    GPGenome g;
    g.BuildSettings.MarketSides = 2;
    g.BuildSettings.TreeDepth = 3;
    g.CodeSettings = g.BuildSettings;
    InitMutationRates(g.MutationRates);
    BuildRetErr made;
    CreateRandomStrategy(g, markets, made, [](GPGenome&, BuildRetErr&) { return 1; });
    // Copied before either evaluation, so both runs start from the same strategy.
    GPGenome alone = g;
    BuildRetErr error[2];
    RunContext run[2];
    run[0].error = &error[0];
    run[1].error = &error[1];
    EvalWorkspace own;
    const std::int32_t a = ::Evaluate(g, nullptr, markets, nullptr, sorted, 1, shared, run[0]);
    const std::int32_t b = ::Evaluate(alone, nullptr, markets, nullptr, sorted, 1, own, run[1]);
    ASSERT_EQ(Outcome(g, a, error[0]), Outcome(alone, b, error[1]));
    EXPECT_FALSE(CarriesRows(g));
    withPrices += PriceOrders(g) > 0 ? 1 : 0;
  }
  // Without enough strategies that compute prices, the checks above could pass with no rows ever
  // in play.
  EXPECT_GT(withPrices, 10);
  EXPECT_GT(shared.OrderRows.RowsKept(), 1);
}

}  // namespace
