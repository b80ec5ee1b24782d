/*
 * Names the order types and handles an order's definition as a whole: resetting it, copying it
 * without its price series, and measuring it. The name lookups share one range test, so that a bad
 * type gives an empty text. The two measures walk the same three node groups, one adding up
 * constant inputs and the other taking the longest look-back.
 */
#include "rules/GPOrder.h"

#include <algorithm>
#include <array>
#include <limits>

#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"

namespace {

// One row of the name table. The short name drops the entry or exit part, so types 1 and 8 both
// read "Price Stop" and it cannot identify a type.
struct OrderTypeNames {
  const wchar_t* name;
  const wchar_t* shortName;
};

// Rows are found by position, so row n must describe order type n. A missing row would leave null
// pointers at the end of the array, and building a text from one is undefined.
constexpr std::array<OrderTypeNames, kOrderTypeCount> kOrderTypeNames = {{
    {L"Enter at Market", L"Market"},
    {L"Enter on Stop (Price)", L"Price Stop"},
    {L"Enter at Limit (Price)", L"Price Limit"},
    {L"Exit at Target (Price)", L"Price Target"},
    {L"Trailing Stop (ATR Floor)", L"Trail ATR"},
    {L"Exit After N Bars", L"N Bars"},
    {L"Protective Stop ($)", L"Fixed Stop"},
    {L"Protective Stop (%)", L"Percent Stop"},
    {L"Protective Stop (Price)", L"Price Stop"},
    {L"Exit After Time", L"Time"},
    {L"Exit at Market", L"Market"},
    {L"Exit End-of-Day", L"End-of-Day"},
    {L"Undefined Order Type", L"NA"},
    {L"Exit at Target ($)", L"Fixed Target"},
    {L"Exit at Target (%)", L"Percent Target"},
    {L"Trailing Stop ($ Floor)", L"Trail $"},
    {L"Exit After N Bars Profit", L"Bars Profit"},
    {L"Exit After N Bars Loss", L"Bars Loss"},
    {L"Enter on Stop ($)", L"Fixed Stop"},
    {L"Enter on Stop (%)", L"Percent Stop"},
    {L"Enter at Limit ($)", L"Fixed Limit"},
    {L"Enter at Limit (%)", L"Percent Limit"},
    {L"Exit End-of-Week", L"End-of-Week"},
}};

bool IsOrderType(GPOrderType type) { return type >= 0 && type < kOrderTypeCount; }

// Arguments of the node's type that a constant fills, each an input of the
// generated strategy.
std::int32_t ConstantSlots(GPNodeType nodeType) {
  std::int32_t n = 0;
  for (GPValType v : NodeDescOf(nodeType).argTypes)
    if (IsConstantValueType(v)) ++n;
  return n;
}

// Kept in 64 bits so that MaxBarsBack can compare the nodes first and narrow once.
std::int64_t NodeBarsBack(const OrderNode& node) { return ConstantBarsBack(node.nodeType, node.param1, 0); }

}  // namespace

std::wstring OrderTypeName(GPOrderType type) {
  return IsOrderType(type) ? kOrderTypeNames[static_cast<std::size_t>(type)].name : L"";
}

std::wstring OrderTypeShortName(GPOrderType type) {
  return IsOrderType(type) ? kOrderTypeNames[static_cast<std::size_t>(type)].shortName : L"";
}

std::unique_ptr<platform::Serializable> GPOrder::CreateObject() { return std::make_unique<GPOrder>(); }

void GPOrder::Reset() {
  type = kOrderUndefined;
  node1 = node2 = node3 = OrderNode{};
  absDifference = 0;
  amount = 0.0;
  secondAmount = 0.0;
  exitTime = 0;
  fixedExitTime = 0;
  priceSeries.RemoveAll();
}

void GPOrder::AssignDefinition(const GPOrder& other) {
  // Without this test a self-assignment would empty the order's own price rows further down.
  if (this == &other) return;
  type = other.type;
  node1 = other.node1;
  node2 = other.node2;
  node3 = other.node3;
  absDifference = other.absDifference;
  amount = other.amount;
  secondAmount = other.secondAmount;
  exitTime = other.exitTime;
  fixedExitTime = other.fixedExitTime;
  // Only the element counts drop to zero; the rows themselves remain in the array.
  for (GPArrayF<double>& row : priceSeries) row.count = 0;
  side = other.side;
}

std::int32_t GPOrder::CountParameters() const {
  std::int32_t n = 0;
  if (node1.nodeType != kNodeNone) n += ConstantSlots(node1.nodeType);
  if (node2.nodeType != kNodeNone && node2.nodeType != 13) n += ConstantSlots(node2.nodeType);
  if (node3.nodeType != kNodeNone) n += ConstantSlots(node3.nodeType);
  // An offset of any kind brings an amount with it, a constant offset included.
  if (node2.nodeType != kNodeNone) ++n;  // the amount
  // These types add what the node groups do not show. A type 4 stop with only its Ave True Range
  // node counts 1 for the amount and 1 here, 2 in all; a type 19 entry without nodes counts 1.
  switch (type) {
    case 4: case 5: case 6: case 7: case 9: case 13: case 14: case 16: case 17: case 18: case 19: case 20: case 21:
      return n + 1;
    case 15:  // floor and trailing percentage
      return n + 2;
    default:
      return n;
  }
}

std::int32_t GPOrder::MaxBarsBack() const {
  // The nodes look back over the same bars, so the longest need covers the others and nothing is
  // summed.
  const std::int64_t bars = std::max({NodeBarsBack(node1), NodeBarsBack(node2), NodeBarsBack(node3)});
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(bars, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
