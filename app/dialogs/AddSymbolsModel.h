#pragma once
// "Select Symbols": every library symbol in a grid row (number, label, folder,
// first and last dates); the rows picked are appended to a copy of a market set
// as used markets.

#include <cstdint>
#include <string>
#include <vector>

#include "data/GPMarkets.h"
#include "data/SymbolLib.h"

class AddSymbolsModel {
 public:
  static constexpr int kColumns = 5;

  AddSymbolsModel(const SymbolLib& library, const GPMarkets& markets);

  static const std::vector<std::wstring>& Headers();
  static const std::vector<int>& Widths();
  // "Symbol Library\" then the named category and subcategory, each with "\".
  static std::wstring Location(const SymbolLib& library, const SymbolData& symbol);

  int RowCount() const { return library_.Symbols.count; }
  // Row number, label and location; the dates are the view's to write in the
  // user's format (FirstDate / LastDate), empty when not valid.
  std::wstring CellText(int row, int column) const;
  const platform::DateTime& FirstDate(int row) const { return library_.Symbols[row].FirstDate; }
  const platform::DateTime& LastDate(int row) const { return library_.Symbols[row].LastDate; }

  // OK with the row numbers the grid's selection shows, in its order: each symbol
  // once, numbers beyond the library skipped.
  void Accept(const std::vector<int>& rowNumbers);
  const std::vector<std::int32_t>& SelectedSymbols() const { return selected_; }
  const GPMarkets& Markets() const { return markets_; }

 private:
  const SymbolLib& library_;
  GPMarkets markets_;
  std::vector<std::int32_t> selected_;
};
