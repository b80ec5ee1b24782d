#pragma once
// The symbol library file (.symlib): loading with the fall-back to older
// layouts, and saving that never leaves a half-written file.

#include <filesystem>

#include "data/SymbolLib.h"

inline constexpr const wchar_t* kSymbolLibraryFileName = L"QV_SymbolLibrary.symlib";

// Reads the file into a scratch library and takes it over only when it read
// whole, so a damaged file never replaces the library in memory (and is never
// saved over later). Files of the oldest layout, which has no leading version,
// are read at a second try; other failures are not retried. On failure `library`
// keeps its contents and its LoadMessage gives the reason.
bool LoadSymbolLibraryFile(SymbolLib& library, const std::filesystem::path& path);

// Writes beside the file and replaces it only when everything was written.
// Throws platform::ArchiveException when the file cannot be written.
void SaveSymbolLibraryFile(SymbolLib& library, const std::filesystem::path& path);
