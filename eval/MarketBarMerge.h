#pragma once
// One time-ordered walk over the bars of all primary markets of a run. Made
// once per run and shared by every genome it evaluates.

#include <cstdint>

#include "core/GPArray.h"

class GPMarkets;

// One step of the merged walk: the market's index in the run and its bar.
struct SortedBars {
  std::int32_t market = 0;
  std::int32_t bar = 0;
};

// Refills `out` with the bars of every used primary market that holds prices,
// within each market's own dates, ordered by stamp; equal stamps keep market
// order, then bar order. Secondary series and equity curves add nothing: they
// are read through the primary markets' bars. A refused allocation leaves the
// error flag of `out` set (out of memory for the caller).
void SortMarketBars(GPArrayF<SortedBars>& out, const GPMarkets& markets);
