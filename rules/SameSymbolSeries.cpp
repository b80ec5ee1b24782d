/*
 * Looks up the market behind a data series and lists the series that can replace a node's own.
 */
#include "rules/SameSymbolSeries.h"

const MarketData* MarketOfSeries(const GPMarkets& markets, GPDataSeries series) {
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries == series && m.symbol.SymbolType != kSymbolEquityCurve) return &m;
  }
  return nullptr;
}

namespace same_symbol_detail {

const std::wstring& NoSymbol() {
  static const std::wstring none;
  return none;
}

}  // namespace same_symbol_detail

void ListSameSymbolSeries(const GPMarkets& markets, GPArrayF<std::int32_t>& list, const GPNode& node) {
  list.count = 0;  // keeps the block for the next call
  list.error = 0;
  // Each matching market adds its series, so two markets of one series can list it twice.
  ForEachSameSymbolSeries(markets, node, [&](std::int32_t series, const MarketData*) { list.Add(series); });
}
