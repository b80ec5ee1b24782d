#pragma once
// Writes a file so that a failed save never destroys the previous one: the bytes
// go to a temporary file beside the target, which replaces the target only when
// everything was written and flushed. A target that is a symbolic link keeps
// being one: the file it names is replaced. The temporary file is locked while
// it is written; a save first removes the temporary files of its own target
// that no live process holds (left by a save that was killed).

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>

namespace platform {

class AtomicFileWriter {
 public:
  // Throws ArchiveException(OpenFailed) when the temporary file cannot be created.
  explicit AtomicFileWriter(std::filesystem::path target);
  ~AtomicFileWriter();  // discards the temporary file unless committed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(const void* data, std::size_t size);  // throws ArchiveException(WriteFailed)
  void Commit();                                   // flush, sync, rename over the target
  void Discard();

  const std::filesystem::path& target() const { return target_; }
  std::wstring DisplayName() const;

 private:
  std::filesystem::path target_;
  std::filesystem::path destination_;  // the target with its symbolic links followed
  std::filesystem::path temp_;
  std::FILE* file_ = nullptr;
};

}  // namespace platform
