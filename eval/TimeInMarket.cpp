/*
 * One pass over the trades clips each to the segment and to the bars past its market's last
 * counted one, so a market's trades must come in entry order.
 */
#include "eval/TimeInMarket.h"

#include <algorithm>

#include "eval/EvalWorkspace.h"

std::int64_t CountBarsHeld(const TradeData* trades, const std::int32_t* order, std::int32_t count,
                           const CalcData* states, std::int32_t marketCount, SegmentBounds bounds,
                           GPArrayF<std::int32_t>& heldThrough) {
  if (!FitCount(heldThrough, marketCount)) return -1;
  // The last bar counted in each market; bars are never negative.
  std::fill_n(heldThrough.items, marketCount, -1);
  std::int64_t bars = 0;
  for (std::int32_t k = 0; k < count; ++k) {
    const TradeData& t = trades[order != nullptr ? order[k] : k];
    if (t.marketIndex < 0 || t.marketIndex >= marketCount) continue;
    const CalcData& c = states[t.marketIndex];
    std::int32_t& held = heldThrough.items[t.marketIndex];
    // With held at 12, a trade on bars 12 to 15 counts from 13 and adds 3.
    const std::int32_t from = std::max({t.entryBar, c.*bounds.first, held + 1});
    const std::int32_t to = std::min(t.exitBar, c.*bounds.last);
    // A trade that adds nothing must not move held back.
    if (to < from) continue;
    bars += std::int64_t{to} - from + 1;
    held = to;
  }
  return bars;
}
