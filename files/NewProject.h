#pragma once
// A new project straight from price files: default settings, each file a build
// market whose columns come from the file's heading line.

#include <filesystem>
#include <string>
#include <vector>

class CVarkelDoc;
struct MarketData;

// Reads the file once as a build will; false with the reader's own message in
// `error` when it cannot be read.
bool MarketFromPriceFile(const std::filesystem::path& file, MarketData& market, std::wstring& error);

// Empties the document and adds each file as a build market; false (and the
// reason) at the first file that cannot be read.
bool NewProjectFromFiles(CVarkelDoc& doc, const std::vector<std::filesystem::path>& files, std::wstring& error);
