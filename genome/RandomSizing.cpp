/*
 * Draws position sizing and a bar size from the build settings, in two independent functions.
 * RandomBarSize uses the search flag both as input and as output, so a call that finds no usable
 * primary market turns the search off for later calls too.
 */
#include "genome/RandomSizing.h"

#include <algorithm>
#include <cmath>

#include "core/RandomInt.h"
#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/ShuffleInts.h"

void RandomPositionSizing(std::int32_t mode, GPSettings& build, GPSettings& strategy) {
  if (mode == 0) {
    build.SizingMethod = strategy.SizingMethod = RandomInt(0, 5);
  } else if (mode != 1) {
    return;
  }
  if (build.SizingMethod < 0 || build.SizingMethod > 5) build.SizingMethod = strategy.SizingMethod = 0;
  const double e = build.StartingEquity;
  double low = build.MinSize, high = build.MaxSize;
  // With a starting equity of 100000, method 1 ranges from 1000 to 1000000 and methods 4 and 5
  // from 100 to 100000. Method 0 keeps the settings' own limits.
  switch (build.SizingMethod) {
    case 1: low = 10 * e / 1000, high = 10 * e; break;
    case 2: low = 1.0, high = 500.0; break;
    case 3: low = 0.2, high = 30.0; break;
    case 4:
    case 5: low = e / 1000, high = e; break;
    default: break;
  }
  double value = low + UnitDraw() * (high - low);
  if (build.SizingMethod == 0) value = std::trunc(value);
  build.SetSizingParameter(value);
  // Tests the strategy's own method, which in mode 1 may differ from the build's.
  strategy.SetSizingParameter(strategy.SizingMethod == 0 ? std::trunc(value) : value);
}

std::int32_t RandomBarSize(const GPMarkets& markets, GPSettings& build) {
  if (build.TryBarSizes == 0) return 0;
  std::int32_t smallest = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (!IsPrimaryMarket(m)) continue;
    if (m.barType == kBarIntraday) smallest = std::max(smallest, static_cast<std::int32_t>(m.barSize));
    // Tick and range bars have no size in minutes: any size the search may try
    // can be built from them, so they count with the search's own minimum.
    if (m.barType == kBarTick || m.barType == kBarRange) smallest = std::max(smallest, std::max(build.BarSizeFrom, 1));
  }
  build.TryBarSizes = 0;
  if (smallest == 0) return 0;
  build.TryBarSizes = 1;
  // Steps below 2 become 1, which also keeps zero out of the divisions.
  const std::int32_t step = build.BarSizeStep < 2 ? 1 : build.BarSizeStep;
  // From 5 to 30 by 10, 25 / 10 gives 2, so the draw yields 5, 15 or 25.
  std::int32_t size = build.BarSizeFrom + step * RandomInt(0, (build.BarSizeTo - build.BarSizeFrom) / step);
  if (size < smallest) {
    // Rounds up to the grid: from 5 by 10 with smallest 12, 0.7 becomes 1 and the size 15.
    size = step < 2 ? smallest
                    : build.BarSizeFrom + step * static_cast<std::int32_t>(
                                                     std::ceil(static_cast<double>(smallest - build.BarSizeFrom) / step));
  }
  return size;
}
