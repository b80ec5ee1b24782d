// varkel-cli new: a project with the default settings and each price file as a
// build market, the file's columns detected from its heading line.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/Cli.h"
#include "core/SharedGlobals.h"
#include "data/HeadingDetection.h"
#include "files/CVarkelDoc.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// Reads the file once as the build will: its own message on failure.
bool MakeMarket(const std::filesystem::path& file, MarketData& market) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    PrintError(platform::FormatW(L"Can't open data file, %ls.", platform::FromNativePath(file.filename()).c_str()));
    return false;
  }
  // The heading line is all that is needed to label the columns.
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  market.symbol.FileName = platform::FromNativePath(file);
  market.symbol.Symbol = platform::ToUpperW(platform::FromNativePath(file.stem()));
  ApplyHeadingLine(market.symbol, head.c_str());
  market.symbol.ScanFileDates(DataFolderList);
  market.startDate = market.symbol.FirstDate;
  market.endDate = market.symbol.LastDate;
  market.barType = kBarUnknown;
  if (market.ReadPriceFile(0, nullptr, DataFolderList, nullptr, nullptr) != 1) {
    PrintWaitingMessages();
    return false;
  }
  PrintWaitingMessages();
  market.symbol.FileBarType = market.barType;
  market.symbol.FileBarSize = market.barSize;
  market.ClearSeries(1, 1);
  market.used = 1;
  market.dataSeries = 0;
  return true;
}

}  // namespace

int NewProject(const std::string& project, const std::vector<std::string>& dataFiles) {
  CVarkelDoc doc;
  doc.OnNewDocument();
  for (std::size_t i = 0; i < dataFiles.size(); ++i) {
    MarketData market;
    if (!MakeMarket(std::filesystem::absolute(dataFiles[i]), market)) return kExitBadInput;
    doc.buildMarkets.markets.Add(market);
  }
  doc.buildMarkets.UpdateIncluded();
  doc.buildMarkets.ComputeDateSpan();
  doc.buildMarkets.UpdateSettings(doc.settings);
  return SaveProject(doc, project) ? kExitCompleted : kExitFailed;
}
