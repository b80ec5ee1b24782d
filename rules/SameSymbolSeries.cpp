#include "rules/SameSymbolSeries.h"

#include <string>

#include "data/GPMarkets.h"
#include "rules/GPNode.h"

void ListSameSymbolSeries(const GPMarkets& markets, GPArrayF<std::int32_t>& list, const GPNode& node) {
  list.count = 0;  // keeps the block for the next call
  list.error = 0;
  // One pass finds the primaries and the node's symbol (that of GetSeriesSymbol,
  // read in place: this runs for every second operand a growth draws).
  static const std::wstring kNoSymbol;
  const std::wstring* symbol = nullptr;
  std::int32_t primaries = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (IsPrimaryMarket(m)) ++primaries;
    if (symbol == nullptr && m.used != 0 && !IsEquityCurveMarket(m) && m.dataSeries == node.dataSeries)
      symbol = &m.symbol.Symbol;
  }
  if (primaries > 1 && node.dataSeries == 0) {
    list.Add(0);
    return;
  }
  if (symbol == nullptr) symbol = &kNoSymbol;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    // The node's own market names its symbol: no need to compare the text.
    const bool sameSymbol = &m.symbol.Symbol == symbol || m.symbol.Symbol == *symbol;
    if (m.used == 0 || IsEquityCurveMarket(m) || !sameSymbol) continue;
    if (primaries > 1 && m.dataSeries == 0) continue;  // with several primaries only secondary series stand in
    // In place while the kept block has room: this runs for every second operand.
    if (list.count < list.capacity) list.items[list.count++] = m.dataSeries;
    else list.Add(m.dataSeries);
  }
}
