// The look for the first bar leaving a held run's band takes bars two at a
// time: it must find the same bar as the test of each bar on its own, with
// prices on the band's edges, outside it, infinite or not numbers at all.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "data/GPMarkets.h"
#include "eval/HeldBars.h"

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

}  // namespace
