// The risk of ruin is capped at 1: a set's statistics take it as 1 without
// the power where the power's base is 1 or more, which holds only while
// pow gives 1 or more for such a base to any positive power.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

TEST(SegmentStatsRiskOfRuin, ABaseOfOneOrMoreToAPositivePowerIsCappedAtOne) {
  const double justAboveOne = std::nextafter(1.0, 2.0);
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  // Bases just above 1, where a power rounds nearest to 1, and far above it,
  // with powers from the smallest to the largest.
  const double bases[] = {1.0, justAboveOne, std::nextafter(justAboveOne, 2.0), 1.0 + 1e-12, 1.5, 2.0, 1e10, 1e300,
                          inf};
  const double powers[] = {tiny, 1e-300, 1e-17, 1e-9, 0.5, 1.0, 3.0, 1e6, 1e300, inf};
  for (double base : bases)
    for (double y : powers) EXPECT_EQ(std::min(std::pow(base, y), 1.0), 1.0) << base << " ^ " << y;
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> logBase(0.0, 8.0), logPower(-20.0, 4.0);
  for (int i = 0; i < 20000; ++i) {
    const double base =
        i % 2 == 0 ? std::pow(10.0, logBase(rng)) : 1.0 + std::ldexp(1.0, -52 + static_cast<int>(rng() % 40));
    const double y = std::pow(10.0, logPower(rng));
    EXPECT_EQ(std::min(std::pow(base, y), 1.0), 1.0) << base << " ^ " << y;
  }
}
