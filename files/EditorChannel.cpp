#include "files/EditorChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

bool OwnedByUserAlone(const std::filesystem::path& folder) {
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::filesystem::path PrivateRuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    const std::filesystem::path folder(runtime);
    if (OwnedByUserAlone(folder)) return folder;
  }
  const char* tmp = std::getenv("TMPDIR");
  const std::filesystem::path base = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
  const std::filesystem::path folder = base / ("varkel-" + std::to_string(::getuid()));
  ::mkdir(folder.c_str(), 0700);  // an existing one is checked below
  return OwnedByUserAlone(folder) ? folder : std::filesystem::path();
}

std::filesystem::path EditorChannelPath(pid_t editorProcess) {
  const std::filesystem::path folder = PrivateRuntimeFolder();
  if (folder.empty()) return {};
  return folder / ("quenloreditor-" + std::to_string(editorProcess) + ".sock");
}
