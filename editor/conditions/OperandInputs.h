#pragma once
// The inputs of one node operand of a statement row, as the operand dialogs show
// and edit them: which input feeds the indicator (a variable row above or a price
// or volume series), its integer and real parameters with their labels, its bar
// shift and its data series. The constant's value is read the same way.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "files/CodeLogic.h"

class EditorDocument;

// One entry of the input drop-down.
struct OperandInputEntry {
  std::wstring name;
  GPNodeType nodeType = kNodeNone;  // 28 for a row
  std::int32_t row = -1;            // the variable row; -1 for a series
};

class OperandInputs {
 public:
  // For the operand on `side` (0 left, 1 right) of row `row`, to have node type `nodeType`.
  OperandInputs(const StatementList& statements, std::int32_t row, std::int32_t side, GPNodeType nodeType);

  std::wstring title;           // the node type's display name
  bool showInput = false;
  std::wstring inputLabel;      // "Price Input:", "Volume Input:", "Input:", "First Input:"
  std::vector<OperandInputEntry> entries;
  std::int32_t selected = 0;    // the chosen entry
  // Labels of the parameter fields; an empty label hides its field.
  std::wstring length1Label, length2Label, valueLabel;
  bool showShift = false;
  std::int32_t maxLength1 = INT_MAX;  // 3 for the pivots

  // The working values, as the dialog shows them.
  std::int32_t inputKind = kInputNone;
  std::int32_t inputRow = -1;
  GPNodeType inputNodeType = kNodeNone;
  std::int32_t length1 = 0;
  std::int32_t length2 = 0;
  double value = 0.0;
  std::int32_t shift = 0;
  std::int32_t dataSeries = 0;

  // The edits, clamped as typed: look-back lengths at least 1 (the first at most
  // maxLength1), the shift at least 0, the series 0..19.
  void ChooseInput(std::int32_t entry);
  void SetLength1(std::int32_t typed);
  void SetLength2(std::int32_t typed);
  void SetShift(std::int32_t typed);
  void SetDataSeries(std::int32_t series);
  // The real parameter's text read as a number (none reads as 0).
  void SetValueText(const std::wstring& text);
  std::wstring ValueText() const;

  // The operand as OK stores it.
  StmtSpecs Result() const;
  // OK: stores the result into the row when it differs, marking the document
  // modified. True when it stored.
  bool Apply(EditorDocument& document) const;

 private:
  StmtSpecs original_;
  GPNodeType nodeType_;
  std::int32_t row_;
  std::int32_t side_;
};

// "Primary", then "Data2" to "Data20".
std::vector<std::wstring> DataSeriesNames();
// A typed constant: the leading number of the text, 0 without one.
double ReadNumberText(const std::wstring& text);
// The constant's value as its dialog shows it (7 significant digits).
std::wstring ConstantValueText(double value);
