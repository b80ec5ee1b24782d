/*
 * Asks for a path, confirms a replacement and writes the bytes through an atomic writer, with an
 * empty path as the single sign to the caller that nothing was saved.
 */
#include "files/ExportFileSave.h"

#include <exception>
#include <system_error>
#include <vector>

#include "core/OutputMessages.h"
#include "platform/AtomicFileWriter.h"
#include "platform/UserPrompts.h"

namespace {

constexpr wchar_t kSaveFailed[] =
    L"Saving failed. Possible solutions: (1) change file permissions, (2) close file if currently open.";

// A size that cannot be read, as for a missing file, counts as empty, so no question is asked. The
// error_code overload matters because this runs outside the try block below.
bool IsNonEmptyFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0;
}

}  // namespace

std::filesystem::path SaveExportFile(const ExportSaveRequest& request, const std::string& bytes) {
  platform::FileDialogRequest dialog;
  dialog.open = false;
  dialog.title = request.title;
  dialog.folder = request.folder;
  dialog.fileName = request.fileName;
  dialog.defaultExtension = request.defaultExtension;
  dialog.filter = request.filter;
  const std::vector<std::wstring> chosen = platform::ShowFileDialog(dialog);
  if (chosen.empty() || chosen.front().empty()) return {};
  const std::filesystem::path path(chosen.front());

  if (IsNonEmptyFile(path)) {
    std::wstring question = L"Are you sure you want to replace contents of " + path.wstring() + L"?";
    if (platform::ShowMessageBox(request.title, question, platform::kMbYesNo, platform::kMbIconQuestion) !=
        platform::kIdYes)
      return {};
  }
  try {
    platform::AtomicFileWriter writer(path);
    // Empty content skips Write but still reaches Commit. Opening, writing and committing share
    // one try block, so a failure in any of them ends in the same message.
    if (!bytes.empty()) writer.Write(bytes.data(), bytes.size());
    writer.Commit();
  } catch (const std::exception&) {  // ArchiveException and filesystem errors alike
    PostOutputMessage(kSaveFailed, 1);
    return {};
  }
  return path;
}
