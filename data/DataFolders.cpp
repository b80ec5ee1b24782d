/*
 * Looks up files through a folder list and grows that list from the paths it is given. One
 * handler, shared by the whole program, carries the request to save the list.
 */
#include "data/DataFolders.h"

#include <utility>

#include "data/DataFileAccess.h"
#include "platform/Paths.h"

namespace {

std::function<void()>& SaveDataFoldersHandler() {
  // Built on first use, so a handler can be set even while other files' statics are still being
  // initialised.
  static std::function<void()> handler;
  return handler;
}

}  // namespace

bool FindDataFile(std::wstring& path, const GPArray<std::wstring>& folders) {
  if (DataFileExists(path)) return true;
  const std::wstring name = DataFileName(path);
  if (name.empty()) return false;
  for (const std::wstring& folder : folders) {
    std::wstring candidate = platform::JoinPath(folder, name);
    if (DataFileExists(candidate)) {
      path = std::move(candidate);
      return true;
    }
  }
  return false;
}

std::wstring AddDataFolder(const std::wstring& path, GPArray<std::wstring>& folders) {
  const std::wstring folder = DataFileFolder(path);
  if (folder.empty()) return path;
  if (!folders.Contains(folder)) {
    // The count shows whether the entry really went in; without growth no save is requested.
    const std::int32_t before = folders.count;
    folders.Add(folder);
    if (folders.count > before) RequestSaveDataFolders();
  }
  return DataFileName(path);
}

void SetSaveDataFoldersHandler(std::function<void()> handler) { SaveDataFoldersHandler() = std::move(handler); }

void RequestSaveDataFolders() {
  // Calling an empty std::function would throw, hence the test.
  if (SaveDataFoldersHandler()) SaveDataFoldersHandler()();
}
