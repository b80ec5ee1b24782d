#pragma once
// The save procedure the export commands share: the save dialog, the question
// before replacing a non-empty file, then a write that replaces the file only
// once all of it was written.

#include <filesystem>
#include <string>

struct ExportSaveRequest {
  std::wstring title;             // dialog title and the replace question's caption
  std::wstring defaultExtension;  // without "."
  std::wstring fileName;          // the name proposed
  std::wstring filter;
  std::wstring folder;            // where the dialog starts; empty: its own default
};

// The path written, or an empty path when the user cancelled, declined to replace
// the file or the write failed (posted as an important message; the previous
// file is then untouched).
std::filesystem::path SaveExportFile(const ExportSaveRequest& request, const std::string& bytes);
