/*
 * These tests check the series and texts worked out from a GPPrices record: rolling extremes with
 * the normalized close, snapping to the tick grid, randomized prices, and the description line.
 * WithCloses and GridBars build the records bar by bar. The randomizing tests keep a copy from
 * before the call and compare bar by bar, seeding the generator first where the draws matter.
 * Stopping is tested through an event, the global stop flag and a refused allocation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/SharedGlobals.h"
#include "data/GPPricesDerived.h"
#include "data/TickGrid.h"
#include "platform/Allocation.h"
#include "platform/Event.h"
#include "platform/Random.h"

namespace {

GPPrices WithCloses(const std::vector<double>& closes) {
  GPPrices p;
  for (double c : closes) {
    p.close.Add(c);
    // The bar count is kept by hand and must match the length of the series, here and in GridBars.
    ++p.barCount;
  }
  return p;
}

// n bars on the 0.25 grid, each 2.0 high, with volume 1000.
GPPrices GridBars(std::int32_t n) {
  GPPrices p;
  p.symbol.TickSize = 0.25;
  for (std::int32_t i = 0; i < n; ++i) {
    // The base runs from 100.0 to 101.5 and starts over after seven bars. The offsets below are
    // multiples of 0.25, so all four prices begin on the grid.
    const double base = 100.0 + 0.25 * (i % 7);
    p.open.Add(base + 0.5);
    p.high.Add(base + 2.0);
    p.low.Add(base);
    p.close.Add(base + 1.25);
    p.volume.Add(1000.0);
    ++p.barCount;
  }
  return p;
}

std::vector<double> Values(const GPArrayF<double>& a) { return std::vector<double>(a.begin(), a.end()); }

bool OnGrid(double price, double tick) {
  const double ticks = price / tick;
  // Division leaves a rounding error, as with 0.3 / 0.1, so a near whole number of ticks is
  // accepted. `tick` must not be zero.
  return std::fabs(ticks - std::round(ticks)) < 1e-9;
}

// The destructor lowers the flag even when an ASSERT leaves the test early, so the stop cannot
// reach the next test.
class GlobalStopGuard {
 public:
  GlobalStopGuard() { GlobalStopFlag = 1; }
  ~GlobalStopGuard() { GlobalStopFlag = 0; }
};

TEST(NormalizeClose, RollingExtremesOverTheLookBackAndTheCloseBetweenThem) {
  GPPrices p = WithCloses({5, 4, 6, 5, 8, 7});
  platform::Event cancel;
  ASSERT_EQ(NormalizeClose(p, 3, &cancel), 1);
  // A look-back of 3 takes in the current close and the three before it, or fewer at the start. At
  // index 4 that is 4, 6, 5, 8, so the lowest is still 4.
  EXPECT_EQ(Values(p.lowestClose), (std::vector<double>{5, 4, 4, 4, 4, 5}));
  EXPECT_EQ(Values(p.highestClose), (std::vector<double>{5, 5, 6, 6, 8, 8}));
  // At index 3 the close 5 between 4 and 6 gives 0.5; at index 5 the 7 between 5 and 8 gives 2/3.
  const std::vector<double> expected{0, 0, 1, 0.5, 1, 2.0 / 3.0};
  ASSERT_EQ(p.normalizedClose.count, 6);
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(p.normalizedClose[i], expected[static_cast<std::size_t>(i)]);
  EXPECT_FALSE(cancel.IsSet());

  GPPrices flat = WithCloses({3, 3, 3, 3});
  ASSERT_EQ(NormalizeClose(flat, 2, nullptr), 1);
  // Equal extremes leave no range to divide by, and the result is 0.
  EXPECT_EQ(Values(flat.normalizedClose), (std::vector<double>{0, 0, 0, 0}));

  GPPrices empty;
  EXPECT_EQ(NormalizeClose(empty, 3, &cancel), 1);
  EXPECT_EQ(empty.normalizedClose.count, 0);
}

TEST(NormalizeClose, StopsAsCancelledAndLeavesTheEventSet) {
  {
    GPPrices p = WithCloses({5, 4, 6});
    platform::Event cancel;
    cancel.Set();
    EXPECT_EQ(NormalizeClose(p, 3, &cancel), 0);
    EXPECT_TRUE(cancel.IsSet());
  }
  {  // the stop flag is a cancellation too, never a success with partial series
    GPPrices p = WithCloses({5, 4, 6});
    platform::Event cancel;
    GlobalStopGuard stop;
    EXPECT_EQ(NormalizeClose(p, 3, &cancel), 0);
    EXPECT_TRUE(cancel.IsSet());
  }
  {
    GPPrices p = WithCloses({5, 4, 6});
    platform::Event cancel;
    // The rule starts after the record and the event exist, so it hits the allocations inside
    // NormalizeClose. Running out of memory is reported like a cancellation.
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAfter(2));
    EXPECT_EQ(NormalizeClose(p, 3, &cancel), 0);
    EXPECT_TRUE(cancel.IsSet());
  }
}

TEST(TickGrid, OnGridPricesStayAndOthersMoveToTheNeighbouringPoint) {
  struct Case {
    double price, tick;
    bool up;
    double expected;
  };
  // In doubles 0.3 / 0.1 is slightly below 3, so a plain floor would turn 0.3 into 0.2. Down means
  // towards the lower price, which takes -0.33 to -0.4, and a tick of 0 returns the price
  // unchanged.
  const Case cases[] = {
      {0.3, 0.1, false, 0.3},   {0.3, 0.1, true, 0.3},     {0.33, 0.1, false, 0.3}, {0.33, 0.1, true, 0.4},
      {-0.33, 0.1, false, -0.4}, {4123.3, 0.25, false, 4123.25}, {4123.3, 0.25, true, 4123.5}, {7.77, 0.0, true, 7.77},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SnapToTickGrid(c.price, c.tick, c.up), c.expected, 1e-12) << c.price << " tick " << c.tick;
}

TEST(RandomizePrices, WithoutAnAverageRangeHitPricesOnlyMoveOntoTheGridAndVolumesStayWithin) {
  // Fifty bars are too few for an average range, so even at a probability of 100 the prices are
  // just snapped. Volume may still change by 20 percent, which is 200 of 1000.
  GPPrices p = GridBars(50);
  p.open[3] = p.low[3] + 0.6;  // off the grid
  const GPPrices before = p;
  platform::SeedRand(7);
  RandomizePrices(p, 100.0, 20.0, nullptr);
  EXPECT_DOUBLE_EQ(p.open[3], p.low[3] + 0.5);  // down onto the grid
  for (std::int32_t i = 0; i < 50; ++i) {
    if (i != 3) {
      EXPECT_DOUBLE_EQ(p.open[i], before.open[i]) << i;
    }
    EXPECT_DOUBLE_EQ(p.high[i], before.high[i]) << i;
    EXPECT_DOUBLE_EQ(p.low[i], before.low[i]) << i;
    EXPECT_DOUBLE_EQ(p.close[i], before.close[i]) << i;
    EXPECT_LE(std::fabs(p.volume[i] - 1000.0), 200.0) << i;
  }
}

TEST(RandomizePrices, MovesStayOnTheGridWithinTheBarAndWithinTheAmount) {
  GPPrices p = GridBars(400);
  const GPPrices before = p;
  platform::SeedRand(11);
  RandomizePrices(p, 50.0, 30.0, nullptr);
  std::int32_t moved = 0;
  for (std::int32_t i = 0; i < 400; ++i) {
    for (const GPArrayF<double>* s : {&p.open, &p.high, &p.low, &p.close}) EXPECT_TRUE(OnGrid((*s)[i], 0.25)) << i;
    EXPECT_LE(p.low[i], p.open[i]);
    EXPECT_LE(p.open[i], p.high[i]);
    EXPECT_LE(p.low[i], p.close[i]);
    EXPECT_LE(p.close[i], p.high[i]);
    // 30 % of a 2.0 average range, plus the step onto the grid
    EXPECT_LE(std::fabs(p.high[i] - before.high[i]), 0.6 + 0.25) << i;
    // The average range exists from bar 99 on, so earlier highs, already on the grid, stay put.
    if (i < 99) {
      EXPECT_DOUBLE_EQ(p.high[i], before.high[i]) << i;
    }
    if (p.high[i] != before.high[i]) ++moved;
  }
  EXPECT_GT(moved, 50);
}

TEST(RandomizePrices, NothingMovesWithProbabilityZeroForEquityCurvesOrAfterAStop) {
  // A seed whose first draw is 0, the draw that a probability of 0 must not take as a hit.
  std::uint32_t seed = 1;
  for (;; ++seed) {
    platform::SeedRand(seed);
    if (platform::Rand() == 0) break;
  }
  GPPrices p = GridBars(200);
  p.open[0] = 100.6;
  const GPPrices before = p;
  // Seeded again because the search used up the draw; the first draw inside RandomizePrices is now
  // 0. A hit would have snapped the open from 100.6 to 100.5.
  platform::SeedRand(seed);
  RandomizePrices(p, 0.0, 50.0, nullptr);
  EXPECT_DOUBLE_EQ(p.open[0], 100.6);
  for (std::int32_t i = 0; i < 200; ++i) EXPECT_DOUBLE_EQ(p.high[i], before.high[i]);

  for (std::int32_t type : {kSymbolEquityCurve, kSymbolCustomIndicator}) {
    GPPrices curve = before;
    curve.symbol.SymbolType = type;
    RandomizePrices(curve, 100.0, 50.0, nullptr);
    EXPECT_DOUBLE_EQ(curve.open[0], 100.6);
    for (std::int32_t i = 0; i < 200; ++i) EXPECT_DOUBLE_EQ(curve.high[i], before.high[i]);
  }

  GPPrices stopped = before;
  GlobalStopGuard stop;
  // The stop takes effect from bar 99, where the average range begins: bar 0 is still snapped,
  // while later bars keep both price and volume.
  RandomizePrices(stopped, 100.0, 50.0, &GlobalStopFlag);
  EXPECT_DOUBLE_EQ(stopped.open[0], 100.5);  // bars before the average range exists are still taken
  for (std::int32_t i = 99; i < 200; ++i) {
    EXPECT_DOUBLE_EQ(stopped.high[i], before.high[i]);
    EXPECT_DOUBLE_EQ(stopped.volume[i], before.volume[i]);
  }
}

TEST(GetDescription, SymbolBarTypeAndSize) {
  struct Case {
    const wchar_t* symbol;
    std::int32_t barType;
    double barSize;
    const wchar_t* text;
  };
  // Intraday sizes are cut to whole minutes, 5.7 to 5, but a range size keeps its decimals. Daily
  // bars show no size, and an empty symbol leaves no space before the bracket.
  const Case cases[] = {
      {L"ES", kBarIntraday, 5.7, L"ES (Intraday, 5 min bars)"},
      {L"ES", kBarDaily, 0.0, L"ES (Daily bars)"},
      {L"ES", kBarRange, 2.5, L"ES (Range, 2.5 point bars)"},
      {L"", kBarDaily, 0.0, L"(Daily bars)"},
      {L"NQ", kBarUnknown, 0.0, L"NQ (Unknown bars)"},
  };
  for (const Case& c : cases) {
    GPPrices p;
    p.symbol.Symbol = c.symbol;
    p.barType = c.barType;
    p.barSize = c.barSize;
    EXPECT_EQ(GetDescription(p), c.text);
  }
}

}  // namespace
