#pragma once
// The registry of the program: named int, string and binary values in sections,
// under a company and an application name.
//
// Kept in $XDG_CONFIG_HOME/<company>/<application>.ini (see SettingsText.h for the
// format). Every call reads the file; every write replaces it atomically, so several
// stores of one application stay in step. Safe to use from any thread.
// A missing, unreadable or damaged file gives the defaults. A damaged file is kept
// beside the new one as <application>.ini.bad when a value is written; a file that
// cannot be read is never replaced (the write fails).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
 public:
  SettingsStore(std::wstring company, std::wstring application);

  // The value, or `def` when it is absent or of another kind.
  int GetInt(std::wstring_view section, std::wstring_view name, int def) const;
  std::wstring GetString(std::wstring_view section, std::wstring_view name, std::wstring_view def) const;
  std::vector<std::uint8_t> GetBinary(std::wstring_view section, std::wstring_view name) const;
  bool HasValue(std::wstring_view section, std::wstring_view name) const;

  // Each returns false when the file could not be written; nothing is lost then.
  bool WriteInt(std::wstring_view section, std::wstring_view name, int value);
  bool WriteString(std::wstring_view section, std::wstring_view name, std::wstring_view value);
  bool WriteBinary(std::wstring_view section, std::wstring_view name, std::span<const std::uint8_t> value);
  // True when the value is gone afterwards.
  bool RemoveValue(std::wstring_view section, std::wstring_view name);

  std::filesystem::path FilePath() const;

  // Puts every store's files under `folder` instead of the configuration folder
  // (tests); an empty path restores it.
  static void SetLocationOverride(std::filesystem::path folder);

 private:
  std::wstring company_;
  std::wstring application_;
};

}  // namespace platform
