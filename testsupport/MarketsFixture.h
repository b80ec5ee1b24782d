#pragma once
// Market sets for tests: markets with a symbol, bar settings and data series, no
// bars.

#include <cstdint>
#include <initializer_list>
#include <string>

#include "data/GPMarkets.h"

namespace test_support {

struct MarketSpec {
  std::wstring symbol;
  std::int32_t barType = 1;
  double barSize = 0.0;
  std::int32_t dataSeries = 0;
  std::int32_t symbolType = 0;
  std::wstring fileName = {};
  std::int32_t used = 1;
};

inline MarketData MakeMarket(const MarketSpec& spec) {
  MarketData market;
  market.symbol.Symbol = spec.symbol;
  market.symbol.SymbolType = spec.symbolType;
  market.symbol.FileName = spec.fileName;
  market.barType = spec.barType;
  market.barSize = spec.barSize;
  market.dataSeries = spec.dataSeries;
  market.used = spec.used;
  return market;
}

// The markets in the order given, with the list of used ones brought up to date.
inline GPMarkets MarketSet(std::initializer_list<MarketData> markets) {
  GPMarkets set;
  for (const MarketData& market : markets) set.markets.Add(market);
  set.UpdateIncluded();
  return set;
}

inline GPMarkets MakeMarkets(std::initializer_list<MarketSpec> specs) {
  GPMarkets set;
  for (const MarketSpec& spec : specs) set.markets.Add(MakeMarket(spec));
  set.UpdateIncluded();
  return set;
}

}  // namespace test_support
