// Several markets walked one at a time, each by the loop made for one
// market, give what the walk over their merged bars gives, on markets whose
// bars do not line up, whose dates go back, and with the entries of the
// merged bars kept from run to run.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/SharedGlobals.h"
#include "eval/MarketBarMerge.h"
#include "eval/SimulateTrades.h"
#include "eval/tests/EvalFixture.h"
#include "eval/tests/RandomRuns.h"
#include "platform/Allocation.h"
#include "results/MetricIds.h"

using namespace eval_test;

namespace {

// `count` markets of a bar a day over the same days, and their merged bars.
void SameDayMarkets(std::mt19937& rng, int count, GPMarkets& markets, GPArrayF<SortedBars>& bars) {
  for (int i = 0; i < count; ++i) markets.markets.Add(WalkMarket(rng, 0, 120, 1, 0, L"M" + std::to_wstring(i)));
  MergeMarkets(markets, bars);
}

// Random orders on both sides, the long side's drawn first.
void GiveRandomOrders(GPGenome& g, std::mt19937& rng) {
  g.LongOrders = RandomOrders(rng, kSideLong);
  g.ShortOrders = RandomOrders(rng, kSideShort);
}

// Every exit kind on both sides of an entry at market, entries read while
// held: many orders are left queued at the end.
void GiveEveryExit(GPGenome& g) {
  for (std::int32_t side : {kSideLong, kSideShort}) {
    GPOrder bars3 = Order(kExitAfterBars, side);
    bars3.node1.param1 = 3;
    (side == kSideLong ? g.LongOrders : g.ShortOrders) =
        Orders({Order(kEnterAtMarket, side), Amount(kProtectiveStopMoney, side, 30.0),
                Amount(kExitAtTargetMoney, side, 50.0), Amount(kTrailingStopMoney, side, 10.0, 50.0), bars3,
                Order(kExitAtMarket, side)});
  }
  g.CodeSettings.WaitForExit = 0;
}

// One unit a trade from a fixed start equity.
void SizeOneUnit(GPSettings& b) {
  b.SizingMethod = 0;
  b.FixedSizeParam = 1.0;
  b.StartingEquity = 100000.0;
  b.MinSize = 1;
  b.MaxSize = 100;
}

// A run of `g` on a fresh workspace, its markets walked one at a time
// (`apart`) or over the merged bars: its outcome and the markets' records,
// the genome and the workspace as it leaves them.
struct WalkedRun {
  GPGenome run;
  EvalWorkspace ws;
  std::vector<double> outcome, records;
  WalkedRun(const GPGenome& g, const GPMarkets& markets, const GPArrayF<SortedBars>& bars, bool apart,
            BurstSignals signals)
      : run(g) {
    ws.WalkMarketsAlone = apart;
    outcome = WalkOutcome(run, ws, markets, bars, signals);
    records = Records(ws);
  }
};

// The run walked over the merged bars and one market at a time, on bursts of
// signals of `seed`, gives the same results; the walks apart and those
// walked again over the merged bars are counted.
void ExpectApartAsMerged(const GPGenome& g, const GPMarkets& markets, const GPArrayF<SortedBars>& bars,
                         std::uint32_t seed, std::int64_t& apart, std::int64_t& redone) {
  const WalkedRun merged(g, markets, bars, false, BurstSignals(seed, 0.9, 0.3));
  const WalkedRun alone(g, markets, bars, true, BurstSignals(seed, 0.9, 0.3));
  apart += alone.ws.WalksApart;
  redone += alone.ws.ApartWalksRedone;
  EXPECT_GT(merged.outcome.size(), 100u);
  EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
  EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
}

// Several markets walked one market at a time give the merged walk's
// results, where the orders they leave queued are few enough for their
// order to be known from their signal bars and where so many are left that
// the run is walked again over the merged bars.
TEST(MarketsApart, MarketsWalkedOneAtATimeGiveTheMergedWalksResults) {
  struct ManyCase {
    int markets;
    bool everyExit;  // every exit kind on both sides, entries read while held: many orders left
  };
  const ManyCase cases[] = {{2, false}, {5, false}, {8, true}};
  std::int64_t apart = 0, redone = 0;
  for (const ManyCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 15; ++seed) {
      SCOPED_TRACE(testing::Message() << c.markets << " markets, seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      GPArrayF<SortedBars> bars;
      SameDayMarkets(rng, c.markets, markets, bars);
      GPGenome g = MakeGenome();
      if (c.everyExit) {
        GiveEveryExit(g);
      } else {
        GiveRandomOrders(g, rng);
        g.CodeSettings.WaitForExit = static_cast<std::int32_t>(rng() % 2);
      }
      SizeOneUnit(g.CodeSettings);
      ExpectApartAsMerged(g, markets, bars, seed, apart, redone);
    }
  }
  EXPECT_GT(apart, 20);   // walked one market at a time
  EXPECT_GT(redone, 5);   // and walked again over the merged bars
}

// Markets one of whose days carry each other's dates (every tenth pair)
// have that market's entries of the merged bars out of bar order there:
// walked one market at a time they still give the merged walk's results,
// a trade entered at such a bar sending the run over the merged bars.
TEST(MarketsApart, MarketsWalkedApartWithDatesOutOfOrderGiveTheMergedWalksResults) {
  std::int64_t apart = 0, redone = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    GPMarkets markets;
    for (int i = 0; i < 3; ++i) markets.markets.Add(WalkMarket(rng, 0, 120, 1, 0, L"M" + std::to_wstring(i)));
    GPArrayF<platform::DateTime>& dates = markets.markets[1].dates;
    for (std::int32_t b = 10; b + 1 < dates.count - 1; b += 10) std::swap(dates[b], dates[b + 1]);
    GPArrayF<SortedBars> bars;
    MergeMarkets(markets, bars);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    SizeOneUnit(g.CodeSettings);
    ExpectApartAsMerged(g, markets, bars, seed, apart, redone);
  }
  EXPECT_GT(apart, 0);   // walked one market at a time where no trade entered at such a bar
  EXPECT_GT(redone, 0);  // and walked again where one did
}

// A market whose notes are all placed (here from the start or from bar 25
// on, as its signals stop) has its next note at the next market's first.
// The first market's bars from day `missing` on fall a day later: from then
// on some entries of the other market stand alone on their dates, and the
// first of them with a note must still take it as its own market's. Each
// run is walked one market at a time and never again over the merged bars.
TEST(MarketsApart, MarketsWalkedApartPlaceTheNotesOfAMarketBesideOneWithout) {
  for (const std::int32_t silentFrom : {0, 25}) {
    for (std::int32_t missing = 1; missing <= 30; ++missing) {
      SCOPED_TRACE(testing::Message() << "silent from " << silentFrom << ", shifted from day " << missing);
      std::mt19937 rng(7);
      GPMarkets markets;
      for (int i = 0; i < 2; ++i) markets.markets.Add(WalkMarket(rng, 0, 60, 1, 0, L"M" + std::to_wstring(i)));
      MarketData& first = markets.markets[0];
      for (std::int32_t b = missing; b < first.barCount; ++b)
        first.dates[b] = platform::DateTime(first.dates[b].Value() + 1.0);
      first.endDate = first.dates[first.barCount - 1];
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);
      GPGenome g = MakeGenome();
      GiveRandomOrders(g, rng);
      SizeOneUnit(g.CodeSettings);
      const WalkedRun merged(g, markets, bars, false, BurstSignals(7, 0.9, 0.3, 0, silentFrom));
      const WalkedRun alone(g, markets, bars, true, BurstSignals(7, 0.9, 0.3, 0, silentFrom));
      EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
      EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
      EXPECT_GT(merged.ws.RunTrades.count, 0);
      EXPECT_EQ(alone.ws.WalksApart, 1);
      EXPECT_EQ(alone.ws.ApartWalksRedone, 0);
    }
  }
}

// A run timed out while its markets are walked one at a time is not walked
// again, whatever its last orders: a second run's rule series would take
// the time-out for a stop of the whole build. The time-out comes as the bar
// notes grow for the last time in the run (the growth is only watched).
TEST(MarketsApart, MarketsWalkedApartTimedOutAreNotWalkedAgain) {
  std::int32_t manyLeft = 0;  // runs that leave too many orders for their order to be known
  for (std::uint32_t seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    GPMarkets markets;
    GPArrayF<SortedBars> bars;
    SameDayMarkets(rng, 8, markets, bars);
    GPGenome g = MakeGenome();
    GiveEveryExit(g);
    std::int32_t growths = 0, timeOutAt = -1;
    std::atomic<std::int32_t> continueFlag{1};
    auto run = [&](EvalWorkspace& ws, BuildRetErr& error) {
      GPGenome genome = g;
      RunContext context;
      context.error = &error;
      context.continueFlag = &continueFlag;
      BurstSignals signals(seed, 0.9, 0.3);
      growths = 0;
      platform::ScopedAllocationRule watch([&](std::int64_t count, std::size_t bytes) {
        if (bytes == static_cast<std::size_t>(count) * sizeof(BarPosInfo) && ++growths == timeOutAt)
          continueFlag = 0;
        return false;
      });
      return SimulateTrades(genome, ws, markets, bars, 1, context, signals);
    };
    EvalWorkspace first;
    BuildRetErr firstError;
    ASSERT_EQ(run(first, firstError), 1);
    ASSERT_EQ(first.WalksApart + first.ApartWalksRedone, 1);
    timeOutAt = growths;
    EvalWorkspace ws;
    BuildRetErr error;
    EXPECT_EQ(run(ws, error), 0);
    EXPECT_EQ(error.code, kErrTimedOut);
    EXPECT_EQ(GlobalStopFlag.load(), 0);
    EXPECT_EQ(ws.WalksApart, 1);
    EXPECT_EQ(ws.ApartWalksRedone, 0);
    if (ws.ApartOrders.count > 32) ++manyLeft;
    GlobalStopFlag = 0;
  }
  EXPECT_GT(manyLeft, 0);
}

// The orders left queued at the end keep the merged walk's order when the
// markets are walked one at a time, also where the markets' bars do not
// line up: bars of different sizes, a market that starts late, one that
// ends long before the others, a gap of weeks, several entries and exits of
// a market on one bar (intraday entries at any time, stops on the entry
// bar, reversals). Dense signals leave orders of most markets queued at the
// end, so that their places among each other's decide the next bar's orders.
TEST(MarketsApart, MarketsWalkedApartLeaveTheMergedWalksOrdersOnUnevenMarkets) {
  struct Layout {
    int days, perDay, minutes;  // as WalkMarket takes them
    int skip = 0;               // days the market starts late
    int gapAt = -1, gapDays = 0;  // the bar from which its dates move, and by how many days (back where negative)
  };
  struct UnevenCase {
    const char* name;
    std::vector<Layout> markets;
  };
  const UnevenCase cases[] = {
      {"a daily and an intraday market", {{60, 1, 0}, {60, 7, 60}}},
      {"an intraday market among daily ones", {{80, 1, 0}, {40, 13, 30, 7}, {80, 1, 0, 3}}},
      {"a market ending long before the others", {{120, 1, 0}, {25, 1, 0}, {120, 1, 0, 1}}},
      {"a market ending long before an intraday one", {{10, 1, 0}, {20, 7, 60}}},
      {"a gap of weeks in one market", {{120, 1, 0, 0, 40, 21}, {140, 1, 0}}},
      {"a gap in the last bars of one market", {{100, 1, 0, 0, 97, 14}, {110, 1, 0}, {108, 1, 0, 2}}},
      {"two intraday markets of different bar times", {{30, 7, 60}, {30, 13, 30}}},
      {"markets starting and ending apart", {{50, 1, 0, 20}, {90, 1, 0}, {30, 1, 0, 40}, {70, 1, 0, 5}}},
      // Its entries of the merged bars then leave its bar order.
      {"a market whose dates go back a month", {{120, 1, 0, 0, 60, -30}, {120, 1, 0}}},
  };
  const GPOrderType entries[] = {kEnterAtMarket, kEnterOnStopMoney, kEnterAtLimitMoney, kEnterOnStopPercent,
                                 kEnterAtLimitPercent};
  std::int64_t apart = 0, severalMarketsOrders = 0, backDatedTaken = 0;
  for (const UnevenCase& c : cases) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
      std::mt19937 rng(seed);
      GPMarkets markets;
      int index = 0;
      for (const Layout& l : c.markets) {
        MarketData m = WalkMarket(rng, l.skip, l.days, l.perDay, l.minutes, L"M" + std::to_wstring(index++));
        if (l.gapAt >= 0) {
          for (std::int32_t i = l.gapAt; i < m.barCount; ++i)
            m.dates[i] = platform::DateTime(m.dates[i].Value() + l.gapDays);
          m.endDate = m.dates[m.barCount - 1];
        }
        markets.markets.Add(m);
      }
      GPArrayF<SortedBars> bars;
      MergeMarkets(markets, bars);

      GPGenome g = MakeGenome();
      for (std::int32_t side : {kSideLong, kSideShort}) {
        GPArray<GPOrder> orders;
        orders.Add(Amount(entries[rng() % 5], side, 2.0 + rng() % 10));
        if (rng() % 2 == 0) orders.Add(Amount(kProtectiveStopMoney, side, 5.0 + rng() % 30));
        if (rng() % 2 == 0) orders.Add(Amount(kExitAtTargetMoney, side, 10.0 + rng() % 40));
        if (rng() % 3 == 0) orders.Add(Amount(kTrailingStopMoney, side, 10.0, 20.0));
        if (rng() % 3 == 0) {
          GPOrder after = Order(kExitAfterBars, side);
          after.node1.param1 = 1 + static_cast<std::int32_t>(rng() % 4);
          orders.Add(after);
        }
        if (rng() % 3 == 0) orders.Add(Order(kExitAtMarket, side));
        if (rng() % 4 == 0) orders.Add(Order(rng() % 2 == 0 ? kExitEndOfDay : kExitEndOfWeek, side));
        (side == kSideLong ? g.LongOrders : g.ShortOrders) = orders;
      }
      const std::int32_t sides = static_cast<std::int32_t>(rng() % 3);
      const std::int32_t stopsOnEntryBar = static_cast<std::int32_t>(rng() % 2);
      for (GPSettings* s : {&g.BuildSettings, &g.CodeSettings}) {
        s->MarketSides = sides;
        s->StopsOnEntryBar = stopsOnEntryBar;
      }
      GPSettings& b = g.CodeSettings;
      b.WaitForExit = static_cast<std::int32_t>(rng() % 2);  // 0: an entry against the position reverses it
      b.WellFormedEntries = static_cast<std::int32_t>(rng() % 2);
      b.LimitEntriesPerDay = 0;
      b.EntryWindow = 0;
      SizeOneUnit(b);
      const WalkedRun merged(g, markets, bars, false, BurstSignals(seed, 0.9, 0.4));
      const WalkedRun alone(g, markets, bars, true, BurstSignals(seed, 0.9, 0.4));
      // The back-dated market's entries are out of row, the other's in row:
      // its trades are then found by a look at each entry.
      if (c.markets.front().gapDays < 0 && alone.ws.ApartBarsMarkets == 2) {
        EXPECT_EQ(alone.ws.ApartBarsInRow, 2u);
        ++backDatedTaken;
      }
      if (alone.ws.WalksApart != 0) {
        ++apart;
        bool several = false;
        for (const TradeOrder& o : alone.run.NextBarOrders)
          several = several || o.marketIndex != alone.run.NextBarOrders[0].marketIndex;
        if (several) ++severalMarketsOrders;
      }
      EXPECT_EQ(FirstDifference(merged.outcome, alone.outcome), -1);
      EXPECT_EQ(FirstDifference(merged.records, alone.records), -1);
    }
  }
  EXPECT_GT(apart, 100);                 // walked one market at a time
  EXPECT_GT(severalMarketsOrders, 50);   // leaving orders of several markets for the next bar
  EXPECT_GT(backDatedTaken, 0);
}

// Each market's entries of the merged bars are kept from run to run only
// while the merged bars stay byte for byte the same: runs in turn on one
// workspace give what runs on fresh ones that take the entries each time
// give, over other markets, fewer markets, markets of other lengths with as
// many bars in all, and the same bars with two entries of one day changed
// over in between.
TEST(MarketsApart, MarketsWalkedApartKeepTheirEntriesOnlyForTheSameMergedBars) {
  struct Step {
    std::vector<std::array<int, 2>> markets;  // per market, days its bars begin after the first's, and its days
    bool swapped;  // two markets' entries of one day in the middle changed over
    bool reused;   // the kept entries taken
  };
  const std::vector<std::array<int, 2>> even{{0, 120}, {0, 120}, {0, 120}}, later{{0, 120}, {2, 120}, {0, 120}};
  const Step steps[] = {{even, false, false},
                        {even, false, true},
                        {later, false, false},
                        {later, false, true},
                        {later, true, false},
                        {later, true, true},
                        {{{0, 100}, {0, 120}, {0, 120}}, false, false},
                        {{{0, 120}, {0, 100}, {0, 120}}, false, false},
                        {{{0, 120}, {0, 120}}, false, false},
                        {even, false, false}};
  std::int32_t reused = 0;
  for (std::uint32_t seed = 1; seed <= 6; ++seed) {
    std::mt19937 rng(seed);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    EvalWorkspace kept;
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      const Step& step = steps[s];
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << s);
      std::mt19937 prices(seed);
      GPMarkets markets;
      for (std::size_t i = 0; i < step.markets.size(); ++i)
        markets.markets.Add(
            WalkMarket(prices, step.markets[i][0], step.markets[i][1], 1, 0, L"M" + std::to_wstring(i)));
      markets.UpdateIncluded();
      markets.startDate = markets.markets[0].startDate;
      markets.endDate = markets.markets[0].endDate;
      GPArrayF<SortedBars> bars;
      SortMarketBars(bars, markets);
      if (step.swapped) {
        std::int32_t i = bars.count / 2;
        auto date = [&](std::int32_t k) { return markets.markets[bars[k].market].dates[bars[k].bar].Value(); };
        while (i + 1 < bars.count && (bars[i].market == bars[i + 1].market || date(i) != date(i + 1))) ++i;
        ASSERT_LT(i + 1, bars.count);
        std::swap(bars[i], bars[i + 1]);
      }
      std::vector<double> outcome[2], records[2];
      for (int way = 0; way < 2; ++way) {
        GPGenome run = g;
        EvalWorkspace fresh;
        EvalWorkspace& ws = way == 0 ? fresh : kept;
        outcome[way] = WalkOutcome(run, ws, markets, bars, BurstSignals(seed, 0.9, 0.3));
        records[way] = Records(ws);
        EXPECT_EQ(ws.WalksApart + ws.ApartWalksRedone, 1);
        EXPECT_EQ(ws.ApartBarsReused, way == 1 && step.reused ? 1 : 0);
      }
      reused += kept.ApartBarsReused;
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
      EXPECT_EQ(FirstDifference(records[0], records[1]), -1);
    }
  }
  EXPECT_EQ(reused, 18);
}

// Day starts kept from run to run give, in runs in turn on one workspace
// over the same markets (as a build makes them), what runs on fresh ones
// give where a lone market's run, or two entries of one day changed over,
// came in between.
TEST(MarketsApart, KeptDayStartsGiveWhatFreshOnesGive) {
  enum Input { kThree, kSwapped, kOne, kTwo };
  const Input steps[] = {kThree, kThree, kOne, kThree, kThree, kSwapped, kSwapped, kTwo};
  const std::vector<int> days[] = {{120, 120, 120}, {120, 120, 120}, {100}, {120, 90}};
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    std::mt19937 rng(seed);
    GPGenome g = MakeGenome();
    GiveRandomOrders(g, rng);
    GPMarkets markets[4];
    GPArrayF<SortedBars> bars[4];
    for (int k = 0; k < 4; ++k) {
      std::mt19937 prices(seed);
      for (std::size_t i = 0; i < days[k].size(); ++i)
        markets[k].markets.Add(WalkMarket(prices, 0, days[k][i], 1, 0, L"M" + std::to_wstring(i)));
      MergeMarkets(markets[k], bars[k]);
    }
    GPArrayF<SortedBars>& swapped = bars[kSwapped];
    std::int32_t i = swapped.count / 2;
    while (i + 1 < swapped.count && swapped[i].market == swapped[i + 1].market) ++i;
    ASSERT_LT(i + 1, swapped.count);
    std::swap(swapped[i], swapped[i + 1]);
    EvalWorkspace kept;
    for (std::size_t s = 0; s < std::size(steps); ++s) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << s);
      const Input input = steps[s];
      std::vector<double> outcome[2];
      for (int way = 0; way < 2; ++way) {
        GPGenome run = g;
        EvalWorkspace fresh;
        outcome[way] = WalkOutcome(run, way == 0 ? fresh : kept, markets[input], bars[input],
                                   BurstSignals(seed, 0.9, 0.3));
      }
      EXPECT_GT(outcome[0].size(), 100u);
      EXPECT_EQ(FirstDifference(outcome[0], outcome[1]), -1);
    }
  }
}

}  // namespace
