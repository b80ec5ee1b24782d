/*
 * Checks the default range that ComputeDefaultRange derives from the average true range in money:
 * a quarter of it as minimum and four times it as maximum, each cut down to whole ticks. It
 * returns 1 on success and 0 for an equity curve.
 */
#include <gtest/gtest.h>

#include <array>

#include "data/GPPrices.h"
#include "data/tests/DailyBars.h"

namespace {


std::atomic<std::int32_t> noStop{0};

TEST(ComputeDefaultRange, AverageTrueRangeCutToTheTickGrid) {
  struct Case {
    const char* name;
    double atrTimesPointValue, pointValue, tickSize;
    double min, max;
  };
  // For 10.3 a quarter is 2.575, cut to 2.5, and four times is 41.2, cut to 41.0. At point value
  // 50 a tick is worth 12.5, so 128.75 becomes 125. In doubles 0.3 / 0.1 falls just below 3, so a
  // plain floor would cost the on-grid case a tick.
  const Case cases[] = {
      {"10.3 on a grid of 0.25", 10.3, 1.0, 0.25, 2.5, 41.0},
      {"point value 50, tick 0.25", 10.3 * 50, 50, 0.25, 125.0, 2050.0},
      {"on-grid amounts stay", 1.2, 1.0, 0.1, 0.3, 4.8},
      {"no grid", 10.3, 1.0, 0.0, 2.575, 41.2},
      {"floors of one and four ticks", 0.004, 1.0, 0.25, 0.25, 1.0},
      {"ATR 2.0, point value 50, tick 0.25", 2.0 * 50, 50, 0.25, 25.0, 400.0},
      {"ATR 0.01, point value 50, tick 0.25", 0.01 * 50, 50, 0.25, 12.5, 50.0},
  };
  for (const Case& c : cases) {
    const double atr = c.atrTimesPointValue / c.pointValue;
    // Two bars: the window is the second, whose true range reaches back to the first close.
    GPPrices p = DailyBars({{100, 100, 100, 100}, {100, 100 + atr / 2, 100 - atr / 2, 100}});
    p.symbol.PointValue = c.pointValue;
    p.symbol.TickSize = c.tickSize;
    double min = 0, max = 0;
    ASSERT_EQ(p.ComputeDefaultRange(min, max, &noStop, GPArray<std::wstring>()), 1) << c.name;
    EXPECT_NEAR(min, c.min, 1e-9) << c.name;
    EXPECT_NEAR(max, c.max, 1e-9) << c.name;
  }
}

TEST(ComputeDefaultRange, TrueRangeOverTheLaterHalf) {
  // Four bars: the mean true range of bars 2 and 3; bar 3 gaps above bar 2's close.
  GPPrices p = DailyBars({{10, 50, 0, 10}, {10, 11, 9, 10}, {11, 12, 10, 11}, {15, 16, 14, 15}});
  double min = 0, max = 0;
  ASSERT_EQ(p.ComputeDefaultRange(min, max, &noStop, GPArray<std::wstring>()), 1);
  // Bar 2 spans 2, and bar 3 reaches from 16 down to the close of 11, which makes 5. The range of
  // 50 in bar 0 stays out.
  EXPECT_NEAR(max, 4.0 * (2.0 + 5.0) / 2, 1e-9);

  GPPrices one = DailyBars({{11, 12, 10, 11}});
  ASSERT_EQ(one.ComputeDefaultRange(min, max, &noStop, GPArray<std::wstring>()), 1);
  EXPECT_NEAR(max, 8.0, 1e-9);  // the single bar's own range

  GPPrices equity = DailyBars({{11, 12, 10, 11}});
  equity.symbol.SymbolType = kSymbolEquityCurve;
  EXPECT_EQ(equity.ComputeDefaultRange(min, max, &noStop, GPArray<std::wstring>()), 0);
}

}  // namespace
