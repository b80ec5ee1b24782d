// The look for the first bar leaving a held run's band takes bars two and four
// at a time: it must find the same bar as the test of each bar on its own, with
// prices on the band's edges, outside it, infinite or not numbers at all; so
// must the look that reads only the highs and lows of bars found to hold their
// opens and closes.
// The notes of a run's bars, written two at a time, must be those written one
// by one, and nothing past them.
// At the bar that ends a lone market's held run, the band of its exits stands
// for them: the work it gives must agree with the look at each exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "data/GPMarkets.h"
#include "eval/HeldBars.h"
#include "eval/HeldBarsInline.h"
#include "eval/OrderReach.h"
#include "eval/tests/EvalFixture.h"
#include "genome/SimulationRecords.h"

namespace {

std::int32_t FirstLeavingBarByBar(const MarketData& m, double low, double high, std::int32_t from, std::int32_t to) {
  for (std::int32_t x = from; x < to; ++x)
    if (!PricesInsideBand(m.open[x], m.high[x], m.low[x], m.close[x], low, high)) return x;
  return to;
}

TEST(HeldBars, FirstBarLeavingBandFindsTheBarEachBarsOwnTestFinds) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double low = 90.0, high = 110.0;
  // What a bar's price may be, now and then, in place of one inside the band.
  const double odd[] = {low, high, 89.0, 111.0, kNaN, kInf, -kInf, -0.0, std::nextafter(low, high),
                        std::nextafter(high, low)};
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> inside(95.0, 105.0);
  std::int64_t leftEarly = 0;
  for (const double oddChance : {0.0, 0.01, 0.05, 0.3}) {
    for (int round = 0; round < 200; ++round) {
      MarketData m;
      const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 40);
      for (std::int32_t x = 0; x < n; ++x) {
        GPArrayF<double>* series[] = {&m.open, &m.high, &m.low, &m.close};
        for (GPArrayF<double>* s : series) {
          const bool isOdd = std::uniform_real_distribution<double>(0.0, 1.0)(rng) < oddChance;
          s->Add(isOdd ? odd[rng() % std::size(odd)] : inside(rng));
        }
      }
      m.barCount = n;
      const std::int32_t from = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n));
      const std::int32_t to = from + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n - from + 1));
      SCOPED_TRACE(testing::Message() << "chance " << oddChance << ", round " << round);
      const std::int32_t expected = FirstLeavingBarByBar(m, low, high, from, to);
      EXPECT_EQ(FirstBarLeavingBand(m, low, high, from, to), expected);
      leftEarly += expected < to ? 1 : 0;
    }
  }
  EXPECT_GT(leftEarly, 200);  // most rounds with odd prices leave the band before their end
}

// Bars whose opens and closes lie within their highs and lows are found so,
// and the look that reads only their highs and lows finds the bar each bar's
// own test finds, highs and lows on the band's edges, beyond it or infinite.
TEST(HeldBars, BracketedBarsLeaveTheBandWhereEachBarsOwnTestFinds) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  constexpr double low = 90.0, high = 110.0;
  const double oddHighs[] = {high, 111.0, kInf, std::nextafter(high, low), 105.0};
  const double oddLows[] = {low, 89.0, -kInf, std::nextafter(low, high), 95.0};
  std::mt19937 rng(12);
  std::uniform_real_distribution<double> inside(95.0, 105.0), unit(0.0, 1.0);
  std::int64_t leftEarly = 0;
  for (const double oddChance : {0.0, 0.02, 0.1, 0.4}) {
    for (int round = 0; round < 200; ++round) {
      MarketData m;
      const std::int32_t n = 1 + static_cast<std::int32_t>(rng() % 40);
      for (std::int32_t x = 0; x < n; ++x) {
        std::array<double, 4> p = {inside(rng), inside(rng), inside(rng), inside(rng)};
        std::sort(p.begin(), p.end());
        double o = p[1], c = p[2];
        if (rng() % 2 == 0) std::swap(o, c);
        const double h = unit(rng) < oddChance ? oddHighs[rng() % std::size(oddHighs)] : p[3];
        const double l = unit(rng) < oddChance ? oddLows[rng() % std::size(oddLows)] : p[0];
        m.open.Add(o), m.high.Add(h), m.low.Add(l), m.close.Add(c);
      }
      m.barCount = n;
      ASSERT_TRUE(BarsBracketed(m, n));
      const std::int32_t from = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n));
      const std::int32_t to = from + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(n - from + 1));
      SCOPED_TRACE(testing::Message() << "chance " << oddChance << ", round " << round);
      // The second band lies beyond +-1e300, where the look reads all four prices.
      for (const auto& [bandLow, bandHigh] : {std::pair{low, high}, std::pair{-2e300, 2e300}}) {
        const std::int32_t expected = FirstLeavingBarByBar(m, bandLow, bandHigh, from, to);
        EXPECT_EQ(FirstBracketedBarLeavingBandHere(m, bandLow, bandHigh, from, to), expected);
        leftEarly += expected < to ? 1 : 0;
      }
    }
  }
  EXPECT_GT(leftEarly, 200);  // most rounds with odd highs or lows leave the band before their end
}

// Among bracketed bars just inside the band, one that leaves it by its high or
// by its low alone, on the edge or beyond, is found at each place of the groups
// of four bars the look takes at a time, from several first bars; where none
// leaves, the look ends at its last bar.
TEST(HeldBars, BracketedLookFindsOneLeavingBarAtEachPlace) {
  constexpr double low = 90.0, high = 110.0;
  const double justBelow = std::nextafter(high, low), justAbove = std::nextafter(low, high);
  const std::pair<double, double> leaving[] = {{high, 95.0}, {111.0, 95.0}, {105.0, low}, {105.0, 89.0}};
  for (std::int32_t n = 1; n <= 13; ++n) {
    for (std::int32_t at = 0; at <= n; ++at) {
      for (const auto& [h, l] : leaving) {
        MarketData m;
        for (std::int32_t x = 0; x < n; ++x) {
          m.open.Add(100.0), m.close.Add(100.0);
          m.high.Add(x == at ? h : justBelow), m.low.Add(x == at ? l : justAbove);
        }
        m.barCount = n;
        ASSERT_TRUE(BarsBracketed(m, n));
        for (const std::int32_t from : {0, 1, 2, 3}) {
          if (from > std::min(at, n - 1)) continue;
          SCOPED_TRACE(testing::Message() << n << " bars, leaving at " << at << " by " << h << "/" << l << ", from "
                                          << from);
          EXPECT_EQ(FirstBracketedBarLeavingBandHere(m, low, high, from, n), at);
        }
      }
    }
  }
}

// One bar whose open or close lies outside its high and low, or with a price
// that is not a number, among bars that are bracketed, and the market is not.
TEST(HeldBars, AnyBarOutsideItsOwnRangeLeavesTheMarketNotBracketed) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Bar {
    double open, high, low, close;
  };
  const Bar odd[] = {
      {kNaN, 105.0, 95.0, 100.0}, {100.0, kNaN, 95.0, 100.0}, {100.0, 105.0, kNaN, 100.0},
      {100.0, 105.0, 95.0, kNaN}, {106.0, 105.0, 95.0, 100.0}, {94.0, 105.0, 95.0, 100.0},
      {100.0, 105.0, 95.0, 105.5}, {100.0, 105.0, 95.0, 94.5},  {100.0, 95.0, 105.0, 100.0},
  };
  const Bar good{100.0, 105.0, 95.0, 101.0}, edges{105.0, 105.0, 95.0, 95.0};
  for (const Bar& bad : odd) {
    for (const std::int32_t at : {0, 3, 6}) {
      MarketData m;
      for (std::int32_t x = 0; x < 7; ++x) {
        const Bar& b = x == at ? bad : (x % 2 == 0 ? good : edges);
        m.open.Add(b.open), m.high.Add(b.high), m.low.Add(b.low), m.close.Add(b.close);
      }
      m.barCount = 7;
      SCOPED_TRACE(testing::Message() << "bar " << bad.open << " " << bad.high << " " << bad.low << " " << bad.close
                                      << " at " << at);
      EXPECT_FALSE(BarsBracketed(m, 7));
      EXPECT_TRUE(BarsBracketed(m, at));  // the bars before it are
    }
  }
}

TEST(HeldBars, NotesOfARunAreThoseOfEachBarAndStopAtItsEnd) {
  for (const std::int32_t length : {0, 1, 2, 3, 4, 7, 16, 33}) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    const std::int32_t market = 3, from = 1000, trade = 41;
    const BarPosInfo mark{-7, -7, -7, -7, -7};
    std::vector<BarPosInfo> notes(static_cast<std::size_t>(length) + 2, mark);
    NoteHeldBarsHere(notes.data() + 1, market, from, from + length, trade);
    for (std::int32_t i = 0; i < length + 2; ++i) {
      const BarPosInfo& n = notes[static_cast<std::size_t>(i)];
      const bool inRun = i >= 1 && i <= length;
      const BarPosInfo want = inRun ? BarPosInfo{market, from + i - 1, trade, -1, -1} : mark;
      EXPECT_EQ(n.market, want.market) << "note " << i;
      EXPECT_EQ(n.bar, want.bar) << "note " << i;
      EXPECT_EQ(n.trade1, want.trade1) << "note " << i;
      EXPECT_EQ(n.trade2, want.trade2) << "note " << i;
      EXPECT_EQ(n.trade3, want.trade3) << "note " << i;
    }
  }
}

// A held position's stop and target at 95 and 105 (either side's), with
// the band of the two: a path inside it needs no work, as the look at the
// exits finds; else the steps are tried from the first whose price is not
// inside it, before which no step reaches an exit. A price on an edge of the
// band reaches neither exit (the band lies inside them by a margin beyond the
// reach tolerance), yet its step is tried, which fills nothing.
TEST(HeldBars, BandWorkAtARunsEndAgreesWithTheLookAtEachExit) {
  using eval_test::SimBench;
  using Work = TradeSimulation::BarOrderWork;
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr std::int32_t kNone = 4;  // no step reaches an exit
  auto bench = [] {
    return std::make_unique<SimBench>(eval_test::MakeGenome(),
                                      eval_test::MakeRunMarkets({eval_test::MakeMarket(eval_test::FlatBars(3))}));
  };
  auto queueExits = [](SimBench& b, std::int32_t side) {
    const std::int32_t action = side == kLong ? kSell : kBuy;
    b.Pending(action, kPriceStop, side == kLong ? 95.0 : 105.0, 1, kCategoryExit);
    b.Pending(action, kPriceLimit, side == kLong ? 105.0 : 95.0, 1, kCategoryExit);
  };
  double low = 0.0, high = 0.0;
  {
    const std::unique_ptr<SimBench> bp = bench();
    SimBench& b = *bp;
    queueExits(b, kLong);
    ASSERT_TRUE(HeldExitBandHere(b.ws.PendingOrders.items + b.ws.PendingOrders.front, 2, 1, b.ws.Terms.items[0], low,
                             high));
  }
  ASSERT_GT(low, 95.0 + kSettingsRealTolerance);
  ASSERT_LT(high, 105.0 - kSettingsRealTolerance);
  struct Case {
    const char* name;
    std::array<double, 4> path;
    Work work;
    std::int32_t first;      // the first step tried (-1: left as it was)
    std::int32_t reachedAt;  // the first step whose price reaches an exit
  };
  const Case cases[] = {
      {"inside", {100, 101, 99, 100}, Work::None, -1, kNone},
      {"just inside both edges", {100, std::nextafter(high, 0.0), std::nextafter(low, 200.0), 100}, Work::None, -1,
       kNone},
      {"beyond at the open", {106, 107, 104, 106}, Work::Try, 0, 0},
      {"beyond at the high", {100, 106, 99, 100}, Work::Try, 1, 1},
      {"beyond at the low", {100, 101, 94, 100}, Work::Try, 2, 2},
      {"beyond at the close", {100, 101, 99, 94}, Work::Try, 3, 3},
      {"on an exit", {100, 101, 95, 100}, Work::Try, 2, 2},
      {"within the reach tolerance of an exit", {100, 105.0 - kSettingsRealTolerance / 2, 99, 100}, Work::Try, 1, 1},
      {"an infinite high", {100, inf, 99, 100}, Work::Try, 1, 1},
      {"an infinite low", {100, 101, -inf, 100}, Work::Try, 2, 2},
      {"an open not a number", {nan, 101, 99, 100}, Work::Try, 0, kNone},
      {"a high not a number", {100, nan, 99, 100}, Work::Try, 1, kNone},
      {"a low not a number", {100, 101, nan, 100}, Work::Try, 2, kNone},
      {"a close not a number", {100, 101, 99, nan}, Work::Try, 3, kNone},
      {"not a number, then beyond", {100, nan, 94, 100}, Work::Try, 1, 2},
      {"on the high edge", {100, high, 99, 100}, Work::Try, 1, kNone},
      {"on the low edge", {100, 101, low, 100}, Work::Try, 2, kNone},
      {"on the low edge at the close", {100, 101, 99, low}, Work::Try, 3, kNone},
  };
  for (const std::int32_t side : {kLong, kShort}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (side == kLong ? ", long" : ", short"));
      const std::unique_ptr<SimBench> bp = bench();
      SimBench& b = *bp;
      queueExits(b, side);
      b.StartBar(0, 1);
      b.State().barPath = c.path;
      double sideLow = 0.0, sideHigh = 0.0;
      const GPQueueF<TradeOrder>& q = b.ws.PendingOrders;
      const MarketTerms& terms = b.ws.Terms.items[0];
      ASSERT_TRUE(HeldExitBandHere(q.items + q.front, 2, 1, terms, sideLow, sideHigh));
      ASSERT_EQ(sideLow, low);
      ASSERT_EQ(sideHigh, high);
      // The look at each exit, step by step.
      std::int32_t reachedAt = kNone;
      for (std::int32_t k = 3; k >= 0; --k) {
        const double price = c.path[static_cast<std::size_t>(k)];
        for (std::int32_t i = q.front; i <= q.back; ++i) {
          const TradeOrder& x = q.items[i];
          if (x.priceKind == kPriceStop ? StopReached(x, price, terms) : LimitReached(x, price, terms)) reachedAt = k;
        }
      }
      EXPECT_EQ(reachedAt, c.reachedAt);
      EXPECT_EQ(b.sim->OrderWorkOnBar(1), reachedAt < kNone ? Work::Try : Work::None);
      b.sim->NoteHeldBand(low, high);
      std::int32_t first = -1;
      EXPECT_EQ(b.sim->HeldBandWork(first, b.State()), c.work);
      EXPECT_EQ(first, c.first);
      // No step passed by reaches an exit.
      EXPECT_LE(c.work == Work::None ? kNone : first, reachedAt);
    }
  }
}

}  // namespace
