/*
 * Applies a symbol's delimiter, format and column settings to single lines of a data file. A scan
 * builds the parse settings once, gives the first non-blank line to the header test, steps past it
 * if it is a heading, and reads dates and times from the rest with the same settings.
 */
#include <algorithm>
#include <string>

#include "data/DataLine.h"
#include "data/DataTextLines.h"
#include "data/LineDateReader.h"
#include "data/SymbolData.h"

namespace {

constexpr int kMaxFields = 1000;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The E of a number's exponent: after a digit or point, before digits with an optional sign.
bool IsExponentMark(const std::wstring& text, std::size_t k) {
  // k == 0 is ruled out before text[k - 1] is read. In "1.5E+02" the E follows 5, and next steps
  // over the sign to 0, so it counts; in "1.5E" next reaches the end, so it does not.
  if ((text[k] != L'e' && text[k] != L'E') || k == 0) return false;
  if (!IsDigit(text[k - 1]) && text[k - 1] != L'.') return false;
  std::size_t next = k + 1;
  if (next < text.size() && (text[next] == L'+' || text[next] == L'-')) ++next;
  return next < text.size() && IsDigit(text[next]);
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

  // Ignored columns at the end may be absent from a data line: labels date, close, ignore, ignore
  // need 2 fields, so only a line with fewer is a heading by count.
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
    for (std::size_t k = 0; k < text.size(); ++k) {
      const wchar_t c = text[k];
      if (IsExponentMark(text, k)) continue;  // "1.5E+02" is a number
      if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;  // quotes and < > never count
    }
    // The first close column alone decides; without one, only the field count can mark a heading.
    return false;
  }
  return false;
}

bool SymbolData::ReadLineDateTime(const char* line, std::wstring& field, const ParseSettings& parse,
                                  int noTimeColumn, int& timeDigits, int& date, int& time,
                                  const platform::CrtLocale* locale, int& error) const {
  LineDateReader reader(*this, parse, noTimeColumn, locale, field, false);
  return reader.Read(line, timeDigits, date, time, error);
}
