/*
 * Keeps a working copy of one statement operand while a dialog edits it. The constructor copies
 * the stored operand and uses the node type's descriptor to decide which fields show, what they
 * are labelled and which inputs are offered. The setters change only that working copy, so the
 * statement list stays untouched until Apply builds a fresh operand through Result and stores it
 * if it differs. The free functions at the end supply series names and convert constants to and
 * from text.
 */
#include "editor/conditions/OperandInputs.h"

#include <algorithm>
#include <cmath>

#include "core/UtilitiesNumberText.h"
#include "editor/document/EditorDocument.h"
#include "editor/statements/StatementValidation.h"
#include "platform/LocaleCrt.h"
#include "platform/WideString.h"
#include "rules/NodeDescTable.h"
#include "rules/ValueTypeNames.h"

namespace {

constexpr GPValType kValPrice = 8;
constexpr GPValType kValVolume = 10;
constexpr GPValType kValSpecifiedInteger = 18;
constexpr GPValType kValSpecifiedDouble = 19;
constexpr GPNodeType kPivotSupport = 77;
constexpr GPNodeType kPivotResistance = 78;
constexpr std::int32_t kSeriesCount = 20;

// Any side other than 0 counts as the right operand, the same rule Apply follows. The reference
// points into the statement, so it must not outlive the list.
const StmtSpecs& OperandOf(const CodeLogic& statement, std::int32_t side) {
  return side == 0 ? statement.lhs : statement.rhs;
}

}  // namespace

OperandInputs::OperandInputs(const StatementList& statements, std::int32_t row, std::int32_t side,
                             GPNodeType nodeType)
    : nodeType_(nodeType), row_(row), side_(side) {
  // A row outside the list leaves original_ at its defaults, and the dialog then starts from
  // those.
  if (row >= 0 && row < statements.count) original_ = OperandOf(statements[row], side);
  if (nodeType == kPivotSupport || nodeType == kPivotResistance) maxLength1 = 3;
  const GPNodeDesc& desc = NodeDescOf(nodeType);
  title = desc.displayName;
  inputKind = original_.inputKind;
  inputRow = original_.inputStmtIndex;
  inputNodeType = original_.inputNodeType;
  // Lengths are taken as stored; the limits of the setters apply only once a field is edited.
  length1 = original_.intParam1;
  length2 = original_.intParam2;
  value = original_.value;
  shift = original_.barShift;
  dataSeries = std::clamp(original_.dataSeries, 0, kSeriesCount - 1);  // a file may hold any number

  std::int32_t firstParameter = 0;
  // A node type without arguments takes no input, so one left over from the operand's previous
  // node type is dropped here.
  if (desc.arity < 1) {
    inputKind = kInputNone;
    inputRow = -1;
    inputNodeType = kNodeNone;
  } else {
    // The first argument decides the layout. A price, volume or variable type is fed from the
    // drop-down, so the parameter fields start at slot 1; with other types slot 0 is itself a
    // parameter and the input becomes the constant node.
    const GPValType first = desc.argTypes.count > 0 ? desc.argTypes[0] : kValUndefined;
    if (first == kValPrice || first == kValVolume || first == kValVariable) {
      showInput = true;
      firstParameter = 1;
      // Only variable rows above this one are listed, so a row can never be offered itself or a
      // later row as input.
      for (std::int32_t i = 0; i < row && i < statements.count; ++i)
        if (statements[i].kind == kStmtVariable)
          entries.push_back({platform::FormatW(L"Var%d", CountVariablesUpTo(statements, i)), kNodeNone, i});
      std::vector<GPNodeType> series;
      if (first != kValVolume) series = {19, 20, 21, 22, 31, 32, 33, 34};
      if (first != kValPrice) series.push_back(kNodeVolume);
      if (first == kValVolume) series.push_back(kNodeTicks);
      // This count is also the index of the first series entry. With two variable rows above, they
      // take entries 0 and 1 and the default selection is 2.
      const std::size_t variables = entries.size();
      for (const GPNodeType type : series) entries.push_back({NodeDescOf(type).displayName, type, -1});
      inputLabel = first == kValPrice    ? L"Price Input:"
                   : first == kValVolume ? L"Volume Input:"
                   : desc.arity < 2      ? L"Input:"
                                         : L"First Input:";
      // An input row from a file is used only when it is a variable row above this one.
      const bool rowInput = inputKind == kInputVariable && inputRow >= 0 && inputRow < row &&
                            inputRow < statements.count;
      if (rowInput && desc.mirrorInput != 0) dataSeries = StatementSeries(statements[inputRow]);
      selected = static_cast<std::int32_t>(variables < entries.size() ? variables : 0);
      for (std::size_t k = 0; k < entries.size(); ++k) {
        // A stored row number takes precedence over a stored node type. If nothing matches, the
        // first series stays selected and ChooseInput below writes it into the working input, so
        // Result can differ from the stored operand without an edit.
        const bool match = inputRow >= 0 ? entries[k].row == inputRow
                                         : inputKind == kInputNode && entries[k].row < 0 &&
                                               entries[k].nodeType == inputNodeType;
        if (match) {
          selected = static_cast<std::int32_t>(k);
          break;
        }
      }
    } else {
      inputKind = kInputNode;
      inputRow = -1;
      inputNodeType = kNodeConstant;
    }
  }
  bool firstInteger = true;
  for (std::int32_t slot = firstParameter; slot < std::min(desc.arity, 4); ++slot) {
    const GPValType type = slot < desc.argTypes.count ? desc.argTypes[slot] : kValUndefined;
    const std::wstring label = ValueTypeShortName(type) + L":";
    // The first integer parameter labels length1 and a later one length2. Types 18 and 19 never
    // set the value label.
    if (IsIntegerValueType(type)) {
      (firstInteger ? length1Label : length2Label) = label;
      firstInteger = false;
    } else if (type != kValSpecifiedInteger && type != kValSpecifiedDouble) {
      valueLabel = label;
    }
  }
  showShift = desc.indicatorFlag != 0;
  if (!showShift) shift = 0;
  // Runs last so that the kind, row and node type agree with the selected entry.
  if (showInput) ChooseInput(selected);
}

// An index outside the list changes nothing. Otherwise exactly one source stays set: a variable
// row clears the node type, and a series resets the row to -1.
void OperandInputs::ChooseInput(std::int32_t entry) {
  if (entry < 0 || entry >= static_cast<std::int32_t>(entries.size())) return;
  selected = entry;
  const OperandInputEntry& chosen = entries[static_cast<std::size_t>(entry)];
  if (chosen.row >= 0) {
    inputKind = kInputVariable;
    inputNodeType = kNodeNone;
    inputRow = chosen.row;
  } else {
    inputKind = kInputNode;
    inputNodeType = chosen.nodeType;
    inputRow = -1;
  }
}

// For the pivots, with a maximum of 3, typing 5 gives 3 and typing 0 gives 1.
void OperandInputs::SetLength1(std::int32_t typed) { length1 = std::clamp(typed, 1, maxLength1); }
void OperandInputs::SetLength2(std::int32_t typed) { length2 = std::max(typed, 1); }
void OperandInputs::SetShift(std::int32_t typed) { shift = std::max(typed, 0); }
void OperandInputs::SetDataSeries(std::int32_t series) { dataSeries = std::clamp(series, 0, kSeriesCount - 1); }
void OperandInputs::SetValueText(const std::wstring& text) { value = ReadNumberText(text); }
std::wstring OperandInputs::ValueText() const { return FormatFixedDecimals(value, 4); }

// Starts from a default StmtSpecs, so a field not copied here would be stored with its default
// value. The kind and statement index come from the original because the dialog does not edit
// them.
StmtSpecs OperandInputs::Result() const {
  StmtSpecs result;
  result.kind = original_.kind;
  result.stmtIndex = original_.stmtIndex;
  result.nodeType = nodeType_;
  result.inputKind = inputKind;
  result.inputStmtIndex = inputRow;
  result.inputNodeType = inputNodeType;
  result.intParam1 = length1;
  result.intParam2 = length2;
  result.value = value;
  result.barShift = shift;
  result.dataSeries = dataSeries;
  return result;
}

bool OperandInputs::Apply(EditorDocument& document) const {
  StatementList& statements = document.doc.statements;
  // The row is checked again because this list need not be the one the constructor saw.
  if (row_ < 0 || row_ >= statements.count) return false;
  const StmtSpecs result = Result();
  StmtSpecs& operand = side_ == 0 ? statements[row_].lhs : statements[row_].rhs;
  if (IsEqual(result, operand)) return false;
  operand = result;
  document.modified = true;
  return true;
}

std::vector<std::wstring> DataSeriesNames() {
  std::vector<std::wstring> names{L"Primary"};
  // k is the number shown, one more than the stored index: "Data2" is series 1 and "Data20" is
  // series 19, the upper limit of SetDataSeries.
  for (std::int32_t k = 2; k <= kSeriesCount; ++k) names.push_back(platform::FormatW(L"Data%d", k));
  return names;
}

double ReadNumberText(const std::wstring& text) {
  double value = 0.0;
  platform::CrtLocale::Classic().ReadDouble(platform::ToUtf8(text), value);
  // Infinity and NaN become 0, so a typed value cannot put a non-finite number into an operand.
  return std::isfinite(value) ? value : 0.0;
}

std::wstring ConstantValueText(double value) { return FormatSignificant(value, 7); }
