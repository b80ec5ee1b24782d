#pragma once
// "Project Properties": facts about the open project file (path, version, size,
// dates, the build markets' data files) and its notes, the one thing the user
// may change here.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "platform/DateTime.h"

class GPMarkets;

struct ProjectPropertiesModel {
  std::wstring caption;  // "Properties: " and the file name; empty for a never saved project
  std::wstring path, fileVersion, opensWith;
  std::wstring fileSize, created, lastModified;  // empty when the file cannot be read
  platform::DateTime lastBuild;                  // shown in the user's own format
  std::wstring notes;
  std::wstring symbolFiles;                      // one data file per build market, CR LF between

  void Load(const std::wstring& projectPath, std::int32_t version, const platform::DateTime& lastBuildTime,
            const std::wstring& projectNotes, const GPMarkets& buildMarkets, const GPArray<std::wstring>& folders);

  bool NotesChanged(const std::wstring& projectNotes) const { return notes != projectNotes; }
  // Stores edited notes; true when they differed (the caller marks the project).
  bool Apply(std::wstring& projectNotes) const;
};

// "%.3lf  (%.0lf KB)" of a size in bytes.
std::wstring FileSizeText(std::uint64_t bytes);
// The question asked when the dialog is closed with edited notes.
inline constexpr const wchar_t* kSaveNotesQuestion = L"Save changes to Project Notes?";
inline constexpr const wchar_t* kSaveNotesCaption = L"Quenlor Varkel";
