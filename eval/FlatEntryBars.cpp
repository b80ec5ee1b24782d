// Flat entry bars: the bars of a lone flat market whose only orders are the
// stop and limit entries its last close placed (and orders expired before the
// bar), on which none of them is reached and whose close places the same
// entries again at new prices. The walk passes over a run of them and places
// the entries of its last close, or of its last two where the short goes ahead.

#include "eval/TradeSimulation.h"

std::int32_t TradeSimulation::StandingFlatEntries(std::int32_t bar, PendingEntry (&out)[2]) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket;
  // The closes of the run renew the entries where they stand only where
  // flat entries are renewed so.
  if (q.IsEmpty() || !ws_.RenewStandingEntries || !ws_.QueueFlatEntries || batch_.active) return 0;
  std::int32_t k = 0;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if (x.marketIndex != market) return 0;
    if (x.fillBar < bar) continue;  // expired: dropped by the bar's first step
    if (k == 2 || i != q.front + k || x.category != kCategoryEntry || x.fillBar != bar || x.signalBar != bar - 1 ||
        (x.priceKind != kPriceStop && x.priceKind != kPriceLimit))
      return 0;
    out[k++] = PendingEntry{x.action == kBuy ? kLong : kShort, x.priceKind, x.price};
  }
  // One of each side.
  if (k == 2 && out[0].side == out[1].side) return 0;
  return k;
}
