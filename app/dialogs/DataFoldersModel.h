#pragma once
// "Data File Folders": the ordered list of folders searched for data files.
// Works on a copy; the caller takes the list back after OK.

#include <string>
#include <vector>

class DataFoldersModel {
 public:
  explicit DataFoldersModel(std::vector<std::wstring> folders) : folders_(std::move(folders)) {}

  const std::vector<std::wstring>& Folders() const { return folders_; }
  int Selection() const { return selection_; }
  void Select(int row) { selection_ = row >= 0 && row < static_cast<int>(folders_.size()) ? row : -1; }

  // Where the folder picker starts: the last folder, or nowhere.
  std::wstring PickerStart() const { return folders_.empty() ? std::wstring() : folders_.back(); }
  // A picked folder: before the selected one, or at the end; an empty text or one
  // already listed (exact text) changes nothing.
  void Add(const std::wstring& folder);
  void Delete();    // the selected folder, without asking; no selection afterwards
  void MoveUp();    // the selection stays on the moved folder
  void MoveDown();

 private:
  std::vector<std::wstring> folders_;
  int selection_ = -1;
};
