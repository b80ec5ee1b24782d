/*
 * Shows a symbol library as grid rows and turns the row numbers picked into entries of a market
 * set. The library is held by reference and must outlive the model; the markets are copied, so
 * Accept changes only that copy and a caller reads it back through Markets().
 */
#include "app/dialogs/AddSymbolsModel.h"

#include <algorithm>

#include "app/dialogs/SymbolTreeModel.h"

AddSymbolsModel::AddSymbolsModel(const SymbolLib& library, const GPMarkets& markets)
    : library_(library), markets_(markets) {}

const std::vector<std::wstring>& AddSymbolsModel::Headers() {
  static const std::vector<std::wstring> headers = {L"", L"Symbol", L"Location", L"First Date", L"Last Date"};
  return headers;
}

const std::vector<int>& AddSymbolsModel::Widths() {
  static const std::vector<int> widths = {35, 230, 245, 80, 80};
  return widths;
}

std::wstring AddSymbolsModel::Location(const SymbolLib& library, const SymbolData& symbol) {
  std::wstring text = L"Symbol Library\\";
  for (const SymCat& category : library.Categories)
    if (category.Id == symbol.CategoryId && !category.Name.empty()) {
      text += category.Name + L"\\";
      break;
    }
  for (const SymSub& sub : library.Subcategories)
    if (sub.Id == symbol.SubcategoryId && !sub.Name.empty()) {
      text += sub.Name + L"\\";
      break;
    }
  return text;
}

std::wstring AddSymbolsModel::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return {};
  const SymbolData& symbol = library_.Symbols[row];
  switch (column) {
    case 0: return std::to_wstring(row + 1);
    case 1: return SymbolTreeModel::SymbolLabel(symbol);
    case 2: return Location(library_, symbol);
    default: return {};
  }
}

void AddSymbolsModel::Accept(const std::vector<int>& rowNumbers) {
  // Row numbers count from 1 and symbol indexes from 0: {3, 1, 3} leaves {2, 0}. A number beyond
  // the library still enters selected_, but the bounds test below keeps it from appending a
  // symbol.
  selected_.clear();
  for (int number : rowNumbers)
    if (std::find(selected_.begin(), selected_.end(), number - 1) == selected_.end()) selected_.push_back(number - 1);
  for (std::int32_t b : selected_)
    if (b >= 0 && b < library_.Symbols.count) markets_.AppendSymbol(library_.Symbols[b]);
  markets_.UpdateIncluded();
}
