/*
 * Builds the one-line text that what() returns from the cause, file name and detail, and keeps the
 * three separately for callers that need them.
 */
#include "platform/ArchiveException.h"

#include "platform/WideString.h"

namespace platform {
namespace {
const char* CauseText(ArchiveException::Cause cause) {
  switch (cause) {
    case ArchiveException::Cause::EndOfFile: return "unexpected end of file";
    case ArchiveException::Cause::BadData: return "invalid data";
    case ArchiveException::Cause::BadSchema: return "unknown file version";
    case ArchiveException::Cause::OpenFailed: return "cannot open file";
    case ArchiveException::Cause::ReadFailed: return "read failed";
    case ArchiveException::Cause::WriteFailed: return "write failed";
  }
  // Reached only by a value outside the enumeration, such as one made by a cast.
  return "archive error";
}

// Empty parts are left out with their punctuation. OpenFailed with "a.dat" and "No such file"
// gives "cannot open file (a.dat): No such file".
std::string Message(ArchiveException::Cause cause, const std::wstring& fileName, const std::string& detail) {
  std::string text = CauseText(cause);
  if (!fileName.empty()) text += " (" + ToUtf8(fileName) + ")";
  if (!detail.empty()) text += ": " + detail;
  return text;
}
}  // namespace

ArchiveException::ArchiveException(Cause cause, std::wstring fileName, const std::string& detail)
    : std::runtime_error(Message(cause, fileName, detail)),
      cause_(cause),
      fileName_(std::move(fileName)),
      detail_(detail) {}

}  // namespace platform
