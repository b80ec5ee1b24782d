/*
 * Builds a fresh project out of price files. For each path it reads the first 4096 bytes to label
 * the columns, scans the file's dates, then runs a full read to prove the file usable and learn
 * its bar type and size. NewProjectFromFiles resets the document first, adds the markets in the
 * order given, and brings the derived market state up to date once after the last one. The first
 * file that fails ends the run with its reason in the error text.
 */
#include "files/NewProject.h"

#include <unistd.h>

#include <cerrno>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/DataFileAccess.h"
#include "data/HeadingDetection.h"
#include "files/CVarkelDoc.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

// The start of the file, enough for its heading line; false with `error` when
// the file cannot be opened or read.
bool ReadHead(const std::wstring& path, std::string& head, std::wstring& error) {
  OpenedDataFile opened = OpenDataFile(path);
  if (opened.fd < 0) {
    error = std::move(opened.problem);
    return false;
  }
  head.assign(4096, '\0');
  std::size_t done = 0;
  // A read may return fewer bytes than asked, so it repeats until the buffer is full, the file
  // ends (0) or a real error occurs; an interrupted read is simply retried.
  while (done < head.size()) {
    const ssize_t got = ::read(opened.fd, head.data() + done, head.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = DataFileReadProblem(path, errno);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(opened.fd);
  head.resize(done);
  // Success is judged by the text alone, so the caller must pass the error string in empty.
  return error.empty();
}

}  // namespace

bool MarketFromPriceFile(const std::filesystem::path& file, MarketData& market, std::wstring& error) {
  const std::wstring path = platform::FromNativePath(file);
  // The heading line is all that is needed to label the columns.
  std::string head;
  if (!ReadHead(path, head, error)) return false;
  market.symbol.FileName = path;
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
  // These copies have to follow the read, because the bar type was set to unknown just before it.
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
