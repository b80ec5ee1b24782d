#pragma once
// Files that only this user may read or change: a folder of mode 0700 owned by
// the user, and files in it created afresh (never through a link someone left)
// with mode 0600.

#include <filesystem>
#include <string>

namespace platform {

// Creates the folder (mode 0700) when missing, its parents as ordinary folders.
// True when it is then a real directory (not a link) owned by the user, with
// any group and other permissions taken away.
bool EnsurePrivateFolder(const std::filesystem::path& folder);

// Writes `bytes` to a file of mode 0600 made anew: a file or link already at
// that name is removed first, and the creation is exclusive and follows no link.
// False when the file cannot be made or written whole (nothing is left then).
bool WritePrivateFile(const std::filesystem::path& path, const std::string& bytes);

// The file is a regular file (not a link) owned by the user.
bool IsOwnRegularFile(const std::filesystem::path& path);

}  // namespace platform
