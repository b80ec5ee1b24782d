/*
 * Edits working copies of the three stop or target methods, leaving the caller's orders alone
 * until it takes the copies back. Kind 1 is a stop and kind 2 a target; any other kind is a plain
 * exit price whose order types are not touched. An edit to a method's values also selects that
 * method and sets its order type, and changes to the price method refresh the preview, which is
 * computed from copies[2].
 */
#include "editor/orders/StopTargetDetails.h"

#include <cmath>

#include "core/UtilitiesNumberText.h"
#include "editor/conditions/OperandInputs.h"
#include "editor/document/EditorDocument.h"
#include "genome/QWGenome.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPOrderType kStopTypes[3] = {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice};
constexpr GPOrderType kTargetTypes[3] = {kExitAtTargetMoney, kExitAtTargetPercent, kExitAtTargetPrice};

}  // namespace

StopTargetDetails::StopTargetDetails(EditorDocument& document, std::int32_t kind, std::int32_t chosen,
                                     std::int32_t side, const GPOrder given[3])
    : method(chosen >= 0 && chosen < 3 ? chosen : 0), document_(document), kind_(kind), side_(side) {
  for (std::int32_t m = 0; m < 3; ++m) copies[m] = given[m];
  const GPSettings& settings = document.doc.genome.CodeSettings;
  for (std::int32_t p = 0; p < 3; ++p) priceTypes[p] = PriceNodeTypes(p, true, settings);
  GPOrder& price = copies[2];
  // Needs the type lists filled above; a stored type that is not listed shows as position 0.
  for (std::int32_t p = 0; p < 3; ++p) pricePosition[p] = PricePosition(priceTypes[p], PriceNode(price, p).nodeType);
  amountText = FormatSignificantMin2Decimals(copies[0].amount, 6, 1);
  percentText = FormatFixedDecimals(copies[1].amount, 2);
  constantText = PriceConstantText(price, pricePosition[1]);
  if (method == 2) UpdatePreview();
}

std::wstring StopTargetDetails::Title() const {
  return kind_ == 1 ? L"Protective Stop" : kind_ == 2 ? L"Target Exit" : L"Exit Price";
}

// A long stop and a short target lie below the entry, hence the minus; the other cases add.
std::wstring StopTargetDetails::SignText() const {
  const bool minus = (kind_ == 1 && side_ == 0) || (kind_ == 2 && side_ != 0);
  return minus ? L" - " : L" + ";
}

void StopTargetDetails::SetType(std::int32_t which) {
  if (kind_ == 1) copies[which].type = kStopTypes[which];
  else if (kind_ == 2) copies[which].type = kTargetTypes[which];
}

void StopTargetDetails::UpdatePreview() { preview = ExitPricePreview(document_, copies[2], side_); }

void StopTargetDetails::ChooseMethod(std::int32_t chosen) {
  if (chosen == method || chosen < 0 || chosen > 2) return;
  method = chosen;
  SetType(chosen);
  if (chosen == 2) UpdatePreview();
}

void StopTargetDetails::EditAmount(const std::wstring& text) {
  amountText = text;
  copies[0].amount = std::fabs(ReadNumberText(text));
  method = 0;
  SetType(0);
}

void StopTargetDetails::EditPercent(const std::wstring& text) {
  percentText = text;
  copies[1].amount = std::fabs(ReadNumberText(text));
  method = 1;
  SetType(1);
}

// SetPriceConstant may also change the Price 2 node, so the preview is computed after it.
void StopTargetDetails::EditConstant(const std::wstring& text) {
  constantText = text;
  SetPriceConstant(copies[2], ReadNumberText(text));
  method = 2;
  SetType(2);
  UpdatePreview();
}

void StopTargetDetails::SetAbsDifference(bool on) {
  copies[2].absDifference = on ? 1 : 0;
  method = 2;
  SetType(2);
  UpdatePreview();
}

// The node type is stored before `ask` runs, so cancelling the inputs keeps the new type with the
// old inputs. Types without inputs skip the question.
void StopTargetDetails::ChoosePrice(std::int32_t price, std::int32_t position,
                                    const std::function<bool(PriceNodeInputs&)>& ask) {
  if (price < 0 || price > 2 || position < 0 || position >= static_cast<std::int32_t>(priceTypes[price].size())) return;
  pricePosition[price] = position;
  OrderNode& node = PriceNode(copies[2], price);
  node.nodeType = priceTypes[price][static_cast<std::size_t>(position)];
  if (NodeDescOf(node.nodeType).arity > 0) {
    PriceNodeInputs inputs(node.nodeType, node.inputType, node.param1, node.realParam);
    if (ask && ask(inputs)) inputs.StoreInto(node);
  }
  // Choosing None for Price 2 while X is 2.5 stores a Constant node, so the offset stays in the
  // price.
  if (price == 1) KeepConstantOffset(copies[2]);
  method = 2;
  SetType(2);
  UpdatePreview();
}

// Unlike ChoosePrice, a cancelled question changes nothing, not even the method. The type comes
// from the combo position, so a stored Constant is treated as the None it shows.
void StopTargetDetails::EditPriceInputs(std::int32_t price, const std::function<bool(PriceNodeInputs&)>& ask) {
  if (price < 0 || price > 2) return;
  const GPNodeType type = priceTypes[price][static_cast<std::size_t>(pricePosition[price])];
  if (NodeDescOf(type).arity <= 0) return;
  OrderNode& node = PriceNode(copies[2], price);
  PriceNodeInputs inputs(type, node.inputType, node.param1, node.realParam);
  if (!ask || !ask(inputs)) return;
  inputs.StoreInto(node);
  method = 2;
  SetType(2);
  UpdatePreview();
}
