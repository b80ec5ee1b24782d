#pragma once
// Process-wide values that many parts read: fonts, installed locales, the data
// folders, and the run flags and limits through which the threads of a run stop
// one another and size their work.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/GPArray.h"

namespace platform {
class SettingsStore;
}

// Fonts (the user interface replaces the face at start-up).
extern std::wstring UIFontFace;
extern int UIFontSize;
extern std::wstring ContentFontFace;
extern int ContentFontSize;
extern int ReportFontSize;
extern int ReportLargeFontSize;

// Filled by the locale enumeration.
extern GPArrayF<std::int32_t> SystemLocaleIds;
// Folders searched for data files; kept in the setting "FolderPaths".
extern GPArray<std::wstring> DataFolderList;

// Polled by the run loops; each only switches between 0 and 1.
extern std::atomic<std::int32_t> MemoryExceededFlag;
extern std::atomic<std::int32_t> GlobalStopFlag;

extern std::atomic<std::int32_t> MaxProcesses;   // population worker threads
extern std::atomic<std::int32_t> MaxWaitTime;    // milliseconds
extern std::atomic<std::int32_t> MaxBuildTries;  // attempts to create one population member

// The open project's file name without folder and extension (empty while none
// is open): a network's weight files go into a folder of that name by default.
// Set by the program that opens projects; read by any thread.
void SetOpenProjectName(std::wstring_view pathOrName);
std::wstring OpenProjectTitle();

// The settings section of this version, and the defaults of the run limits.
inline constexpr const wchar_t* kSettingsSection = L"Settings501";
inline constexpr std::int32_t kDefaultMaxWaitTime = 20000;
inline constexpr std::int32_t kDefaultMaxBuildTries = 5;

// Reads "MaxProcesses", "MaxWaitTime" and "MaxBuildTries"; absent values get
// their defaults (MaxProcesses: the number of processors).
void LoadRunLimits(const platform::SettingsStore& settings);
