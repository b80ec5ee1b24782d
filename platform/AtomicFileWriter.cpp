#include "platform/AtomicFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target)
    : target_(std::move(target)), destination_(FollowLinks(target_)) {
  std::string pattern = TempPattern(destination_);
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw ArchiveException(ArchiveException::Cause::OpenFailed, DisplayName(), std::strerror(errno));
  temp_ = pattern;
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
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  std::error_code error;
  if (flushed && closed) std::filesystem::rename(temp_, destination_, error);
  if (!flushed || !closed || error) {
    const std::string detail = error ? error.message() : std::strerror(errno);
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
