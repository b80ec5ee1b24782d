/*
 * Checks the axis steps, ranges and pixel positions of the equity chart with plain numbers.
 */
#include <gtest/gtest.h>

#include "app/views/EquityAxes.h"

TEST(EquityAxes, NiceSteps) {
  struct Case {
    double x, step;
  } cases[] = {{22500.0 / 7.0, 5000.0}, {1.0, 2.0}, {0.3, 0.5}, {7.0, 10.0}, {100.0, 200.0}, {0.0, 0.0}, {-5.0, -5.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.x), c.step) << c.x;
}

// The span of 22500 gives a step of 5000, so the low end drops from 82500 to 80000. Pixel rows
// grow downwards: the low value lands at 20 + 250 = 270.
TEST(EquityAxes, RangesAndPixels) {
  const EquityAxes axes = MakeEquityAxes(0.0, 12.0, 82500.0, 105000.0);
  EXPECT_DOUBLE_EQ(axes.stepY, 5000.0);
  EXPECT_DOUBLE_EQ(axes.yLow, 80000.0);
  EXPECT_DOUBLE_EQ(axes.yHigh, 105000.0);
  EXPECT_DOUBLE_EQ(axes.stepX, 2.0);
  EXPECT_DOUBLE_EQ(axes.xHigh, 12.0);
  EXPECT_EQ(EquityPixelY(axes, 80000.0, 20, 250), 270);
  EXPECT_EQ(EquityPixelY(axes, 105000.0, 20, 250), 20);
  EXPECT_EQ(EquityPixelX(axes, 6.0, 10, 300), 160);
}

// Without a span, points go to the middle: 20 + 250 / 2 = 145.
TEST(EquityAxes, FlatCurveHasAStep) {
  const EquityAxes axes = MakeEquityAxes(0.0, 0.0, 100000.0, 100000.0);
  EXPECT_GT(axes.stepY, 0.0);
  EXPECT_DOUBLE_EQ(axes.yLow, 100000.0);
  EXPECT_EQ(EquityPixelY(axes, 100000.0, 20, 250), 145);
  EXPECT_EQ(EquityPixelX(axes, 0.0, 10, 300), 160);
}
