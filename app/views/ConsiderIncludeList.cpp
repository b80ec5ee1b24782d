/*
 * Keeps a sortable view over a list of items without moving the items. Sorting rearranges only
 * rowMap_, which holds the item index for each row, and row-based reads go through ItemOfRow
 * before touching an item. Replacing the items can keep the current order, so rowMap_ must stay a
 * permutation of the item indexes.
 */
#include "app/views/ConsiderIncludeList.h"

#include <algorithm>
#include <cwctype>

#include "platform/WideString.h"

namespace {

// Where one text is the start of the other, the shorter comes first: "ab" before "ABC".
int CompareNoCase(const std::wstring& a, const std::wstring& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::vector<ConsiderIncludeColumn> ConsiderIncludeList::Columns(const std::wstring& nameHeading, bool includeColumn) {
  if (includeColumn) return {{L"", 30}, {nameHeading, 198}, {L"Consider", 60}, {L"Include", 60}};
  return {{L"", 30}, {nameHeading, 160}, {L"Consider", 100}};
}

void ConsiderIncludeList::SetItems(std::vector<ConsiderIncludeItem> items, bool reset) {
  const bool sameCount = items.size() == items_.size();
  items_ = std::move(items);
  // With an equal count and no reset, the old row order stays and is not sorted again, even if the
  // new values would sort differently.
  if (reset || !sameCount || rowMap_.size() != items_.size()) {
    sortColumn_ = 0;
    ascending_ = true;
    shownAscending_ = true;
    rowMap_.resize(items_.size());
    for (std::size_t i = 0; i < rowMap_.size(); ++i) rowMap_[i] = static_cast<std::int32_t>(i);
  }
}

// The direction flips on every click, whichever column is clicked: after a reset, the first click
// sorts ascending and the next descending, even on another column. The stable sort leaves equal
// cells in their previous order, so earlier sorts still show within ties.
void ConsiderIncludeList::ClickColumn(std::int32_t column) {
  const bool ascending = ascending_;
  std::stable_sort(rowMap_.begin(), rowMap_.end(), [&](std::int32_t a, std::int32_t b) {
    int order;
    if (column == 0) {
      // Compared as numbers, since as text "10" would come before "2".
      order = a < b ? -1 : (a > b ? 1 : 0);
    } else {
      order = CompareNoCase(ItemText(a, column), ItemText(b, column));
    }
    // Both directions need a strict comparison; equal items must give false or the sort's
    // behaviour is undefined.
    return ascending ? order < 0 : order > 0;
  });
  sortColumn_ = column;
  shownAscending_ = ascending;
  ascending_ = !ascending_;
}

std::int32_t ConsiderIncludeList::ItemOfRow(std::int32_t row) const {
  return row >= 0 && row < RowCount() ? rowMap_[static_cast<std::size_t>(row)] : -1;
}

std::wstring ConsiderIncludeList::CellText(std::int32_t row, std::int32_t column) const {
  const std::int32_t item = ItemOfRow(row);
  return item < 0 ? std::wstring() : ItemText(item, column);
}

std::wstring ConsiderIncludeList::ItemText(std::int32_t item, std::int32_t column) const {
  const ConsiderIncludeItem& it = items_[static_cast<std::size_t>(item)];
  switch (column) {
    case 0: return platform::FormatW(L"%d", item + 1);
    case 1: return it.name;
    case 2: return it.considered ? L"X" : L"";
    case 3: return it.included ? L"X" : L"";
    default: return {};
  }
}

bool ConsiderIncludeList::RowAvailable(std::int32_t row) const {
  // The range test comes first because ItemOfRow gives -1 for a row outside the list.
  const std::int32_t item = ItemOfRow(row);
  return item >= 0 && items_[static_cast<std::size_t>(item)].available;
}
