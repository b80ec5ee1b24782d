#include "platform/AtomicFileWriter.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/ArchiveException.h"
#include "platform/WideString.h"

namespace platform {

namespace {

constexpr char kTempSuffix[] = ".tmp-XXXXXX";
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit on a path's links

// The file a save must replace: through a symbolic link, the file it names, so
// that the link stays a link and its file gets the new contents.
std::filesystem::path FollowLinks(std::filesystem::path path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error)) return path;
    std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

// mkstemp pattern beside the file: its name, shortened where the suffix would make
// it longer than the folder allows, so that whatever name fits can be saved.
std::string TempPattern(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = nameMax > 0 ? static_cast<std::size_t>(nameMax) : 255;
  std::string name = file.filename().string();
  const std::size_t room = limit - (sizeof kTempSuffix - 1);
  if (name.size() > room) {
    name.resize(room);
    // Never end inside a UTF-8 sequence: drop trailing non-ASCII bytes.
    while (!name.empty() && (static_cast<unsigned char>(name.back()) & 0x80) != 0) name.pop_back();
  }
  return (file.parent_path() / (name + kTempSuffix)).string();
}

// The same file at the path and behind the descriptor: not yet removed or replaced.
bool StillNamed(int fd, const char* path) {
  struct stat opened {}, named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path, &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// Removes the temporary files of this pattern that a save killed before it
// ended has left. A save in progress holds a lock on its temporary file, which
// the system drops when the process ends: a file whose lock can be taken is
// held by no live process.
void RemoveStaleTemporaries(const std::string& pattern) {
  const std::filesystem::path patternPath(pattern);
  const std::string prefix = patternPath.filename().string().substr(0, patternPath.filename().string().size() - 6);
  const std::filesystem::path folder = patternPath.has_parent_path() ? patternPath.parent_path() : ".";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; }))
      continue;
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, entry.path().c_str()))
      ::unlink(entry.path().c_str());
    ::close(fd);
  }
}

constexpr int kCreateAttempts = 16;

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : target_(std::move(target)), destination_(FollowLinks(target_)) {
  const std::string pattern = TempPattern(destination_);
  RemoveStaleTemporaries(pattern);
  int fd = -1;
  std::string name;
  // Locked at once; a file that another save's clean-up took between its
  // creation and the lock is made anew. A file system without locks saves
  // all the same, only without the clean-up.
  for (int attempt = 0; fd < 0 && attempt < kCreateAttempts; ++attempt) {
    name = pattern;
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw ArchiveException(ArchiveException::Cause::OpenFailed, DisplayName(), std::strerror(errno));
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool taken = locked ? !StillNamed(fd, name.c_str()) : errno == EWOULDBLOCK;
    if (taken) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) throw ArchiveException(ArchiveException::Cause::OpenFailed, DisplayName(), "temporary file taken");
  temp_ = name;
  // mkstemp creates owner-only files; a saved file keeps the mode of the one it replaces.
  struct stat existing {};
  ::fchmod(fd, ::stat(destination_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
  file_ = ::fdopen(fd, "wb");
  if (file_ == nullptr) {
    ::close(fd);
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    throw ArchiveException(ArchiveException::Cause::OpenFailed, DisplayName(), std::strerror(errno));
  }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

std::wstring AtomicFileWriter::DisplayName() const { return FromUtf8(target_.string()); }

void AtomicFileWriter::Write(const void* data, std::size_t size) {
  if (file_ == nullptr) throw ArchiveException(ArchiveException::Cause::WriteFailed, DisplayName(), "file closed");
  if (size != 0 && std::fwrite(data, 1, size, file_) != size)
    throw ArchiveException(ArchiveException::Cause::WriteFailed, DisplayName(), std::strerror(errno));
}

void AtomicFileWriter::Commit() {
  if (file_ == nullptr) throw ArchiveException(ArchiveException::Cause::WriteFailed, DisplayName(), "file closed");
  const bool flushed = std::fflush(file_) == 0 && ::fsync(::fileno(file_)) == 0;
  const std::string flushFailure = flushed ? std::string() : std::strerror(errno);
  // Renamed while still open and locked, so that no other save's clean-up can
  // take the finished file for a stale one.
  std::error_code error;
  if (flushed) std::filesystem::rename(temp_, destination_, error);
  std::fclose(file_);
  file_ = nullptr;
  if (!flushed || error) {
    const std::string detail = error ? error.message() : flushFailure;
    std::filesystem::remove(temp_, error);
    throw ArchiveException(ArchiveException::Cause::WriteFailed, DisplayName(), detail);
  }
  temp_.clear();
}

void AtomicFileWriter::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(temp_, ignored);
    temp_.clear();
  }
}

}  // namespace platform
