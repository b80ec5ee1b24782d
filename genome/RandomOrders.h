#pragma once
// Random order sets and order mutation for one side of a strategy: an entry
// order at index 0 and exits that follow the build's order rules.

#include <cstdint>

#include "genome/ExitOrderRules.h"

class GPSettings;

// Refills the list with a random entry and a random set of exits, one per exit
// family, in ascending type order. 1, or 0 when the list cannot hold the entry.
std::int32_t CreateRandomOrders(OrderList& orders, std::int32_t side, const GPSettings& settings);

// Redraws orders of the list with the mutation percentage under the side's lock
// options; with `valuesOnly` types stay and only values are drawn again.
void MutateOrders(OrderList& orders, std::int32_t side, const GPSettings& settings, std::int32_t valuesOnly);
