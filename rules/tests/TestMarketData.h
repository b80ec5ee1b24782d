#pragma once
// A market's record filled from a test market's bars.

#include <cstdint>
#include <vector>

#include "data/GPMarkets.h"
#include "rules/tests/IndicatorTestSupport.h"

namespace indicator_test {

// The open, high, low, close and volume of `bars`, and their count.
inline MarketData MarketDataFrom(const TestMarket& bars) {
  MarketData market;
  const std::int32_t count = bars.Count();
  const auto fill = [count](GPArrayF<double>& series, const std::vector<double>& values) {
    series.SetSize(count);
    for (std::int32_t i = 0; i < count; ++i) series[i] = values[i];
  };
  fill(market.open, bars.open);
  fill(market.high, bars.high);
  fill(market.low, bars.low);
  fill(market.close, bars.close);
  fill(market.volume, bars.volume);
  market.barCount = count;
  return market;
}

}  // namespace indicator_test
