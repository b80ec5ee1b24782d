/*
 * Creates folders and files that belong to the calling user alone, and checks existing ones. Each
 * check uses lstat, so a symbolic link is judged as a link and not by its target.
 */
#include "platform/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

bool EnsurePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  // EEXIST is not success yet: the name may be a file, a link or another user's folder, which the
  // lstat checks sort out.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return false;
  return true;
}

bool WritePrivateFile(const std::filesystem::path& path, const std::string& bytes) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
  // O_EXCL makes this fail if something has taken the name since the unlink.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool whole = written == bytes.size();
  // close can report a delayed write error, so it counts as a failed write too.
  if (::close(fd) != 0 || !whole) {
    ::unlink(path.c_str());
    return false;
  }
  return true;
}

bool IsOwnRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace platform
