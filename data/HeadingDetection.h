#pragma once
// Column headings in the first line of a price-data file: when that line names its
// columns, each name gives the column below it a label (Date, Time, a price, a
// volume) or makes it a custom-indicator column named by the heading.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ColLabels.h"
#include "data/CustInd.h"
#include "data/DataLine.h"

class SymbolData;

// No file column beyond this many is labelled or shown.
inline constexpr std::int32_t kMaxFileColumns = 1000;

// What the columns of one file hold while they are being labelled.
struct FileColumns {
  std::array<std::int32_t, kMaxFileColumns> labels;     // ColLabels codes; ColIgnore when never labelled
  std::array<std::int32_t, kMaxFileColumns> indicator;  // for label 9: the indicator's number, from 1
  std::int32_t count = 0;                               // columns in use, 0..kMaxFileColumns
  std::vector<CustInd> indicators;

  FileColumns() { Clear(); }
  void Clear() {
    labels.fill(ColIgnore);
    indicator.fill(0);
    count = 0;
    indicators.clear();
  }
};

// The fields of the line at `line`, at most kMaxFileColumns.
std::int32_t CountLineFields(const char* line, const ParseSettings& parse);

// The first line of the NUL-ended `text` (a byte-order mark and leading line
// breaks skipped).
const char* FirstTextLine(const char* text);

// Examines the first line of `text`. When its first field holds no lower-case
// letter it is no heading line: only `columns.count` is set (to the line's field
// count) and the result is false. Otherwise the indicators are rebuilt from the
// headings, every named column is labelled (a column whose heading is blank keeps
// its label) and the result is true. A heading that becomes an indicator but is
// no indicator call leaves that indicator's statement empty and is added to
// `refused` ("column number: heading") when given.
bool DetectHeadingLine(const char* text, const ParseSettings& parse, FileColumns& columns,
                       std::vector<std::wstring>* refused = nullptr);

// The headless form: when the first line of the record's data `text` is a heading
// line, the record's column labels and custom indicators become those the
// headings give, under the record's own delimiters and formats. True when it was
// a heading line; refused statements are reported to the Messages queue.
bool ApplyHeadingLine(SymbolData& symbol, const char* text);
