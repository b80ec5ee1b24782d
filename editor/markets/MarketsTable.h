#pragma once
// The Markets dialog's grid without its widgets: one row per used market of the
// copy the dialog edits (symbol, data series, bar type, bar size), what each cell
// offers, and the edits, additions and deletions, all made in the copy.

#include <cstdint>
#include <string>
#include <vector>

#include "data/GPMarkets.h"

// The 20 series names: "Primary", then "Data2" to "Data20".
std::wstring SeriesName(std::int32_t series);

// The Bar Size cell of a bar type.
struct BarSizeCell {
  std::wstring text;
  bool editable = false;
};

class MarketsTable {
 public:
  explicit MarketsTable(GPMarkets& markets);

  std::int32_t RowCount() const { return markets_.included.count; }
  MarketData& Market(std::int32_t row);
  // The names "Data%d" of the secondary series a used market holds, once each.
  const std::vector<std::wstring>& UsedSeries() const { return usedSeries_; }

  std::wstring SymbolText(std::int32_t row) const;
  std::wstring SeriesText(std::int32_t row) const;
  // "Primary", the market's own series and every series no other market holds.
  std::vector<std::wstring> SeriesOffers(std::int32_t row) const;
  std::wstring BarTypeText(std::int32_t row) const;
  static std::vector<std::wstring> BarTypeOffers();
  BarSizeCell BarSizeText(std::int32_t row) const;

  // The edits of the four cells. True when the market changed; a changed series
  // needs a refill of the grid, a changed bar type a new Bar Size cell.
  bool EditSymbol(std::int32_t row, const std::wstring& text);
  bool EditSeries(std::int32_t row, const std::wstring& text);
  bool EditBarType(std::int32_t row, const std::wstring& text);
  bool EditBarSize(std::int32_t row, const std::wstring& text);

  // A new used market on the primary series with an unknown bar type.
  void AddMarket();
  // Removes the markets of the given grid rows (from 0), bottom up. True when one went.
  bool DeleteRows(std::vector<std::int32_t> rows);

 private:
  void CollectUsedSeries();
  const MarketData* At(std::int32_t row) const;

  GPMarkets& markets_;
  std::vector<std::wstring> usedSeries_;
};
