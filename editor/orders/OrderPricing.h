#pragma once
// The calculated order price as the entry pages and the stop and target details
// show it: Price 1 + X × (Price 2 − Price 3). The node types each price combo
// offers, X and its effect on Price 2, the inputs of a price node (its series,
// look-back and band value), the condition trees the order pages build, and the
// preview line of the price.

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "rules/GPNode.h"
#include "rules/GPOrder.h"

class EditorDocument;
class GPSettings;

// The node types of combo `price` (0, 1, 2 for Price 1, 2, 3). Exit lists start
// Price 1 with Zero ("Entry Price") and Price 3 with None; custom indicators
// returning a price (and for Price 2 a price difference) follow the built-in types.
std::vector<GPNodeType> PriceNodeTypes(std::int32_t price, bool exit, const GPSettings& codeSettings);
// The names the combo shows.
std::vector<std::wstring> PriceNodeNames(const std::vector<GPNodeType>& types, bool exit, std::int32_t price);
// The position of `type` in `types`; 0 when it is not listed (a stored Constant shows as None).
std::int32_t PricePosition(const std::vector<GPNodeType>& types, GPNodeType type);

OrderNode& PriceNode(GPOrder& order, std::int32_t price);
// X typed: its absolute value; a nonzero X turns an empty Price 2 into Constant,
// a zero X makes Price 2 None whatever it was. True when X changed.
bool SetPriceConstant(GPOrder& order, double x);
// After Price 2 was chosen: an empty Price 2 with a nonzero X stands for the constant.
void KeepConstantOffset(GPOrder& order);
// X as shown: six decimals when Price 2 shows None and X is not 0, else four.
std::wstring PriceConstantText(const GPOrder& order, std::int32_t price2Position);

// The inputs of one price node as its dialog edits them.
struct PriceNodeInputs {
  PriceNodeInputs(GPNodeType type, GPNodeType inputType, std::int32_t length, double value);
  std::int32_t inputs = 0;          // the descriptor's arity
  GPNodeType type = kNodeNone;
  std::int32_t inputIndex = 0;      // 0 Open .. 3 Close
  std::int32_t length = 1;
  double value = 0.0;
  std::int32_t maxLength = INT_MAX; // 3 for the pivots
  std::wstring title;
  std::wstring lengthLabel;         // "Lookback Length:" or "Pivot Level:"
  std::wstring valueLabel;          // the third input's label; empty when hidden
  bool showInput = false;

  void SetLength(std::int32_t typed);
  GPNodeType InputType() const { return 19 + inputIndex; }
  // Stores the three results into the node.
  void StoreInto(OrderNode& node) const;
};

// The rule tree of the n-th condition (every condition counting) for an entry or
// exit: true with the tree when it is valid; false with its messages when it is
// not; false without messages when there is no such condition.
bool ConditionTree(const EditorDocument& document, std::int32_t number, RuleTree& tree,
                   std::vector<std::wstring>& messages);

// The preview of a calculated entry (side 0 long, 1 short) or exit price.
std::wstring EntryPricePreview(EditorDocument& document, const GPOrder& order, std::int32_t side);
std::wstring ExitPricePreview(EditorDocument& document, const GPOrder& order, std::int32_t side);
