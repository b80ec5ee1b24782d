#include <algorithm>
#include <string>

#include "core/UtilitiesFieldReaders.h"
#include "data/DataLine.h"
#include "data/DataLineDates.h"
#include "data/DataTextLines.h"
#include "data/SymbolData.h"

namespace {

constexpr int kMaxFields = 1000;
constexpr std::size_t kMaxDateFieldLength = 90;  // a longer field is no date or time

// The field text reduced to single bytes, as the field readers take it.
void ToBytes(const std::wstring& field, std::string& bytes) {
  bytes.resize(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) bytes[i] = static_cast<char>(field[i] & 0xFF);
}

}  // namespace

ParseSettings SymbolData::FileParseSettings() const {
  return BuildParseSettings(TabDelimiter != 0, CommaDelimiter != 0, SpaceDelimiter != 0, SemicolonDelimiter != 0,
                            Format, static_cast<std::uint32_t>(LocaleId));
}

bool SymbolData::IsHeaderLine(const char* line, const ParseSettings& parse) const {
  const char* const next = NextLine(line);
  int fields = 0;
  for (const char* p = line; p < next && fields < kMaxFields; p = NextDataField(parse.delimiters, p, line)) ++fields;

  std::int32_t needed = ColumnLabels.count;
  while (needed > 0 && ColumnLabels.items[needed - 1] == ColIgnore) --needed;
  if (fields < needed) return true;

  // Column headings hold words where the prices hold numbers.
  const std::int32_t walk = std::min<std::int32_t>(ColumnLabels.count, kMaxFields);
  const char* p = line;
  for (std::int32_t i = 0; i < walk && p < next; ++i, p = NextDataField(parse.delimiters, p, line)) {
    if (ColumnLabels.items[i] != ColClose) continue;
    std::wstring text;
    DataLineTokenizer(parse, p, text);
    for (const wchar_t c : text)
      if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;  // quotes and < > never count
    return false;
  }
  return false;
}

bool SymbolData::ReadLineDateTime(const char* line, std::wstring& field, const ParseSettings& parse,
                                  int noTimeColumn, int& timeDigits, int& date, int& time,
                                  const platform::CrtLocale* locale, int& error) const {
  date = 0;
  time = 0;
  bool dateSeen = false, timeSeen = false;
  bool dateRead = false, timeRead = false;
  std::string bytes;
  const char* const next = NextLine(line);
  const char* p = line;
  const std::uint32_t lcid = static_cast<std::uint32_t>(LocaleId);
  for (std::int32_t i = 0; i < ColumnLabels.count && !(dateSeen && timeSeen);
       ++i, p = NextDataField(parse.delimiters, p, line)) {
    // Past the line's last field there are only empty fields, never the next line's.
    if (p < next)
      DataLineTokenizer(parse, p, field);
    else
      field.clear();
    const ColLabels label = ColumnLabels.items[i];
    if (field.size() >= kMaxDateFieldLength || (field.empty() && label != ColIgnore)) break;
    if (label == ColDate) {
      ToBytes(field, bytes);
      dateSeen = true;
      if (noTimeColumn != 0) {
        int dateFlag = 0, timeFlag = 0;
        ReadDateTimeField(bytes, date, time, Format, UseLocale, dateFlag, timeFlag, locale, lcid, error);
        dateRead = dateFlag != 0;
        timeRead = timeFlag != 0;
        timeSeen = true;
      } else {
        dateRead = ReadDateField(bytes, date, Format, UseLocale, locale, lcid, error);
      }
    } else if (label == ColTime) {
      ToBytes(field, bytes);
      timeSeen = true;
      timeRead = ReadTimeField(bytes, time, Format, UseLocale, locale, lcid, error);
    }
  }
  if (!dateRead || !timeRead) return false;
  NoteTimeDigits(time, timeDigits);
  return true;
}
