/*
 * Decides whether the first line of price data names its columns and, if so, turns the names into
 * column labels and custom indicators. DetectHeadingLine counts the line's fields, tests the first
 * one for a lower-case letter, then matches each cleaned heading against the known names; what
 * matches none, or repeats one already taken, becomes an indicator. ApplyHeadingLine runs this on
 * a fresh FileColumns and copies the result into a symbol record, which stays untouched when the
 * line is no heading.
 */
#include "data/HeadingDetection.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "core/OutputMessages.h"
#include "data/CustIndStatement.h"
#include "data/DataTextLines.h"
#include "data/SymbolData.h"

namespace {

// Only a to z count, so a first field of "DATE" or "<DATE>" does not mark a heading line, while
// "Date" does.
bool HasLowerCaseLetter(const std::wstring& text) {
  return std::any_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; });
}

std::wstring WithoutQuotesAndBrackets(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text)
    if (c != L'"' && c != L'<' && c != L'>') out += c;
  return out;
}

// Lower-cases a trimmed copy for matching; the heading itself keeps its case for the indicator's
// code statement.
std::wstring Key(const std::wstring& heading) {
  std::size_t first = 0;
  std::size_t last = heading.size();
  while (first < last && std::iswspace(static_cast<wint_t>(heading[first]))) ++first;
  while (last > first && std::iswspace(static_cast<wint_t>(heading[last - 1]))) --last;
  std::wstring key = heading.substr(first, last - first);
  for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return key;
}

bool IsOneOf(std::wstring_view key, std::initializer_list<std::wstring_view> texts) {
  return std::find(texts.begin(), texts.end(), key) != texts.end();
}

bool StartsWithAny(std::wstring_view key, std::initializer_list<std::wstring_view> beginnings) {
  return std::any_of(beginnings.begin(), beginnings.end(),
                     [key](std::wstring_view b) { return key.substr(0, b.size()) == b; });
}

// The label the key names, or -1; tried in this order.
std::int32_t LabelOfKey(std::wstring_view key) {
  if (key == L"date") return ColDate;
  if (key == L"time") return ColTime;
  if (IsOneOf(key, {L"open", L"o"})) return ColOpen;
  if (IsOneOf(key, {L"high", L"h"})) return ColHigh;
  if (IsOneOf(key, {L"low", L"l"})) return ColLow;
  if (IsOneOf(key, {L"close", L"c"})) return ColClose;
  if (IsOneOf(key, {L"volume", L"vol", L"v"})) return ColVolume;
  // The space or hyphen is required after "up", so "Up Volume" matches but "Upper" does not and
  // becomes an indicator.
  if (key == L"up" || StartsWithAny(key, {L"up ", L"up-"})) return ColUpTickVolume;
  if (key == L"down" || StartsWithAny(key, {L"down ", L"down-"})) return ColDownTickVolume;
  return -1;
}

}  // namespace

// The cap keeps later column indexes inside the fixed arrays of FileColumns.
std::int32_t CountLineFields(const char* line, const ParseSettings& parse) {
  const char* const next = NextLine(line);
  std::int32_t fields = 0;
  for (const char* p = line; p < next && *p != '\0' && fields < kMaxFileColumns;
       p = NextDataField(parse.delimiters, p, line))
    ++fields;
  return fields;
}

const char* FirstTextLine(const char* text) {
  const char* p = SkipByteOrderMark(text);
  while (*p == '\r' || *p == '\n') ++p;
  return p;
}

bool DetectHeadingLine(const char* text, const ParseSettings& parse, FileColumns& columns,
                       std::vector<std::wstring>* refused) {
  if (text == nullptr) {
    columns.count = 0;
    return false;
  }
  const char* const line = FirstTextLine(text);
  // Set before the heading test, so the caller gets the field count for a plain data line too.
  columns.count = CountLineFields(line, parse);

  std::wstring field;
  DataLineTokenizer(parse, line, field);
  if (!HasLowerCaseLetter(field)) return false;

  columns.indicators.clear();
  // The first column to claim a label keeps it: in "Date,Close,Close" the third column becomes
  // indicator 1.
  std::array<bool, kLastColLabel + 1> marked{};
  std::int32_t k = 0;
  LineFields fields(parse, line);
  for (std::int32_t c = 0; c < columns.count; ++c) {
    // Read before any continue, so the tokenizer advances one field per column even when the
    // heading is blank.
    fields.Next(field);
    const std::wstring heading = WithoutQuotesAndBrackets(field);
    const std::wstring key = Key(heading);
    const std::int32_t label = LabelOfKey(key);
    if (label >= 0 && !marked[label]) {
      marked[label] = true;
      columns.labels[c] = label;
      continue;
    }
    if (key.empty()) continue;
    columns.labels[c] = ColIndicator;
    // Numbers start at 1 and grow with the list, so indicator k is columns.indicators[k - 1].
    columns.indicator[c] = ++k;
    CustInd indicator;
    indicator.Column = c;
    // SetCodeStatement has to stay on the left of the &&, as it must run even when no refused list
    // is given.
    if (!indicator.SetCodeStatement(heading) && refused != nullptr)
      refused->push_back(std::to_wstring(c + 1) + L": " + heading);
    columns.indicators.push_back(std::move(indicator));
  }
  return true;
}

bool ApplyHeadingLine(SymbolData& symbol, const char* text) {
  FileColumns columns;
  std::vector<std::wstring> refused;
  if (!DetectHeadingLine(text, symbol.FileParseSettings(), columns, &refused)) return false;
  symbol.ColumnLabels.SetSize(columns.count);
  // Bounded by the array's actual size as well as by the requested count.
  for (std::int32_t c = 0; c < columns.count && c < symbol.ColumnLabels.GetSize(); ++c)
    symbol.ColumnLabels[c] = static_cast<ColLabels>(columns.labels[c]);
  // The old indicators go even when the headings yield none.
  symbol.CustInds.RemoveAll();
  for (const CustInd& indicator : columns.indicators) symbol.CustInds.Add(indicator);
  for (const std::wstring& r : refused)
    PostOutputMessage(L"Column heading " + r + L" is no indicator call; its code statement was left empty.", 1);
  return true;
}
