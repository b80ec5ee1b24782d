#include "files/GPCodeFile.h"

#include "platform/Archive.h"
#include "platform/Paths.h"

bool LoadGPCodeFile(GPCodeDoc& doc, const std::filesystem::path& path) {
  doc.errorText.clear();
  try {
    platform::Archive archive = platform::Archive::OpenForLoad(path);
    doc.Serialize(archive);
  } catch (const platform::ArchiveException&) {
    // A file version out of range has set its own text; a file that does not open has not.
    if (doc.errorText.empty())
      doc.errorText = L"Data not read from .gpcode file (" + platform::FromNativePath(path) +
                      L"). Incompatible file or version.";
    return false;
  }
  if (!doc.errorText.empty()) return false;
  doc.pathName = platform::FromNativePath(path);
  return true;
}

void SaveGPCodeFile(GPCodeDoc& doc, const std::filesystem::path& path) {
  platform::Archive archive = platform::Archive::CreateForStore(path);
  doc.Serialize(archive);
  archive.Commit();
  doc.pathName = platform::FromNativePath(path);
}
