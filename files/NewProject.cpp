#include "files/NewProject.h"

#include <fstream>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/HeadingDetection.h"
#include "files/CVarkelDoc.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

bool MarketFromPriceFile(const std::filesystem::path& file, MarketData& market, std::wstring& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = platform::FormatW(L"Can't open data file, %ls.", platform::FromNativePath(file.filename()).c_str());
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
    error = market.messageText[0].empty() ? L"Problem reading symbol data." : market.messageText[0];
    return false;
  }
  market.symbol.FileBarType = market.barType;
  market.symbol.FileBarSize = market.barSize;
  market.ClearSeries(1, 1);
  market.used = 1;
  market.dataSeries = 0;
  return true;
}

bool NewProjectFromFiles(CVarkelDoc& doc, const std::vector<std::filesystem::path>& files, std::wstring& error) {
  doc.OnNewDocument();
  for (const std::filesystem::path& file : files) {
    MarketData market;
    if (!MarketFromPriceFile(file, market, error)) return false;
    doc.buildMarkets.markets.Add(market);
  }
  doc.buildMarkets.UpdateIncluded();
  doc.buildMarkets.ComputeDateSpan();
  doc.buildMarkets.UpdateSettings(doc.settings);
  return true;
}
