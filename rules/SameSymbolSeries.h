#pragma once
// Which data series a rule node may use in place of its own.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/GPMarkets.h"
#include "rules/GPNode.h"

// The data series of the used markets with the node's symbol. With more than one
// primary market, series 0 stands alone and only secondary series stand in.
void ListSameSymbolSeries(const GPMarkets& markets, GPArrayF<std::int32_t>& list, const GPNode& node);

// The market of a series: the first market of it that is not an equity curve
// (series 0: the primary market), or null. Whether it is used is not asked.
const MarketData* MarketOfSeries(const GPMarkets& markets, GPDataSeries series);

// The same series in the same order, each given to `visit` with the market of
// that series as MarketOfSeries finds it. One look at the markets serves both,
// for the choice of a second operand, which asks for them every time.
template <class Visit>
void ForEachSameSymbolSeries(const GPMarkets& markets, const GPNode& node, Visit visit);

// ---- Implementation ----

namespace same_symbol_detail {
const std::wstring& NoSymbol();
// The general walk over any number of markets (ForEachSameSymbolSeries takes a
// single market apart).
template <class Visit>
void ScanSameSymbolSeries(const GPMarkets& markets, const GPNode& node, Visit visit);
}  // namespace same_symbol_detail

template <class Visit>
void ForEachSameSymbolSeries(const GPMarkets& markets, const GPNode& node, Visit visit) {
  if (markets.GetNumMarkets() == 1) {
    // The usual single market: it is the first of its series, and names the node's
    // symbol when it has the node's series (no symbol: it matches when it has none).
    const MarketData& m = markets.GetMarket(0);
    if (m.used != 0 && m.symbol.SymbolType != kSymbolEquityCurve &&
        (m.dataSeries == node.dataSeries || m.symbol.Symbol.empty()))
      visit(m.dataSeries, &m);
    return;
  }
  same_symbol_detail::ScanSameSymbolSeries(markets, node, visit);
}

template <class Visit>
void same_symbol_detail::ScanSameSymbolSeries(const GPMarkets& markets, const GPNode& node, Visit visit) {
  const std::int32_t count = markets.GetNumMarkets();
  // One pass finds the primaries and the node's symbol (that of GetSeriesSymbol,
  // read in place).
  const std::wstring* symbol = nullptr;
  std::int32_t primaries = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (IsPrimaryMarket(m)) ++primaries;
    if (symbol == nullptr && m.used != 0 && !IsEquityCurveMarket(m) && m.dataSeries == node.dataSeries)
      symbol = &m.symbol.Symbol;
  }
  if (primaries > 1 && node.dataSeries == 0) {
    visit(0, MarketOfSeries(markets, 0));
    return;
  }
  if (symbol == nullptr) symbol = &same_symbol_detail::NoSymbol();
  // The market of each series is the first of the series met on the way, kept
  // for the usual small series numbers.
  constexpr std::int32_t kKept = 64;
  const MarketData* firstOfSeries[kKept];
  std::uint64_t seen = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const MarketData& m = markets.GetMarket(i);
    const auto series = static_cast<std::uint32_t>(m.dataSeries);
    if (m.symbol.SymbolType != kSymbolEquityCurve && series < kKept && ((seen >> series) & 1u) == 0) {
      seen |= std::uint64_t{1} << series;
      firstOfSeries[series] = &m;
    }
    // The node's own market names its symbol: no need to compare the text.
    const bool sameSymbol = &m.symbol.Symbol == symbol || m.symbol.Symbol == *symbol;
    if (m.used == 0 || IsEquityCurveMarket(m) || !sameSymbol) continue;
    if (primaries > 1 && m.dataSeries == 0) continue;  // with several primaries only secondary series stand in
    // This market is not an equity curve, so its series has been met.
    visit(m.dataSeries, series < kKept ? firstOfSeries[series]
                                       : MarketOfSeries(markets, m.dataSeries));
  }
}
