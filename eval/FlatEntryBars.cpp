// Flat entry bars: the bars of a lone flat market whose only orders are the
// stop and limit entries its last close placed, on which none of them is
// reached and whose close places the same entries again at new prices. The
// walk passes over a run of them and places the entries of its last close.

#include "eval/TradeSimulation.h"

std::int32_t TradeSimulation::StandingFlatEntries(std::int32_t bar, PendingEntry (&out)[2]) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket, k = q.Count();
  // The closes of the run write the new entries over these, in their slots,
  // only where flat entries are renewed so.
  if (k < 1 || k > 2 || !ws_.RenewStandingEntries || !ws_.QueueFlatEntries || batch_.active) return 0;
  for (std::int32_t j = 0; j < k; ++j) {
    const TradeOrder& x = q.items[q.front + j];
    if (x.marketIndex != market || x.category != kCategoryEntry || x.fillBar != bar || x.signalBar != bar - 1 ||
        (x.priceKind != kPriceStop && x.priceKind != kPriceLimit))
      return 0;
    out[j] = PendingEntry{x.action == kBuy ? kLong : kShort, x.priceKind, x.price};
  }
  // A long and a short stand in that order.
  if (k == 2 && (out[0].side != kLong || out[1].side != kShort)) return 0;
  return k;
}
