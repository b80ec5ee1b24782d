/*
 * Maps displayed rows to member indexes through one row-order vector; cell text, gain colours and
 * selection go through that map, so a sort changes only the vector. A heading click or a Resort
 * sets the sort state, computes a new order under the results lock and then calls Rebuild, which
 * refreshes the columns and keeps the order as long as its length matches the list. For the Top
 * Results grid Rebuild does nothing unless the document's changed flag is set, so the methods here
 * that alter its view set that flag first.
 */
#include "app/views/ResultsPaneModel.h"

#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"

GPPopulation* ResultsPaneModel::List() const {
  if (document_ == nullptr) return nullptr;
  return topResults_ ? &document_->topResults : &document_->buildResults;
}

std::vector<std::wstring> ResultsPaneModel::TableNames() const {
  bool segmentNames = true;
  if (const GPPopulation* list = List(); list != nullptr && list->members.count > 0) {
    platform::EventLock lock(document_->resultsLock);
    const std::int32_t selected = topResults_ ? document_->selectedTop : document_->selectedBuild;
    // The stored selection can lie outside the list; then, as with an empty list, the default
    // names Training, Test and Validation stay.
    if (selected >= 0 && selected < list->members.count)
      segmentNames = list->members[selected].Results.onBuildMarkets != 0;
  }
  return ResultsTableNames(topResults_, segmentNames);
}

bool ResultsPaneModel::ChangeTable(std::int32_t position) {
  const std::int32_t table = TableOfListPosition(position);
  if (table == table_) return false;
  table_ = table;
  // Must come before Rebuild, which would otherwise return at once for Top Results.
  if (topResults_ && document_ != nullptr) document_->topResultsChanged = 1;
  Rebuild(false);
  return true;
}

bool ResultsPaneModel::Rebuild(bool resetRows) {
  if (document_ == nullptr) {
    columns_.clear();
    rowOrder_.clear();
    return true;
  }
  // The flag is read but not cleared here, so repeated calls keep rebuilding while it stays set.
  if (topResults_ && document_->topResultsChanged == 0) return false;
  // The size and the columns are read under the lock, as a run may be replacing
  // the list meanwhile.
  platform::EventLock lock(document_->resultsLock);
  const GPPopulation& list = *List();
  const std::int32_t n = list.members.count;
  // Going back to list order also drops the sort. With 5 sorted rows and a list grown to 6, the
  // order becomes 0 to 5 and the sort column -1. A list replaced by one of equal size keeps the
  // old order unless resetRows is set.
  if (n > 0 && (resetRows || !rowsInitialised_ || n != RowCount())) {
    sortColumn_ = -1;
    ascending_ = true;
    rowsInitialised_ = true;
    rowOrder_.resize(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) rowOrder_[static_cast<std::size_t>(i)] = i;
  } else if (n == 0) {
    rowOrder_.clear();
  }
  columns_ = ResultsColumns(list, document_->metrics, document_->settings.IncludeDNN != 0);
  return true;
}

void ResultsPaneModel::ClickColumn(std::int32_t column) {
  if (column == sortColumn_) {
    ascending_ = !ascending_;
  } else {
    sortColumn_ = column;
    ascending_ = true;
  }
  SortRows();
}

void ResultsPaneModel::Resort(std::int32_t column, bool ascending) {
  // Checked against the columns of the last Rebuild, so rebuild first: with 8 columns, column 9
  // becomes -1, which means list order.
  sortColumn_ = column < static_cast<std::int32_t>(columns_.size()) ? column : -1;
  ascending_ = ascending;
  SortRows();
}

void ResultsPaneModel::SortRows() {
  if (document_ == nullptr) return;
  {
    // The inner block releases the lock before Rebuild takes it again. The columns are computed
    // afresh, so the sort index refers to the list as it is now.
    platform::EventLock lock(document_->resultsLock);
    const GPPopulation& list = *List();
    const auto columns = ResultsColumns(list, document_->metrics, document_->settings.IncludeDNN != 0);
    rowOrder_ = SortedRowOrder(list, columns, sortColumn_, ascending_, table_);
    // Without this, Rebuild would treat the rows as never built and overwrite the order just
    // sorted.
    rowsInitialised_ = true;
    if (topResults_) document_->topResultsChanged = 1;
  }
  Rebuild(false);
}

std::vector<std::wstring> ResultsPaneModel::Headings() const {
  std::vector<std::wstring> headings;
  headings.reserve(columns_.size());
  for (const ResultsColumn& column : columns_) headings.push_back(column.title);
  return headings;
}

std::int32_t ResultsPaneModel::MemberOfRow(std::int32_t row) const {
  if (row < 0 || row >= RowCount()) return -1;
  return rowOrder_[static_cast<std::size_t>(row)];
}

std::wstring ResultsPaneModel::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t member = MemberOfRow(row);
  if (member < 0 || column < 0 || column >= static_cast<std::int32_t>(columns_.size())) return {};
  platform::EventLock lock(document_->resultsLock);
  const GPPopulation& list = *List();
  // The row order may date from before the list shrank, so the index is checked again under the
  // lock.
  if (member >= list.members.count) return {};
  return ResultsCellText(list.members[member], member, columns_[static_cast<std::size_t>(column)], table_);
}

bool ResultsPaneModel::CellIsNetworkColoured(std::int32_t column) const {
  return column >= 0 && column < static_cast<std::int32_t>(columns_.size()) &&
         columns_[static_cast<std::size_t>(column)].networkColoured;
}

bool ResultsPaneModel::CellGains(std::int32_t row) const {
  const std::int32_t member = MemberOfRow(row);
  if (member < 0) return false;
  platform::EventLock lock(document_->resultsLock);
  const GPPopulation& list = *List();
  return member < list.members.count && ResultsCellGains(list.members[member], table_);
}

std::int32_t ResultsPaneModel::SelectedRow() const {
  if (document_ == nullptr) return -1;
  const bool inMain = document_->showBuildResults != 0;
  // Equal flags mean the selection is in the other grid: showBuildResults set while this is the
  // Top Results grid gives -1.
  if (inMain == topResults_) return -1;
  return RowOfMember(rowOrder_, topResults_ ? document_->selectedTop : document_->selectedBuild);
}

bool ResultsPaneModel::SelectRow(std::int32_t row, bool& changed) {
  changed = false;
  const std::int32_t member = MemberOfRow(row);
  if (member < 0 || document_ == nullptr) return false;
  // Takes the lock without waiting, so a click is dropped rather than held up while the lock is
  // busy.
  platform::EventLock lock(document_->resultsLock, 0);
  if (!lock) return false;
  const bool inMain = document_->showBuildResults != 0;
  std::int32_t& selected = topResults_ ? document_->selectedTop : document_->selectedBuild;
  // A click on the member already selected in this grid returns true with `changed` false. The
  // same index in the other grid still counts as a change, because the selection moves between
  // lists.
  if (member != selected || inMain == topResults_) {
    selected = member;
    document_->showBuildResults = topResults_ ? 0 : 1;
    document_->modified = true;
    if (topResults_) document_->topResultsChanged = 1;
    changed = true;
  }
  return true;
}

std::vector<std::int32_t> ResultsPaneModel::MembersOfRanges(const std::vector<GridRange>& ranges) const {
  std::vector<std::int32_t> members;
  for (const GridRange& range : ranges) {
    // Both ends are included, and rows outside the grid are skipped: range 2 to 4 over four rows
    // collects rows 2 and 3.
    for (std::int32_t row = range.top; row <= range.bottom; ++row) {
      const std::int32_t member = MemberOfRow(row);
      if (member >= 0) members.push_back(member);
    }
  }
  return members;
}
