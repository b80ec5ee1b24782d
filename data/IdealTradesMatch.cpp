#include <algorithm>
#include <cmath>

#include "data/IdealTrades.h"
#include "results/TradeData.h"

namespace {

bool Matches(const IdealTrade& ideal, const TradeData& trade, float profitPerUnit, float maePerUnit) {
  return ideal.side == trade.direction && ideal.entryFirst <= trade.entryBar && trade.entryBar <= ideal.entryLast &&
         ideal.exitFirst <= trade.exitBar && trade.exitBar <= ideal.exitLast && profitPerUnit >= ideal.minProfit &&
         maePerUnit <= ideal.maxMAE;
}

}  // namespace

void NoteLaterEntries(GPArrayF<IdealTrade>& ideal) {
  std::int32_t lowest = INT32_MAX;
  for (std::int32_t k = ideal.count - 1; k >= 0; --k) {
    lowest = std::min(lowest, ideal[k].entryFirst);
    ideal[k].laterEntryFirst = lowest;
  }
}

// The list ascends by the last entry bar, so the search starts at the first ideal
// trade that can still contain the entry. With both sides, a later ideal trade's
// entry window may reach back over earlier ones, so later ones are candidates
// until none of them starts at or before the entry.
bool MatchesIdealTrade(const GPPrices& prices, const TradeData& trade) {
  const GPArrayF<IdealTrade>& ideal = prices.idealTrades;
  const float size = trade.quantity;
  const float profitPerUnit = size > 0.0f ? trade.netProfit / size : 0.0f;
  const float maePerUnit = size > 0.0f ? std::fabs(trade.adverseExcursion) / size : 0.0f;

  const IdealTrade* from = std::partition_point(
      ideal.begin(), ideal.end(), [&](const IdealTrade& t) { return t.entryLast < trade.entryBar; });
  for (const IdealTrade* t = from; t != ideal.end() && t->laterEntryFirst <= trade.entryBar; ++t)
    if (t->entryFirst <= trade.entryBar && Matches(*t, trade, profitPerUnit, maePerUnit)) return true;
  return false;
}

std::int32_t CountIdealTradesBetween(const GPPrices& prices, const platform::DateTime& from,
                                     const platform::DateTime& to) {
  const GPArrayF<IdealTrade>& ideal = prices.idealTrades;
  const GPArrayF<platform::DateTime>& dates = prices.dates;
  auto dated = [&](std::int32_t bar) -> const platform::DateTime* {
    return bar >= 0 && bar < dates.count ? &dates[bar] : nullptr;
  };

  std::int32_t k = 0;
  for (; k < ideal.count; ++k) {  // ideal trades that ended before the range
    const platform::DateTime* last = dated(ideal[k].entryLast);
    if (last == nullptr || !(*last < from)) break;
  }
  std::int32_t counted = 0;
  for (; k < ideal.count; ++k) {
    const platform::DateTime* first = dated(ideal[k].entryFirst);
    const platform::DateTime* last = dated(ideal[k].entryLast);
    if (first == nullptr || last == nullptr) continue;
    const bool startsAfter = *first > to && *first != to;
    if (!startsAfter && *last >= from) ++counted;
  }
  return counted;
}
