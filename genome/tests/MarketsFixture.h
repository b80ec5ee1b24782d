#pragma once
// Market sets for the genome tests: used markets with a symbol, bar settings and
// data series, no bars.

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
    market.used = 1;
    markets.markets.Add(market);
  }
  markets.UpdateIncluded();
  return markets;
}

}  // namespace genome_test
