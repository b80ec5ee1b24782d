/*
 * Appends a market built from a symbol record, marks it used and returns its index, or -1 when the
 * array did not grow.
 */
#include "data/GPMarkets.h"

std::int32_t GPMarkets::AppendSymbol(const SymbolData& symbol) {
  const std::int32_t n = markets.count;
  selectedMarket = n;
  markets.SetSize(n + 1);
  if (markets.count != n + 1) return -1;
  MarketData& entry = markets[n];
  static_cast<GPPrices&>(entry) = GPPrices(symbol);
  entry.used = 1;
  entry.dataSeries = symbol.SymbolType == kSymbolEquityCurve ? 20 : 0;
  return n;
}
