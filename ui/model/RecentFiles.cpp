#include "ui/model/RecentFiles.h"

#include <algorithm>

#include "platform/SettingsStore.h"

namespace {
std::wstring ValueName(std::size_t i) { return L"File" + std::to_wstring(i + 1); }
}  // namespace

void RecentFiles::Add(const std::wstring& path) {
  if (path.empty()) return;
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kMaxEntries) paths_.resize(kMaxEntries);
}

void RecentFiles::Remove(const std::wstring& path) {
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
}

std::wstring RecentFiles::EntryOfCommand(int command) const {
  const int index = command - kFirstCommand;
  if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return {};
  return paths_[static_cast<std::size_t>(index)];
}

void RecentFiles::Load(const platform::SettingsStore& settings) {
  paths_.clear();
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    const std::wstring path = settings.GetString(kRecentFilesSection, ValueName(i), L"");
    if (!path.empty() && std::find(paths_.begin(), paths_.end(), path) == paths_.end()) paths_.push_back(path);
  }
}

void RecentFiles::Save(platform::SettingsStore& settings) const {
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    if (i < paths_.size())
      settings.WriteString(kRecentFilesSection, ValueName(i), paths_[i]);
    else
      settings.RemoveValue(kRecentFilesSection, ValueName(i));
  }
}
