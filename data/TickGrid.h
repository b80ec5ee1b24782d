#pragma once
// Moving a price onto the grid of its tick size. A price counts as on the grid
// when it lies within a millionth of a tick of a grid point: prices such as 0.3
// with tick 0.1 are not exact multiples in binary, and an absolute remainder
// test would move them a whole tick.

#include <cmath>

inline constexpr double kTickGridTolerance = 1e-6;  // in ticks

// The price unchanged when it is on the grid (or the tick is not positive);
// otherwise the grid point below it, or above it when `up` is true.
inline double SnapToTickGrid(double price, double tick, bool up) {
  if (!(tick > 0.0)) return price;
  const double ticks = price / tick;
  const double nearest = std::round(ticks);
  if (std::fabs(ticks - nearest) <= kTickGridTolerance) return price;
  return (up ? std::ceil(ticks) : std::floor(ticks)) * tick;
}
