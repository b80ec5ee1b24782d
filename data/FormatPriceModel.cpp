/*
 * Keeps an editable copy of one symbol's column layout beside the text of its data file and writes
 * the copy back on acceptance. Construction reads the file, builds the parse settings, takes the
 * labels from a detected heading line or from the initial record, then indexes the lines and
 * counts the columns. The label, indicator and edit methods share `columns`, where `indicator`
 * maps a column to the 1-based position of its entry in `indicators`, so removing an entry calls
 * for renumbering. A changed delimiter or format needs BuildParse before the columns are counted
 * again.
 */
#include "data/FormatPriceModel.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <iterator>

#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesNumberText.h"
#include "core/UtilitiesPaths.h"
#include "data/BarTypes.h"
#include "data/ColumnLabelTexts.h"
#include "data/DataFileAccess.h"
#include "data/DataFolders.h"
#include "data/DataTextLines.h"
#include "data/GPPrices.h"
#include "data/SavedFormatFiles.h"

namespace {

// The grid counts the columns of this many lines.
constexpr std::int32_t kCountedLines = 200;

// Turns a code outside the known labels into ColIgnore, so a stored record cannot bring an unknown
// label into the grid.
std::int32_t ValidLabel(std::int32_t code) { return code >= 0 && code <= kLastColLabel ? code : ColIgnore; }

}  // namespace

// std::from_chars accepts neither blanks nor a leading plus, so blanks are dropped throughout and
// one plus is skipped: "+1 250.5" gives 1250.5. Parsing stops at the first character that does not
// fit, so "12abc" gives 12, and a number too large for a double gives 0.
double ReadTypedNumber(const std::wstring& text) {
  std::string bytes;
  for (const wchar_t c : text) {
    if (c == L' ' || c == L'\t') continue;
    bytes += c < 128 ? static_cast<char>(c) : '?';
  }
  const char* begin = bytes.data();
  if (!bytes.empty() && bytes[0] == '+') ++begin;
  double value = 0.0;
  const auto result = std::from_chars(begin, bytes.data() + bytes.size(), value);
  return result.ec == std::errc() ? value : 0.0;
}

FormatPriceModel::FormatPriceModel(SymbolData& target, const SymbolData* initial, bool autoDetect,
                                   const GPArray<std::wstring>& folders)
    : target_(target), autoDetect_(autoDetect), folders_(folders) {
  if (initial != nullptr) initial_ = *initial;
  format = initial_.Format;
  useLocale = initial_.UseLocale;
  localeId = initial_.LocaleId;
  sumTickVolumes = initial_.SumTickVolumes;
  tabDelimiter = initial_.TabDelimiter;
  commaDelimiter = initial_.CommaDelimiter;
  spaceDelimiter = initial_.SpaceDelimiter;
  semicolonDelimiter = initial_.SemicolonDelimiter;
  ReadFile();
  // The delimiter members must be set before this call, which reads them, and parse_ must be ready
  // before DetectHeadings, which hands it to the heading detection.
  BuildParse(format, localeId);
  if (!(autoDetect_ && DetectHeadings())) {
    TakeLayout(initial_);
    returnTypeIndex = 0;
    if (!columns.indicators.empty()) TakeEditValues(columns.indicators.front(), false);
  }
  // CountColumns walks lines_, so the index has to be built first.
  IndexLines();
  CountColumns();
}

// Leaves fileText_ empty on failure, which is what HasFile tests, and posts a message in either
// case.
void FormatPriceModel::ReadFile() {
  std::wstring path = target_.FileName;
  FindDataFile(path, folders_);
  OpenedDataFile opened = OpenDataFile(path);
  if (opened.fd < 0) {
    PostOutputMessage(opened.problem, 1);
    return;
  }
  fileText_.clear();
  char block[65536];
  ssize_t got = 0;
  while ((got = ::read(opened.fd, block, sizeof block)) != 0) {
    // A signal can interrupt a read before any byte arrives, so that case is tried again. Another
    // error leaves the loop with `got` negative, which tells a failure from the end of the file.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    fileText_.insert(fileText_.end(), block, block + got);
  }
  // errno is taken before close, which may overwrite it.
  const int error = got < 0 ? errno : 0;
  ::close(opened.fd);
  if (error != 0) {
    // The part read so far is dropped, so a file that broke off is treated as no file instead of
    // being shown as if complete.
    fileText_.clear();
    PostOutputMessage(DataFileReadProblem(path, error), 1);
    return;
  }
  // The NUL ends the scan in IndexLines. It also makes an empty file count as present: HasFile is
  // true while there are no bytes of text.
  fileText_.push_back('\0');
  PostOutputMessage(L"Data file read OK.", 1);
}

// Takes only the format and locale as arguments and reads the delimiters from the members, so
// callers update those first.
void FormatPriceModel::BuildParse(const DataFormat& fmt, std::int32_t lcid) {
  parse_ = BuildParseSettings(tabDelimiter != 0, commaDelimiter != 0, spaceDelimiter != 0, semicolonDelimiter != 0,
                              fmt, static_cast<std::uint32_t>(lcid));
}

std::wstring FormatPriceModel::Title() const { return L"Data File Format: " + GetFileNameFromPath(target_.FileName); }

// Replaces labels and indicators with the record's, keeping at most kMaxFileColumns labels.
// CountColumns may widen the result afterwards.
void FormatPriceModel::TakeLayout(const SymbolData& record) {
  columns.count = std::min<std::int32_t>(record.ColumnLabels.GetSize(), kMaxFileColumns);
  for (std::int32_t c = 0; c < columns.count; ++c) {
    std::int32_t code = ValidLabel(record.ColumnLabels[c]);
    if (record.SymbolType == kSymbolEquityCurve &&
        (code == ColVolume || code == ColUpTickVolume || code == ColDownTickVolume))
      code = ColIgnore;
    columns.labels[c] = code;
  }
  columns.indicators.clear();
  for (const CustInd& stored : record.CustInds) {
    CustInd indicator = stored;
    // Stored records number custom ranges from kFirstStoredRangeType up. Inside the model they all
    // share kCustomRangeType, and StoredIndicators gives them separate codes again.
    if (indicator.ReturnType >= kFirstStoredRangeType) indicator.ReturnType = kCustomRangeType;
    columns.indicators.push_back(std::move(indicator));
  }
  RenumberIndicators();
}

// Writes each indicator's position plus one at its column: with indicators on columns 5 and 7,
// removing the first changes the entry of column 7 from 2 to 1. Only columns that hold an
// indicator are written, so ApplyOfferedLabel itself zeroes the entry of a column that gives one
// up.
void FormatPriceModel::RenumberIndicators() {
  for (std::size_t i = 0; i < columns.indicators.size(); ++i) {
    const std::int32_t column = columns.indicators[i].Column;
    // A column index from a file is trusted only inside the grid.
    if (column >= 0 && column < kMaxFileColumns) columns.indicator[column] = static_cast<std::int32_t>(i) + 1;
  }
}

// The stored pointers lead into fileText_, so that buffer must not change or grow while lines_ is
// in use.
void FormatPriceModel::IndexLines() {
  lines_.clear();
  if (!HasFile()) return;
  const char* p = FirstTextLine(fileText_.data());
  while (*p != '\0') {
    lines_.push_back(p);
    p = NextLine(p);
  }
}

// Only ever raises the count. With 5 labelled columns and a longest counted line of 7 fields,
// columns 5 and 6 become ColIgnore and the count 7; with a longest line of 3 fields it stays 5, so
// no label is lost.
void FormatPriceModel::CountColumns() {
  std::int32_t most = 0;
  const std::size_t counted = std::min<std::size_t>(lines_.size(), kCountedLines);
  for (std::size_t i = 0; i < counted; ++i) most = std::max(most, CountLineFields(lines_[i], parse_));
  for (std::int32_t c = columns.count; c < most; ++c) columns.labels[c] = ColIgnore;
  columns.count = std::max(columns.count, most);
}

std::wstring FormatPriceModel::CellText(std::int32_t row, std::int32_t column) const {
  std::wstring field;
  if (row < 0 || row >= RowCount() || column < 0) return field;
  LineFields fields(parse_, lines_[row]);
  // Fields can only be taken from left to right, so column 3 needs four calls and the last one
  // leaves its text in `field`.
  for (std::int32_t c = 0; c <= column; ++c) fields.Next(field);
  return field;
}

std::wstring FormatPriceModel::ColumnHeading(std::int32_t column) const {
  if (column < 0 || column >= kMaxFileColumns) return {};
  return ColumnHeadingText(columns.labels[column], columns.indicator[column]);
}

// Lists codes in ascending order. A label in use is missing even for the column that holds it,
// unless it is ColIndicator or ColIgnore, which several columns may share.
std::vector<std::int32_t> FormatPriceModel::OfferedLabels() const {
  std::vector<std::int32_t> offered;
  for (std::int32_t code = 0; code <= kLastColLabel; ++code) {
    const bool used = std::find(columns.labels.begin(), columns.labels.begin() + columns.count, code) !=
                      columns.labels.begin() + columns.count;
    if (!used || code == ColIndicator || code == ColIgnore) offered.push_back(code);
  }
  return offered;
}

std::wstring FormatPriceModel::OfferedLabelName(std::int32_t code) { return ColLabelName(code); }

void FormatPriceModel::ApplyOfferedLabel(std::int32_t column, std::int32_t position) {
  if (column < 0 || column >= kMaxFileColumns) return;
  // `position` counts within the offer, so the list is built before the label changes; afterwards
  // the same position could mean another code. ColIndicator and ColIgnore are always offered, so
  // the clamp has a valid upper bound.
  const std::vector<std::int32_t> offered = OfferedLabels();
  position = std::clamp<std::int32_t>(position, 0, static_cast<std::int32_t>(offered.size()) - 1);
  const std::int32_t code = offered[position];
  const std::int32_t old = columns.labels[column];
  columns.labels[column] = code;
  // A column that was an indicator and stays one enters neither branch and keeps its settings.
  if (old == ColIndicator && code != ColIndicator) {
    const auto found = std::find_if(columns.indicators.begin(), columns.indicators.end(),
                                    [column](const CustInd& i) { return i.Column == column; });
    if (found != columns.indicators.end()) columns.indicators.erase(found);
    columns.indicator[column] = 0;
    RenumberIndicators();
  } else if (old != ColIndicator && code == ColIndicator) {
    // The new indicator starts from the code, type and range now in the edit fields, even if they
    // were typed while no indicator existed.
    CustInd indicator;
    indicator.Column = column;
    indicator.ReturnType = CustIndTypeOfPosition(returnTypeIndex);
    if (indicator.ReturnType == kCustomRangeType) {
      indicator.MinValue = ReadTypedNumber(minText);
      indicator.MaxValue = ReadTypedNumber(maxText);
    }
    indicator.SetCodeStatement(codeText);
    columns.indicators.push_back(std::move(indicator));
    // After the append the count is the new entry's 1-based position, so no renumbering is needed.
    columns.indicator[column] = IndicatorCount();
  }
  edited = true;
}

std::wstring FormatPriceModel::IndicatorCell(std::int32_t row, std::int32_t column) const {
  if (row < 0 || row >= IndicatorCount()) return {};
  const CustInd& indicator = columns.indicators[row];
  switch (column) {
    case 0: return L"Indicator " + std::to_wstring(row + 1);
    case 1: return indicator.CodeStatement;
    default:
      if (indicator.ReturnType == kCustomRangeType)
        return L"Custom (" + FormatSignificant(indicator.MinValue, 5) + L" - " +
               FormatSignificant(indicator.MaxValue, 5) + L")";
      return CustIndTypeName(indicator.ReturnType);
  }
}

std::wstring FormatPriceModel::IndicatorGroupTitle() const {
  if (columns.indicators.empty()) return L"Indicator";
  return L"Indicator " + std::to_wstring(curIndicator + 1);
}

void FormatPriceModel::ClearEditValues() {
  codeText.clear();
  minText.clear();
  maxText.clear();
  returnTypeIndex = lookbackValue = inputsValue = curIndicator = 0;
}

// With rangeAlways false, the range texts are replaced only when the type stands last in the type
// list. Otherwise they keep their earlier content, which may not belong to this indicator.
void FormatPriceModel::TakeEditValues(const CustInd& indicator, bool rangeAlways) {
  codeText = indicator.CodeStatement;
  returnTypeIndex = CustIndPositionOfType(indicator.ReturnType);
  lookbackValue = indicator.MaxLookback;
  inputsValue = indicator.NumInputs;
  if (rangeAlways || returnTypeIndex == kCustIndTypeCount - 1) {
    minText = FormatSignificant(indicator.MinValue, 5);
    maxText = FormatSignificant(indicator.MaxValue, 5);
  }
}

void FormatPriceModel::SelectIndicator(std::int32_t row) {
  if (row < 0 || row >= IndicatorCount()) return;
  curIndicator = row;
  TakeEditValues(columns.indicators[row], true);
}

// The edit field takes the text even when the indicator refuses it. Without a current indicator
// the text just waits for the next column labelled as one, and the result is true.
bool FormatPriceModel::EditCode(const std::wstring& text) {
  codeText = text;
  // curIndicator may lie past the end: it starts at 0 with an empty list, and ApplyOfferedLabel
  // does not move it when it removes an indicator.
  if (curIndicator >= IndicatorCount()) return true;
  if (!columns.indicators[curIndicator].SetCodeStatement(text)) return false;
  edited = true;
  return true;
}

void FormatPriceModel::EditReturnType(std::int32_t index) {
  returnTypeIndex = index;
  if (curIndicator >= IndicatorCount()) return;
  CustInd& indicator = columns.indicators[curIndicator];
  indicator.ReturnType = CustIndTypeOfPosition(index);
  edited = true;
  // The range fields are read only on a change to the custom type; for other types the indicator's
  // earlier minimum and maximum stay in place.
  if (indicator.ReturnType == kCustomRangeType) {
    indicator.MinValue = ReadTypedNumber(minText);
    indicator.MaxValue = ReadTypedNumber(maxText);
  }
}

void FormatPriceModel::EditMin(const std::wstring& text) {
  minText = text;
  if (curIndicator >= IndicatorCount()) return;
  // Half-typed text such as "-" is stored as 0 until it becomes a number.
  columns.indicators[curIndicator].MinValue = ReadTypedNumber(text);
  edited = true;
}

void FormatPriceModel::EditMax(const std::wstring& text) {
  maxText = text;
  if (curIndicator >= IndicatorCount()) return;
  columns.indicators[curIndicator].MaxValue = ReadTypedNumber(text);
  edited = true;
}

void FormatPriceModel::EditLookback(std::int32_t value) {
  lookbackValue = value;
  if (curIndicator >= IndicatorCount()) return;
  columns.indicators[curIndicator].MaxLookback = value;
  edited = true;
}

void FormatPriceModel::EditInputs(std::int32_t value) {
  inputsValue = value;
  if (curIndicator >= IndicatorCount()) return;
  columns.indicators[curIndicator].NumInputs = value;
  edited = true;
}

void FormatPriceModel::SetDelimiters(bool tab, bool comma, bool space, bool semicolon) {
  tabDelimiter = tab ? 1 : 0;
  commaDelimiter = comma ? 1 : 0;
  spaceDelimiter = space ? 1 : 0;
  semicolonDelimiter = semicolon ? 1 : 0;
  // The fields are split under the format in use now, which may be one chosen
  // or applied since the dialog opened.
  BuildParse(format, localeId);
  // Detection would replace the labels, so it runs again only while the user has not edited any.
  if (autoDetect_ && !edited) DetectHeadings();
  CountColumns();
}

// The column count stays, so the grid keeps its width and every column reads as ignored.
void FormatPriceModel::ClearColumnHeadings() {
  for (std::int32_t c = 0; c < columns.count; ++c) {
    columns.labels[c] = ColIgnore;
    columns.indicator[c] = 0;
  }
  columns.indicators.clear();
  sumTickVolumes = 1;
  ClearEditValues();
  // Clearing this lets the next delimiter change detect the headings again.
  edited = false;
}

// Without a heading line the edit fields stay untouched. Otherwise they are emptied and refilled
// from the first indicator, if there is one, and each refused heading is reported.
bool FormatPriceModel::DetectHeadings() {
  std::vector<std::wstring> refused;
  if (!DetectHeadingLine(HasFile() ? fileText_.data() : nullptr, parse_, columns, &refused)) return false;
  ClearEditValues();
  if (!columns.indicators.empty()) TakeEditValues(columns.indicators.front(), false);
  for (const std::wstring& r : refused)
    PostOutputMessage(L"Column heading " + r + L" is no indicator call; its code statement was left empty.", 1);
  return true;
}

std::vector<std::wstring> FormatPriceModel::ListSavedFormats() {
  savedFormats.clear();
  std::vector<std::wstring> names;
  for (const std::wstring& path : ListSavedFormatFiles(FileFormatFiles())) {
    // A fresh record for each file keeps the settings of one format from showing through in the
    // next.
    SymbolData record;
    std::wstring error;
    switch (ReadSavedFormat(path, record, error)) {
      case SavedFormatRead::Loaded:
        // Record and name are added together, so index i means the same format in both lists.
        savedFormats.push_back(record);
        names.push_back(GetFileTitleFromPath(path));
        break;
      case SavedFormatRead::Damaged: PostOutputMessage(error, 1); break;
      case SavedFormatRead::Empty: break;
    }
  }
  return names;
}

void FormatPriceModel::ApplySavedFormat(std::int32_t position) {
  // Positions are shifted by one for the opening record: with 3 saved formats, 0 to 3 are valid,
  // and 3 takes savedFormats[2].
  if (position < 0 || position > static_cast<std::int32_t>(savedFormats.size())) return;
  const SymbolData record = position == 0 ? initial_ : savedFormats[position - 1];
  TakeLayout(record);
  format = record.Format;
  useLocale = record.UseLocale;
  sumTickVolumes = record.SumTickVolumes;
  tabDelimiter = record.TabDelimiter;
  commaDelimiter = record.CommaDelimiter;
  spaceDelimiter = record.SpaceDelimiter;
  semicolonDelimiter = record.SemicolonDelimiter;
  localeId = record.LocaleId;
  BuildParse(format, localeId);
  CountColumns();
}

bool FormatPriceModel::SaveFileFormat(std::wstring& name) {
  SymbolData record = SettingsRecord();
  std::wstring path;
  if (!SaveFormatFile(FileFormatFiles(), record, path)) return false;
  // The new format goes last, so ApplySavedFormat reaches it at position savedFormats.size(). On
  // failure neither the list nor `name` changes.
  savedFormats.push_back(record);
  name = GetFileTitleFromPath(path);
  return true;
}

GPArray<CustInd> FormatPriceModel::StoredIndicators() const {
  // The price reader feeds the k-th indicator column to the k-th indicator, so
  // the list is kept in column order whatever order the columns were labelled in.
  std::vector<CustInd> sorted = columns.indicators;
  // Sorting a copy leaves columns.indicators in the order that columns.indicator refers to.
  std::stable_sort(sorted.begin(), sorted.end(), [](const CustInd& a, const CustInd& b) { return a.Column < b.Column; });
  GPArray<CustInd> stored;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    // The code follows the place in column order, not a count of custom ranges: if only the second
    // of three indicators has one, it gets kFirstStoredRangeType + 1.
    if (sorted[i].ReturnType == kCustomRangeType)
      sorted[i].ReturnType = kFirstStoredRangeType + static_cast<std::int32_t>(i);
    stored.Add(sorted[i]);
  }
  return stored;
}

// Touches only the settings this model edits. Accept therefore keeps the target's other fields,
// such as its file name, while SettingsRecord leaves them at their defaults.
void FormatPriceModel::WriteSettings(SymbolData& record) const {
  record.ColumnLabels.SetSize(columns.count);
  // The second bound covers an array that did not reach the requested size.
  for (std::int32_t c = 0; c < columns.count && c < record.ColumnLabels.GetSize(); ++c)
    record.ColumnLabels[c] = static_cast<ColLabels>(columns.labels[c]);
  record.SumTickVolumes = sumTickVolumes;
  record.TabDelimiter = tabDelimiter;
  record.CommaDelimiter = commaDelimiter;
  record.SpaceDelimiter = spaceDelimiter;
  record.SemicolonDelimiter = semicolonDelimiter;
  record.CustInds = StoredIndicators();
  record.Format = format;
  record.UseLocale = useLocale;
  record.LocaleId = localeId;
}

SymbolData FormatPriceModel::SettingsRecord() const {
  SymbolData record;
  WriteSettings(record);
  return record;
}

void FormatPriceModel::Accept() {
  WriteSettings(target_);
  target_.ScanFileDates(folders_);
  // The trial read detects the file's bar type and size again under the new
  // layout; a session, tick size or spread the user set stays as set.
  GPPrices prices(target_);
  prices.barType = kBarUnknown;
  prices.barSize = 0.0;
  // Only a result of 1 replaces the target with the symbol as the read left it. Otherwise the
  // target keeps the settings and dates written above.
  if (prices.ReadPriceFile(0, &MemoryExceededFlag, folders_, nullptr, nullptr) == 1) target_ = prices.symbol;
}
