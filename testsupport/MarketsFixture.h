#pragma once
// Market sets for tests: markets with a symbol, bar settings and data series, no
// bars; used unless a spec says otherwise.

#include <initializer_list>
#include <string>

#include "data/GPMarkets.h"

namespace genome_test {

struct MarketSpec {
  std::wstring symbol;
  std::int32_t barType = 1;
  double barSize = 0.0;
  std::int32_t dataSeries = 0;
  std::int32_t symbolType = 0;
  std::wstring fileName = {};
  std::int32_t used = 1;
};

inline GPMarkets MakeMarkets(std::initializer_list<MarketSpec> specs) {
  GPMarkets markets;
  for (const MarketSpec& spec : specs) {
    MarketData market;
    market.symbol.Symbol = spec.symbol;
    market.symbol.SymbolType = spec.symbolType;
    market.symbol.FileName = spec.fileName;
    market.barType = spec.barType;
    market.barSize = spec.barSize;
    market.dataSeries = spec.dataSeries;
    market.used = spec.used;
    markets.markets.Add(market);
  }
  markets.UpdateIncluded();
  return markets;
}

}  // namespace genome_test
