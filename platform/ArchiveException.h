#pragma once
// Exceptions of the binary archive: the only exceptions the engine raises. They
// travel to the document that opened the file, which reports it by name.

#include <stdexcept>
#include <string>

namespace platform {

class ArchiveException : public std::runtime_error {
 public:
  enum class Cause {
    EndOfFile,    // the data ended inside a record
    BadData,      // a value that no valid file holds (a length or count out of range)
    BadSchema,    // a version this program does not know
    OpenFailed,   // the file could not be opened or created
    ReadFailed,   // the system refused a read
    WriteFailed,  // the system refused a write or the final rename
  };

  ArchiveException(Cause cause, std::wstring fileName, const std::string& detail = {});

  Cause cause() const { return cause_; }
  const std::wstring& fileName() const { return fileName_; }
  // The system's reason, where it gave one ("No space left on device"); may be empty.
  const std::string& detail() const { return detail_; }

 private:
  Cause cause_;
  std::wstring fileName_;
  std::string detail_;
};

}  // namespace platform
