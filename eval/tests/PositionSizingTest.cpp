/*
 * Checks PositionSize against sizes worked out by hand, then the parameter it writes back into the
 * spec, then its agreement with SizeByMethod bit for bit. Both functions take a spec and the same
 * market, price, risk and equity figures, and each test calls them directly without running a
 * strategy.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/GPPrices.h"
#include "eval/PositionSizing.h"

namespace {

struct SizeCase {
  const char* name;
  SizingSpec spec;
  double price, risk, equity, start, fallback;
  double want;
};

TEST(PositionSize, MethodsRoundingAndLimits) {
  GPPrices market;
  market.symbol.PointValue = 1.0;
  // Fixed fractional: 2 % of 100000 is 2000, over a risk of 500 gives 4; with lots of 5 that
  // rounds down to 0 and the minimum of 1 applies. Fixed ratio: a profit of 10000 over 5000 gives
  // (1 + sqrt(1 + 8 * 2)) / 2, about 2.56. Zero or negative equity yields 0 even where the minimum
  // is 5. The percentage row expects 10 % of the starting 100000 over 40, so 250; the current
  // 50000 would give 125.
  const SizeCase cases[] = {
      {"fixed fractional 2 %", {3, 2.0, 0, 1, 100, 1, 1}, 100.0, 500.0, 100000.0, 100000.0, 0.0, 4.0},
      {"fixed fractional, lot 5", {3, 2.0, 1, 5, 100, 1, 1}, 100.0, 500.0, 100000.0, 100000.0, 0.0, 1.0},
      {"fixed fractional, no risk", {3, 2.0, 0, 1, 100, 2, 1}, 100.0, 0.0, 100000.0, 100000.0, 0.0, 2.0},
      {"fixed fractional, fallback risk", {3, 1.0, 0, 1, 100, 1, 1}, 100.0, 0.0, 100000.0, 100000.0, 250.0, 4.0},
      {"no equity", {0, 10.0, 0, 1, 100, 5, 1}, 100.0, 0.0, 0.0, 100000.0, 0.0, 0.0},
      {"negative equity", {3, 2.0, 0, 1, 100, 5, 1}, 100.0, 500.0, -1.0, 100000.0, 0.0, 0.0},
      {"fixed ratio", {4, 5000.0, 0, 1, 100, 1, 1}, 100.0, 0.0, 110000.0, 100000.0, 0.0, 2.5615528128088303},
      {"fixed ratio, no profit", {4, 5000.0, 0, 1, 100, 3, 1}, 100.0, 0.0, 100000.0, 100000.0, 0.0, 3.0},
      {"fixed ratio, no profit, lots", {4, 5000.0, 1, 10, 1000, 30, 1}, 100.0, 0.0, 100000.0, 100000.0, 0.0, 30.0},
      {"constant value", {1, 5000.0, 0, 1, 100, 1, 1}, 50.0, 0.0, 100000.0, 100000.0, 0.0, 100.0},
      {"percentage of equity", {2, 10.0, 1, 1, 1000, 1, 0}, 40.0, 0.0, 50000.0, 100000.0, 0.0, 250.0},
      {"above the limit", {0, 500.0, 0, 1, 100, 1, 1}, 100.0, 0.0, 100000.0, 100000.0, 0.0, 100.0},
  };
  for (const SizeCase& c : cases) {
    // The call can change the spec, so it gets a copy of the const row.
    SizingSpec spec = c.spec;
    EXPECT_NEAR(PositionSize(spec, market, c.price, c.risk, c.equity, c.start, c.fallback), c.want, 1e-7) << c.name;
  }
}

// The correction lands in the caller's spec: 100 of equity over 0.01 gives 10000.
TEST(PositionSize, FixedEquityPerShareOfZeroBecomesOneCent) {
  GPPrices market;
  market.symbol.PointValue = 1.0;
  SizingSpec spec{5, 0.0, 0, 1, 1000000000, 1, 1};
  EXPECT_NEAR(PositionSize(spec, market, 10.0, 0.0, 100.0, 100.0, 0.0), 10000.0, 1e-6);
  EXPECT_DOUBLE_EQ(spec.parameter, 0.01);
}

// The in-place fixed size is the out-of-line one, to the bit, methods out of
// range included; any other method goes out of line unchanged.
TEST(PositionSize, InPlaceFixedSizeMatchesTheGeneralOne) {
  GPPrices market;
  market.symbol.PointValue = 50.0;
  const SizingSpec specs[] = {
      {0, 1.0, 1, 1, 100, 1, 1},  {0, 7.3, 1, 2, 100, 1, 1},  {0, 7.3, 0, 2, 100, 1, 1},
      {0, -4.0, 1, 1, 100, 0, 1}, {0, 500.0, 1, 3, 90, 2, 0}, {0, 0.4, 1, 0, 100, 0, 1},
      {-1, 3.0, 1, 1, 100, 1, 1}, {6, 2.5, 0, 1, 100, 1, 1},  {3, 2.0, 1, 1, 100, 1, 1},
  };
  const double equities[] = {100000.0, 1.0, 0.0, -5.0, 1e300};
  for (const SizingSpec& spec : specs)
    for (double equity : equities) {
      // Separate copies keep a change made by one call from reaching the other.
      SizingSpec inPlace = spec, general = spec;
      const double a = PositionSize(inPlace, market, 1234.5, 600.0, equity, 100000.0, 0.0);
      const double b = SizeByMethod(general, market, 1234.5, 600.0, equity, 100000.0, 0.0);
      // Comparing bytes also tells 0.0 from -0.0, which == would treat as equal.
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << spec.method << " " << spec.parameter << " " << equity;
    }
}

}  // namespace
