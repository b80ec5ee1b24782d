/*
 * Answers questions about one side's order list by looking for order types, and readies a list for
 * refilling. The exit queries rest on FindOrderOfType and accept a match only past index 0; the
 * entry queries walk the whole list.
 */
#include "genome/OrderListQueries.h"

namespace {

// One test turns down two results: -1, no such order, and 0, the entry's place.
bool AfterEntry(GPOrderType t, const GPArray<GPOrder>& orders) { return FindOrderOfType(t, orders) > 0; }

constexpr std::int32_t kRefillCapacity = 16;

}  // namespace

std::int32_t FindOrderOfType(GPOrderType t, const GPArray<GPOrder>& orders) {
  for (std::int32_t i = 0; i < orders.count; ++i)
    if (orders[i].type == t) return i;
  return -1;
}

std::int32_t HasStopExit(const GPArray<GPOrder>& orders) {
  return AfterEntry(kProtectiveStopMoney, orders) || AfterEntry(kProtectiveStopPercent, orders) ||
                 AfterEntry(kProtectiveStopPrice, orders)
             ? 1
             : 0;
}

std::int32_t HasTargetExit(const GPArray<GPOrder>& orders) {
  return AfterEntry(kExitAtTargetMoney, orders) || AfterEntry(kExitAtTargetPercent, orders) ||
                 AfterEntry(kExitAtTargetPrice, orders)
             ? 1
             : 0;
}

std::int32_t FindProtectiveStop(const GPArray<GPOrder>& orders) {
  // The order of types decides, not the place in the list: with type 8 at index 1 and type 6 at
  // index 2 the result is 2.
  for (GPOrderType t : {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice}) {
    const std::int32_t i = FindOrderOfType(t, orders);
    if (i > 0) return i;
  }
  return -1;
}

std::int32_t HasStopEntry(const GPArray<GPOrder>& orders) {
  for (const GPOrder& order : orders)
    if (order.type == kEnterOnStopPrice || order.type == kEnterOnStopMoney || order.type == kEnterOnStopPercent)
      return 1;
  return 0;
}

std::int32_t HasLimitEntry(const GPArray<GPOrder>& orders) {
  for (const GPOrder& order : orders)
    if (order.type == kEnterAtLimitPrice || order.type == kEnterAtLimitMoney || order.type == kEnterAtLimitPercent)
      return 1;
  return 0;
}

void PrepareRefill(GPArray<GPOrder>& orders) {
  if (orders.capacity >= kRefillCapacity) {
    // Only the count drops; the storage stays for the next orders.
    orders.count = 0;
    return;
  }
  orders.Allocate(kRefillCapacity);
}
