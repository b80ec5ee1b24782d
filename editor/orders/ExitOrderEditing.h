#pragma once
// The order-list operations behind the exit pages and the Options tab: making a
// complete exit order from a type and the page's values, finding a side's target
// exit and trailing stop, and appending an exit to a side's list. Qt-free.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPOrder.h"

class GPSettings;

// Fills `order` as an exit of `type` (held to 3..17 unless it is 22). `amount` is
// money (fixed stop, target or floor; cut down to a multiple of the tick value),
// `percent` a percentage or second value, `value` the main value of the price
// and ATR types, `count` the bar count or ATR length.
void SetExitOrder(GPOrder& order, GPOrderType type, double amount, double percent, double value,
                  std::int32_t count, const GPSettings& settings);

// `amount` cut down to the nearest multiple of tick size × point value; kept as
// it is when that tick value is 0 or less.
double RoundToTickValue(double amount, const GPSettings& settings);

// The first "Exit at Target ($)" after the entry, else the first "Exit at Target
// (%)" after it, else the first "Exit at Target (Price)" anywhere; -1 when none.
std::int32_t FindTargetExit(const GPArray<GPOrder>& orders);
// The first "Trailing Stop ($ Floor)" after the entry, else the first "Trailing
// Stop (ATR Floor)" anywhere; -1 when none.
std::int32_t FindTrailingStop(const GPArray<GPOrder>& orders);

// Appends a copy of `order`; an empty list first receives its "Enter at Market"
// entry, so an exit never stands in the entry's place. Returns the new index.
std::int32_t AddExitOrder(GPArray<GPOrder>& orders, const GPOrder& order, std::int32_t side);

class QWGenome;

// Brings the "Exit After Time" orders of both sides in line with the code
// settings' exit-time option: refilled or appended when it is on, removed (never
// from the entry's place) when it is off. Both sides, whatever side is traded.
void ApplyExitTimeOption(QWGenome& genome);

// The exit page's time check box for one side: ticked, the side gets (or
// refreshes) its "Exit After Time" and the exit-time option is switched on, as
// unticking switches it off; unticked, the side's time exit after the entry goes.
void SetTimeExit(QWGenome& genome, std::int32_t side, bool on);
