#pragma once
// The trades a market offered with hindsight, against which the "Ideal Matches (%)"
// metric measures a strategy: entries at a bar's open that reach a minimum profit
// without exceeding a maximum adverse excursion, widened into windows of equally
// good entry and exit bars. They are kept in the market's idealTrades.

#include <cstdint>

#include "data/GPPrices.h"

class GPSettings;
struct TradeData;

// Replaces the market's ideal trades with those found under the settings' ideal
// trade options (sides, fixed or ATR-adaptive thresholds), trying entries before
// bar `last`; no window reaches past it. Callers pass barCount - 1.
void ComputeIdealTrades(GPPrices& prices, std::int32_t last, const GPSettings& settings);

// One entry at the open of bar `entry`, long (side 0) or short (1): true, with the
// trade in `out`, when it reaches minProfit by an exit at a later open (at once
// when minProfit <= 0) without its adverse excursion exceeding maxMAE; the exit
// window then runs on while the excursion stays within maxMAE.
bool TryIdealTrade(const GPPrices& prices, std::int32_t entry, std::int32_t last, double minProfit, double maxMAE,
                   std::int32_t side, IdealTrade& out);

// Sets each ideal trade's laterEntryFirst, by which the matching ends its
// search; ComputeIdealTrades does so for the list it makes.
void NoteLaterEntries(GPArrayF<IdealTrade>& ideal);

// True when the closed trade lies inside an ideal trade of its side: entry and
// exit bars inside the windows, profit per unit at least the minimum and adverse
// excursion per unit within the maximum.
bool MatchesIdealTrade(const GPPrices& prices, const TradeData& trade);

// The number of ideal trades whose entry window meets the dates from..to.
std::int32_t CountIdealTradesBetween(const GPPrices& prices, const platform::DateTime& from,
                                     const platform::DateTime& to);
