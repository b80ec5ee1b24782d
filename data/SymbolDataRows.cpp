#include <cmath>
#include <memory>

#include "core/OutputMessages.h"
#include "core/UtilitiesLocale.h"
#include "data/DataFormat.h"
#include "data/DataLine.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/RunCancel.h"
#include "data/SymbolData.h"
#include "platform/WideString.h"

namespace {

constexpr double kFarAway = 3.4028234663852886e+38;  // farther than any two dates

}  // namespace

bool SymbolData::CheckDataRows(const char* text, int& header, int& noTimeColumn, int& hhmm,
                               const std::atomic<std::int32_t>* stopFlag, platform::Event* cancelEvent) const {
  header = 0;
  hhmm = 0;
  noTimeColumn = 1;
  const ParseSettings parse = FileParseSettings();
  int lines = 0;
  const char* p = SkipBlankLines(text, parse.delimiters, &lines);
  if (*p == '\0') return true;  // no rows
  if (IsHeaderLine(p, parse)) {
    header = 1;
    p = NextLine(p);
    ++lines;
  }
  if (ColumnLabels.Contains(ColTime)) noTimeColumn = 0;
  const auto locale = CreateCrtLocale(static_cast<std::uint32_t>(LocaleId));

  std::wstring field;
  int timeDigits = 0, date = 0, time = 0, error = 0;
  bool read = true;
  while (read && *p != '\0') {
    if (RunCancelled(stopFlag, cancelEvent)) return false;
    ++lines;  // the number of the line at p
    if (!IsBlankLine(p, parse.delimiters))
      read = ReadLineDateTime(p, field, parse, noTimeColumn, timeDigits, date, time, locale.get(), error);
    if (read) p = NextLine(p);
  }
  if (!read) {
    PostOutputMessage(error != 0 ? platform::FormatW(L"Problem reading from data file. %s Check line number %d.",
                                                     ParseErrorText(error), lines)
                                 : platform::FormatW(L"Problem reading from data file. Check line number %d.", lines),
                      1);
    return false;
  }
  if (TimesAreHHMM(timeDigits)) hhmm = 1;
  return true;
}

bool SymbolData::FindDateRows(const char* text, const platform::DateTime& start, const platform::DateTime& end,
                              int& startRow, int& endRow, const std::atomic<std::int32_t>* stopFlag,
                              platform::Event* cancelEvent) {
  startRow = endRow = -1;
  int header = 0, noTimeColumn = 1, hhmm = 0;
  if (!CheckDataRows(text, header, noTimeColumn, hhmm, stopFlag, cancelEvent)) return false;

  const ParseSettings parse = FileParseSettings();
  const char* p = SkipBlankLines(text, parse.delimiters);
  int row = 0;
  if (header != 0) {
    p = NextLine(p);
    row = 1;
  }
  const auto locale = CreateCrtLocale(static_cast<std::uint32_t>(LocaleId));

  double bestStart = kFarAway, bestEnd = kFarAway;
  platform::DateTime earliest = platform::DateTime::MakeNull();
  platform::DateTime latest = platform::DateTime::MakeNull();
  bool anyDate = false, cancelled = false, read = true;
  std::wstring field;
  int timeDigits = 0, date = 0, time = 0, error = 0;
  while (read && *p != '\0') {
    if (RunCancelled(stopFlag, cancelEvent)) {
      cancelled = true;
      break;
    }
    if (!IsBlankLine(p, parse.delimiters)) {
      read = ReadLineDateTime(p, field, parse, noTimeColumn, timeDigits, date, time, locale.get(), error);
      const platform::DateTime when = read ? ComposeLineDateTime(date, time, hhmm != 0) : platform::DateTime();
      if (read && when.GetStatus() == platform::DateTime::Valid) {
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
      ++row;
    }
    p = NextLine(p);
  }
  if (startRow >= 0 && endRow < 0) endRow = row - 1;
  if (anyDate) {
    FirstDate = earliest;
    LastDate = latest;
  }
  if (startRow < 0 || endRow < 0) {
    if (!cancelled) PostOutputMessage(L"Problem reading dates from file. Check file formatting.", 1);
    return false;
  }
  return !cancelled;
}
