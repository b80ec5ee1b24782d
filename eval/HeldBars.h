#pragma once
// Held bars: the bars of a market holding a position whose only orders are
// exits kept where they stand, on which no exit is reached, no entry is due
// and nothing else is placed. The walk passes over a run of them and moves the
// exits' bars on as each close would.

#include <algorithm>
#include <cstdint>

struct MarketData;

// Whether a bar's open, high, low and close are all strictly inside (low, high).
// Inline, always: the walk's large function would otherwise call it.
[[gnu::always_inline]] inline bool PricesInsideBand(double o, double h, double l, double c, double low, double high) {
  const double top = std::max(std::max(o, h), std::max(l, c));
  const double bottom = std::min(std::min(o, h), std::min(l, c));
  // min and max may pass a price that is not a number by; the sum does not.
  const double sum = (o + h) + (l + c);
  return top < high && bottom > low && sum == sum;
}

// The first bar in [from, to) whose open, high, low or close is not strictly
// inside (low, high), or `to`. The bars' prices are the four steps of their path.
std::int32_t FirstBarLeavingBand(const MarketData& m, double low, double high, std::int32_t from, std::int32_t to);

// Whether each of the bars [0, n) of `m` has its open and close within its
// low and high, none of the four not a number: such a bar is inside a band
// within +-1e300 (as every exits' band is) exactly where its high and low are.
bool BarsBracketed(const MarketData& m, std::int32_t n);
