#pragma once
// The program options kept in the settings store: read once when the main window
// is made, written when it closes (or by the dialog that edits them). Missing or
// unreadable values take their defaults.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/model/SettingsLists.h"

namespace platform {
class SettingsStore;
}

struct AppOptions {
  int WelcomeDlgFlag = 0;
  int AutoSave = 0;
  std::vector<std::int32_t> DefaultMetrics;  // ids 0..19 when none are stored
  int StratVarkel = 1;
  int ShowProgWnd = 1;
  int BuildProgShowCmd = 1;
  std::vector<std::int32_t> BuildProgRect;   // left, top (relative to the frame), width, height
  int ShowDNNConvergeWnd = 1;
  int DNNConvergeShowCmd = 1;
  std::vector<std::int32_t> DNNConvergeRect;
  std::wstring DNNFolder;
  int NumBackup = 1;
};

// The settings name of the project reopened at start.
inline constexpr const wchar_t* kLastOpenDocValue = L"LastOpenDoc";

// The settings store of the main program: company "Quenlor Software", application "Varkel".
platform::SettingsStore MakeProgramSettings();

// The default metric list: the ids 0 to 19.
std::vector<std::int32_t> DefaultMetricList();

// Reads every option in the order the main window reads them, and sets the shared
// run limits (MaxProcesses, MaxWaitTime, MaxBuildTries) and DataFolderList.
AppOptions LoadAppOptions(const platform::SettingsStore& settings);

// What the main window writes when it closes; false when a value could not be written.
bool SaveCloseOptions(platform::SettingsStore& settings, const AppOptions& options, const std::wstring& lastOpenDoc);
