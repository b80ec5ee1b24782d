/*
 * Supplies the parts of a calculated price: the node lists behind the combos, the edits of X and
 * of a node's inputs, the condition trees and the preview text. A combo position is an index into
 * the vector from PriceNodeTypes, so names and positions are valid only with that same vector. X
 * lives in the order's amount and is tied to the second node, which turns into a constant when it
 * would otherwise be empty.
 */
#include "editor/orders/OrderPricing.h"

#include <algorithm>
#include <cmath>

#include "codegen/CodeWriter.h"
#include "core/UtilitiesNumberText.h"
#include "data/GPSettings.h"
#include "editor/document/EditorDocument.h"
#include "editor/orders/ConditionChoices.h"
#include "editor/statements/StatementValidation.h"
#include "genome/QWGenome.h"
#include "rules/NodeDescTable.h"
#include "rules/ValueTypeNames.h"

namespace {

// The single-precision epsilon (2^-23); an X no larger than this counts as zero when Price 2 is
// set.
constexpr double kConstantNoise = 1.1920928955078125e-07;
constexpr GPValType kValPrice = 8;
constexpr GPValType kValPriceDiff = 9;
const std::vector<GPNodeType> kPriceTypes = {19, 20, 21, 22, 23, 24, 25, 26, 31, 32, 33, 34,
                                             7,  8,  57, 58, 63, 15, 16, 54, 56, 76, 77, 78};

}  // namespace

// The order built here is the combo order. For price 1 the list starts None, 14, 13, 19, so type
// 19 sits at position 3; for price 0 or 2 it sits at position 1.
std::vector<GPNodeType> PriceNodeTypes(std::int32_t price, bool exit, const GPSettings& codeSettings) {
  std::vector<GPNodeType> types;
  if (price == 0) types.push_back(exit ? kNodeZero : kNodeNone);
  else types.push_back(kNodeNone);
  if (price == 1) types.insert(types.end(), {14, 13});
  types.insert(types.end(), kPriceTypes.begin(), kPriceTypes.end());
  for (std::int32_t n = 0; n < codeSettings.CustInds.count; ++n) {
    const GPValType returns = NodeDescOf(kFirstCustomNodeType + n).returnType;
    if (returns == kValPrice || (price == 1 && returns == kValPriceDiff)) types.push_back(kFirstCustomNodeType + n);
  }
  return types;
}

std::vector<std::wstring> PriceNodeNames(const std::vector<GPNodeType>& types, bool exit, std::int32_t price) {
  std::vector<std::wstring> names;
  for (const GPNodeType type : types)
    names.push_back(exit && price == 0 && type == kNodeZero ? L"Entry Price" : NodeDescOf(type).displayName);
  return names;
}

std::int32_t PricePosition(const std::vector<GPNodeType>& types, GPNodeType type) {
  const auto found = std::find(types.begin(), types.end(), type);
  return found == types.end() ? 0 : static_cast<std::int32_t>(found - types.begin());
}

OrderNode& PriceNode(GPOrder& order, std::int32_t price) {
  return price == 0 ? order.node1 : price == 1 ? order.node2 : order.node3;
}

// The sign is dropped before comparing, so -2.5 over a stored 2.5 is no change and returns false.
bool SetPriceConstant(GPOrder& order, double x) {
  x = std::fabs(x);
  if (x == order.amount) return false;
  order.amount = x;
  if (x > kConstantNoise) KeepConstantOffset(order);
  else order.node2.nodeType = kNodeNone;
  return true;
}

void KeepConstantOffset(GPOrder& order) {
  if (std::fabs(order.amount) > kConstantNoise && order.node2.nodeType == kNodeNone)
    order.node2.nodeType = kNodeConstant;
}

// Position 0 also covers a stored Constant, which is not listed. There X is the whole offset and
// needs more digits: 0.00012 shows as 0.000120, not 0.0001.
std::wstring PriceConstantText(const GPOrder& order, std::int32_t price2Position) {
  return FormatFixedDecimals(order.amount, price2Position == 0 && order.amount != 0.0 ? 6 : 4);
}

// The maximum is settled before the length is clamped: a typed 5 becomes 3 for types 77 and 78 and
// stays 5 otherwise, while 0 becomes 1. An input type of 22 gives index 3, and anything outside
// 19..22 moves to the nearer end.
PriceNodeInputs::PriceNodeInputs(GPNodeType nodeType, GPNodeType inputType, std::int32_t typedLength, double typedValue)
    : type(nodeType), value(typedValue) {
  const GPNodeDesc& desc = NodeDescOf(nodeType);
  inputs = desc.arity;
  title = desc.displayName;
  if (nodeType == 77 || nodeType == 78) maxLength = 3;
  length = std::clamp(typedLength, 1, maxLength);
  inputIndex = std::clamp(inputType - 19, 0, 3);
  showInput = inputs >= 2;
  lengthLabel = maxLength == 3 ? L"Pivot Level:" : L"Lookback Length:";
  if (inputs > 2) {
    const GPValType third = desc.argTypes.count > 2 ? desc.argTypes[2] : kValUndefined;
    valueLabel = third == 18 || third == 19 ? std::wstring(L"Input:") : ValueTypeShortName(third) + L":";
  }
}

void PriceNodeInputs::SetLength(std::int32_t typed) { length = std::clamp(typed, 1, maxLength); }

void PriceNodeInputs::StoreInto(OrderNode& node) const {
  node.inputType = InputType();
  node.param1 = length;
  node.realParam = value;
}

// Validation comes before building, so `tree` is untouched when false is returned. Afterwards the
// nodes get their descriptors from the table; a node type not found there keeps what it has.
bool ConditionTree(const EditorDocument& document, std::int32_t number, RuleTree& tree,
                   std::vector<std::wstring>& messages) {
  const StatementList& statements = document.doc.statements;
  const std::int32_t row = ConditionRow(statements, number);
  if (row < 0) return false;
  if (!ValidateStatement(row, statements, messages)) return false;
  statements[row].BuildNodeTree(statements, tree);
  for (GPNode& node : tree)
    if (const GPNodeDesc* desc = NodeDescTable.Find(node.nodeType)) node.SetDescriptor(desc);
  return true;
}

std::wstring EntryPricePreview(EditorDocument& document, const GPOrder& order, std::int32_t side) {
  CodeWriter writer(&document.doc.genome);
  std::wstring text;
  writer.EntryPricePreview(text, order, side);
  return text;
}

std::wstring ExitPricePreview(EditorDocument& document, const GPOrder& order, std::int32_t side) {
  CodeWriter writer(&document.doc.genome);
  std::wstring text;
  writer.ExitPricePreview(text, order, side);
  return text;
}
