// Opening and saving a project file as the programs' document commands do: a
// failed open leaves the open project as it was, path included, and a failed
// save never leaves a half-written file in place of the previous one.

#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "platform/Archive.h"
#include "platform/Paths.h"

bool LoadProjectFile(CVarkelDoc& doc, const std::filesystem::path& path) {
  doc.errorText.clear();
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(path);
    doc.Serialize(archive);
  } catch (const platform::ArchiveException&) {
    // A file that does not open has not posted the document's text yet.
    if (doc.errorText.empty()) {
      doc.errorText = L"Data not read. Incompatible file or version.";
      PostOutputMessage(doc.errorText, 1);
    }
    return false;
  }
  doc.pathName = platform::FromNativePath(path);
  doc.modified = false;
  return true;
}

void SaveProjectFile(CVarkelDoc& doc, const std::filesystem::path& path) {
  platform::Archive archive = platform::Archive::CreateForStore(path);
  doc.Serialize(archive);
  archive.Commit();
  doc.pathName = platform::FromNativePath(path);
  doc.modified = false;
}
