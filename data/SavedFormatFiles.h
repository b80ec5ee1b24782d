#pragma once
// Formats the user saves under a name for later files: one record per file, in a
// folder of their own under "Quenlor Varkel" in the user's documents folder. The
// data formats (.datafmt, one DataFormat) and the file formats (.filefmt, one
// SymbolData) share the listing, loading and saving here.

#include <string>
#include <vector>

#include "platform/Serializable.h"

struct SavedFormatKind {
  std::wstring folderName;    // under "Quenlor Varkel"
  std::wstring extension;     // without the dot
  std::wstring caption;       // of the message boxes
  std::wstring dialogTitle;   // of the save dialog
  std::wstring proposedName;  // file title first offered
  std::wstring filterName;    // the file type's name in the dialog's filter
};

const SavedFormatKind& DataFormatFiles();  // "Data Formats", .datafmt
const SavedFormatKind& FileFormatFiles();  // "File Formats", .filefmt

// The kind's folder under the documents folder; empty when there is no documents
// folder. With `create`, the missing folders are made (failures show on writing).
std::wstring SavedFormatsFolder(const SavedFormatKind& kind, bool create);

// The kind's files in its folder, by name; none when the folder does not exist.
std::vector<std::wstring> ListSavedFormatFiles(const SavedFormatKind& kind);

enum class SavedFormatRead { Loaded, Empty, Damaged };
// Reads the one record a file holds (file version 50100). A file that is not
// exactly one whole record is Damaged, `record` then being unspecified, and
// `error` says why in a sentence for the user.
SavedFormatRead ReadSavedFormat(const std::wstring& path, platform::Serializable& record, std::wstring& error);

// Asks for a name, confirms replacing a file with content, and writes `record`
// into the kind's folder under the chosen name (whatever folder was chosen), never
// leaving a half-written file. True with the file's path when it wrote; every
// failure has been told to the user.
bool SaveFormatFile(const SavedFormatKind& kind, platform::Serializable& record, std::wstring& path);
