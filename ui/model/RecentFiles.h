#pragma once
// The File menu's list of recently opened and saved files: newest first, at
// most 15, kept in the settings store between runs. Entry i is chosen by the
// command kFirstCommand + i. A pinned entry stays in the list however many
// files are opened after it.

#include <cstddef>
#include <string>
#include <vector>

namespace platform {
class SettingsStore;
}

class RecentFiles {
 public:
  static constexpr std::size_t kMaxEntries = 15;
  static constexpr int kFirstCommand = 57616;
  static constexpr int kLastCommand = 57631;

  const std::vector<std::wstring>& Paths() const { return paths_; }
  // Puts the path first, dropping an earlier entry of the same path and the
  // oldest unpinned entry beyond the limit.
  void Add(const std::wstring& path);
  void Remove(const std::wstring& path);
  bool IsPinned(const std::wstring& path) const;
  // Pins or unpins an entry of the list; a path not listed is left alone.
  void SetPinned(const std::wstring& path, bool pinned);
  // The entry of a recent-file command (57616 for the first); empty beyond the list.
  std::wstring EntryOfCommand(int command) const;

  void Load(const platform::SettingsStore& settings);
  void Save(platform::SettingsStore& settings) const;

 private:
  std::vector<std::wstring> paths_;
  std::vector<std::wstring> pinned_;  // the pinned entries of paths_
};

inline constexpr const wchar_t* kRecentFilesSection = L"Recent File List";
