/*
 * Cuts paths at the last separator, through the platform's path functions, or at the last dot.
 */
#include "core/UtilitiesPaths.h"

#include "platform/Paths.h"

std::wstring GetFileNameFromPath(std::wstring_view path) { return platform::PathFileName(path); }

std::wstring GetFolderFromPath(std::wstring_view path) { return platform::PathFolder(path); }

std::wstring GetFileExtension(std::wstring_view path) {
  const std::size_t dot = path.rfind(L'.');
  return dot == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(dot + 1));
}

std::wstring GetFileTitleFromPath(std::wstring_view path) {
  std::wstring name = platform::PathFileName(path);
  // Searching the bare name keeps folder dots out of it: C:\a.b\file gives "file".
  const std::size_t dot = name.rfind(L'.');
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}
