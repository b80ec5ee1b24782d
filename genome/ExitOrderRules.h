#pragma once
// The build's rules for the exits of an order list (entry at index 0, exits
// after it): one exit per exit family, a closing and a risk exit, the must-use
// exit types, and one ATR look-back for all ATR-based orders of a side.

#include <cstdint>

#include "core/GPArray.h"
#include "genome/OrderListQueries.h"
#include "rules/GPOrder.h"

class GPSettings;

using OrderList = GPArray<GPOrder>;

// The exit families: protective stops, targets and trailing stops.
inline constexpr std::int32_t kProtectiveStopTypes[] = {6, 7, 8};
inline constexpr std::int32_t kTargetTypes[] = {3, 13, 14};
inline constexpr std::int32_t kTrailingStopTypes[] = {4, 15};

// Index of the first order of the type at `from` or later, or -1.
std::int32_t FindOrderFrom(const OrderList& orders, GPOrderType type, std::int32_t from);
// The settings' order set (BuildSetOrd or MustUseOrd) marks the type.
bool OrderSetMarks(const GPArrayF<std::int32_t>& set, GPOrderType type);

// Clears the flags of the family's types so that one flagged type remains: the
// first must-use type in a random order, else a random flagged one.
void KeepOneOfGroup(std::int32_t* flags, const std::int32_t* types, std::int32_t n, const GPSettings& settings);

// Removes all but one order of the family from the list (never the entry): a
// must-use type first, else one at random. Only the first order of each type counts.
void KeepOneOrderOfGroup(OrderList& orders, const std::int32_t* types, std::int32_t n, const GPSettings& settings);

// Appends the must-use exits, a closing and a risk exit when the list lacks
// them, then keeps one order per exit family. Nothing for an empty list.
void CompleteExitOrders(OrderList& orders, std::int32_t side, const GPSettings& settings);

// Every order whose offset is "Ave True Range" or whose type is "Trailing Stop
// (ATR Floor)" takes the ATR look-back of the first such order of the list.
void UnifyATRLengths(OrderList& orders);
