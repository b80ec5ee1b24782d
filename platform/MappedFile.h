#pragma once
// A whole file as read-only text ended by a NUL, mapped into memory rather than
// copied: the readers of large price files then touch no fresh memory for it.
//
// The file's whole pages are mapped from the page cache; its last partial page is
// copied behind them, followed by zeros, so the text always ends in a NUL, even
// when the file grows while it is held. Should another program shorten the file
// meanwhile (or its storage fail), the pages that can no longer be read read as
// zeros instead of ending the process, and Incomplete() says so: the text is then
// no longer the file's.

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the regular file at path. False when it cannot be opened or mapped (a
  // pipe, a device, a file system that maps nothing, no address space left):
  // Error() then says why and the caller reads the file instead.
  bool Open(const std::filesystem::path& path);
  void Close();

  // The file's bytes followed by a NUL; null when nothing is open.
  const char* Text() const { return base_; }
  std::size_t Size() const { return size_; }
  // Pages of the file could not be read while it was held (see above).
  bool Incomplete() const;
  const std::string& Error() const { return error_; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t reserved_ = 0;  // the bytes of the whole region, zeros included
  int guard_ = -1;            // the slot of the bus-error guard of the mapped pages
  bool tailLost_ = false;     // the copied last page came short
  std::string error_;
};

}  // namespace platform
