/*
 * Checks HighestLowest against a plain loop over thousands of random bar ranges. Each round draws
 * highs and lows from a small pool, picks a range that may be empty, runs both searches and
 * compares the results by their bits. The generator has a fixed seed, so a failure comes back on
 * the next run.
 */
#include "eval/BarExtremes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// The bar-by-bar fold the two-lane search must match bit for bit.
void FoldExtremes(const std::vector<double>& highs, const std::vector<double>& lows, int from, int to, double& hi,
                  double& lo) {
  // These starting values are also the result for an empty range or one holding nothing but NaNs.
  hi = -DBL_MAX;
  lo = DBL_MAX;
  for (int k = from; k <= to; ++k) {
    // The running value comes first on purpose: std::max and std::min return their first argument
    // on a tie or a NaN. So NaNs are skipped and the earliest zero keeps its sign: highs 0.0, -0.0
    // give 0.0, the reverse order gives -0.0.
    hi = std::max(hi, highs[static_cast<std::size_t>(k)]);
    lo = std::min(lo, lows[static_cast<std::size_t>(k)]);
  }
}

// Plain == would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Prices drawn from a few values, so that extremes tie, with signed zeros,
// NaNs and infinities among them.
TEST(BarExtremes, MatchTheBarByBarFold) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> pools = {{1.5, 2.5, 3.25, 2.5},
                                                  {0.0, -0.0, -1.0, 1.0},
                                                  {0.0, -0.0},
                                                  {0.0, -0.0, -1.0, 1.0, nan},
                                                  {0.0, -0.0, -1.0, 1.0, nan, -5.0, 5.0},
                                                  {-0.0, nan, -2.0},
                                                  {nan, 5.0, -inf, inf, 0.0},
                                                  {nan},
                                                  {-DBL_MAX, DBL_MAX, -0.0}};
  std::mt19937 rng(7);
  int zeros = 0;
  for (const std::vector<double>& pool : pools) {
    for (int round = 0; round < 400; ++round) {
      const int n = 1 + static_cast<int>(rng() % 60);
      std::vector<double> highs(static_cast<std::size_t>(n)), lows(static_cast<std::size_t>(n));
      for (int k = 0; k < n; ++k) {
        highs[static_cast<std::size_t>(k)] = pool[rng() % pool.size()];
        lows[static_cast<std::size_t>(k)] = pool[rng() % pool.size()];
      }
      const int from = static_cast<int>(rng() % static_cast<unsigned>(n));
      // Runs from from - 1, an empty range, to n - 1, the last bar. With n = 10 and from = 7 the
      // remainder is 0 to 3, so `to` is 6 to 9.
      const int to = from - 1 + static_cast<int>(rng() % static_cast<unsigned>(n - from + 1));
      double hi, lo, foldHi, foldLo;
      HighestLowest(highs.data(), lows.data(), from, to, hi, lo);
      FoldExtremes(highs, lows, from, to, foldHi, foldLo);
      EXPECT_TRUE(SameBits(hi, foldHi)) << "bars " << from << ".." << to << ": " << hi << " against " << foldHi;
      EXPECT_TRUE(SameBits(lo, foldLo)) << "bars " << from << ".." << to << ": " << lo << " against " << foldLo;
      zeros += foldHi == 0.0 || foldLo == 0.0;
    }
  }
  EXPECT_GT(zeros, 100);  // zero extremes, whose sign the lanes alone could get wrong, were met
}

}  // namespace
