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

// Whether a remainder `r` of a price by a positive tick (as fmod gives it)
// leaves the price on the grid: within the tolerance of the grid point below
// or of the one above. 3.11 by a tick of 0.01 leaves nearly a whole tick.
inline bool TickRemainderOnGrid(double r, double tick) {
  const double size = std::fabs(r), slack = kTickGridTolerance * tick;
  return size <= slack || size >= tick - slack;
}

// The clean decimal step that a step measured between decimal prices stands
// for: 3.12 - 3.11 is 0.0099999999999980105 in binary, the step 0.01. The
// step becomes the multiple of 10^-k it lies within a relative 1e-9 of, for
// the smallest such k; it stays as it is where there is none among the
// multiples below 10^8 (past them every number is that close to one).
// Binary steps such as 1/32 are decimals too, and come back unchanged.
inline double CleanDecimalStep(double step) {
  if (!(step > 0.0) || !std::isfinite(step)) return step;
  double scale = 1.0;  // 10^k, exact
  for (int k = 0; k <= 20; ++k, scale *= 10.0) {
    const double units = step * scale, whole = std::round(units);
    if (units >= 1e8) break;
    if (whole >= 1.0 && std::fabs(units - whole) <= 1e-9 * whole) return whole / scale;
  }
  return step;
}
