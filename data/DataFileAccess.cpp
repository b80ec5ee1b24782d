/*
 * Splits a path into folder and name and opens the file behind it, with one test, a leading '/',
 * choosing between this system's rules and the platform helpers. Opening checks the file twice,
 * first by name and then by descriptor. A refusal at either stage returns a message and no
 * descriptor, so callers can test the result's descriptor alone.
 */
#include "data/DataFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

bool IsSystemPath(std::wstring_view path) { return !path.empty() && path.front() == L'/'; }

std::wstring ReasonText(int error) { return platform::FromUtf8(std::strerror(error)); }

}  // namespace

std::filesystem::path DataFileNativePath(std::wstring_view path) {
  return IsSystemPath(path) ? std::filesystem::path(platform::ToUtf8(std::wstring(path)))
                            : platform::ToNativePath(path);
}

// A path of this system holds a '/' at least at its start.
std::wstring DataFileName(std::wstring_view path) {
  return IsSystemPath(path) ? std::wstring(path.substr(path.rfind(L'/') + 1)) : platform::PathFileName(path);
}

std::wstring DataFileFolder(std::wstring_view path) {
  // "/data/ES.txt" gives "/data/" and "/ES.txt" gives "/"; the slash stays so that folder plus
  // name gives the path again.
  return IsSystemPath(path) ? std::wstring(path.substr(0, path.rfind(L'/') + 1)) : platform::PathFolder(path);
}

bool DataFileExists(std::wstring_view path) {
  // With an error code passed in, a folder that can't be searched gives false instead of an
  // exception.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(DataFileNativePath(path), ec);
}

OpenedDataFile OpenDataFile(std::wstring_view path) {
  OpenedDataFile opened;
  const std::wstring name = DataFileName(path);
  const std::filesystem::path native = DataFileNativePath(path);
  struct stat status {};
  if (path.empty() || ::stat(native.c_str(), &status) != 0) {
    // An empty path never reaches stat, so errno would be left over from some earlier call; it is
    // treated as a missing file instead.
    const int error = path.empty() ? ENOENT : errno;
    opened.problem =
        error == ENOENT
            ? platform::FormatW(L"Can't open data file, %ls. Check available folder paths under Options.", name.c_str())
            : platform::FormatW(L"Can't open data file, %ls: %ls.", name.c_str(), ReasonText(error).c_str());
    return opened;
  }
  const wchar_t* const notAFile = L"Can't open data file, %ls: it is a folder, not a file.";
  const wchar_t* const special = L"Can't open data file, %ls: it is not a regular file.";
  // This must come before open, since opening a device can itself have effects.
  if (!S_ISREG(status.st_mode)) {
    opened.problem = platform::FormatW(S_ISDIR(status.st_mode) ? notAFile : special, name.c_str());
    return opened;
  }
  // Not blocking: the name may have been given to a pipe since it was looked at.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    opened.problem = platform::FormatW(L"Can't open data file, %ls: %ls.", name.c_str(), ReasonText(errno).c_str());
    return opened;
  }
  // The name can lead to a different file by now, so the descriptor itself is tested; it is closed
  // on refusal because the caller gets no descriptor to close.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    opened.problem = platform::FormatW(special, name.c_str());
    return opened;
  }
  opened.fd = fd;
  return opened;
}

std::wstring DataFileReadProblem(std::wstring_view path, int error) {
  return platform::FormatW(L"Problem reading from data file, %ls: %ls.", DataFileName(path).c_str(),
                           ReasonText(error).c_str());
}
