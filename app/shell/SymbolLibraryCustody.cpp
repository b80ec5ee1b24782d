/*
 * Finds, loads, backs up and saves a user's symbol library under the application-data folder. Open
 * looks for a readable file in the current folder, then in the older ones, then through the file
 * browser, loads it into state_ and hands the same path to Backup. Later changes set the modified
 * mark in state_, and Save clears it once the file is written. AutoSave calls Save only when the
 * mark is set, no failed attempt is pending and the lock is free at that moment.
 */
#include "app/shell/SymbolLibraryCustody.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "app/shell/ProgramInfo.h"
#include "data/SymbolLibFile.h"
#include "platform/EventLock.h"
#include "platform/UserPrompts.h"

namespace {

// Where earlier versions kept the library, read but never written.
const wchar_t* const kOlderFolders[] = {L"QV_SymbolLib_v25", L"QV_SymbolLib_v2", L""};

// Tests by really opening the file, so one that exists but may not be read counts as absent and
// the search moves on to the next place.
bool Readable(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return file.good();
}

// Reads both files whole and compares content, not dates. A file that can't be opened counts as
// different, so a missing backup leads to a new copy.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  if (!fa || !fb) return false;
  const std::vector<char> ba{std::istreambuf_iterator<char>(fa), {}};
  const std::vector<char> bb{std::istreambuf_iterator<char>(fb), {}};
  return ba == bb;
}

void Warn(const wchar_t* caption, const std::wstring& text) {
  platform::ShowMessageBox(caption, text, platform::kMbOk, platform::kMbIconExclamation);
}

}  // namespace

SymbolLibraryCustody::SymbolLibraryCustody(std::wstring appData) : appData_(std::move(appData)) {}

void SymbolLibraryCustody::MarkModified() {
  state_.modified = 1;
  retrySave_ = true;
}

std::filesystem::path SymbolLibraryCustody::StandardFile() const {
  return std::filesystem::path(appData_) / kLibraryFolder / kSymbolLibraryFileName;
}

std::filesystem::path SymbolLibraryCustody::BackupFile(int number) const {
  return std::filesystem::path(appData_) / kLibraryFolder /
         (L"QV_SymbolLibrary_backup" + std::to_wstring(number) + L".symlib");
}

bool SymbolLibraryCustody::ReadFrom(const std::filesystem::path& path) { return LoadSymbolLibraryFile(state_.library, path); }

bool SymbolLibraryCustody::Open(int& nextBackup) {
  if (appData_.empty()) return false;
  std::filesystem::path found;
  if (Readable(StandardFile())) found = StandardFile();
  // The order of the folders is their priority: the loop ends at the first hit, and does nothing
  // when the standard file was found above.
  for (const wchar_t* folder : kOlderFolders) {
    if (!found.empty()) break;
    const std::filesystem::path older = std::filesystem::path(appData_) / folder / kSymbolLibraryFileName;
    if (Readable(older)) found = older;
  }
  bool chosen = false;
  if (found.empty()) {
    const int answer = platform::ShowMessageBox(
        kStartupCaption, L"Can't open symbol library. Do you want to select symbol library using file browser?",
        platform::kMbOkCancel, platform::kMbIconExclamation);
    if (answer != platform::kIdOk) {
      Warn(kStartupCaption, L"Starting with empty symbol library. Rerun program to select symbol library.");
      return false;
    }
    platform::FileDialogRequest request;
    request.open = true;
    request.title = L"Open Symbol Library File";
    request.filter = L"Symbol Library Files (*.symlib)|*.symlib|All Files (*.*)|*.*||";
    request.defaultExtension = L"symlib";
    request.fileName = StandardFile().wstring();
    const std::vector<std::wstring> paths = platform::ShowFileDialog(request);
    if (paths.empty() || paths.front().empty()) {
      Warn(kStartupCaption, L"No file selected. Please verify location of symbol library at " +
                                StandardFile().wstring() + L". Rerun program to select symbol library.");
      return false;
    }
    if (!Readable(paths.front())) {
      Warn(kStartupCaption, L"Can't open symbol library, " + paths.front() +
                                L". Please verify file location and/or file permissions. Rerun program to select "
                                L"symbol library.");
      return false;
    }
    found = paths.front();
    chosen = true;
  }
  // A file that does not load ends the start here, before Backup, so it never takes the place of
  // one of the ten copies.
  if (!ReadFrom(found)) return false;
  // A library chosen in the browser becomes the standard file at once.
  if (chosen) Save();
  Backup(found, nextBackup);
  return true;
}

void SymbolLibraryCustody::Backup(const std::filesystem::path& read, int& nextBackup) const {
  // A stored number outside the range is pulled into it: 0 becomes 1 and 37 becomes 10. With n = 4
  // the file is compared with backup 3 and, if it differs, copied over backup 4.
  const int n = std::clamp(nextBackup, 1, 10);
  // Unchanged since the newest backup: nothing to keep.
  if (n > 1 && SameBytes(read, BackupFile(n - 1))) return;
  std::error_code error;
  std::filesystem::copy_file(read, BackupFile(n), std::filesystem::copy_options::overwrite_existing, error);
  // Steps round the ring: 9 gives 10, and 10 gives 1, so the oldest copy is the next to be
  // overwritten.
  nextBackup = n % 10 + 1;
}

bool SymbolLibraryCustody::Save() {
  if (appData_.empty()) {
    // Without a data folder there is nowhere to write, so the mark is dropped and AutoSave does
    // not keep trying.
    state_.modified = 0;
    return false;
  }
  std::error_code error;
  // The first save may come before the folder exists. The overload with an error code does not
  // throw a filesystem error, which would otherwise escape the try block below.
  std::filesystem::create_directories(StandardFile().parent_path(), error);
  try {
    SaveSymbolLibraryFile(state_.library, StandardFile());
  } catch (const std::exception&) {
    Warn(L"Symbol Library", L"Can't open symbol library, " + StandardFile().wstring() +
                                L", to save changes. Please check installation folder and/or file permissions.");
    // The modified mark stays set here; only the background retry is switched off, which keeps the
    // message box from coming back at every AutoSave.
    retrySave_ = false;
    return false;
  }
  state_.modified = 0;
  return true;
}

void SymbolLibraryCustody::AutoSave() {
  // A failed save waits for the next change made through MarkModified; editors
  // that only set the mark are saved again at close.
  if (state_.modified == 0 || !retrySave_) return;
  // A wait of 0 gives up at once when the lock is taken. The mark stays set, so a later call tries
  // again.
  platform::EventLock held(state_.lock, 0);
  if (held.Held()) Save();
}
