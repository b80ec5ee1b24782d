#pragma once
// Opening and saving a strategy file (.gpcode) as the programs' document commands
// do: a failed open leaves the document as it was, and a failed save never
// leaves a half-written file in place of the previous one.

#include <filesystem>

#include "files/GPCodeDoc.h"

// Reads the file into the document; true when it was read whole, and the
// document's path is then the file's. On false the document keeps its contents
// and its errorText says why.
bool LoadGPCodeFile(GPCodeDoc& doc, const std::filesystem::path& path);

// Writes beside the file and replaces it only when everything was written; the
// document's path is then the file's. Throws platform::ArchiveException when the
// file cannot be written.
void SaveGPCodeFile(GPCodeDoc& doc, const std::filesystem::path& path);
