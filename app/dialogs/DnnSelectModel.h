#pragma once
// "Select Deep Neural Network (DNN) for Inclusion in Strategies": every saved
// network (*.gpdnn) of one folder as a grid row, sortable by any column; the
// chosen row gives the network's full path.

#include <cstdint>
#include <string>
#include <vector>

#include "network/PRNeuralNet.h"

struct PriceResults;

class DnnSelectModel {
 public:
  static constexpr int kColumns = 9;
  static constexpr int kTrainDateColumn = 1;
  static const std::vector<std::wstring>& Headers();
  static const std::vector<int>& Widths();
  static bool IsCentred(int column) { return column >= 4 && column <= 7; }

  DnnSelectModel(std::wstring selectedPath, std::wstring folder);

  const std::wstring& SelectedPath() const { return selectedPath_; }
  const std::wstring& Folder() const { return folder_; }
  // An empty folder becomes Documents/Quenlor Varkel/DNN Files/ (made when missing).
  void UseDefaultFolderWhenEmpty();
  // Reads every network of the folder; files that do not load are left out. An
  // empty folder text shows "Invalid path to deep neural network (DNN) files.".
  void Load();
  void ChangeFolder(const std::wstring& folder);

  int RowCount() const { return static_cast<int>(order_.size()); }
  // Cell texts; the train date is the view's to write (TrainDate).
  std::wstring CellText(int row, int column) const;
  double TrainDate(int row) const;
  int RowLines(int row) const;  // the larger of inputs and market lines, at least 2
  // The market's line: "ES (Intraday, 5 min bars), Primary (Data1)".
  static std::wstring MarketLine(const PriceResults& market);

  // A header click: ascending for a new column, else the other direction.
  void SortBy(int column);
  int SortColumn() const { return sortColumn_; }
  bool Ascending() const { return ascending_; }

  // "Select DNN" on a shown row; false (nothing chosen) without one.
  bool Choose(int row);

 private:
  struct Entry {
    PRNeuralNet network;
    std::wstring path;
  };
  std::wstring EntryText(int load, int column) const;
  const Entry& EntryOf(int row) const { return entries_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])]; }

  std::wstring selectedPath_;
  std::wstring folder_;
  std::vector<Entry> entries_;
  std::vector<int> order_;
  int sortColumn_ = -1;
  bool ascending_ = true;
};
