#pragma once
// A stretch of bars around one bar that stays clear of given ranges: the
// results pass's runs find once where the tests of a bar all hold.

#include <algorithm>
#include <cstdint>

// A stretch of bars [lo, hi] around a bar, cut short by the ranges it must
// not touch; empty (lo > hi) where the bar itself is in one of them.
struct BarStretch {
  std::int64_t lo, hi;
  void Outside(std::int64_t bar, std::int64_t from, std::int64_t to) {
    if (from > to) return;
    if (to < bar)
      lo = std::max(lo, to + 1);
    else if (from > bar)
      hi = std::min(hi, from - 1);
    else
      lo = 1, hi = 0;
  }
  // Clear of a market's segments (`state`'s bounds) other than `segment`.
  template <class MarketState>
  void OutsideSegmentsBut(std::int64_t bar, const MarketState& state, std::int32_t segment) {
    const std::int32_t first[3] = {state.seg0First, state.seg1First, state.seg2First};
    const std::int32_t last[3] = {state.seg0Last, state.seg1Last, state.seg2Last};
    for (std::int32_t k = 0; k < 3; ++k)
      if (k != segment) Outside(bar, first[k], last[k]);
  }
};
