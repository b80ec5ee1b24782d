#pragma once
// The windows over which the library scales a bar's inputs and maps the network's
// output back to price units: the last look-back values of every input and of the
// close, kept in rings.
//
// Bars are numbered from 1. During the warm-up (bar <= look-back) bar b fills slot
// b - 1; later bars overwrite the oldest slot. A slot counts in a window only once
// it was written since the last Reset, so a sequence that does not start at bar 1
// never sees stale values or empty slots.

#include <cstdint>

#include "core/GPArray.h"

namespace inference {

struct WindowRange {
  double lo = 0.0;
  double hi = 0.0;
};

class ScalingRings {
 public:
  // Rings of lookBack empty slots for each of the inputs and for the close; false,
  // and no ring, when their storage cannot be had.
  bool Reset(int inputs, int lookBack);

  // Stores one bar's input values (one per input) and close; returns the window
  // length in slots. Needs a successful Reset and bar >= 1.
  int Store(std::int64_t bar, const double* inputs, double close);
  // Lowest and highest value of an input, or of the close, over the window.
  WindowRange InputRange(int input, int window) const { return RangeOf(inputRings_[input], window); }
  WindowRange CloseRange(int window) const { return RangeOf(priceRing_, window); }

 private:
  WindowRange RangeOf(const GPArrayF<double>& ring, int window) const;

  GPArrayF<GPArrayF<double>> inputRings_;
  GPArrayF<double> priceRing_;
  GPArrayF<std::uint8_t> written_;  // 1 for each slot written since Reset
  int lookBack_ = 0;
  int position_ = 0;  // the slot the next bar after the warm-up overwrites
};

// x scaled to 0..1 over the range; 0 when the range is empty.
double ScaleToRange(double x, const WindowRange& range);

}  // namespace inference
