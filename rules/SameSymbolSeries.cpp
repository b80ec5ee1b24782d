#include "rules/SameSymbolSeries.h"

#include <string>

#include "data/GPMarkets.h"
#include "rules/GPNode.h"

void ListSameSymbolSeries(const GPMarkets& markets, GPArrayF<std::int32_t>& list, const GPNode& node) {
  list.count = 0;  // keeps the block for the next call
  list.error = 0;
  std::int32_t primaries = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i)
    if (IsPrimaryMarket(markets.GetMarket(i))) ++primaries;
  if (primaries > 1 && node.dataSeries == 0) {
    list.Add(0);
    return;
  }
  const std::wstring symbol = markets.GetSeriesSymbol(node.dataSeries);
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.used == 0 || IsEquityCurveMarket(m) || m.symbol.Symbol != symbol) continue;
    if (primaries > 1 && m.dataSeries == 0) continue;  // with several primaries only secondary series stand in
    list.Add(m.dataSeries);
  }
}
