/*
 * Builds orders and order lists from bare type codes, and reduces a list to its types again for
 * comparison.
 */
#pragma once
// Orders and genomes for the genome tests.

#include "genome/QWGenome.h"
#include "genome/tests/RuleTreeFixture.h"

namespace genome_test {

inline GPOrder MakeOrder(GPOrderType type, std::int32_t side = kSideLong, GPNodeType level = kNodeNone,
                         GPNodeType offset = kNodeNone) {
  GPOrder order(side);
  order.type = type;
  // A price order's level goes into node1 and its offset, such as an ATR, into node2.
  order.node1.nodeType = level;
  order.node2.nodeType = offset;
  return order;
}

inline GPArray<GPOrder> MakeOrders(std::initializer_list<GPOrderType> types, std::int32_t side = kSideLong) {
  GPArray<GPOrder> orders;
  for (GPOrderType type : types) orders.Add(MakeOrder(type, side));
  return orders;
}

// Sides and parameters are dropped, so equal results mean equal types in equal order.
inline std::vector<GPOrderType> OrderTypes(const GPArray<GPOrder>& orders) {
  std::vector<GPOrderType> types;
  for (const GPOrder& order : orders) types.push_back(order.type);
  return types;
}

}  // namespace genome_test
