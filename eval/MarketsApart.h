#pragma once
// The bars of a few markets walked one market at a time (MarketsApart.cpp).

#include <cstdint>

#include "eval/EvalWorkspace.h"

class TradingWalk;

// Whether the run's `markets` may be walked one at a time.
bool MarketsMayWalkApart(const EvalWorkspace& ws, std::int32_t markets);

enum class ApartWalk { Done, Refused, Again };
// Walks each market's bars alone by the lone market's loop, then leaves the
// trades, notes and queued orders in the order of `w`'s merged bars (Done).
// Refused where storage was; Again where that order is not known or storage
// only this walk needs was refused, the run then to be walked again over the
// merged bars (never a run that ends without results: see MarketsApart.cpp).
ApartWalk WalkMarketsApart(TradingWalk& w, const GPSettings& a, const GPSettings& b,
                           LentStorage<GPArray<TradeData>>* loan);
