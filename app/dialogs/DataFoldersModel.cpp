/*
 * Edits an ordered folder list around one selected index, where -1 means none.
 */
#include "app/dialogs/DataFoldersModel.h"

#include <algorithm>
#include <utility>

void DataFoldersModel::Add(const std::wstring& folder) {
  if (folder.empty() || std::find(folders_.begin(), folders_.end(), folder) != folders_.end()) return;
  // The index stays put on an insert, so the new folder becomes the selected one: with B selected
  // in A, B, adding C gives A, C, B with C selected.
  if (selection_ < 0)
    folders_.push_back(folder);
  else
    folders_.insert(folders_.begin() + selection_, folder);
}

void DataFoldersModel::Delete() {
  if (selection_ < 0) return;
  folders_.erase(folders_.begin() + selection_);
  selection_ = -1;
}

void DataFoldersModel::MoveUp() {
  if (selection_ <= 0) return;
  std::swap(folders_[selection_], folders_[selection_ - 1]);
  --selection_;
}

void DataFoldersModel::MoveDown() {
  if (selection_ < 0 || selection_ + 1 >= static_cast<int>(folders_.size())) return;
  std::swap(folders_[selection_], folders_[selection_ + 1]);
  ++selection_;
}
