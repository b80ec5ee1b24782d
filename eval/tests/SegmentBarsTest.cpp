/*
 * Checks how each market's bars are divided into three segments, and how the bars of several
 * markets are merged into one time order. The segment tests set fractions and history on the
 * genome held by a small harness, run the split, then compare inclusive first and last bars. That
 * genome carries over between runs of one harness, so each later run starts from the settings and
 * results left before it.
 */
#include <gtest/gtest.h>

#include "eval/MarketBarMerge.h"
#include "eval/SegmentBars.h"
#include "eval/tests/EvalFixture.h"

using namespace eval_test;

namespace {

struct Bounds {
  std::int32_t f0, l0, f1, l1, f2, l2;
  bool operator==(const Bounds&) const = default;
};

// Filled by position, so the order here must match the fields of Bounds. An empty segment shows as
// 0 and -1, its last bar before its first.
Bounds Segments(const CalcData& c) { return {c.seg0First, c.seg0Last, c.seg1First, c.seg1Last, c.seg2First, c.seg2Last}; }

struct SegmentRun {
  GPGenome genome = MakeGenome();
  GPArray<CalcData> states;
  GPArrayF<std::int32_t> invalid;

  void Run(const GPMarkets& markets, std::int32_t onBuild) {
    states.SetSize(markets.GetNumMarkets());
    invalid.SetSize(markets.GetNumMarkets());
    SetSegmentBars(genome, states, markets, invalid, onBuild);
  }
};

// The fractions apply to all 1000 bars, and the 50 of history come out of whichever segment is
// first: training keeps 50 to 499 of its 500 bars. With testing first, its 300 bars shrink to 50
// to 299 and training moves whole to 300 to 799.
TEST(SetSegmentBars, BuildRunSplitsTheSpanByTheFractions) {
  const GPMarkets markets = MakeRunMarkets({MakeMarket(FlatBars(1000))});
  SegmentRun r;
  r.genome.BarsBack = 50;
  r.genome.BuildSettings.TrainFraction = 0.5;
  r.genome.BuildSettings.TestFraction = 0.3;
  r.genome.BuildSettings.TestFirst = 0;
  r.Run(markets, 1);
  EXPECT_EQ(Segments(r.states[0]), (Bounds{50, 499, 500, 799, 800, 999}));
  EXPECT_EQ(r.states[0].firstBar, 50);
  EXPECT_EQ(r.states[0].lastBar, 999);
  EXPECT_EQ(r.invalid[0], 0);
  EXPECT_EQ(r.genome.TestFirst, 0);
  EXPECT_EQ(r.genome.Results.onBuildMarkets, 1);

  r.genome.BuildSettings.TestFirst = 1;
  r.Run(markets, 1);
  EXPECT_EQ(Segments(r.states[0]), (Bounds{300, 799, 50, 299, 800, 999}));
  EXPECT_EQ(r.genome.TestFirst, 1);
}

TEST(SetSegmentBars, MarketEndingEarlyAndTooLittleData) {
  std::vector<Bar> bars = FlatBars(1000);
  MarketData shortMarket = MakeMarket(std::vector<Bar>(bars.begin(), bars.begin() + 700));
  const GPMarkets markets = MakeRunMarkets({MakeMarket(bars), shortMarket, MakeMarket(FlatBars(30))});
  SegmentRun r;
  r.genome.BarsBack = 50;
  r.genome.BuildSettings.TrainFraction = 0.5;
  r.genome.BuildSettings.TestFraction = 0.3;
  r.Run(markets, 1);
  // The boundaries come from the 1000-bar span, not from this market's own 700 bars, so segment 1
  // is cut at 699 and segment 2 is left empty.
  EXPECT_EQ(Segments(r.states[1]), (Bounds{50, 499, 500, 699, 0, -1}));
  EXPECT_EQ(r.invalid[1], 0);
  EXPECT_EQ(r.invalid[2], 1);  // 30 bars, 50 of history needed
}

TEST(SetSegmentBars, OtherRunsAgainstTheBuildRange) {
  GPMarkets build = MakeRunMarkets({MakeMarket(FlatBars(1000))});
  SegmentRun r;
  r.genome.BarsBack = 10;
  r.genome.BuildSettings.TrainFraction = 0.5;
  r.genome.BuildSettings.TestFraction = 0.3;
  r.genome.BuildMarkets = build;

  r.Run(build, 0);  // the build's own markets and dates: the build segments
  EXPECT_EQ(Segments(r.states[0]), (Bounds{10, 499, 500, 799, 800, 999}));
  EXPECT_EQ(r.genome.Results.onBuildMarkets, 1);

  // The same market over a longer period: before, inside and after the build range.
  const MarketData longer = MakeMarket(FlatBars(1200), platform::DateTime(platform::DateTime(2020, 1, 1).Value() - 100));
  r.Run(MakeRunMarkets({longer}), 0);
  EXPECT_EQ(r.genome.Results.onBuildMarkets, 0);
  // Of the 100 earlier bars, 10 go to history; the build's 1000 bars follow from 100.
  EXPECT_EQ(Segments(r.states[0]), (Bounds{10, 99, 100, 1099, 1100, 1199}));

  // A market foreign to the build: everything in segment 2.
  MarketData other = MakeMarket(FlatBars(1000));
  other.symbol.Symbol = L"CL";
  other.symbol.FileName = L"cl.txt";
  r.Run(MakeRunMarkets({other}), 0);
  EXPECT_EQ(Segments(r.states[0]), (Bounds{0, -1, 0, -1, 10, 999}));
}

TEST(SortMarketBars, MergesPrimaryMarketsInTimeKeepingMarketOrderOnTies) {
  MarketData a = MakeMarket(FlatBars(3));
  MarketData b = MakeMarket(FlatBars(4), platform::DateTime(2019, 12, 31));
  MarketData data2 = MakeMarket(FlatBars(3));
  data2.dataSeries = 1;
  MarketData curve = MakeMarket(FlatBars(3));
  curve.symbol.SymbolType = kSymbolEquityCurve;
  const GPMarkets markets = MakeRunMarkets({a, data2, b, curve});
  GPArrayF<SortedBars> merged;
  SortMarketBars(merged, markets);
  std::vector<std::pair<int, int>> got;
  for (const SortedBars& s : merged) got.emplace_back(s.market, s.bar);
  // Market numbers are positions in the full list, so b stays 2 although data2 and the curve
  // contribute no bars.
  const std::vector<std::pair<int, int>> want = {{2, 0}, {0, 0}, {2, 1}, {0, 1}, {2, 2}, {0, 2}, {2, 3}};
  EXPECT_EQ(got, want);
}

}  // namespace
