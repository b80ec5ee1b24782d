/*
 * Keeps the user's named formats as files of one record each, in one folder per kind. A
 * SavedFormatKind supplies the folder, extension and texts, so listing and saving run the same
 * code for both kinds; reading needs only a path and a record, whose Serialize does the parsing.
 * Reading hands a failure back as a result and a sentence, while saving shows its own in message
 * boxes.
 */
#include "data/SavedFormatFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/Archive.h"
#include "platform/ArchiveException.h"
#include "platform/Paths.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"

namespace {

// Reading and saving both set this before Serialize, so a new number would also be applied to
// files saved under the old one.
constexpr std::int32_t kSavedFormatVersion = 50100;
constexpr const wchar_t* kProgramFolder = L"Quenlor Varkel";

void Warn(const SavedFormatKind& kind, const wchar_t* text) {
  platform::ShowMessageBox(kind.caption, text, platform::kMbOkCancel, platform::kMbIconExclamation);
}

}  // namespace

const SavedFormatKind& DataFormatFiles() {
  // Filled by position in the struct's order: the third text is the message caption, the last the
  // filter name, though both read alike here.
  static const SavedFormatKind kind{L"Data Formats",        L"datafmt",           L"Data Format Settings",
                                    L"Save Data Format Settings", L"DataFormatSettings", L"Data Format Settings"};
  return kind;
}

const SavedFormatKind& FileFormatFiles() {
  static const SavedFormatKind kind{L"File Formats",        L"filefmt",           L"File Format Settings",
                                    L"Save File Format Settings", L"FileFormatSettings", L"File Format Settings"};
  return kind;
}

std::wstring SavedFormatsFolder(const SavedFormatKind& kind, bool create) {
  const std::wstring documents = platform::DocumentsFolder();
  if (documents.empty()) return {};
  // Only a missing documents folder stops here; the result of making the kind's own folder is
  // ignored, and the path is returned either way.
  if (create && !platform::EnsureFolder(documents)) return {};
  const std::wstring folder = platform::JoinPath(platform::JoinPath(documents, kProgramFolder), kind.folderName);
  if (create) platform::EnsureFolder(folder);
  return folder;
}

std::vector<std::wstring> ListSavedFormatFiles(const SavedFormatKind& kind) {
  std::vector<std::wstring> files;
  const std::wstring folder = SavedFormatsFolder(kind, false);
  if (folder.empty() || !platform::FolderExists(folder)) return files;
  const std::wstring extension = L"." + kind.extension;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(platform::ToNativePath(folder), error)) {
    const std::wstring path = platform::FromNativePath(entry.path());
    // The extension alone is not enough, since a subfolder can be named like a format file.
    if (platform::PathExtension(path) == extension && entry.is_regular_file(error)) files.push_back(path);
  }
  // Directory order is unspecified. The paths share one folder, so sorting them whole sorts by
  // name, capitals before small letters.
  std::sort(files.begin(), files.end());
  return files;
}

SavedFormatRead ReadSavedFormat(const std::wstring& path, platform::Serializable& record, std::wstring& error) {
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(platform::ToNativePath(path), sizeError);
  // An empty file leaves the record and the error text untouched. When the size cannot be read,
  // the open below decides instead.
  if (!sizeError && size == 0) return SavedFormatRead::Empty;
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(platform::ToNativePath(path));
    archive.SetSchema(kSavedFormatVersion);
    record.Serialize(archive);
    // Serialize stops after one record, so leftover bytes mean the file holds something more; the
    // record has already been filled by then.
    if (archive.BytesLeft() != 0) {
      error = L"The file " + platform::PathFileName(path) + L" holds more than one saved format and was not listed.";
      return SavedFormatRead::Damaged;
    }
  } catch (const platform::ArchiveException&) {
    error = L"The file " + platform::PathFileName(path) + L" is no saved format or is damaged and was not listed.";
    return SavedFormatRead::Damaged;
  }
  return SavedFormatRead::Loaded;
}

bool SaveFormatFile(const SavedFormatKind& kind, platform::Serializable& record, std::wstring& path) {
  const std::wstring folder = SavedFormatsFolder(kind, true);
  if (folder.empty()) {
    Warn(kind, L"Unable to save settings to My Documents.");
    return false;
  }
  platform::FileDialogRequest request;
  request.open = false;
  request.title = kind.dialogTitle;
  request.folder = folder;
  request.fileName = kind.proposedName + L"." + kind.extension;
  request.defaultExtension = kind.extension;
  // For the data formats this gives "Data Format Settings (*.datafmt)|*.datafmt|All Files
  // (*.*)|*.*||"; the double bar ends the list.
  request.filter = kind.filterName + L" (*." + kind.extension + L")|*." + kind.extension + L"|All Files (*.*)|*.*||";
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(request);
  if (chosen.empty()) return false;

  // Saved formats always land in their own folder, whatever folder was chosen.
  const std::wstring name = platform::PathFileName(chosen.front());
  const std::wstring target = platform::JoinPath(folder, name);
  // "." and ".." would lead out of the file's place to a folder, and a file cannot replace an
  // existing folder of that name.
  if (name.empty() || name == L"." || name == L".." || platform::FolderExists(target)) {
    Warn(kind, L"Saving failed. Check file permissions and/or close file if currently open.");
    return false;
  }
  std::error_code sizeError;
  const auto size = std::filesystem::file_size(platform::ToNativePath(target), sizeError);
  // Asked about the real target, which may differ from the path picked in the dialog. A missing
  // file sets the error and an empty one has nothing to lose, so neither asks.
  if (!sizeError && size > 0) {
    const std::wstring question = L"Are you sure you want to replace contents of " + name + L"?";
    if (platform::ShowMessageBox(kind.caption, question, platform::kMbYesNo, platform::kMbIconQuestion) !=
        platform::kIdYes)
      return false;
  }
  try {
    platform::Archive archive = platform::Archive::CreateForStore(platform::ToNativePath(target));
    archive.SetSchema(kSavedFormatVersion);
    record.Serialize(archive);
    // Comes last, so a failure while the record is written skips it and the caller's path stays
    // unchanged.
    archive.Commit();
  } catch (const platform::ArchiveException&) {
    Warn(kind, L"Saving failed. Check file permissions and/or close file if currently open.");
    return false;
  }
  path = target;
  return true;
}
