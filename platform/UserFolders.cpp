/*
 * Finds the user's folders anew on each call, trying sources in order until one gives an answer.
 * HomeFolder and ConfigFolder are the base of the others: the documents lookup reads a file in the
 * configuration folder and expands $HOME in it. The documents and application-data folders can be
 * overridden, and those overrides are shared state under overrideMutex.
 */
#include "platform/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Paths.h"
#include "platform/WideString.h"

namespace platform {
namespace {

std::mutex overrideMutex;
std::wstring documentsOverride;
std::wstring appDataOverride;

// An environment variable that holds an absolute path.
std::optional<std::wstring> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A relative or empty value counts as unset.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return FromUtf8(value);
}

// Stops at one character so that the root "/" survives; "/data//" becomes "/data".
std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a double-quoted "$HOME/..." or
// absolute path, with backslash escapes.
std::optional<std::wstring> DocumentsFromUserDirs(const std::wstring& home) {
  // If the file cannot be opened, the loop never runs and the result is empty.
  std::ifstream file(ToNativePath(JoinPath(ConfigFolder(), L"user-dirs.dirs")));
  std::string line;
  std::optional<std::wstring> found;
  while (std::getline(file, line)) {
    std::string_view rest(line);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (!rest.starts_with("XDG_DOCUMENTS_DIR=\"")) continue;
    // 19 is the length of the matched prefix, including '=' and the opening quote.
    rest.remove_prefix(19);
    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < rest.size() && !closed; ++i) {
      // The character after a backslash is taken as it is, so an escaped quote does not close the
      // value.
      if (rest[i] == '\\' && i + 1 < rest.size()) value += rest[++i];
      else if (rest[i] == '"') closed = true;
      else value += rest[i];
    }
    if (!closed) continue;
    if (value.starts_with("$HOME")) {
      const std::string_view tail = std::string_view(value).substr(5);
      // Rejects names that merely begin with $HOME: "$HOMEDIR/x" leaves "DIR/x". With home
      // "/home/u", "$HOME/Docs" gives "/home/u/Docs".
      if (!tail.empty() && tail.front() != '/') continue;
      // The loop goes on after a match, so the last usable line wins.
      found = WithoutTrailingSeparator(home + FromUtf8(tail));
    } else if (value.starts_with("/")) {
      found = WithoutTrailingSeparator(FromUtf8(value));
    }
  }
  return found;
}

}  // namespace

std::wstring HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return FromUtf8(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no suggested size, hence the fixed alternative.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // A user without an entry gives return code 0 with a null result, so both are tested. The
  // entry's strings lie in the buffer and must be converted before it goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr) {
    return FromUtf8(result->pw_dir);
  }
  return L"/";
}

std::wstring ConfigFolder() {
  if (auto folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME")) return WithoutTrailingSeparator(*folder);
  return JoinPath(HomeFolder(), L".config");
}

std::wstring DocumentsFolder() {
  {
    std::lock_guard lock(overrideMutex);
    if (!documentsOverride.empty()) return documentsOverride;
  }
  const std::wstring home = HomeFolder();
  if (auto folder = DocumentsFromUserDirs(home)) return *folder;
  const std::wstring documents = JoinPath(home, L"Documents");
  // The folder is not created here; without it the home folder serves.
  return FolderExists(documents) ? documents : home;
}

std::wstring AppDataFolder() {
  {
    std::lock_guard lock(overrideMutex);
    if (!appDataOverride.empty()) return appDataOverride;
  }
  if (auto folder = AbsoluteFromEnvironment("XDG_DATA_HOME")) return WithoutTrailingSeparator(*folder);
  return JoinPath(HomeFolder(), L".local/share");
}

std::wstring TempFolder() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  return ec ? std::wstring(L"/tmp") : WithoutTrailingSeparator(FromNativePath(temp));
}

void SetUserFoldersOverride(std::wstring documents, std::wstring appData) {
  // Both texts change under one lock acquisition.
  std::lock_guard lock(overrideMutex);
  documentsOverride = std::move(documents);
  appDataOverride = std::move(appData);
}

}  // namespace platform
