#pragma once
// Queries on a side's order list (entry order at index 0, exits after it).

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPOrder.h"

// Index of the first order of type t; -1 when there is none.
std::int32_t FindOrderOfType(GPOrderType t, const GPArray<GPOrder>& orders);

// 1 when the first "Protective Stop ($)", the first "Protective Stop (%)" or the
// first "Protective Stop (Price)" stands after the entry order. Only the first
// order of each type counts: one at index 0 hides later ones.
std::int32_t HasStopExit(const GPArray<GPOrder>& orders);

// The same for "Exit at Target ($)", "Exit at Target (%)" and "Exit at Target (Price)".
std::int32_t HasTargetExit(const GPArray<GPOrder>& orders);

// The side's protective stop: the first order of type 6 when it stands after the
// entry order, else of type 7, else of type 8; -1 when there is none.
std::int32_t FindProtectiveStop(const GPArray<GPOrder>& orders);

// 1 when any order of the list, the entry included, is a stop entry (types 1, 18, 19).
std::int32_t HasStopEntry(const GPArray<GPOrder>& orders);
// 1 when any order of the list is a limit entry (types 2, 20, 21).
std::int32_t HasLimitEntry(const GPArray<GPOrder>& orders);

// Readies an order list to be filled again: a list with room for 16 orders keeps
// its storage and loses its orders; a smaller one gets 16 fresh places (none when
// the allocation is refused, error flag set).
void PrepareRefill(GPArray<GPOrder>& orders);
