#pragma once
// Converted bars for tests: one a day from `first`, in the order given.

#include <array>
#include <vector>

#include "data/GPPrices.h"

using OHLC = std::array<double, 4>;  // open, high, low, close

inline void AddDailyBars(GPPrices& p, const std::vector<OHLC>& bars,
                         const platform::DateTime& first = platform::DateTime(2020, 1, 1)) {
  for (const OHLC& b : bars) {
    p.dates.Add(platform::DateTime(first.Value() + p.barCount));
    p.open.Add(b[0]);
    p.high.Add(b[1]);
    p.low.Add(b[2]);
    p.close.Add(b[3]);
    ++p.barCount;
  }
}

inline GPPrices DailyBars(const std::vector<OHLC>& bars) {
  GPPrices p;
  AddDailyBars(p, bars);
  return p;
}
