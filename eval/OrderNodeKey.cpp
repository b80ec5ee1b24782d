/*
 * Reduces an order node to the values its series is computed from, so nodes with equal keys can
 * share one series.
 */
#include "eval/OrderNodeKey.h"

#include <algorithm>
#include <bit>

bool ComputesPriceSeries(GPOrderType t) {
  return t == kEnterOnStopPrice || t == kEnterAtLimitPrice || t == kExitAtTargetPrice || t == kTrailingStopATR ||
         t == kProtectiveStopPrice;
}

bool OrderNodeKeyOf(const OrderNode& node, const NodeDescTableType& table, std::int32_t bars, OrderNodeKey& key) {
  const GPNodeDesc* desc = table.Find(node.nodeType);
  if (desc == nullptr || desc->evalFunc == nullptr) return false;
  // With 500 bars, shifts of 500 and 900 both give 500.
  key = {desc->evalFunc, desc->arity > 1 ? node.inputType : 0, node.param1, node.param2,
         std::clamp(node.barShift, 0, bars), std::bit_cast<std::uint64_t>(node.realParam)};
  return true;
}
