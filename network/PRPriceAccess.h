#pragma once
// Bounds of the price series that the network's scoring and training read at a bar.

#include <cstdint>

#include "data/GPPrices.h"

// True when close, open and the network's scaling series all hold the bar.
inline bool PRSeriesReach(const GPPrices& p, std::int32_t bar) {
  return bar >= 0 && bar < p.barCount && bar < p.close.count && bar < p.open.count &&
         bar < p.normalizedClose.count && bar < p.lowestClose.count && bar < p.highestClose.count;
}
