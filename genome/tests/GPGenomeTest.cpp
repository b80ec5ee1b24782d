/*
 * Checks what a GPGenome adds to a plain strategy: its own mutation rates, results and run state,
 * and how these behave under clearing, copying, conversion and scoring. MakeEvaluatedGenome fills
 * a genome with recognisable values, and ExpectSameEvolvingGenome compares two genomes field by
 * field, so the two helpers have to grow together. The later tests write metrics straight into
 * Results and then query the genome, without running an evaluation.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "genome/GPGenome.h"
#include "genome/tests/GenomeFixture.h"
#include "platform/Random.h"
#include "results/MetricIds.h"

using namespace genome_test;

namespace {

// The start value 0.0 makes std::accumulate add in double; an int 0 would cut each partial sum to
// a whole number.
double Sum(const GPArrayF<double>& rates) { return std::accumulate(rates.begin(), rates.end(), 0.0); }

TEST(GPGenome, AClearedGenomeHasNoOrdersNoCodeAndItsOwnMutationRates) {
  // Seeded before the first genome exists, because construction gives each genome different rates
  // and the inequality below must hold on each run.
  platform::SeedRand(21);
  const GPGenome genome;
  EXPECT_EQ(genome.LongOrders.count, 0);
  EXPECT_EQ(genome.ShortOrders.count, 0);
  EXPECT_EQ(genome.CodeTextType, 10);
  EXPECT_EQ(genome.Version, 50100);
  EXPECT_EQ(genome.SampleCount, 50);
  EXPECT_EQ(genome.Results.significance, -1.0);
  EXPECT_EQ(genome.RunStartDate.GetStatus(), platform::DateTime::Null);
  ASSERT_EQ(genome.MutationRates.count, 6);
  // The rates are shares that add up to 100; the tolerance absorbs rounding in the double sum.
  EXPECT_NEAR(Sum(genome.MutationRates), 100.0, 1e-9);
  const GPGenome other;
  EXPECT_NE(std::vector<double>(genome.MutationRates.begin(), genome.MutationRates.end()),
            std::vector<double>(other.MutationRates.begin(), other.MutationRates.end()));
}

// Clear resets MemberNumber to 0 but leaves the other four fields set here, so code that reuses a
// genome has to reset those itself.
TEST(GPGenome, ClearKeepsWhatTheEditorLeft) {
  GPGenome genome;
  genome.EditorVersion = 50001;
  genome.EditedInEditor = 1;
  genome.PriceBandSize = 1.25;
  genome.LoadError = L"x";
  genome.MemberNumber = 4;
  genome.Clear();
  EXPECT_EQ(genome.EditorVersion, 50001);
  EXPECT_EQ(genome.EditedInEditor, 1);
  EXPECT_EQ(genome.PriceBandSize, 1.25);
  EXPECT_EQ(genome.LoadError, L"x");
  EXPECT_EQ(genome.MemberNumber, 0);
}

// Values are picked to differ from a cleared genome, such as SampleCount 200 against 50, so a
// field that a copy drops shows up as a mismatch.
GPGenome MakeEvaluatedGenome() {
  GPGenome genome;
  genome.LongEntryTree = MakeSampleTree();
  genome.LongOrders = MakeOrders({kEnterAtMarket, kProtectiveStopMoney});
  genome.EditorVersion = 50001;
  genome.EditedInEditor = 1;
  genome.PriceBandSize = 2.5;
  genome.LoadError = L"damaged";
  genome.Results.metrics[ResultAllSegs].values[MetricNetProfit] = 1234.0;
  genome.Results.fitness[1] = 0.75;
  genome.TestFirst = 1;
  genome.RunStartDate = platform::DateTime(2020, 1, 2);
  genome.TrainingErrors.Add(0.5f);
  genome.StressTested = 1;
  genome.SampleCount = 200;
  genome.KeepEquityCurve = 1;
  genome.EndPositions.Add(TradePosInfo(3));
  genome.NextBarOrders.Add(TradeOrder());
  return genome;
}

// TrainingErrors and NextBarOrders are compared by count alone, while fitness and mutation rates
// are compared by content. A new field needs a line here and a value in MakeEvaluatedGenome, or
// its loss in a copy goes unnoticed.
void ExpectSameEvolvingGenome(const GPGenome& a, const GPGenome& b) {
  EXPECT_TRUE(a.LongEntryTree == b.LongEntryTree);
  EXPECT_EQ(OrderTypes(a.LongOrders), OrderTypes(b.LongOrders));
  // Every field of the strategy travels, what the editor left included.
  EXPECT_EQ(a.EditorVersion, b.EditorVersion);
  EXPECT_EQ(a.EditedInEditor, b.EditedInEditor);
  EXPECT_EQ(a.PriceBandSize, b.PriceBandSize);
  EXPECT_EQ(a.LoadError, b.LoadError);
  EXPECT_EQ(a.Results.metrics[ResultAllSegs].values[MetricNetProfit],
            b.Results.metrics[ResultAllSegs].values[MetricNetProfit]);
  EXPECT_EQ(a.Results.fitness, b.Results.fitness);
  EXPECT_EQ(a.TestFirst, b.TestFirst);
  EXPECT_EQ(a.RunStartDate.Value(), b.RunStartDate.Value());
  EXPECT_EQ(a.TrainingErrors.count, b.TrainingErrors.count);
  EXPECT_EQ(a.StressTested, b.StressTested);
  EXPECT_EQ(a.SampleCount, b.SampleCount);
  EXPECT_EQ(a.KeepEquityCurve, b.KeepEquityCurve);
  // ASSERT leaves this helper before element 0 is read from lists of unequal length. It does not
  // end the calling test, and two empty lists would pass it, so the genomes compared need an end
  // position.
  ASSERT_EQ(a.EndPositions.count, b.EndPositions.count);
  EXPECT_EQ(a.EndPositions[0].market, b.EndPositions[0].market);
  EXPECT_EQ(a.NextBarOrders.count, b.NextBarOrders.count);
  EXPECT_EQ(std::vector<double>(a.MutationRates.begin(), a.MutationRates.end()),
            std::vector<double>(b.MutationRates.begin(), b.MutationRates.end()));
}

TEST(GPGenome, CopiesCarryEveryField) {
  const GPGenome source = MakeEvaluatedGenome();
  const GPGenome copy(source);
  ExpectSameEvolvingGenome(copy, source);

  // The target is already full, so assignment must replace its lists: appending would leave 2 end
  // positions against 1.
  GPGenome target = MakeEvaluatedGenome();
  target = source;
  ExpectSameEvolvingGenome(target, source);
}

TEST(GPGenome, FromAStrategyWithoutResults) {
  QWGenome strategy;
  strategy.LongEntryTree = MakeSampleTree();
  strategy.EditedInEditor = 1;
  const GPGenome genome(strategy);
  EXPECT_TRUE(genome.LongEntryTree == strategy.LongEntryTree);
  // The strategy sets no orders, yet one long order is expected, unlike the 0 of a cleared
  // GPGenome.
  EXPECT_EQ(genome.LongOrders.count, 1);
  EXPECT_EQ(genome.EditedInEditor, 1);
  EXPECT_EQ(genome.SampleCount, 50);
  EXPECT_EQ(genome.Results.significance, -1.0);
  EXPECT_EQ(genome.MutationRates.count, 6);
}

TEST(GPGenome, FindStopOrderSkipsTheEntry) {
  GPGenome genome;
  genome.LongOrders = MakeOrders({kProtectiveStopMoney, kExitAtMarket});
  // Index 0 is the entry's slot, so a stop placed there is not found and the answer is -1.
  EXPECT_EQ(genome.FindStopOrder(0), -1);
  genome.ShortOrders = MakeOrders({kEnterAtMarket, kExitAtMarket, kProtectiveStopPercent, kProtectiveStopMoney}, 1);
  // Stops sit at indexes 2 and 3, and the later one is expected; likewise 2 rather than 1 in the
  // next case.
  EXPECT_EQ(genome.FindStopOrder(1), 3);
  genome.ShortOrders = MakeOrders({kEnterAtMarket, kProtectiveStopPrice, kProtectiveStopPercent}, 1);
  EXPECT_EQ(genome.FindStopOrder(1), 2);
}

TEST(GPGenome, SameResultsWithin2ToTheMinus23) {
  GPGenome a, b;
  a.Results.metrics[ResultAllSegs].values[MetricNetProfit] = 1000.0;
  // 2 to the minus 23 is about 1.19e-7, so a difference of 1e-7 passes and the 2e-7 below does
  // not.
  b.Results.metrics[ResultAllSegs].values[MetricNetProfit] = 1000.0 + 1e-7;
  EXPECT_EQ(a.HasSameResults(b), 1);
  b.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 2e-7;
  EXPECT_EQ(a.HasSameResults(b), 0);
  // Put back to equal, so that the next check depends on the average trade alone.
  b.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 0.0;
  b.Results.metrics[ResultAllSegs].values[MetricAveTrade] = 99.0;  // not compared
  EXPECT_EQ(a.HasSameResults(b), 1);
  b.Results.metrics[ResultAllSegs].values[MetricOpenProfit] = 1.0;
  EXPECT_EQ(a.HasSameResults(b), 0);
}

TEST(GPGenome, SegmentMetricsOfTheSideSets) {
  GPGenome genome;
  genome.Results.metrics[ResultAllLong].values[MetricNetProfit] = 1.0;
  genome.Results.metrics[ResultAllShort].values[MetricNetProfit] = 2.0;
  genome.Results.metrics[ResultAllSegs].values[MetricNetProfit] = 3.0;
  // Side 0 reads the long set and 1 the short set; both 2 and -1 read the set over all segments.
  EXPECT_EQ(genome.GetSegmentMetric(MetricNetProfit, 0), 1.0);
  EXPECT_EQ(genome.GetSegmentMetric(MetricNetProfit, 1), 2.0);
  EXPECT_EQ(genome.GetSegmentMetric(MetricNetProfit, 2), 3.0);
  EXPECT_EQ(genome.GetSegmentMetric(MetricNetProfit, -1), 3.0);
}

TEST(GPGenome, ComputeFitnessWritesTheSegmentsFitness) {
  GPGenome genome;
  GPSettings settings;
  // Emptied first so that the two objectives land at indexes 0 and 1, where minimums and maximums
  // hold their ranges.
  settings.Objectives.RemoveAll();
  settings.Objectives.Add(BuildObjective{MetricNetProfit, 1, 1.0});
  settings.Objectives.Add(BuildObjective{MetricComplexity, 0, 0.1});
  GPArrayF<double> minimums, maximums;
  minimums.Add(0.0), minimums.Add(5.0);
  maximums.Add(100.0), maximums.Add(25.0);
  // Profit at the top of 0 to 100 and complexity at the bottom of 5 to 25 are both the best case,
  // giving 1.0. Segment 0 takes the opposite ends and gives 0.0.
  genome.Results.metrics[2].values[MetricNetProfit] = 100.0;
  genome.Results.metrics[2].values[MetricComplexity] = 5.0;
  genome.ComputeFitness(minimums, maximums, 2, settings);
  EXPECT_DOUBLE_EQ(genome.Results.fitness[2], 1.0);
  genome.Results.metrics[0].values[MetricNetProfit] = 0.0;
  genome.Results.metrics[0].values[MetricComplexity] = 25.0;
  genome.ComputeFitness(minimums, maximums, 0, settings);
  EXPECT_DOUBLE_EQ(genome.Results.fitness[0], 0.0);
  // Segment 1 was not computed, so its fitness keeps the starting 0.
  EXPECT_DOUBLE_EQ(genome.Results.fitness[1], 0.0);
}

}  // namespace
