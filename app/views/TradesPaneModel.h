#pragma once
// The state behind the Trade List pane: the selected strategy's trades, their
// running equity, the row order and the sort. The rows follow the strategy:
// another selection or another trade count puts them back in trade order.

#include <cstdint>
#include <string>
#include <vector>

class CVarkelDoc;
class GPGenome;

class TradesPaneModel {
 public:
  void SetDocument(CVarkelDoc* document) { document_ = document; }
  CVarkelDoc* Document() const { return document_; }

  // Rebuilds the rows for the project's selected strategy.
  void Update();
  // A click on a column heading sorts by it (again: the other way).
  void ClickColumn(std::int32_t column);

  std::int32_t RowCount() const { return static_cast<std::int32_t>(rowOrder_.size()); }
  std::int32_t SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }
  std::vector<std::wstring> Headings() const;
  // Text of a cell; empty outside the rows or for a trade the strategy lost.
  std::wstring CellText(std::int32_t row, std::int32_t column) const;
  // The data segment (0, 1, 2) of the row's trade and whether it won; -1 outside.
  std::int32_t RowSegment(std::int32_t row, bool& winning) const;
  // Equity after each listed trade, in trade order.
  const std::vector<double>& Equity() const { return equity_; }
  // A strategy with at least one trade is shown (the save commands need one).
  bool HasTrades() const;

 private:
  const GPGenome* Strategy() const;

  CVarkelDoc* document_ = nullptr;
  bool ascending_ = true;
  std::int32_t sortColumn_ = -1;
  std::vector<std::int32_t> rowOrder_;
  std::vector<double> equity_;
  std::int32_t shownIndex_ = -1;
  bool shownInMain_ = true;
  std::int32_t shownCount_ = 0;
};

// The trades a strategy lists: those of its base run, which come before the
// trades of any stress-test run.
std::int32_t ListedTrades(const GPGenome& strategy);
