#include <gtest/gtest.h>

#include <libalglib/specialfunctions.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "eval/StudentDistribution.h"

namespace {

// The library's value and ours, bit for bit, for every pair given.
void ExpectSameBits(const std::vector<std::int32_t>& ks, const std::vector<double>& ts) {
  for (std::int32_t k : ks) {
    for (double t : ts) {
      const double library = alglib::studenttdistribution(k, t), ours = StudentTDistribution(k, t);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(library), std::bit_cast<std::uint64_t>(ours))
          << "k " << k << ", t " << t << ": " << library << " vs " << ours;
    }
  }
}

}  // namespace

TEST(StudentDistribution, MatchesTheLibraryBitForBit) {
  // Every small k (both parities, the series' first steps), and the larger
  // ones a run's count of trades gives, at the series' edges and past them:
  // 0 and -0, -2 and either side of it, tiny, moderate and huge t, and the
  // +-9999 of a spread of 0.
  std::vector<std::int32_t> ks;
  for (std::int32_t k = 1; k <= 64; ++k) ks.push_back(k);
  for (std::int32_t k : {99, 100, 101, 127, 128, 255, 256, 499, 500, 999, 1000, 1001, 2047, 2048, 5001})
    ks.push_back(k);
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> ts = {0.0,   -0.0,   1e-300, -1e-300, 1e-12, -1e-12, 1e-6,  -1e-6, 0.001, -0.001,
                            0.5,   -0.5,   1.0,    -1.0,    1.5,   -1.5,   -2.0,  2.0,   2.5,   -2.5,
                            3.0,   -3.0,   5.0,    -5.0,    10.0,  -10.0,  100.0, 1e6,   9999.0, -9999.0,
                            1e300, -1e300, inf,    -inf,    std::nextafter(-2.0, 0.0), std::nextafter(-2.0, -3.0)};
  ExpectSameBits(ks, ts);

  // Random pairs over the range the significance meets: k up to a few
  // thousand, t spread evenly near the series' edge and by size beyond.
  std::mt19937_64 random(20261216);
  std::uniform_int_distribution<std::int32_t> anyK(1, 3000);
  std::uniform_real_distribution<double> nearEdge(-2.5, 4.0), exponent(-8.0, 4.0);
  for (int i = 0; i < 4000; ++i) {
    const double sized = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1.0 : -1.0);
    ExpectSameBits({anyK(random)}, {nearEdge(random), sized});
  }
}

TEST(StudentDistribution, NaNGoesToTheLibrary) {
  EXPECT_TRUE(std::isnan(StudentTDistribution(10, std::numeric_limits<double>::quiet_NaN())));
}
