#pragma once
// Pieces of file paths; both '\' and '/' separate folders.

#include <string>
#include <string_view>

// Text after the last separator; the whole path when there is none.
std::wstring GetFileNameFromPath(std::wstring_view path);
// Text up to and including the last separator; empty when there is none.
std::wstring GetFolderFromPath(std::wstring_view path);
// Text after the last '.' of the whole path (folders included: C:\a.b\file gives
// "b\file"); empty when there is none.
std::wstring GetFileExtension(std::wstring_view path);
// The file name without its last '.' and what follows.
std::wstring GetFileTitleFromPath(std::wstring_view path);
