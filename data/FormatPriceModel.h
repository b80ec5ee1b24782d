#pragma once
// The working state of the Data File Format dialog: what each column of one
// symbol's price-data file holds, its custom indicators, delimiters and date and
// number formats, with the file itself for display. The symbol record is written
// only by Accept; everything before it edits the model's own copies.
//
// The file is read into memory once; the grid asks for one cell's text at a time
// and only the line starts are kept, so any length of file opens at once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "data/DataLine.h"
#include "data/HeadingDetection.h"
#include "data/SymbolData.h"

class FormatPriceModel {
 public:
  // Reads the target's data file, found through `folders`. `initial` (may be null:
  // a record with defaults) gives the settings shown first and those restored by
  // the saved format "None". With `autoDetect`, a heading line in the file gives
  // the labels and indicators instead.
  FormatPriceModel(SymbolData& target, const SymbolData* initial, bool autoDetect,
                   const GPArray<std::wstring>& folders);

  // ---- State the dialog shows and edits ----
  FileColumns columns;
  std::int32_t curIndicator = 0;
  bool edited = false;  // a label or indicator was edited since opening or clearing
  DataFormat format;
  std::int32_t useLocale = 0;
  std::int32_t localeId = 0;
  std::int32_t sumTickVolumes = 0;
  std::int32_t tabDelimiter = 0;
  std::int32_t commaDelimiter = 0;
  std::int32_t spaceDelimiter = 0;
  std::int32_t semicolonDelimiter = 0;
  std::wstring codeText, minText, maxText;
  std::int32_t returnTypeIndex = 0;
  std::int32_t lookbackValue = 0;
  std::int32_t inputsValue = 0;
  std::vector<SymbolData> savedFormats;

  // ---- The file ----
  bool HasFile() const { return !fileText_.empty(); }
  std::wstring Title() const;  // "Data File Format: <file name>"
  std::int32_t RowCount() const { return static_cast<std::int32_t>(lines_.size()); }
  // Field `column` (from 0) of line `row`, empty past the line's fields.
  std::wstring CellText(std::int32_t row, std::int32_t column) const;
  std::wstring ColumnHeading(std::int32_t column) const;

  // ---- Column labels ----
  // The codes offered for a column: those no column holds yet, and always 9 and 10.
  std::vector<std::int32_t> OfferedLabels() const;
  static std::wstring OfferedLabelName(std::int32_t code);  // 10: "Don't Read/Ignore"
  // Gives `column` the offered label at `position` (clamped into the offer).
  void ApplyOfferedLabel(std::int32_t column, std::int32_t position);

  // ---- Custom indicators ----
  std::int32_t IndicatorCount() const { return static_cast<std::int32_t>(columns.indicators.size()); }
  // Cell texts of the indicator grid: "Indicator n", the code statement, the type.
  std::wstring IndicatorCell(std::int32_t row, std::int32_t column) const;
  std::wstring IndicatorGroupTitle() const;
  void SelectIndicator(std::int32_t row);
  // False when the statement is no indicator call: the indicator keeps its own.
  bool EditCode(const std::wstring& text);
  void EditReturnType(std::int32_t index);
  void EditMin(const std::wstring& text);
  void EditMax(const std::wstring& text);
  void EditLookback(std::int32_t value);
  void EditInputs(std::int32_t value);

  // ---- Buttons ----
  void SetDelimiters(bool tab, bool comma, bool space, bool semicolon);
  void ClearColumnHeadings();
  // Reads the saved file formats; the names in the same order. Damaged files are
  // reported to the Messages queue and left out.
  std::vector<std::wstring> ListSavedFormats();
  // Position 0 restores the opening record, position p takes saved format p - 1.
  void ApplySavedFormat(std::int32_t position);
  // Asks for a name and saves the current settings as a file format; its name
  // when it was saved (and it is then the last of savedFormats).
  bool SaveFileFormat(std::wstring& name);

  // A record with defaults holding the current settings, as a saved file format
  // stores them.
  SymbolData SettingsRecord() const;
  // Writes the settings into the target, scans its file's dates and reads the
  // file once under the new settings, keeping what that read detects.
  void Accept();

  // Heading detection on the first line; true when it was a heading line.
  bool DetectHeadings();

 private:
  void ReadFile();
  void BuildParse(const DataFormat& fmt, std::int32_t lcid);
  void TakeLayout(const SymbolData& record);
  void RenumberIndicators();
  void CountColumns();
  void IndexLines();
  void ClearEditValues();
  void TakeEditValues(const CustInd& indicator, bool rangeAlways);
  GPArray<CustInd> StoredIndicators() const;
  void WriteSettings(SymbolData& record) const;

  SymbolData& target_;
  SymbolData initial_;
  bool autoDetect_;
  const GPArray<std::wstring>& folders_;
  std::vector<char> fileText_;  // the whole file and a NUL; empty when it did not open
  std::vector<const char*> lines_;
  ParseSettings parse_;
};

// A number typed by the user ("." decimals); a text that is no number gives 0.
double ReadTypedNumber(const std::wstring& text);
