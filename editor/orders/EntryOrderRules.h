#pragma once
// The entry pages' rules without their widgets: the order type of a kind and
// pricing method, and the kind and method a stored entry order shows as.

#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "rules/GPOrder.h"

enum class EntryKind : std::int32_t { kMarket = 0, kStop = 1, kLimit = 2 };
enum class EntryMethod : std::int32_t { kFixedAmount = 0, kPercentage = 1, kCalculated = 2 };

// Market keeps `current` (a market entry has no pricing); stop 18/19/1 and
// limit 20/21/2 for fixed amount, percentage and calculated price.
GPOrderType EntryOrderType(EntryKind kind, EntryMethod method, GPOrderType current);
// Market when the side is not traded; else Stop when the list holds a stop
// entry, else Limit when it holds a limit entry, else Market.
EntryKind ShownEntryKind(const GPArray<GPOrder>& orders, bool sideTraded);
// Fixed amount for 18 and 20, percentage for 19 and 21, calculated otherwise.
EntryMethod ShownEntryMethod(GPOrderType type);
// The sign between Price 1 and the constant: " - " for a limit, " + " otherwise.
std::wstring EntrySignText(EntryKind kind);

// Stores the entry (element 0; an empty list first gets one) as `kind` priced
// by `method`, with the method's value (amount, percentage or X) in its amount.
void StoreEntryOrder(GPArray<GPOrder>& orders, EntryKind kind, EntryMethod method, double value, std::int32_t side);
