/*
 * Keeps a list of paths, newest first, beside a second list naming those that are pinned. Add,
 * Remove, SetPinned and Load keep the two in step, so a pinned path is also a listed one. Save
 * writes path and pin under matching numbered names for Load to read back.
 */
#include "ui/model/RecentFiles.h"

#include <algorithm>

#include "platform/SettingsStore.h"

namespace {
// Slots count from 0 in the code and from 1 in the settings: slot 0 is File1 with Pinned1.
std::wstring ValueName(std::size_t i) { return L"File" + std::to_wstring(i + 1); }
std::wstring PinName(std::size_t i) { return L"Pinned" + std::to_wstring(i + 1); }
}  // namespace

void RecentFiles::Add(const std::wstring& path) {
  if (path.empty()) return;
  // Read before Remove, which also drops the pin; it is put back below.
  const bool pinned = IsPinned(path);
  Remove(path);
  paths_.insert(paths_.begin(), path);
  if (pinned) pinned_.push_back(path);
  if (paths_.size() <= kMaxEntries) return;
  // The new entry is unpinned unless it was before, so an unpinned one is always found.
  for (auto it = paths_.end(); it != paths_.begin();) {
    // Walks from the oldest end. With 15 pinned entries the new path is itself the only unpinned
    // one, so it goes again.
    --it;
    if (!IsPinned(*it)) {
      paths_.erase(it);
      return;
    }
  }
}

void RecentFiles::Remove(const std::wstring& path) {
  paths_.erase(std::remove(paths_.begin(), paths_.end(), path), paths_.end());
  pinned_.erase(std::remove(pinned_.begin(), pinned_.end(), path), pinned_.end());
}

bool RecentFiles::IsPinned(const std::wstring& path) const {
  return std::find(pinned_.begin(), pinned_.end(), path) != pinned_.end();
}

void RecentFiles::SetPinned(const std::wstring& path, bool pinned) {
  if (pinned == IsPinned(path) || std::find(paths_.begin(), paths_.end(), path) == paths_.end()) return;
  if (pinned)
    pinned_.push_back(path);
  else
    pinned_.erase(std::remove(pinned_.begin(), pinned_.end(), path), pinned_.end());
}

std::wstring RecentFiles::EntryOfCommand(int command) const {
  const int index = command - kFirstCommand;
  if (index < 0 || static_cast<std::size_t>(index) >= paths_.size()) return {};
  return paths_[static_cast<std::size_t>(index)];
}

void RecentFiles::Load(const platform::SettingsStore& settings) {
  paths_.clear();
  pinned_.clear();
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    const std::wstring path = settings.GetString(kRecentFilesSection, ValueName(i), L"");
    // Skipping blanks and repeats closes gaps in the list, while the pin is still read from the
    // path's own slot.
    if (path.empty() || std::find(paths_.begin(), paths_.end(), path) != paths_.end()) continue;
    paths_.push_back(path);
    if (settings.GetInt(kRecentFilesSection, PinName(i), 0) != 0) pinned_.push_back(path);
  }
}

void RecentFiles::Save(platform::SettingsStore& settings) const {
  // Goes over all 15 slots so that values left from a longer list are removed.
  for (std::size_t i = 0; i < kMaxEntries; ++i) {
    if (i < paths_.size())
      settings.WriteString(kRecentFilesSection, ValueName(i), paths_[i]);
    else
      settings.RemoveValue(kRecentFilesSection, ValueName(i));
    if (i < paths_.size() && IsPinned(paths_[i]))
      settings.WriteInt(kRecentFilesSection, PinName(i), 1);
    else
      settings.RemoveValue(kRecentFilesSection, PinName(i));
  }
}
