/*
 * Turns the extremes of an equity curve into rounded axis ranges and maps values onto the plot's
 * pixels. MakeEquityAxes has to run first, because both pixel functions scale by the low and high
 * ends it rounds outwards.
 */
#include "app/views/EquityAxes.h"

#include <algorithm>
#include <cmath>

double NiceStep(double x) {
  const bool small = std::fabs(x) < 10.0;
  if (small) x *= 1000.0;
  const double a = x == 0.0 ? 0.0 : std::trunc(std::log10(std::fabs(x)));
  double result = x;
  if (x > 0.0) {
    const double power = std::pow(10.0, a);
    // The comparison is strict, so an exact 2000 becomes 5000; 0.3 is scaled to 300, finds 500 and
    // comes back as 0.5.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
      if (factor * power > x) {
        result = factor * power;
        break;
      }
    }
  }
  return small ? result / 1000.0 : result;
}

EquityAxes MakeEquityAxes(double xMin, double xMax, double yMin, double yMax) {
  EquityAxes axes;
  axes.stepY = NiceStep((yMax - yMin) / 7.0);
  if (!(axes.stepY > 0.0)) axes.stepY = 1.0;
  axes.yLow = std::floor(yMin / axes.stepY) * axes.stepY;
  axes.yHigh = std::ceil(yMax / axes.stepY) * axes.stepY;
  axes.stepX = std::max(NiceStep((xMax - xMin) / 7.0), 1.0);
  axes.xLow = std::floor(xMin / axes.stepX) * axes.stepX;
  axes.xHigh = std::ceil(xMax / axes.stepX) * axes.stepX;
  return axes;
}

int EquityPixelX(const EquityAxes& axes, double x, int plotLeft, int plotWidth) {
  if (axes.xHigh == axes.xLow) return plotLeft + plotWidth / 2;
  return plotLeft + static_cast<int>(plotWidth / (axes.xHigh - axes.xLow) * (x - axes.xLow));
}

int EquityPixelY(const EquityAxes& axes, double y, int plotTop, int plotHeight) {
  if (axes.yHigh == axes.yLow) return plotTop + plotHeight / 2;
  // Subtracted from the bottom edge because pixel rows grow downwards: yLow lands on plotTop +
  // plotHeight.
  return plotTop + plotHeight - static_cast<int>(plotHeight / (axes.yHigh - axes.yLow) * (y - axes.yLow));
}
