#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/SharedGlobals.h"
#include "eval/MarketBarMerge.h"
#include "eval/SimulateTrades.h"
#include "eval/tests/EvalFixture.h"
#include "platform/Allocation.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

// Condition series from a table: the long entry fires on the listed bars; a
// cancel can be requested on a chosen call.
class TableSeries : public RuleSeriesSource {
 public:
  std::vector<std::int32_t> longEntryBars;
  platform::Event* cancelOnCompute = nullptr;

  std::int32_t ComputeRuleSeries(GPGenome&, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                 const RunContext&) override {
    GPArrayF<std::int32_t>& s = ws.LongEntrySeries[market];
    FitCount(s, markets.GetMarket(market).barCount);
    std::fill(s.begin(), s.end(), 0);
    for (std::int32_t b : longEntryBars) s[b] = 1;
    if (cancelOnCompute != nullptr) cancelOnCompute->Set();
    return 1;
  }
};

// Bars whose open is 100 + bar and close 100.5 + bar.
std::vector<Bar> RisingBars(int n) {
  std::vector<Bar> bars;
  for (int i = 0; i < n; ++i) bars.push_back(Bar{100.0 + i, 101.0 + i, 99.5 + i, 100.5 + i});
  return bars;
}

struct SimRun : RunBench {
  GPGenome genome = MakeGenome();
  TableSeries series;

  explicit SimRun(std::vector<Bar> prices) : SimRun(MakeRunMarkets({MakeMarket(prices)})) {}
  explicit SimRun(GPMarkets runMarkets) : RunBench(std::move(runMarkets)) {
    genome.BuildSettings.MarketSides = genome.CodeSettings.MarketSides = 0;
    genome.CodeSettings.SizingMethod = 0;
    genome.CodeSettings.FixedSizeParam = 1.0;
    genome.CodeSettings.StartingEquity = 100000.0;
    genome.CodeSettings.RoundSize = 0;
    genome.CodeSettings.MinSize = 1;
    genome.CodeSettings.MaxSize = 100;
    genome.BuildSettings.TrainFraction = 0.5;
    genome.BuildSettings.TestFraction = 0.3;
    genome.BuildSettings.ValidateFraction = 0.2;
  }
  std::int32_t Run() { return SimulateTrades(genome, ws, markets, bars, 1, run, series); }
  const GPArray<TradeData>& Trades() { return genome.Results.metrics[ResultAllSegs].trades; }
};

GPOrder BarsExit(std::int32_t n) {
  GPOrder o = Order(kExitAfterBars);
  o.node1.param1 = n;
  return o;
}

TEST(SimulateTrades, SignalAtBarTenEntersNextOpenAndLeavesAfterOneBar) {
  SimRun r(RisingBars(30));
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
  r.series.longEntryBars = {10};
  EXPECT_EQ(r.Run(), 1);
  EXPECT_EQ(r.error.code, kErrNone);
  ASSERT_EQ(r.Trades().count, 1);
  const TradeData& t = r.Trades()[0];
  EXPECT_EQ(t.entryBar, 11);
  EXPECT_FLOAT_EQ(t.entryPrice, 111.0f);
  EXPECT_EQ(t.exitBar, 13);
  EXPECT_FLOAT_EQ(t.exitPrice, 113.0f);
  EXPECT_EQ(t.exitOrderType, kExitAfterBars);
  EXPECT_FLOAT_EQ(t.quantity, 1.0f);
  EXPECT_FLOAT_EQ(t.netProfit, 2.0f);
  EXPECT_DOUBLE_EQ(r.genome.Results.metrics[ResultAllSegs].values[MetricNetProfit], 2.0);
  EXPECT_EQ(r.genome.NextBarOrders.count, 0);
}

// Daily bars from Wednesday 1 January 2020: bar 16 is Friday the 17th.
TEST(SimulateTrades, WeekEndExitLeavesAtTheFridayClose) {
  SimRun r(RisingBars(30));
  MarketData& m = r.markets.GetMarket(0);
  m.symbol.SessionStart = platform::DateTime(1899, 12, 30, 9, 30);
  m.symbol.SessionEnd = platform::DateTime(1899, 12, 30, 16, 0);
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), Order(kExitEndOfWeek)});
  r.series.longEntryBars = {10};
  EXPECT_EQ(r.Run(), 1);
  ASSERT_GE(r.Trades().count, 1);
  const TradeData& t = r.Trades()[0];
  EXPECT_EQ(t.entryBar, 11);
  EXPECT_EQ(t.exitBar, 16);
  EXPECT_FLOAT_EQ(t.exitPrice, 116.5f);
  EXPECT_EQ(t.exitOrderType, kExitEndOfWeek);
}

// The network's predictions start at their own first bar (here bar 5) and
// allow a long entry only at bar 20 of the last market. A stress sample's
// start skip moves the walk's first bar but must not shift which bar's
// prediction is read; with two markets, each reads its own predictions.
TEST(SimulateTrades, NetworkFilterReadsEachBarsOwnPredictionWhateverTheStartSkip) {
  for (const std::int32_t marketCount : {1, 2}) {
    for (const std::int32_t skip : {0, 3, 7}) {
      SimRun r(marketCount == 1 ? MakeRunMarkets({MakeMarket(RisingBars(40))})
                                : MakeRunMarkets({MakeMarket(RisingBars(40)), MakeMarket(RisingBars(40))}));
      r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
      for (std::int32_t b = 0; b < 40; ++b) r.series.longEntryBars.push_back(b);
      r.genome.CodeSettings.IncludeDNN = 1;
      r.genome.CodeSettings.DNNMinPredChange = 1.0;
      r.genome.StartSkip = skip;
      for (std::int32_t k = 0; k < marketCount; ++k) {
        const MarketData& m = r.markets.GetMarket(k);
        const bool allows = k == marketCount - 1;
        PriceResults predictions;
        predictions.firstDate = m.dates[5];
        for (std::int32_t b = 5; b < 40; ++b)
          predictions.predicted.Add(static_cast<float>(m.close[b] + (allows && b == 20 ? 5 : -5)));
        r.genome.NeuralNet.results.priceResults.Add(predictions);
      }
      const std::string where = std::to_string(marketCount) + " markets, skip " + std::to_string(skip);
      EXPECT_EQ(r.Run(), 1) << where;
      ASSERT_EQ(r.Trades().count, 1) << where;
      EXPECT_EQ(r.Trades()[0].marketIndex, marketCount - 1) << where;
      EXPECT_EQ(r.Trades()[0].entryBar, 21) << where;
    }
  }
}

TEST(SimulateTrades, SignalOnTheLastBarLeavesASizedNextBarOrder) {
  SimRun r(RisingBars(30));
  r.genome.CodeSettings.FixedSizeParam = 3.0;
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
  r.series.longEntryBars = {29};
  EXPECT_EQ(r.Run(), 1);
  EXPECT_EQ(r.Trades().count, 0);
  ASSERT_EQ(r.genome.NextBarOrders.count, 1);
  EXPECT_EQ(r.genome.NextBarOrders[0].category, kCategoryEntry);
  EXPECT_EQ(r.genome.NextBarOrders[0].fillBar, 30);
  EXPECT_DOUBLE_EQ(r.genome.NextBarOrders[0].quantity, 3.0);
}

TEST(SimulateTrades, PositionOpenAtTheEndClosesAtTheLastCloseMarkedOpen) {
  SimRun r(RisingBars(30));
  r.genome.LongOrders = Orders({Order(kEnterAtMarket)});
  r.series.longEntryBars = {20};
  EXPECT_EQ(r.Run(), 1);
  ASSERT_EQ(r.Trades().count, 1);
  const TradeData& t = r.Trades()[0];
  EXPECT_EQ(t.isOpen, 1);
  EXPECT_EQ(t.exitOrderType, kExitAtMarket);
  EXPECT_EQ(t.exitBar, 29);
  EXPECT_FLOAT_EQ(t.exitPrice, 129.5f);
  EXPECT_EQ(r.genome.EndPositions[0].position, kLong);
  EXPECT_DOUBLE_EQ(r.genome.EndPositions[0].quantity, 1.0);
  const CMetric& all = r.genome.Results.metrics[ResultAllSegs];
  EXPECT_DOUBLE_EQ(all.values[MetricOpenProfit], 129.5 - 121.0);
  EXPECT_DOUBLE_EQ(all.values[MetricFinalEquity], 100000.0 + 8.5);
}

TEST(SimulateTrades, CancelAndTimeOut) {
  // Asked before the walk, either ends it before its first bar: no trade is made.
  SimRun cancelled(RisingBars(30));
  cancelled.series.longEntryBars = {5};
  cancelled.series.cancelOnCompute = &cancelled.cancel;
  EXPECT_EQ(cancelled.Run(), 1);
  EXPECT_EQ(cancelled.error.code, kErrCancelled);
  EXPECT_EQ(cancelled.genome.Results.metrics[ResultAllSegs].hasResults, 0);
  EXPECT_EQ(cancelled.Trades().count, 0);

  // Asked on the walk's last bars, after its last poll at a walked bar, it
  // is still found before the results pass: here when the notes of the bars
  // trades open and close on grow, at the last trade.
  SimRun late(RisingBars(30));
  late.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
  late.series.longEntryBars = {5};
  ASSERT_EQ(late.Run(), 1);  // room for a fifth of the bars' notes
  late.series.longEntryBars = {20, 23, 26};
  {
    platform::ScopedAllocationRule cancelOnGrowth([&late](std::int64_t count, std::size_t bytes) {
      if (bytes == static_cast<std::size_t>(count) * sizeof(BarPosInfo)) late.cancel.Set();
      return false;
    });
    EXPECT_EQ(late.Run(), 1);
  }
  EXPECT_TRUE(late.cancel.IsSet());
  EXPECT_EQ(late.error.code, kErrCancelled);
  EXPECT_EQ(late.genome.Results.metrics[ResultAllSegs].hasResults, 0);

  SimRun timedOut(RisingBars(30));
  timedOut.series.longEntryBars = {5};
  timedOut.continueFlag = 0;
  EXPECT_EQ(timedOut.Run(), 0);
  EXPECT_EQ(timedOut.error.code, kErrTimedOut);
  EXPECT_EQ(timedOut.Trades().count, 0);
}

TEST(SimulateTrades, TradeListRefusedOnItsWayBackFailsTheRun) {
  // The trades are made in the workspace's list and copied into the genome's
  // own block at the end: a refused block there fails the run as out of memory
  // instead of leaving the genome with part of its trades.
  SimRun r(RisingBars(30));
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
  r.series.longEntryBars = {5, 15};
  ASSERT_EQ(r.Run(), 1);
  ASSERT_EQ(r.Trades().count, 2);
  r.genome.Results.metrics[ResultAllSegs].trades = GPArray<TradeData>();  // a genome with no block yet
  {
    platform::ScopedAllocationRule refuse(
        [](std::int64_t count, std::size_t bytes) { return bytes == static_cast<std::size_t>(count) * sizeof(TradeData); });
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(r.error.code, kErrOutOfMemory);
  }
  r.error.code = kErrNone;
  EXPECT_EQ(r.Run(), 1);
  EXPECT_EQ(r.Trades().count, 2);
}

TEST(SimulateTrades, BarNotesRefusedTheirRoomFailTheRunAndTheNextRunRecovers) {
  // The notes of the bars trades open and close on grow with the trades: a
  // refused growth would leave trades out of the results pass, so the run
  // fails as out of memory, and the workspace's next run starts afresh.
  SimRun r(RisingBars(30));
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
  r.series.longEntryBars = {5};
  ASSERT_EQ(r.Run(), 1);  // room for a fifth of the bars' notes, not grown
  r.series.longEntryBars = {2, 5, 8, 11, 14, 17, 20, 23};
  {
    platform::ScopedAllocationRule refuse([](std::int64_t count, std::size_t bytes) {
      return bytes == static_cast<std::size_t>(count) * sizeof(BarPosInfo);
    });
    EXPECT_EQ(r.Run(), 0);
    EXPECT_EQ(r.error.code, kErrOutOfMemory);
  }
  r.error.code = kErrNone;
  EXPECT_EQ(r.Run(), 1);
  EXPECT_EQ(r.error.code, kErrNone);
  EXPECT_EQ(r.Trades().count, 8);
  EXPECT_DOUBLE_EQ(r.genome.Results.metrics[ResultAllSegs].values[MetricNumTrades], 8.0);
}

TEST(SimulateTrades, ASecondRunOfAGenomeAsksForNoStorage) {
  // Trades, equity curve, bar events and pending orders all reuse what the
  // first run of the genome and the workspace left; two markets, so that the
  // pending orders of one lie among those of the other.
  SimRun r(RisingBars(60));
  r.markets = MakeRunMarkets({MakeMarket(RisingBars(60)), MakeMarket(RisingBars(60))});
  SortMarketBars(r.bars, r.markets);
  r.genome.LongOrders =
      Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 1.0), BarsExit(3)});
  r.series.longEntryBars = {5, 12, 20, 33, 41, 50};
  r.genome.KeepEquityCurve = 1;
  ASSERT_EQ(r.Run(), 1);
  const std::int32_t trades = r.Trades().count;
  ASSERT_GT(trades, 6);
  std::int32_t requests = 0;
  {
    platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
      ++requests;
      return false;
    });
    ASSERT_EQ(r.Run(), 1);
  }
  EXPECT_EQ(r.Trades().count, trades);
  EXPECT_EQ(requests, 0);
}

TEST(SimulateTrades, AGenomeRunAgainWritesItsTradesInItsOwnBlockWhileTheyFit) {
  // The first run leaves the genome a block of exactly its trades; the
  // second writes in it, going on in the workspace's list once it is full,
  // and leaves the same trades as a run that lends the workspace's at once.
  struct Case {
    std::vector<std::int32_t> first, second;
    std::int32_t inPlace;  // whether the second run's trades stayed in the genome's block
  };
  const Case cases[] = {
      {{5, 15, 25}, {6, 16}, 1},
      {{5, 15, 25}, {4, 14, 24}, 1},
      {{5, 15, 25}, {2, 6, 10, 14, 18, 22, 26}, 0},
      {{5}, {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<double> outcome[2];
    for (int way = 0; way < 2; ++way) {
      SimRun r(RisingBars(30));
      r.ws.TradesInOwnBlock = way == 1;
      r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(1)});
      r.series.longEntryBars = c.first;
      ASSERT_EQ(r.Run(), 1);
      r.series.longEntryBars = c.second;
      const std::int32_t result = r.Run();
      ASSERT_EQ(result, 1);
      EXPECT_EQ(r.ws.TradesWrittenInPlace, way == 1 ? c.inPlace : 0);
      EXPECT_EQ(r.Trades().count, static_cast<std::int32_t>(c.second.size()));
      outcome[way] = Outcome(r.genome, result, r.error);
    }
    EXPECT_EQ(outcome[0], outcome[1]);
  }
}

TEST(RunResults, SameBarTradeExcursionsAndEquityEndingAtFinalEquity) {
  // A long entered at the open of bar 11 whose protective stop (1 point) is hit
  // in the same bar: only the steps from the entry to the stop count.
  std::vector<Bar> prices = RisingBars(30);
  prices[11] = Bar{111.0, 115.0, 109.0, 114.0};  // the low comes first
  SimRun r(prices);
  r.genome.CodeSettings.StopsOnEntryBar = r.genome.BuildSettings.StopsOnEntryBar = 1;
  r.genome.LongOrders = Orders({Order(kEnterAtMarket), Order(kProtectiveStopMoney, kSideLong, 1.0)});
  r.series.longEntryBars = {10, 25};
  r.genome.KeepEquityCurve = 1;
  r.markets.GetMarket(0).costs = 5.0;  // per share: the open trade's last step must not pay them
  r.markets.GetMarket(0).symbol.CostType = kCostPerShare;
  EXPECT_EQ(r.Run(), 1);
  ASSERT_EQ(r.Trades().count, 2);
  const TradeData& t = r.Trades()[0];
  EXPECT_EQ(t.exitBar, 11);
  EXPECT_FLOAT_EQ(t.exitPrice, 110.0f);
  // The low of 109 that took the stop counts, the high of 115 after it does
  // not; the adverse excursion is never above the net profit (costs included).
  EXPECT_FLOAT_EQ(t.favourableExcursion, 0.0f);
  EXPECT_FLOAT_EQ(t.adverseExcursion, -6.0f);
  const CMetric& all = r.genome.Results.metrics[ResultAllSegs];
  EXPECT_EQ(r.Trades()[1].isOpen, 1);
  ASSERT_GT(all.equityPoints.count, 0);
  EXPECT_FLOAT_EQ(r.Trades()[0].netProfit, -1.0f - 5.0f);
  EXPECT_NEAR(all.equityPoints[all.equityPoints.count - 1].value, all.values[MetricFinalEquity], 1e-2);
  EXPECT_NEAR(all.values[MetricFinalEquity], 100000.0 - 6.0 + (129.5 - 126.0), 1e-9);
}

// Trades that cross the segments' bounds, walked event by event and by runs
// of open bars, short and long: each closed trade is listed in the set of the
// segment its exit bar lies in, in the order of the run's list.
TEST(RunResults, EachClosedTradeIsListedInTheSegmentOfItsExitBar) {
  struct Case {
    std::int32_t every, bars;  // an entry signal every `every` bars, the exit after `bars`
    bool runs;                 // the runs of open bars
  };
  const Case cases[] = {{3, 1, true}, {3, 1, false}, {17, 12, true}, {17, 12, false}, {7, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "every " << c.every << ", " << c.bars << " bars, runs " << c.runs);
    SimRun r(RisingBars(300));
    r.ws.RunsOfOpenBars = c.runs;
    r.genome.LongOrders = Orders({Order(kEnterAtMarket), BarsExit(c.bars)});
    for (std::int32_t b = 1; b < 290; b += c.every) r.series.longEntryBars.push_back(b);
    ASSERT_EQ(r.Run(), 1);
    // Trades with more than two open bars are walked by runs where asked.
    if (c.runs && c.bars > 3) {
      EXPECT_GT(r.ws.OpenBarsTaken, 0);
    }
    const CalcData& state = r.ws.MarketStates[0];
    const std::int32_t first[3] = {state.seg0First, state.seg1First, state.seg2First};
    const std::int32_t last[3] = {state.seg0Last, state.seg1Last, state.seg2Last};
    std::int32_t listed = 0;
    for (std::int32_t set : {ResultTrain, ResultTest, ResultValidate}) {
      ASSERT_LE(first[set], last[set]);
      std::vector<std::int32_t> want;
      for (std::int32_t k = 0; k < r.Trades().count; ++k) {
        const TradeData& t = r.Trades()[k];
        if (t.isOpen == 0 && t.exitBar >= first[set] && t.exitBar <= last[set]) want.push_back(k);
      }
      const GPArrayF<std::int32_t>& order = r.ws.SetTradeOrder[set];
      EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.end()), want) << "set " << set;
      listed += static_cast<std::int32_t>(want.size());
    }
    // Trades close in every segment, and some cross from one into the next.
    EXPECT_GT(listed, 10);
    bool crossing = false;
    for (const TradeData& t : r.Trades())
      for (std::int32_t set = 0; set < 2; ++set) crossing |= t.entryBar <= last[set] && t.exitBar > last[set];
    EXPECT_TRUE(crossing);
  }
}

}  // namespace
