#include "data/SymbolLibFile.h"

#include <utility>

#include "platform/Archive.h"
#include "platform/Paths.h"

namespace {

// The layouts tried in turn; each later one only after the earlier one found a
// version it cannot read (a file of the oldest layout starts with a counter).
constexpr std::int32_t kTrySchemas[] = {kSymbolLibVersion, 25000, 20100};

}  // namespace

bool LoadSymbolLibraryFile(SymbolLib& library, const std::filesystem::path& path) {
  std::wstring message;
  for (const std::int32_t schema : kTrySchemas) {
    SymbolLib scratch;
    SymbolLib::LoadResult result;
    try {
      platform::Archive archive = platform::Archive::OpenForLoad(path);
      archive.SetSchema(schema);
      result = scratch.Load(archive);
    } catch (const platform::ArchiveException&) {  // the file does not open
      message = SymbolLib::IncompatibleText(platform::FromNativePath(path));
      break;
    }
    if (result == SymbolLib::LoadResult::Loaded) {
      library = std::move(scratch);
      return true;
    }
    message = scratch.LoadMessage;
    if (result != SymbolLib::LoadResult::BadVersion) break;
  }
  library.LoadMessage = message;
  return false;
}

void SaveSymbolLibraryFile(SymbolLib& library, const std::filesystem::path& path) {
  platform::Archive archive = platform::Archive::CreateForStore(path);
  archive.SetSchema(kSymbolLibVersion);
  library.Serialize(archive);
  archive.Commit();
}
