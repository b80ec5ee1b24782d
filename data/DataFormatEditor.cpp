/*
 * Keeps a private copy of a format while it is edited, along with two parallel lists of saved
 * formats and their names. Loading fills the lists, selecting copies an entry into the working
 * format, saving appends to both, and accepting hands the result back.
 */
#include "data/DataFormatEditor.h"

#include "core/OutputMessages.h"
#include "core/UtilitiesPaths.h"
#include "data/SavedFormatFiles.h"

void LoadDataFormatFiles(std::vector<DataFormat>& formats, std::vector<std::wstring>& names) {
  // Both lists are emptied first, so loading again doesn't double the entries.
  formats.clear();
  names.clear();
  for (const std::wstring& path : ListSavedFormatFiles(DataFormatFiles())) {
    DataFormat format;
    std::wstring error;
    switch (ReadSavedFormat(path, format, error)) {
      case SavedFormatRead::Loaded:
        formats.push_back(format);
        names.push_back(GetFileTitleFromPath(path));
        break;
      case SavedFormatRead::Damaged: PostOutputMessage(error, 1); break;
      case SavedFormatRead::Empty: break;
    }
  }
}

bool SaveDataFormatFile(const DataFormat& working, std::wstring& path) {
  // The save gets its own copy, so nothing it does to the record can reach the format being
  // edited.
  DataFormat record = working;
  return SaveFormatFile(DataFormatFiles(), record, path);
}

DataFormatEditor::DataFormatEditor(const DataFormat& format, std::int32_t useLocale, std::int32_t localeIdIn)
    : choice(useLocale != 0 ? kUseLocale : kUseCustom), localeId(localeIdIn), working(format) {}

std::vector<std::wstring> DataFormatEditor::SavedFormatItems() const {
  std::vector<std::wstring> items{L"None"};
  items.insert(items.end(), savedNames.begin(), savedNames.end());
  return items;
}

void DataFormatEditor::SelectSavedFormat(int entry) {
  // With three saved formats, entries 1 to 3 are taken; 0, -1 and 4 change nothing.
  if (entry < 1 || entry > static_cast<int>(savedFormats.size())) return;
  working = savedFormats[entry - 1];
  choice = kUseCustom;
}

bool DataFormatEditor::SaveWorkingFormat() {
  std::wstring path;
  if (!SaveDataFormatFile(working, path)) return false;
  // Name and format are added together, since an entry number indexes both lists.
  savedFormats.push_back(working);
  savedNames.push_back(GetFileTitleFromPath(path));
  return true;
}

void DataFormatEditor::Accept(DataFormat& format, std::int32_t& useLocale, std::int32_t& localeIdOut) const {
  useLocale = choice == kUseLocale ? 1 : 0;
  // The locale id and the format are both written whichever choice is active, so the setting not
  // in use is kept too.
  localeIdOut = localeId;
  format = working;
}
