/*
 * Moves the program options between the settings store and AppOptions. Loading also changes shared
 * state: the run limits and the global folder list. Saving covers only StratVarkel, the last open
 * project and the state of the progress and convergence windows; the other options are read here
 * but not written. A value name has to be spelled alike in both functions, or the saved option is
 * not found again.
 */
#include "app/shell/AppOptions.h"

#include <numeric>

#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"

namespace {

// A stored placement with fewer than one element is discarded.
std::vector<std::int32_t> ReadPlacement(const platform::SettingsStore& settings, const wchar_t* name) {
  return ReadIntList(settings.GetBinary(kSettingsSection, name));
}

}  // namespace

platform::SettingsStore MakeProgramSettings() { return platform::SettingsStore(L"Quenlor Software", L"Varkel"); }

std::vector<std::int32_t> DefaultMetricList() {
  std::vector<std::int32_t> ids(20);
  std::iota(ids.begin(), ids.end(), 0);
  return ids;
}

AppOptions LoadAppOptions(const platform::SettingsStore& settings) {
  const auto section = kSettingsSection;
  AppOptions o;
  LoadRunLimits(settings);
  o.DefaultMetrics = ReadIntList(settings.GetBinary(section, L"Metrics"));
  // A stored list that is empty counts as missing, so the options returned here have at least one
  // metric.
  if (o.DefaultMetrics.empty()) o.DefaultMetrics = DefaultMetricList();
  o.AutoSave = settings.GetInt(section, L"AutoSave", 0);
  o.WelcomeDlgFlag = settings.GetInt(section, L"WelcomeDlgFlag", 0);
  // The list is global, so without clearing it a second load would append the stored folders
  // again.
  DataFolderList.RemoveAll();
  for (const std::wstring& folder : ReadStringList(settings.GetBinary(section, L"FolderPaths")))
    DataFolderList.Add(folder);
  // The fallbacks given to GetInt repeat the initial values in AppOptions; change both together.
  o.StratVarkel = settings.GetInt(section, L"StratVarkel", 1);
  o.ShowProgWnd = settings.GetInt(section, L"ShowProgWnd", 1);
  o.BuildProgShowCmd = settings.GetInt(section, L"BuildProgShowCmd", 1);
  o.BuildProgRect = ReadPlacement(settings, L"BuildProgRect");
  o.ShowDNNConvergeWnd = settings.GetInt(section, L"ShowDNNConvergeWnd", 1);
  o.DNNConvergeShowCmd = settings.GetInt(section, L"DNNConvergeShowCmd", 1);
  o.DNNConvergeRect = ReadPlacement(settings, L"DNNConvergeRect");
  o.DNNFolder = settings.GetString(section, L"DNNFolder", L"");
  o.NumBackup = settings.GetInt(section, L"numBackup", 1);
  return o;
}

bool SaveCloseOptions(platform::SettingsStore& settings, const AppOptions& o, const std::wstring& lastOpenDoc) {
  const auto section = kSettingsSection;
  bool ok = settings.WriteInt(section, L"StratVarkel", o.StratVarkel);
  // The &= does not short-circuit, so after one failed write the remaining values are still tried.
  // A false result says that something failed, not which value.
  ok &= settings.WriteString(section, kLastOpenDocValue, lastOpenDoc);
  ok &= settings.WriteInt(section, L"ShowProgWnd", o.ShowProgWnd);
  ok &= settings.WriteInt(section, L"BuildProgShowCmd", o.BuildProgShowCmd);
  ok &= settings.WriteBinary(section, L"BuildProgRect", ArchiveIntList(o.BuildProgRect));
  ok &= settings.WriteInt(section, L"ShowDNNConvergeWnd", o.ShowDNNConvergeWnd);
  ok &= settings.WriteInt(section, L"DNNConvergeShowCmd", o.DNNConvergeShowCmd);
  ok &= settings.WriteBinary(section, L"DNNConvergeRect", ArchiveIntList(o.DNNConvergeRect));
  return ok;
}
