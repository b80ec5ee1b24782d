// Reading a market's price-data file into the raw series, with every check and
// message, then detection, conversion and the default range.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/OutputMessages.h"
#include "core/UtilitiesLocale.h"
#include "data/DataFileAccess.h"
#include "data/DataFolders.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/GPPrices.h"
#include "data/LargeArrays.h"
#include "data/PriceFileRows.h"
#include "platform/WideString.h"

namespace {

using platform::DateTime;

// Shortens a series read in full to the rows kept, without moving it.
template <class T>
void KeepFirst(GPArrayF<T>& series, std::int32_t n) {
  if (n <= 0) {
    series.RemoveAll();
  } else if (series.count > n) {
    series.count = n;
  }
}

enum class WholeFile { Read, NotRead, Changed, NoStorage };

// The whole file with a NUL appended. It is read into a block prepared with
// large pages rather than mapped: on virtual machines every small page of a
// mapping traps on its first touch, which costs several times what copying the
// file out of the page cache does. When it is not read, `problem` says why.
WholeFile ReadWholeFile(const std::wstring& path, GPArrayF<char>& text, std::wstring& problem) {
  OpenedDataFile opened = OpenDataFile(path);
  if (opened.fd < 0) {
    problem = std::move(opened.problem);
    return WholeFile::NotRead;
  }
  const int fd = opened.fd;
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_size < 0 || status.st_size >= INT32_MAX) {
    problem = DataFileReadProblem(path, status.st_size >= INT32_MAX ? EFBIG : errno);
    ::close(fd);
    return WholeFile::NotRead;
  }
  const auto size = static_cast<std::int32_t>(status.st_size);
  text.SetSize(size + 1);
  if (text.count != size + 1) {
    ::close(fd);
    return WholeFile::NoStorage;
  }
  PrepareLargeArray(text);
  WholeFile result = WholeFile::Read;
  for (std::int32_t done = 0; done < size;) {
    const ssize_t got = ::read(fd, text.items + done, static_cast<std::size_t>(size - done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // an error, or the file was shortened since it was measured
      if (got < 0) problem = DataFileReadProblem(path, errno);
      result = got < 0 ? WholeFile::NotRead : WholeFile::Changed;
      break;
    }
    done += static_cast<std::int32_t>(got);
  }
  ::close(fd);
  if (result != WholeFile::Read) {
    text.RemoveAll();
    return result;
  }
  text[size] = '\0';  // a file grown since it was measured is read as it was
  return result;
}

bool IsSignalled(platform::Event* event) {
  if (event == nullptr || event->Wait(0) != platform::WaitResult::Signaled) return false;
  event->Set();  // the wait consumed it: the other pollers of the run must still see it
  return true;
}

}  // namespace

std::int32_t GPPrices::ReadPriceFile(int useCallerEvent, const std::atomic<std::int32_t>* abortFlag,
                                     const GPArray<std::wstring>& folders, platform::Event* cancelEvent,
                                     const DateTime* stopAfter) {
  // Slot 2 holds the note of a good read; the others say what went wrong.
  const auto post = [this](int slot, std::wstring text) {
    messageText[slot] = std::move(text);
    PostOutputMessage(messageText[slot], slot == 2 ? kProgressText : kImportantText);
  };
  if (symbol.FileName.empty()) {
    post(0, L"Data file not found. Check name and path.");
    return 0;
  }
  platform::Event ownEvent(false, false);
  platform::Event* const cancel = useCallerEvent != 0 ? cancelEvent : &ownEvent;

  std::wstring path = symbol.FileName;
  FindDataFile(path, folders);
  GPArrayF<char> copy;
  std::wstring problem;
  switch (ReadWholeFile(path, copy, problem)) {
    case WholeFile::Read:
      break;
    case WholeFile::NoStorage:
      return 0;  // the memory alarm has the failure
    case WholeFile::Changed:
      post(0, L"Problem reading from data file. The file changed while it was being read.");
      return 0;
    case WholeFile::NotRead:
      post(0, std::move(problem));
      return 0;
  }
  const char* const text = copy.items;
  const auto size = static_cast<std::size_t>(copy.count - 1);

  // A NUL byte would end the text there as if the file ended: the rows after it
  // would be lost without a word.
  if (const void* nul = std::memchr(text, '\0', size)) {
    post(0, platform::FormatW(L"Problem reading from data file. NUL character found. Check line number %d.",
                              LineNumberAt(text, static_cast<const char*>(nul))));
    return 0;
  }

  std::int32_t startRow = -1, endRow = -1;
  if (!symbol.FindDateRows(text, DateTime(startDate), DateTime(endDate), startRow, endRow, abortFlag, cancel)) {
    if (IsSignalled(cancel)) post(0, L"File reading cancelled.");
    return 0;
  }

  const bool forwards = endRow >= startRow;
  const ParseSettings parse = symbol.FileParseSettings();
  const std::int32_t firstRow = forwards ? startRow : endRow;
  const std::int32_t lastRow = forwards ? endRow : startRow;
  const std::int32_t n = lastRow - firstRow + 1;
  const bool hasPrices = symbol.SymbolType != kSymbolCustomIndicator;
  const bool hasVolumes = hasPrices && symbol.SymbolType != kSymbolEquityCurve;

  PriceRowScan scan;
  scan.firstRow = firstRow;
  scan.lastRow = lastRow;
  scan.forwards = forwards;
  scan.stopAfter = stopAfter;
  GPArrayF<std::int32_t> rowDates, rowTimes;
  std::unique_ptr<platform::CrtLocale> locale;
  bool noData = n < 1;
  if (!noData) {
    ClearSeries(1, 1);
    rawCount = n;
    rawDates.SetSize(n);
    bool refused = rawDates.count != n;
    if (hasPrices)
      for (auto* series : {&rawOpen, &rawHigh, &rawLow, &rawClose}) {
        series->SetSize(n);
        PrepareLargeArray(*series);
        refused = refused || series->count != n;
      }
    if (hasVolumes)
      for (auto* series : {&rawVolume, &rawUpVolume, &rawDownVolume}) {
        series->SetSize(n);
        PrepareLargeArray(*series);
        refused = refused || series->count != n;
      }

    // Columns that this kind of file does not hold are not read.
    for (ColLabels& label : symbol.ColumnLabels) {
      const bool volume = label == ColVolume || label == ColUpTickVolume || label == ColDownTickVolume;
      const bool price = label >= ColOpen && label <= ColClose;
      if ((volume && !hasVolumes) || (price && !hasPrices)) label = ColIgnore;
    }

    rowDates.SetSize(n);
    rowTimes.SetSize(n);
    PrepareLargeArray(rowDates);
    PrepareLargeArray(rowTimes);
    if (refused || rowDates.count != n || rowTimes.count != n) {
      ClearSeries(1, 1);
      return 0;
    }
    locale = CreateCrtLocale(static_cast<std::uint32_t>(symbol.LocaleId));

    // Rows count the non-blank lines from the first one, a header line included.
    const char* line = SkipBlankLines(SkipByteOrderMark(text), parse.delimiters);
    for (std::int32_t row = 0; row < firstRow && *line != '\0'; ++row)
      line = SkipBlankLines(NextLine(line), parse.delimiters);
    scan.line = line;
    ReadPriceRows(*this, scan, parse, locale.get(), rowDates, rowTimes, abortFlag, cancel);
  }
  // A row range cut short by the stop date, or ending in a row with a missing
  // field, keeps the rows before.
  bool droppedLast = false;
  if (scan.stopDatePassed || (scan.missingLine != 0 && scan.missingInLastRow)) {
    droppedLast = !scan.stopDatePassed;
    rawCount = droppedLast ? scan.rowsRead - 1 : scan.rowsRead;
    for (auto* series : {&rawOpen, &rawHigh, &rawLow, &rawClose, &rawVolume, &rawUpVolume, &rawDownVolume})
      KeepFirst(*series, rawCount);
    KeepFirst(rawDates, rawCount);
    KeepFirst(rowDates, rawCount);
    KeepFirst(rowTimes, rawCount);
    for (CustInd& indicator : symbol.CustInds) KeepFirst(indicator.RawValues, rawCount);
  }
  const bool missingRemains = scan.missingLine != 0 && !droppedLast;

  bool stampFailed = false;
  std::int32_t stampRow = 0;  // the row, from the first read, whose date and time make no date-time
  if (!noData && scan.dateGood && scan.timeGood && scan.closeGood && !scan.cancelled && !missingRemains) {
    const bool hhmm = TimesAreHHMM(scan.timeDigits);
    LineDateTimes stamps;
    for (std::int32_t i = 0; i < rawCount && i < rowDates.count; ++i) {
      rawDates[i] = stamps.Compose(rowDates[i], rowTimes[i], hhmm);
      if (rawDates[i].GetStatus() != DateTime::Valid) {
        stampFailed = true;
        stampRow = i;
        break;
      }
    }
  }
  locale.reset();

  if (scan.rowsRead < rawCount || !scan.dateGood || !scan.timeGood || !scan.closeGood || stampFailed ||
      scan.cancelled || noData) {
    const std::wstring reason = scan.error != 0 ? ParseErrorText(scan.error) : L"";
    bool told = false;
    const auto tell = [&](int slot, std::wstring message) {
      post(slot, std::move(message));
      told = true;
    };
    if (scan.cancelled) tell(0, L"File reading cancelled.");
    if (!scan.dateGood)
      tell(1, platform::FormatW(L"Problem with data file. Date(s) missing or format incorrect. %s Check line number %d.",
                                reason.c_str(), scan.dateLine));
    if (!scan.timeGood)
      tell(2, platform::FormatW(L"Problem with data file. Time(s) missing or format incorrect. %s Check line number %d.",
                                reason.c_str(), scan.timeLine));
    if (stampFailed)
      tell(3, platform::FormatW(L"Problem with data file. %s Couldn't construct Date/Time. Check line number %d.",
                                reason.c_str(), LineNumberOfRow(text, parse.delimiters, firstRow + stampRow)));
    if (!scan.closeGood)
      tell(4, platform::FormatW(
                  L"Problem reading data file. Closing price(s) missing or format incorrect. %s Check line number %d.",
                  reason.c_str(), scan.closeLine));
    if (noData) tell(5, L"Problem reading data file. No data found.");
    if (missingRemains)
      tell(6, platform::FormatW(L"Problem reading data file. Missing item at line %d, column %d.", scan.missingLine,
                                scan.missingColumn));
    if (!told) post(6, platform::FormatW(L"Problem reading data file. Last row read: %d.", scan.rowsRead));
    ClearSeries(1, 1);
    return 0;
  }

  if (droppedLast) {
    post(0, L"Last row of data file not read due to missing field.");
    // When the dropped row was the file's last line, the file now ends at the bar
    // before it: its last date, or its first in a file running backwards.
    if (rawCount > 0 && *SkipBlankLines(scan.next, parse.delimiters) == '\0')
      (forwards ? symbol.LastDate : symbol.FirstDate) = rawDates[rawCount - 1];
  }
  // The text and the rows' dates and times are done with: their memory goes back
  // before the detection and the conversion take more.
  copy.RemoveAll();
  rowDates.RemoveAll();
  rowTimes.RemoveAll();

  if (ReverseIfDescending() == 0) {
    for (std::int32_t i = 0; i + 1 < rawCount; ++i) {
      if (rawDates[i + 1] < rawDates[i] && !(rawDates[i + 1] == rawDates[i])) {
        post(1, platform::FormatW(L"Problem with dates in price file. Check line %d. Possible problems: date format "
                                  L"locale setting; dates in wrong order; duplicate date/times.",
                                  firstRow + i + 2));
        ClearSeries(1, 1);
        return 0;
      }
    }
  }
  ExtractPriceFileInfo();
  post(2, platform::FormatW(L"Data file read OK: %s.", DataFileName(symbol.FileName).c_str()));

  if (symbol.SymbolType == kSymbolEquityCurve && rawCount > 0) {
    // An equity curve is read as its changes from bar to bar.
    double previousHigh = rawHigh[0], previousLow = rawLow[0], previousClose = rawClose[0];
    rawHigh[0] = rawLow[0] = rawClose[0] = 0.0;
    for (std::int32_t i = 1; i < rawCount; ++i) {
      const double h = rawHigh[i], l = rawLow[i], c = rawClose[i];
      rawHigh[i] = h - previousHigh;
      rawLow[i] = l - previousLow;
      rawClose[i] = c - previousClose;
      previousHigh = h;
      previousLow = l;
      previousClose = c;
    }
  }

  const std::int32_t converted = ConvertPriceData(cancel, abortFlag);
  if (converted < 0)
    post(3, L"Conversion to selected data settings could not be performed. Using unconverted data instead.");
  if (converted == 0)
    post(3, L"Warning: Conversion to selected data settings may not be accurate; e.g., 7 min bars based on 5 min data.");

  // Without bars there is no range (and a computation would read the file again).
  if (hasVolumes && barCount > 0) {
    double min = 0.0, max = 0.0;
    if (ComputeDefaultRange(min, max, abortFlag, folders) != 0) {
      defaultRangeMin = min;
      defaultRangeMax = max;
      defaultRangeSet = 1;
    }
  }
  return 1;
}
