#pragma once
// Naming and opening a market's price-data file.
//
// A path that begins with '/' names a file of this system: only '/' separates
// its folders, and a backslash is a character of a name, as Linux has it. Any
// other path, as projects made on Windows store them ("C:\Data\ES.txt"), or a
// bare name, separates folders at both.

#include <filesystem>
#include <string>
#include <string_view>

// The path for the file system.
std::filesystem::path DataFileNativePath(std::wstring_view path);
// The bare file name: the text after the last separator.
std::wstring DataFileName(std::wstring_view path);
// The text up to and including the last separator; empty when there is none.
std::wstring DataFileFolder(std::wstring_view path);
// A regular file (links followed) exists at the path.
bool DataFileExists(std::wstring_view path);

struct OpenedDataFile {
  int fd = -1;          // open for reading; -1 when the file was not opened
  std::wstring problem;  // when not opened: the message that says why
};

// Opens the file for reading. Anything but a regular file (a folder, a pipe, a
// device) is refused before it is opened, so that reading it can neither block
// nor go on forever. The caller closes the descriptor.
OpenedDataFile OpenDataFile(std::wstring_view path);

// The message for a read that failed with the system's error number.
std::wstring DataFileReadProblem(std::wstring_view path, int error);
