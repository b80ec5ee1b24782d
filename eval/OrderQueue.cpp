// The place of a new order in the pending queue: which of several orders that
// trigger at the same step of a bar is tried first.

#include <algorithm>

#include "eval/TradeSimulation.h"

namespace {

// Where the new order goes relative to its partner.
enum class Placement { Before, After, KeepNew, KeepPartner };

bool SellFirst(const TradeOrder& sell, const TradeOrder& buy) {
  if (sell.priceKind == kPriceMarket && buy.priceKind != kPriceMarket) return true;
  if (sell.priceKind == kPriceLimit && buy.priceKind == kPriceLimit) return true;
  if (sell.priceKind == kPriceLimit && buy.priceKind == kPriceStop && sell.price < buy.price) return true;
  if (buy.priceKind == kPriceLimit && sell.priceKind == kPriceStop && buy.price < sell.price) return true;
  return false;
}

// The first partner of `o` among the queued orders of its market and how the
// two are placed; -1 when it has none.
std::int32_t FindPartner(const GPQueueF<TradeOrder>& q, const TradeOrder& o, Placement& how) {
  auto each = [&](auto&& test) -> std::int32_t {
    for (std::int32_t i = q.front; i <= q.back; ++i)
      if (q.items[i].marketIndex == o.marketIndex && test(q.items[i])) return i;
    return -1;
  };
  if (o.category == kCategoryEntry) {
    const std::int32_t i = each([&](const TradeOrder& x) {
      return x.category == kCategoryEntry && x.action != o.action && x.signalBar == o.signalBar;
    });
    if (i >= 0) {
      const TradeOrder& p = q.items[i];
      const bool sellFirst = o.action == kSell ? SellFirst(o, p) : SellFirst(p, o);
      how = (o.action == kSell) == sellFirst ? Placement::Before : Placement::After;
    }
    return i;
  }
  if (o.priceKind == kPriceMarket || o.priceKind == kPriceOnClose) {
    how = Placement::Before;
    return each([&](const TradeOrder& x) {
      return x.category == kCategoryExit && x.signalBar == o.signalBar && x.signalStep == o.signalStep;
    });
  }
  if (o.priceKind == kPriceStop) {
    std::int32_t i = each([&](const TradeOrder& x) {
      return x.category == kCategoryExit && x.priceKind == kPriceStop && x.fillBar == o.fillBar &&
             x.action == o.action;
    });
    if (i >= 0) {
      const double mine = o.price, theirs = q.items[i].price;
      const bool newWins = o.action == kSell ? mine > theirs : mine < theirs;
      how = newWins ? Placement::KeepNew : Placement::KeepPartner;
      return i;
    }
    i = each([&](const TradeOrder& x) {
      return x.category == kCategoryEntry && x.priceKind == kPriceStop && x.fillBar == o.fillBar &&
             x.action == o.action;
    });
    if (i >= 0) {
      const double mine = o.price, theirs = q.items[i].price;
      const bool newFirst = o.action == kSell ? mine > theirs : mine < theirs;
      how = newFirst ? Placement::Before : Placement::After;
    }
    return i;
  }
  if (o.priceKind == kPriceLimit) {
    const std::int32_t i = each([&](const TradeOrder& x) {
      return x.priceKind == kPriceLimit && x.signalBar == o.signalBar && x.action == o.action;
    });
    if (i >= 0) {
      const double mine = o.price, theirs = q.items[i].price;
      const bool newFirst = o.action == kBuy ? mine > theirs : mine < theirs;
      how = newFirst ? Placement::Before : Placement::After;
    }
    return i;
  }
  return -1;
}

// Puts the orders of rank 0, then those of rank 1, ahead of the others (rank
// 2), each rank keeping its order. They are copied into the free slots before
// the front, so that only the others behind them close up: most often the
// moved orders were just queued at the end and nothing else moves. When the
// front lacks the room, the queue first moves toward the block's end, half of
// the space there, so that the next moves find room too. False when the block
// has too little room altogether.
template <class Rank>
bool MoveAhead(GPQueueF<TradeOrder>& q, Rank rank) {
  TradeOrder* items = q.items;
  std::int32_t k = 0;
  for (std::int32_t i = q.front; i <= q.back; ++i)
    if (rank(items[i]) < 2) ++k;
  if (q.front < k) {
    const std::int32_t shift = (q.capacity - 1 - q.back) / 2;
    if (q.front + shift < k) return false;
    for (std::int32_t i = q.back; i >= q.front; --i) items[i + shift] = items[i];
    q.front += shift;
    q.back += shift;
  }
  std::int32_t to = q.front - k;
  for (std::int32_t r = 0; r < 2; ++r)
    for (std::int32_t i = q.front; i <= q.back; ++i)
      if (rank(items[i]) == r) items[to++] = items[i];
  std::int32_t kept = q.front;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    if (rank(items[i]) < 2) continue;
    if (kept != i) items[kept] = items[i];
    ++kept;
  }
  q.front -= k;
  q.back = kept - 1;
  return true;
}

}  // namespace

void TradeSimulation::QueueOrder(const TradeOrder& order) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  Placement how = Placement::After;
  const std::int32_t partner = FindPartner(q, order, how);
  if (partner < 0 || how == Placement::Before || how == Placement::After) {
    // At the end, then moved back beside its partner: the others keep their order.
    const std::int32_t place = partner < 0 ? -1 : partner - q.front + (how == Placement::After ? 1 : 0);
    const std::int32_t before = q.Count();
    q.Push(order);  // dropped when storage is refused
    if (q.Count() > before && place >= 0 && place < before) std::rotate(q.items + q.front + place, q.items + q.back, q.items + q.back + 1);
  } else if (how == Placement::KeepNew) {
    q.items[partner] = order;
  }
  if (ws_.CurMarket < 0 || Cur().position == kFlat) return;
  // With a position open, this market's orders of the signal bar go first, exits ahead of entries.
  const std::int32_t market = ws_.CurMarket, signalBar = order.signalBar;
  auto rank = [market, signalBar](const TradeOrder& x) {
    if (x.marketIndex != market || x.signalBar != signalBar) return 2;
    return x.category == kCategoryExit ? 0 : x.category == kCategoryEntry ? 1 : 2;
  };
  // Most often the queue is in that order already (the exits of a bar are
  // queued one after another): then the regrouping would change nothing.
  bool inOrder = true;
  for (std::int32_t i = q.front, last = 0; i <= q.back && inOrder; ++i) {
    const std::int32_t r = rank(q.items[i]);
    inOrder = r >= last;
    last = r;
  }
  if (inOrder || MoveAhead(q, rank)) return;
  GPArrayF<TradeOrder>& all = ws_.OrderScratch;
  const std::int32_t n = q.Count();
  if (!FitCount(all, n)) return;
  for (std::int32_t k = 0; k < n; ++k) {
    all.items[k] = q.Front();
    q.Pop();
  }
  for (std::int32_t r = 0; r < 3; ++r)
    for (const TradeOrder& x : all)
      if (rank(x) == r) q.Push(x);
}
