// Opening and saving a project file as the programs' document commands do: a
// failed open leaves the open project as it was, path included, and a failed
// save never leaves a half-written file in place of the previous one.

#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// Why the file cannot be opened as a project, before it is opened; empty when it can be tried.
std::wstring OpenProblem(const std::filesystem::path& path) {
  const std::wstring name = platform::FromNativePath(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return L"The project file " + name + L" does not exist.";
  if (error) return L"Unable to open project file " + name + L": " + platform::FromUtf8(error.message()) + L".";
  if (status.type() == std::filesystem::file_type::directory)
    return L"Unable to open project file " + name + L": it is a folder, not a file.";
  if (status.type() != std::filesystem::file_type::regular)
    return L"Unable to open project file " + name + L": it is not a regular file.";
  return {};
}

}  // namespace

bool LoadProjectFile(CVarkelDoc& doc, const std::filesystem::path& path) {
  doc.errorText = OpenProblem(path);
  if (!doc.errorText.empty()) {
    PostOutputMessage(doc.errorText, 1);
    return false;
  }
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(path);
    doc.Serialize(archive);
  } catch (const platform::ArchiveException& failure) {
    // A file that does not open has not posted the document's text yet.
    if (doc.errorText.empty()) {
      doc.errorText = L"Unable to open project file " + platform::FromNativePath(path) + L": " +
                      platform::FromUtf8(failure.detail()) + L".";
      PostOutputMessage(doc.errorText, 1);
    }
    return false;
  }
  doc.pathName = platform::FromNativePath(path);
  doc.modified = false;
  return true;
}

void SaveProjectFile(CVarkelDoc& doc, const std::filesystem::path& path, const std::function<void()>& beforeReplace) {
  platform::Archive archive = platform::Archive::CreateForStore(path);
  doc.Serialize(archive);
  archive.Flush();
  if (beforeReplace) beforeReplace();
  archive.Commit();
  doc.pathName = platform::FromNativePath(path);
  doc.modified = false;
}
