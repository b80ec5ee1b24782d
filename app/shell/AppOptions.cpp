#include "app/shell/AppOptions.h"

#include <numeric>

#include "core/SharedGlobals.h"
#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/SettingsStore.h"

namespace {

void WriteCount(platform::Archive& ar, std::size_t count) {
  if (count < 0xFFFF) {
    ar.WriteUInt16(static_cast<std::uint16_t>(count));
  } else {
    ar.WriteUInt16(0xFFFF);
    ar.WriteUInt32(static_cast<std::uint32_t>(count));
  }
}

std::int64_t ReadCount(platform::Archive& ar, std::size_t bytesEach) {
  std::int64_t count = ar.ReadUInt16();
  if (count == 0xFFFF) count = ar.ReadUInt32();
  ar.RequireItems(count, bytesEach);
  return count;
}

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

std::vector<std::uint8_t> ArchiveIntList(const std::vector<std::int32_t>& values) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  WriteCount(ar, values.size());
  for (std::int32_t v : values) ar.WriteInt32(v);
  return ar.TakeBytes();
}

std::vector<std::int32_t> ReadIntList(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  try {
    platform::Archive ar = platform::Archive::LoadFromMemory(bytes);
    std::vector<std::int32_t> values(static_cast<std::size_t>(ReadCount(ar, 4)));
    for (std::int32_t& v : values) v = ar.ReadInt32();
    return values;
  } catch (const platform::ArchiveException&) {
    return {};
  }
}

std::vector<std::uint8_t> ArchiveStringList(const std::vector<std::wstring>& values) {
  platform::Archive ar = platform::Archive::StoreToMemory();
  WriteCount(ar, values.size());
  for (const std::wstring& v : values) ar.WriteString(v);
  return ar.TakeBytes();
}

std::vector<std::wstring> ReadStringList(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return {};
  try {
    platform::Archive ar = platform::Archive::LoadFromMemory(bytes);
    std::vector<std::wstring> values(static_cast<std::size_t>(ReadCount(ar, 1)));
    for (std::wstring& v : values) v = ar.ReadString();
    return values;
  } catch (const platform::ArchiveException&) {
    return {};
  }
}

AppOptions LoadAppOptions(const platform::SettingsStore& settings) {
  const auto section = kSettingsSection;
  AppOptions o;
  LoadRunLimits(settings);
  o.DefaultMetrics = ReadIntList(settings.GetBinary(section, L"Metrics"));
  if (o.DefaultMetrics.empty()) o.DefaultMetrics = DefaultMetricList();
  o.AutoSave = settings.GetInt(section, L"AutoSave", 0);
  o.WelcomeDlgFlag = settings.GetInt(section, L"WelcomeDlgFlag", 0);
  DataFolderList.RemoveAll();
  for (const std::wstring& folder : ReadStringList(settings.GetBinary(section, L"FolderPaths")))
    DataFolderList.Add(folder);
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
  ok &= settings.WriteString(section, kLastOpenDocValue, lastOpenDoc);
  ok &= settings.WriteInt(section, L"ShowProgWnd", o.ShowProgWnd);
  ok &= settings.WriteInt(section, L"BuildProgShowCmd", o.BuildProgShowCmd);
  ok &= settings.WriteBinary(section, L"BuildProgRect", ArchiveIntList(o.BuildProgRect));
  ok &= settings.WriteInt(section, L"ShowDNNConvergeWnd", o.ShowDNNConvergeWnd);
  ok &= settings.WriteInt(section, L"DNNConvergeShowCmd", o.DNNConvergeShowCmd);
  ok &= settings.WriteBinary(section, L"DNNConvergeRect", ArchiveIntList(o.DNNConvergeRect));
  return ok;
}
