#include "files/EditorChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

int RequestEditorClose(pid_t editorProcess) {
  const std::filesystem::path path = EditorChannelPath(editorProcess);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.native().size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  std::size_t sent = 0;
  while (sent < kCloseRequestLine.size()) {
    const ssize_t n = ::send(fd, kCloseRequestLine.data() + sent, kCloseRequestLine.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    sent += static_cast<std::size_t>(n);
  }
  std::string answer;
  char c = 0;
  while (answer.size() < 8) {
    const ssize_t n = ::recv(fd, &c, 1, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer += c;
    if (c == '\n') break;
  }
  ::close(fd);
  return answer == kCloseAnswerSaved ? 1 : 0;
}
