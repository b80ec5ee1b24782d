/*
 * Gathers the facts shown about a project file and takes back its notes. Load starts from an empty
 * model, so whatever it cannot find out stays blank. File facts come from one statx call, while
 * the last build, the notes and the data files are filled even for a project without a path.
 */
#include "app/dialogs/ProjectPropertiesModel.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "core/UtilitiesNumberText.h"
#include "data/DataFolders.h"
#include "data/GPMarkets.h"
#include "platform/WideString.h"

namespace {

// A file time as a local date-time; unset when it cannot be had.
platform::DateTime LocalTime(std::int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // A null date makes LongText return an empty string, so the box stays blank.
  if (localtime_r(&t, &local) == nullptr) return platform::DateTime::MakeNull();
  // The C library counts years from 1900 and months from 0, hence the two additions.
  return platform::DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                            local.tm_sec);
}

std::wstring LongText(const platform::DateTime& t) {
  return t.GetStatus() == platform::DateTime::Valid ? t.Format(L"%#c") : std::wstring();
}

}  // namespace

std::wstring FileSizeText(std::uint64_t bytes) {
  // 1572864 bytes give 1.5 MB, and multiplying back by 1024 gives 1536 KB.
  const double mb = static_cast<double>(bytes) / 1024.0 / 1024.0;
  return FormatFixedDecimals(mb, 3) + L"  (" + FormatFixedDecimals(mb * 1024.0, 0) + L" KB)";
}

void ProjectPropertiesModel::Load(const std::wstring& projectPath, std::int32_t version,
                                  const platform::DateTime& lastBuildTime, const std::wstring& projectNotes,
                                  const GPMarkets& buildMarkets, const GPArray<std::wstring>& folders) {
  *this = ProjectPropertiesModel{};
  if (!projectPath.empty()) {
    // Either kind of slash ends the folder part; a path with none is shown whole.
    const std::size_t slash = projectPath.find_last_of(L"\\/");
    caption = L"Properties: " + (slash == std::wstring::npos ? projectPath : projectPath.substr(slash + 1));
    path = projectPath;
    fileVersion = FormatVersionDigits(version, 4, 0);
    opensWith = L"Quenlor Varkel " + fileVersion + L" and later";

    const std::string narrow = platform::ToUtf8(projectPath);
    struct statx st {};
    if (statx(AT_FDCWD, narrow.c_str(), 0, STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) == 0) {
      fileSize = FileSizeText(st.stx_size);
      lastModified = LongText(LocalTime(st.stx_mtime.tv_sec));
      // Not every file system keeps a birth time; the change time stands in then.
      const std::int64_t born = (st.stx_mask & STATX_BTIME) != 0 ? st.stx_btime.tv_sec : st.stx_ctime.tv_sec;
      created = LongText(LocalTime(born));
    }
  }
  lastBuild = lastBuildTime;
  notes = projectNotes;
  for (int i = 0; i < buildMarkets.markets.GetSize(); ++i) {
    // Works on a copy, so resolving the file against the folders leaves the market's own name as
    // it was.
    std::wstring file = buildMarkets.markets[i].symbol.FileName;
    FindDataFile(file, folders);
    if (i > 0) symbolFiles += L"\r\n";
    symbolFiles += file;
  }
}

bool ProjectPropertiesModel::Apply(std::wstring& projectNotes) const {
  // Equal notes report false, so the caller does not mark an unchanged project.
  if (notes == projectNotes) return false;
  projectNotes = notes;
  return true;
}
