/*
 * Maps an entry's kind and pricing method to its order type and back, and writes the entry into
 * element 0 of a side's order list. Storing goes through the same mapping, so a stop or limit
 * entry shows again as it was chosen.
 */
#include "editor/orders/EntryOrderRules.h"

#include "genome/OrderListQueries.h"

GPOrderType EntryOrderType(EntryKind kind, EntryMethod method, GPOrderType current) {
  static constexpr GPOrderType kStopTypes[] = {kEnterOnStopMoney, kEnterOnStopPercent, kEnterOnStopPrice};
  static constexpr GPOrderType kLimitTypes[] = {kEnterAtLimitMoney, kEnterAtLimitPercent, kEnterAtLimitPrice};
  const auto m = static_cast<std::int32_t>(method);
  // The method indexes the tables below, so a value outside 0 to 2 keeps the current type.
  if (m < 0 || m > 2) return current;
  switch (kind) {
    case EntryKind::kStop: return kStopTypes[m];
    case EntryKind::kLimit: return kLimitTypes[m];
    default: return current;
  }
}

EntryKind ShownEntryKind(const GPArray<GPOrder>& orders, bool sideTraded) {
  if (!sideTraded) return EntryKind::kMarket;
  if (HasStopEntry(orders)) return EntryKind::kStop;
  if (HasLimitEntry(orders)) return EntryKind::kLimit;
  return EntryKind::kMarket;
}

EntryMethod ShownEntryMethod(GPOrderType type) {
  if (type == kEnterOnStopMoney || type == kEnterAtLimitMoney) return EntryMethod::kFixedAmount;
  if (type == kEnterOnStopPercent || type == kEnterAtLimitPercent) return EntryMethod::kPercentage;
  return EntryMethod::kCalculated;
}

std::wstring EntrySignText(EntryKind kind) { return kind == EntryKind::kLimit ? L" - " : L" + "; }

void StoreEntryOrder(GPArray<GPOrder>& orders, EntryKind kind, EntryMethod method, double value, std::int32_t side) {
  if (orders.count == 0) {
    GPOrder entry(side);
    entry.type = kEnterAtMarket;
    orders.Add(entry);
  }
  GPOrder& entry = orders[0];
  // A market entry returns before the amount is written, so the previous amount stays in the
  // order.
  if (kind == EntryKind::kMarket) {
    entry.type = kEnterAtMarket;
    return;
  }
  // The single amount field serves all three methods; the type set next tells how to read it.
  entry.amount = value;
  entry.type = EntryOrderType(kind, method, entry.type);
}
