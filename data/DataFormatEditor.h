#pragma once
// The working state of the Data Format dialog: whether a file is read with a
// locale or with a custom DataFormat, the format being edited and the formats the
// user saved before. Nothing reaches the caller's values before Accept.

#include <cstdint>
#include <string>
#include <vector>

#include "data/DataFormat.h"

// The saved data formats and their names (file names without folder and from the
// last dot on), in the same order. A damaged file is left out and reported to the
// Messages queue; an empty one is left out silently.
void LoadDataFormatFiles(std::vector<DataFormat>& formats, std::vector<std::wstring>& names);

// Asks for a name and writes `working` as a .datafmt file in the Data Formats
// folder; true with the file's path when it wrote.
bool SaveDataFormatFile(const DataFormat& working, std::wstring& path);

class DataFormatEditor {
 public:
  static constexpr std::int32_t kUseLocale = 0;
  static constexpr std::int32_t kUseCustom = 1;

  DataFormatEditor(const DataFormat& format, std::int32_t useLocale, std::int32_t localeId);

  std::int32_t choice;    // kUseLocale or kUseCustom
  std::int32_t localeId;
  DataFormat working;
  std::vector<DataFormat> savedFormats;  // entry k + 1 of the saved-formats list
  std::vector<std::wstring> savedNames;

  void LoadSavedFormats() { LoadDataFormatFiles(savedFormats, savedNames); }
  // The saved-formats list's items: "None", then the names.
  std::vector<std::wstring> SavedFormatItems() const;
  // Entry 0 ("None") changes nothing; entry k takes saved format k - 1 as the
  // custom format.
  void SelectSavedFormat(int entry);
  // Saves the working format under a name the user gives and lists it last;
  // true when it was saved.
  bool SaveWorkingFormat();

  // Any change of the date, time or number format means a custom format.
  void FormatChanged() { choice = kUseCustom; }
  // A year typed into the window means two-digit years.
  void YearWindowChanged() {
    working.TwoDigitYear = 1;
    choice = kUseCustom;
  }

  // Writes the choice, the locale id and the format fields into the caller's values.
  void Accept(DataFormat& format, std::int32_t& useLocale, std::int32_t& localeIdOut) const;
};
