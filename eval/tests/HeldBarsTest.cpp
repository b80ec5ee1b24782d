// The look for the first bar leaving a held run's band takes bars two and four
// at a time: it must find the same bar as the test of each bar on its own, with
// prices on the band's edges, outside it, infinite or not numbers at all.
// The notes of a run's bars, written two at a time, must be those written one
// by one, and nothing past them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "data/GPMarkets.h"
#include "eval/HeldBars.h"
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

TEST(HeldBars, NotesOfARunAreThoseOfEachBarAndStopAtItsEnd) {
  for (const std::int32_t length : {0, 1, 2, 3, 4, 7, 16, 33}) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    const std::int32_t market = 3, from = 1000, trade = 41;
    const BarPosInfo mark{-7, -7, -7, -7, -7};
    std::vector<BarPosInfo> notes(static_cast<std::size_t>(length) + 2, mark);
    NoteHeldBars(notes.data() + 1, market, from, from + length, trade);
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

}  // namespace
