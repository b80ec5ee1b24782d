#pragma once
// The order and texts of a Consider/Include list (the indicators or order types
// a build may use): item number, name, an "X" under "Consider" and, when shown,
// under "Include". A heading click sorts stably by that column and the next
// click on any column sorts the other way; a rebuild after a change of marks
// keeps the order.

#include <cstdint>
#include <string>
#include <vector>

struct ConsiderIncludeItem {
  std::wstring name;
  bool considered = false, included = false, available = true;
};

struct ConsiderIncludeColumn {
  std::wstring title;
  std::int32_t width;  // pixels at 96 DPI
};

class ConsiderIncludeList {
 public:
  // The columns: "", the name heading, "Consider", and "Include" when shown.
  static std::vector<ConsiderIncludeColumn> Columns(const std::wstring& nameHeading, bool includeColumn);

  // New items; reset (or another item count) puts the rows in item order and the
  // sort on column 0 ascending.
  void SetItems(std::vector<ConsiderIncludeItem> items, bool reset);
  void ClickColumn(std::int32_t column);

  std::int32_t RowCount() const { return static_cast<std::int32_t>(rowMap_.size()); }
  // The item shown in a row; -1 outside the rows.
  std::int32_t ItemOfRow(std::int32_t row) const;
  std::wstring CellText(std::int32_t row, std::int32_t column) const;
  bool RowAvailable(std::int32_t row) const;
  std::int32_t SortColumn() const { return sortColumn_; }
  // The direction the next click sorts in.
  bool NextAscending() const { return ascending_; }
  // The direction of the sort shown.
  bool ShownAscending() const { return shownAscending_; }

 private:
  std::wstring ItemText(std::int32_t item, std::int32_t column) const;

  std::vector<ConsiderIncludeItem> items_;
  std::vector<std::int32_t> rowMap_;
  std::int32_t sortColumn_ = 0;
  bool ascending_ = true;
  bool shownAscending_ = true;
};
