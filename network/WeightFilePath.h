#pragma once
// Paths of weight files. Weight-file names and folders travel inside project,
// strategy and network files that users exchange, so a path taken from them is
// used for nothing but a weight file: it must end in ".nnwgts" and fit the
// system's limits whole (a path is never cut short).

#include <string>
#include <string_view>

// True when the path may be read or written as a weight file; otherwise posts why
// not (as an important message) and returns false.
bool CheckWeightFilePath(std::wstring_view path);

// True when the path fits the system's path and file-name limits.
bool PathFitsSystemLimits(std::wstring_view path);
