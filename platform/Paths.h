#pragma once
// Path helpers for paths that may come from Windows files: '\\' and '/' are both
// separators. Paths travel through the program as std::wstring and meet the file
// system as std::filesystem::path (UTF-8 bytes on Linux).

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

bool IsPathSeparator(wchar_t c);

// The path for the file system: backslashes become '/', the text is UTF-8 encoded.
std::filesystem::path ToNativePath(std::wstring_view path);
// A file-system path as program text.
std::wstring FromNativePath(const std::filesystem::path& path);

// Text after the last separator (the whole path when it has none).
std::wstring PathFileName(std::wstring_view path);
// Text up to and including the last separator (empty when there is none).
std::wstring PathFolder(std::wstring_view path);
// The file name's extension from its last '.', dot included; empty when there is none.
std::wstring PathExtension(std::wstring_view path);
// folder + name, with a '/' between them unless the folder is empty or ends in a separator.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

bool FileExists(std::wstring_view path);    // a regular file (links followed)
bool FolderExists(std::wstring_view path);  // a directory (links followed)
// Creates the folder and its missing parents; true when it exists afterwards.
bool EnsureFolder(std::wstring_view path);

}  // namespace platform
