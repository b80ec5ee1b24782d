#pragma once
// What the series of an order's price-level node is computed from besides the
// market and the genome: the key under which it is kept (SeriesKeys).

#include <cstdint>

#include "rules/GPOrder.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeEvalFunc.h"

// The order types whose prices come from their nodes' series.
bool ComputesPriceSeries(GPOrderType type);

struct OrderNodeKey {
  NodeEvalFunc* function = nullptr;
  std::int32_t inputType = 0;  // 0 where the function reads no input series
  std::int32_t param1 = 0, param2 = 0, shift = 0;
  std::uint64_t realBits = 0;
};

// The key of an order node on a market of `bars` bars; false for a node
// without an evaluation function.
bool OrderNodeKeyOf(const OrderNode& node, const NodeDescTableType& table, std::int32_t bars, OrderNodeKey& key);
