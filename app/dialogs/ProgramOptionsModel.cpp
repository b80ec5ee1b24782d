/*
 * Moves the program-wide options between the shared globals and a working copy that the dialog
 * edits. Load fills the copy, and Apply puts it back into the globals and the options.
 * SaveProgramOptions reads those globals and not the model, so edits reach the store only if Apply
 * ran first.
 */
#include "app/dialogs/ProgramOptionsModel.h"

#include <algorithm>
#include <cmath>

#include "app/shell/AppOptions.h"
#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"

void ProgramOptionsModel::Load(const AppOptions& options) {
  processes = MaxProcesses.load();
  waitSeconds = MaxWaitTime.load() / 1000.0;
  autoSave = options.AutoSave;
  buildTries = MaxBuildTries.load();
  pendingMetrics.clear();
  folders.clear();
  for (int i = 0; i < DataFolderList.GetSize(); ++i) folders.push_back(DataFolderList[i]);
}

void ProgramOptionsModel::TypeProcesses(std::int32_t value) { processes = std::clamp(value, 1, kMaxProcesses); }

void ProgramOptionsModel::StepProcesses(int delta) {
  // A delta of -1 turns 4 into 5. The subtraction is done in 64 bits so that a large delta cannot
  // overflow before the clamp.
  processes = static_cast<std::int32_t>(std::clamp<long long>(static_cast<long long>(processes) - delta, 1, kMaxProcesses));
}

bool ProgramOptionsModel::Apply(AppOptions& options, GPArrayF<std::int32_t>* projectMetrics) {
  MaxProcesses = processes;
  // A wait of nothing would time out every worker at its start.
  const double ms = std::trunc(waitSeconds * 1000.0);
  // 2.5 seconds becomes 2500, while 0.5 becomes 500 and is raised to 1000. Clamping before the
  // cast keeps the value within what an int32 can hold.
  MaxWaitTime = static_cast<std::int32_t>(std::clamp(ms, static_cast<double>(kMinWaitMilliseconds), 2147483647.0));
  options.AutoSave = autoSave;
  MaxBuildTries = buildTries;

  bool metricsChanged = false;
  if (!pendingMetrics.empty()) {
    options.DefaultMetrics = pendingMetrics;
    if (projectMetrics != nullptr) {
      projectMetrics->RemoveAll();
      for (std::int32_t id : pendingMetrics) projectMetrics->Add(id);
    }
    metricsChanged = true;
  }

  DataFolderList.RemoveAll();
  for (const std::wstring& folder : folders) DataFolderList.Add(folder);
  return metricsChanged;
}

bool SaveProgramOptions(platform::SettingsStore& store, const AppOptions& options) {
  const auto section = kSettingsSection;
  bool ok = store.WriteInt(section, L"MaxProcesses", MaxProcesses.load());
  // Using &= rather than && lets the later values be written even after one has failed.
  ok &= store.WriteInt(section, L"MaxWaitTime", MaxWaitTime.load());
  ok &= store.WriteBinary(section, L"Metrics", ArchiveIntList(options.DefaultMetrics));
  ok &= store.WriteInt(section, L"AutoSave", options.AutoSave);
  std::vector<std::wstring> folders;
  for (int i = 0; i < DataFolderList.GetSize(); ++i) folders.push_back(DataFolderList[i]);
  ok &= store.WriteBinary(section, L"FolderPaths", ArchiveStringList(folders));
  ok &= store.WriteInt(section, L"MaxBuildTries", MaxBuildTries.load());
  return ok;
}
