#include <cmath>
#include <memory>

#include "core/OutputMessages.h"
#include "core/UtilitiesLocale.h"
#include "data/DataFormat.h"
#include "data/DataLine.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/LineDateReader.h"
#include "data/RunCancel.h"
#include "data/SymbolData.h"
#include "platform/WideString.h"

namespace {

constexpr double kFarAway = 3.4028234663852886e+38;  // farther than any two dates

// The rows nearest to a start and an end date-time, the earlier row on a tie, and
// the earliest and latest date-times, under one reading of the times.
struct DateRowSearch {
  const platform::DateTime& start;
  const platform::DateTime& end;
  bool hhmm;
  double bestStart = kFarAway, bestEnd = kFarAway;
  int startRow = -1, endRow = -1;
  platform::DateTime earliest = platform::DateTime::MakeNull();
  platform::DateTime latest = platform::DateTime::MakeNull();
  bool anyDate = false;

  LineDateTimes stamps{};

  void Note(int date, int time, int row) {
    const platform::DateTime when = stamps.Compose(date, time, hhmm);
    if (when.GetStatus() != platform::DateTime::Valid) return;
    if (std::fabs(when.Value() - start.Value()) < bestStart) {
      bestStart = std::fabs(when.Value() - start.Value());
      startRow = row;
    }
    if (std::fabs(when.Value() - end.Value()) < bestEnd) {
      bestEnd = std::fabs(when.Value() - end.Value());
      endRow = row;
    }
    if (!anyDate) {
      earliest = latest = when;
      anyDate = true;
    } else if (when < earliest) {
      earliest = when;
    } else if (when > latest) {
      latest = when;
    }
  }
};

enum class RowScan { NoRows, Read, Failed, Cancelled };

// Reads the date and time of every row of the text (the non-blank lines, a header
// line being row 0) and hands each to onRow(date, time, row). Reports the first
// row that does not read; stops, silent, when the run is cancelled. header and
// noTimeColumn are 0 and 1 for a text without rows, which reads as NoRows.
template <class OnRow>
RowScan ScanRows(const SymbolData& symbol, const char* text, int& header, int& noTimeColumn, int& timeDigits,
                 const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent, OnRow onRow) {
  header = 0;
  noTimeColumn = 1;
  timeDigits = 0;
  const ParseSettings parse = symbol.FileParseSettings();
  int lines = 0;
  const char* p = SkipBlankLines(SkipByteOrderMark(text), parse.delimiters, &lines);
  if (*p == '\0') return RowScan::NoRows;
  int row = 0;
  if (symbol.IsHeaderLine(p, parse)) {
    header = 1;
    p = NextLine(p);
    ++lines;
    row = 1;
  }
  if (symbol.ColumnLabels.Contains(ColTime)) noTimeColumn = 0;
  const auto locale = CreateCrtLocale(static_cast<std::uint32_t>(symbol.LocaleId));
  std::wstring field;
  LineDateReader reader(symbol, parse, noTimeColumn, locale.get(), field, true);
  int date = 0, time = 0, error = 0;
  while (*p != '\0') {
    if (RunCancelled(stopFlag, cancelEvent)) return RowScan::Cancelled;
    ++lines;  // the number of the line at p
    if (IsBlankLine(p, parse.delimiters)) {
      p = NextLine(p);
      continue;
    }
    if (!reader.Read(p, timeDigits, date, time, error)) {
      PostOutputMessage(error != 0 ? platform::FormatW(L"Problem reading from data file. %s Check line number %d.",
                                                       ParseErrorText(error), lines)
                                   : platform::FormatW(L"Problem reading from data file. Check line number %d.",
                                                       lines),
                        1);
      return RowScan::Failed;
    }
    onRow(date, time, row++);
    p = reader.NextLine();
  }
  return RowScan::Read;
}

}  // namespace

bool SymbolData::CheckDataRows(const char* text, int& header, int& noTimeColumn, int& hhmm,
                               const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent) const {
  hhmm = 0;
  int timeDigits = 0;
  const RowScan scan =
      ScanRows(*this, text, header, noTimeColumn, timeDigits, stopFlag, cancelEvent, [](int, int, int) {});
  if (scan == RowScan::Read && TimesAreHHMM(timeDigits)) hhmm = 1;
  return scan == RowScan::Read || scan == RowScan::NoRows;
}

bool SymbolData::FindDateRows(const char* text, const platform::DateTime& start, const platform::DateTime& end,
                              int& startRow, int& endRow, const std::atomic<std::int32_t>* stopFlag,
                              platform::Event* cancelEvent) {
  startRow = endRow = -1;
  // Whether the times are HHMM is known only once every row is read, so the one
  // pass over the rows searches under both readings.
  DateRowSearch hhmmSearch{start, end, true}, hhmmssSearch{start, end, false};
  int header = 0, noTimeColumn = 1, timeDigits = 0, rows = 0;
  const RowScan scan = ScanRows(*this, text, header, noTimeColumn, timeDigits, stopFlag, cancelEvent,
                                [&](int date, int time, int row) {
                                  hhmmSearch.Note(date, time, row);
                                  hhmmssSearch.Note(date, time, row);
                                  rows = row + 1;
                                });
  if (scan == RowScan::Failed) return false;

  const DateRowSearch& found = TimesAreHHMM(timeDigits) ? hhmmSearch : hhmmssSearch;
  // A cancelled scan still leaves the dates it reached.
  if (found.anyDate) {
    FirstDate = found.earliest;
    LastDate = found.latest;
  }
  if (scan == RowScan::Cancelled) return false;
  startRow = found.startRow;
  endRow = found.endRow;
  if (startRow >= 0 && endRow < 0) endRow = rows - 1;
  if (startRow < 0 || endRow < 0) {
    PostOutputMessage(L"Problem reading dates from file. Check file formatting.", 1);
    return false;
  }
  return true;
}
