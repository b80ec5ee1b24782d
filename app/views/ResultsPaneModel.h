#pragma once
// The state behind one results grid (Build Results or Top Results): the shown
// table, the sort and the row order, the rows' texts and the selection rule.
// The widget holds no data; it asks this model for every cell it paints.
//
// The document's results lock guards the populations: sizes and sort keys are
// read under it, and every cell takes it while it reads its member.

#include <cstdint>
#include <string>
#include <vector>

#include "app/views/GridCopyText.h"
#include "app/views/ResultsGrid.h"

class CVarkelDoc;
class GPPopulation;

class ResultsPaneModel {
 public:
  explicit ResultsPaneModel(bool topResults) : topResults_(topResults) {}

  void SetDocument(CVarkelDoc* document) { document_ = document; }
  CVarkelDoc* Document() const { return document_; }
  bool TopResults() const { return topResults_; }
  // The population this grid shows; null without a document.
  GPPopulation* List() const;
  std::int32_t Table() const { return table_; }

  // The four entries of the table list, named by the selected strategy's segments.
  std::vector<std::wstring> TableNames() const;
  // The list's position chose a table; false when it was the table shown.
  bool ChangeTable(std::int32_t position);

  // Rebuilds columns and rows from the document. The Top Results grid rebuilds
  // only while the document marks its list changed; false when nothing was rebuilt.
  // The row order goes back to list order when asked, when the list's size
  // changed, or before the first build.
  bool Rebuild(bool resetRows);
  // A click on a column heading: the sort column flips its direction, another
  // column sorts ascending.
  void ClickColumn(std::int32_t column);
  // Sorts by a column and direction the rows had before a rebuild cleared them:
  // new results keep the user's order. A column the list no longer has sorts none.
  void Resort(std::int32_t column, bool ascending);

  const std::vector<ResultsColumn>& Columns() const { return columns_; }
  std::vector<std::wstring> Headings() const;
  std::int32_t RowCount() const { return static_cast<std::int32_t>(rowOrder_.size()); }
  std::int32_t SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }
  const std::vector<std::int32_t>& RowOrder() const { return rowOrder_; }

  // Text of a cell; empty for a row or column outside the grid or a member the
  // list lost since the last rebuild.
  std::wstring CellText(std::int32_t row, std::int32_t column) const;
  // A network-coloured cell and whether it shows the gain colours; false for others.
  bool CellIsNetworkColoured(std::int32_t column) const;
  bool CellGains(std::int32_t row) const;

  // The member index shown in a row; -1 outside the rows.
  std::int32_t MemberOfRow(std::int32_t row) const;
  // The row of the project's selected strategy when the selection is in this
  // list; -1 otherwise.
  std::int32_t SelectedRow() const;

  // A click on a row makes its member the project's selected strategy. False
  // when the results lock was busy (the click is then dropped). `changed` tells
  // whether the selection moved.
  bool SelectRow(std::int32_t row, bool& changed);

  // Member indexes behind the selected ranges, in range order and top to bottom;
  // a row in two ranges is collected twice.
  std::vector<std::int32_t> MembersOfRanges(const std::vector<GridRange>& ranges) const;

 private:
  void SortRows();

  CVarkelDoc* document_ = nullptr;
  bool topResults_;
  std::int32_t table_ = 0;
  bool rowsInitialised_ = false;
  bool ascending_ = true;
  std::int32_t sortColumn_ = -1;
  std::vector<std::int32_t> rowOrder_;
  std::vector<ResultsColumn> columns_;
};
