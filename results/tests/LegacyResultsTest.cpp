/*
 * Checks the steps that bring old results into the current shape: joining segment trades into the
 * all-segments set, dropping the trades of the other sets, and reading the oldest stored layout.
 * Trades differ only by their profit, so the profits reveal the order in which they were joined.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "platform/Archive.h"
#include "results/GPResults.h"
#include "results/LegacyResults.h"
#include "results/MetricIds.h"

namespace {

using platform::Archive;

TradeData Trade(float profit) {
  TradeData t;
  t.netProfit = profit;
  return t;
}

// Training holds profits 1 and 2, test holds 3. The MetricNumTrades values are set by hand to
// match, because adding a trade to the list does not update them.
GPResults TwoSegments() {
  GPResults r;
  r.Reset(1);
  r.metrics[ResultTrain].trades.Add(Trade(1.0f));
  r.metrics[ResultTrain].trades.Add(Trade(2.0f));
  r.metrics[ResultTrain].values[MetricNumTrades] = 2;
  r.metrics[ResultTest].trades.Add(Trade(3.0f));
  r.metrics[ResultTest].values[MetricNumTrades] = 1;
  return r;
}

TEST(LegacyResults, AllSegmentsJoinTheSegmentsInTheOrderOfTheEvaluation) {
  for (std::int32_t testFirst : {0, 1}) {
    GPResults r = TwoSegments();
    // With testFirst set the joined profits run 3, 1, 2, otherwise 1, 2, 3. The last argument of 1
    // marks the final joined trade as open, whichever segment it came from.
    RebuildAllSegments(r, testFirst, 1);
    const CMetric& all = r.metrics[ResultAllSegs];
    ASSERT_EQ(all.trades.GetSize(), 3);
    EXPECT_EQ(all.tradeCount, 3);
    EXPECT_EQ(all.values[MetricNumTrades], 3.0);
    EXPECT_EQ(all.trades[0].netProfit, testFirst ? 3.0f : 1.0f);
    EXPECT_EQ(all.trades[2].netProfit, testFirst ? 2.0f : 3.0f);
    EXPECT_EQ(all.trades[2].isOpen, 1);
    EXPECT_EQ(all.trades[0].isOpen, 0);
  }
}

TEST(LegacyResults, OnlyTheAllSegmentsSetKeepsItsTrades) {
  GPResults r = TwoSegments();
  RebuildAllSegments(r, 0, 0);
  // The rebuild is given no long trades to work from, so one is added here to make sure this set
  // has something to lose.
  r.metrics[ResultAllLong].trades.Add(Trade(5.0f));
  FreeSegmentTrades(r);
  for (std::int32_t set : {ResultTrain, ResultTest, ResultValidate, ResultAllLong, ResultAllShort})
    EXPECT_EQ(r.metrics[set].trades.GetSize(), 0) << set;
  EXPECT_EQ(r.metrics[ResultAllSegs].trades.GetSize(), 3);
}

TEST(LegacyResults, OldestLayoutFillsTrainingAndAllSegmentsAndTheTradesProfitBits) {
  Archive out = Archive::StoreToMemory();
  out << 0.75 << 1500.0 << std::int32_t{2};
  for (double v : {750.0, 60.0, 1.8, -400.0, 0.5, 2.1}) out << v;
  // Profits are stored as int32 values carrying the bits of a float. The reader has to reinterpret
  // them, since converting the integer's numeric value would not give 1000 or 500 back.
  out << std::int32_t{30} << 40000.5 << std::int32_t{7} << std::int32_t{4} << std::int32_t{2}
      << std::bit_cast<std::int32_t>(1000.0f) << std::bit_cast<std::int32_t>(500.0f);
  Archive in = Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(10100);
  GPResults r;
  r.Reset(1);
  OldestGenomeFields fields;
  ReadOldestResults(in, 10100, r, fields);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(r.fitness[ResultTrain], 0.75);
  EXPECT_EQ(r.metrics[ResultAllSegs].values[MetricNetProfit], 1500.0);
  EXPECT_EQ(r.metrics[ResultAllSegs].values[MetricTradeSig], 2.1);
  EXPECT_EQ(r.metrics[ResultTrain].tradeCount, 2);
  EXPECT_EQ(fields.maxBarsBack, 30);
  EXPECT_EQ(fields.creationTime, 40000.5);
  EXPECT_EQ(fields.memberNumber, 7);
  EXPECT_EQ(fields.inputCount, 4);
  ASSERT_EQ(r.metrics[ResultAllSegs].trades.GetSize(), 2);
  EXPECT_EQ(r.metrics[ResultAllSegs].trades[1].netProfit, 500.0f);
}

}  // namespace
