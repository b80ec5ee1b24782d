/*
 * Splits, joins and converts path text, and asks the file system about it. The splitting is purely
 * textual and leaves separators as they are; ToNativePath turns backslashes into slashes before
 * the file system sees a path.
 */
#include "platform/Paths.h"

#include <system_error>

#include "platform/WideString.h"

namespace platform {
namespace {

std::size_t LastSeparator(std::wstring_view path) { return path.find_last_of(L"/\\"); }

}  // namespace

bool IsPathSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

std::filesystem::path ToNativePath(std::wstring_view path) {
  std::wstring text(path);
  for (wchar_t& c : text) {
    if (c == L'\\') c = L'/';
  }
  return std::filesystem::path(ToUtf8(text));
}

std::wstring FromNativePath(const std::filesystem::path& path) { return FromUtf8(path.native()); }

std::wstring PathFileName(std::wstring_view path) {
  const std::size_t sep = LastSeparator(path);
  return std::wstring(sep == std::wstring_view::npos ? path : path.substr(sep + 1));
}

std::wstring PathFolder(std::wstring_view path) {
  const std::size_t sep = LastSeparator(path);
  return std::wstring(sep == std::wstring_view::npos ? std::wstring_view() : path.substr(0, sep + 1));
}

std::wstring PathExtension(std::wstring_view path) {
  const std::wstring name = PathFileName(path);
  // Searched in the file name only, so a dot in a folder's name does not count. "a.tar.gz" gives
  // ".gz", and ".profile" gives all of itself.
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  std::wstring out(folder);
  if (!out.empty() && !IsPathSeparator(out.back())) out += L'/';
  out.append(name);
  return out;
}

bool FileExists(std::wstring_view path) {
  std::error_code ec;
  // With the error code passed in, a failed file-system query gives false instead of throwing.
  return !path.empty() && std::filesystem::is_regular_file(ToNativePath(path), ec);
}

bool FolderExists(std::wstring_view path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(ToNativePath(path), ec);
}

bool EnsureFolder(std::wstring_view path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(ToNativePath(path), ec);
  // The folder's existence decides, not `ec`: one that was there already counts as success, a
  // regular file of that name does not.
  return FolderExists(path);
}

}  // namespace platform
