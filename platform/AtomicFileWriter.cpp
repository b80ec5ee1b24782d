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

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
  std::string pattern = target_.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw ArchiveException(ArchiveException::Cause::OpenFailed, DisplayName(), std::strerror(errno));
  temp_ = pattern;
  // mkstemp creates owner-only files; a saved file keeps the mode of the one it replaces.
  struct stat existing {};
  ::fchmod(fd, ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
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
  if (flushed && closed) std::filesystem::rename(temp_, target_, error);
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
