/*
 * Holds the recent values of each input and of the close in parallel rings that share one slot
 * number, and finds the low and high by which a value is scaled. Store must follow a successful
 * Reset, and the window length it returns is what the range queries expect.
 */
#include "inference/ScalingRings.h"

#include <algorithm>
#include <utility>

namespace inference {

bool ScalingRings::Reset(int inputs, int lookBack) {
  inputRings_.RemoveAll();
  priceRing_.RemoveAll();
  written_.RemoveAll();
  lookBack_ = 0;
  position_ = 0;
  if (inputs <= 0 || lookBack <= 0) return false;
  // Built in locals and moved in at the end, so a failure halfway leaves the object empty, not
  // with rings of unequal length.
  GPArrayF<GPArrayF<double>> rings;
  rings.SetSize(inputs);
  if (rings.count != inputs) return false;
  for (auto& ring : rings) {
    ring.SetSize(lookBack);
    if (ring.count != lookBack) return false;
  }
  GPArrayF<double> prices;
  GPArrayF<std::uint8_t> written;
  prices.SetSize(lookBack);
  written.SetSize(lookBack);
  if (prices.count != lookBack || written.count != lookBack) return false;
  written.SetAll(0);
  inputRings_ = std::move(rings);
  priceRing_ = std::move(prices);
  written_ = std::move(written);
  lookBack_ = lookBack;
  return true;
}

int ScalingRings::Store(std::int64_t bar, const double* inputs, double close) {
  const bool warmUp = bar <= lookBack_;
  // With look-back 3, bar 2 goes to slot 1 and returns 2; bar 4 overwrites slot 0 and returns 3.
  const int slot = warmUp ? static_cast<int>(bar - 1) : position_;
  for (int j = 0; j < inputRings_.count; ++j) inputRings_[j][slot] = inputs[j];
  priceRing_[slot] = close;
  written_[slot] = 1;
  if (!warmUp) position_ = (position_ + 1) % lookBack_;
  return static_cast<int>(std::min<std::int64_t>(bar, lookBack_));
}

WindowRange ScalingRings::RangeOf(const GPArrayF<double>& ring, int window) const {
  WindowRange range;
  bool first = true;
  for (int s = 0; s < window; ++s) {
    if (written_[s] == 0) continue;
    const double v = ring[s];
    if (first) {
      range.lo = range.hi = v;
      first = false;
      continue;
    }
    if (v < range.lo) range.lo = v;
    if (v > range.hi) range.hi = v;
  }
  return range;
}

double ScaleToRange(double x, const WindowRange& range) {
  const double span = range.hi - range.lo;
  // A constant window has no span to divide by, so its values scale to 0.
  return span > 2.220446049250313e-16 ? (x - range.lo) / span : 0.0;
}

}  // namespace inference
