// The place of a new order in the pending queue: which of several orders that
// trigger at the same step of a bar is tried first.

#include <algorithm>

#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"

namespace {

// Where the new order goes relative to its partner.
enum class Placement { Before, After, KeepNew, KeepPartner };

// The first partner of `o` among the orders items[first..last] of its market
// and how the two are placed; -1 when it has none.
std::int32_t FindPartner(const TradeOrder* items, std::int32_t first, std::int32_t last, const TradeOrder& o,
                         Placement& how) {
  auto each = [&](auto&& test) -> std::int32_t {
    for (std::int32_t i = first; i <= last; ++i)
      if (items[i].marketIndex == o.marketIndex && test(items[i])) return i;
    return -1;
  };
  if (o.category == kCategoryEntry) {
    const std::int32_t i = each([&](const TradeOrder& x) {
      return x.category == kCategoryEntry && x.action != o.action && x.signalBar == o.signalBar;
    });
    if (i >= 0) how = EntryAfterPartner(o.action, o.priceKind, o.price, items[i]) ? Placement::After : Placement::Before;
    return i;
  }
  if (o.priceKind == kPriceMarket || o.priceKind == kPriceOnClose) {
    how = Placement::Before;
    return each([&](const TradeOrder& x) {
      return x.category == kCategoryExit && x.signalBar == o.signalBar && x.signalStep == o.signalStep;
    });
  }
  if (o.priceKind == kPriceStop) {
    // A stop exit of the same bar first, whose place the closer one keeps; else a stop entry.
    for (const std::int32_t category : {kCategoryExit, kCategoryEntry}) {
      const std::int32_t i = each([&](const TradeOrder& x) {
        return x.category == category && x.priceKind == kPriceStop && x.fillBar == o.fillBar && x.action == o.action;
      });
      if (i < 0) continue;
      const bool newFirst = o.action == kSell ? o.price > items[i].price : o.price < items[i].price;
      if (category == kCategoryExit)
        how = newFirst ? Placement::KeepNew : Placement::KeepPartner;
      else
        how = newFirst ? Placement::Before : Placement::After;
      return i;
    }
    return -1;
  }
  if (o.priceKind == kPriceLimit) {
    const std::int32_t i = each([&](const TradeOrder& x) {
      return x.priceKind == kPriceLimit && x.signalBar == o.signalBar && x.action == o.action;
    });
    if (i >= 0) {
      const double mine = o.price, theirs = items[i].price;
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
  if (batch_.active) {
    QueueInBatch(order);
    return;
  }
  PlaceInQueue(order);
  OrdersChanged(order.marketIndex);
  NoteQueued(order.marketIndex, order.signalBar);
}

// A flat market's close places nothing but entries, each behind every order
// that stays. The market's orders due no later than this bar are dropped
// unseen at its next bar's open, before anything else reads them: an entry
// written over one of them at the queue's end leaves the orders that stay as
// queueing it would. At the market's last bar the expired orders would stay
// to the end of the run, and the entry is queued.
[[gnu::always_inline]] inline std::int32_t TradeSimulation::StandingEntrySlot(const TradeOrder& order,
                                                                          std::int32_t partner) const {
  const std::int32_t market = ws_.CurMarket, bar = order.signalBar;
  // A queue whose last order stays takes the entry at its end.
  const std::int32_t slot = ExpiringTail(market, bar);
  if (slot < 0 || order.marketIndex != market || (partner >= 0 && partner != slot - 1)) return -1;
  const CalcData& c = ws_.MarketStates.items[market];
  if (c.position != kFlat || bar >= c.lastBar || order.fillBar <= bar) return -1;
  return slot;
}

[[gnu::always_inline]] inline void TradeSimulation::PlaceInQueue(const TradeOrder& order) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  Placement how = Placement::After;
  const std::int32_t partner = FindPartner(q.items, q.front, q.back, order, how);
  if (order.category == kCategoryEntry && (partner < 0 || how == Placement::After)) {
    const std::int32_t slot = StandingEntrySlot(order, partner);
    if (slot >= 0) {
      q.items[slot] = order;
      ++ws_.EntriesRenewed;
      return;  // flat: nothing to regroup
    }
  }
  if (partner < 0 || how == Placement::Before || how == Placement::After) {
    // At the end, then moved back beside its partner: the others keep their order.
    const std::int32_t place = partner < 0 ? -1 : partner - q.front + (how == Placement::After ? 1 : 0);
    const std::int32_t before = q.Count();
    q.Push(order);  // dropped when storage is refused
    if (q.Count() > before && place >= 0 && place < before) {
      // The new order moves from the end to its place, the ones from there on a slot back.
      TradeOrder* items = q.items;
      const std::int32_t to = q.front + place;
      const TradeOrder last = items[q.back];
      OpenSlotAt(items, to, q.back);
      items[to] = last;
    }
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
  // The block lacks the room for the move: it grows by more than the orders
  // moved, so that the move finds it (or, refused, leaves the queue as it is).
  const std::int32_t before = q.capacity;
  q.SetSize(q.capacity + 2 * q.Count() + 2);
  if (q.capacity > before) MoveAhead(q, rank);
}

bool TradeSimulation::BeginHeldClosePlacement(std::int32_t bar) {
  const CalcData& c = Cur();
  // A protective stop for a position opened at the close is due on this bar
  // and may replace an older stop: the gathered orders alone would not find it.
  if (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0) return false;
  // Two entries, the exits of the longer order list and the old time-window
  // exit; should more come, they are queued one by one after the gathered ones.
  const std::int32_t most = 3 + std::max(g_.LongOrders.count, g_.ShortOrders.count);
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t room = q.capacity - std::max(0, q.Count());
  if (room < most || most > kBatchRoom) return false;
  const std::int32_t market = ws_.CurMarket;
  std::int32_t n = 0, exits = 0;
  bool sorted = true;
  // None of the market's orders queued here is of this bar, and the queue was
  // changed nowhere else: there is nothing to gather.
  const bool none = market < kLevelMarkets && q.front == levelsFront_ && q.back == levelsBack_ &&
                    queuedBar_[static_cast<std::size_t>(market)] < bar;
  for (std::int32_t i = none ? q.back + 1 : q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if (x.marketIndex != market || x.signalBar != bar) continue;
    if ((x.category != kCategoryEntry && x.category != kCategoryExit) || n + 1 + most > kBatchRoom) return false;
    if (x.category == kCategoryExit) sorted = sorted && exits++ == n;
    batch_.orders[static_cast<std::size_t>(n++)] = x;
  }
  batch_.active = true;
  batch_.queued = false;
  batch_.sorted = sorted;
  batch_.bar = bar;
  batch_.count = batch_.gathered = n;
  batch_.exits = exits;
  batch_.room = room;
  return true;
}

// The partners an order placed at the close can have are orders of its market
// and bar: the gathered ones, which are kept in the order the queue would give
// them, exits ahead of entries.
void TradeSimulation::QueueInBatch(const TradeOrder& order) {
  if (order.marketIndex != ws_.CurMarket || order.signalBar != batch_.bar || batch_.count >= kBatchRoom ||
      batch_.room == 0 || (order.category != kCategoryExit && order.category != kCategoryEntry)) {
    EndClosePlacement();
    QueueOrder(order);
    return;
  }
  TradeOrder* g = batch_.orders.data();
  const std::int32_t n = batch_.count;
  const bool exit = order.category == kCategoryExit;
  Placement how = Placement::After;
  const std::int32_t partner = n == 0 ? -1 : FindPartner(g, 0, n - 1, order, how);
  batch_.queued = true;
  --batch_.room;
  if (partner < 0 || how == Placement::Before || how == Placement::After) {
    std::int32_t place = partner < 0 ? n : partner + (how == Placement::After ? 1 : 0);
    // Among exits ahead of entries, an exit goes no later than the last exit
    // and an entry no earlier than the first entry.
    if (batch_.sorted) place = exit ? std::min(place, batch_.exits) : std::max(place, batch_.exits);
    for (std::int32_t i = n; i > place; --i) g[i] = g[i - 1];
    g[place] = order;
    ++batch_.count;
    if (exit) ++batch_.exits;
  } else if (how == Placement::KeepNew) {
    g[partner] = order;  // a stop exit for a stop exit: the exits stay as many
  }
  if (batch_.sorted) return;
  batch_.exits = 0;
  for (std::int32_t i = 0; i < batch_.count; ++i) {
    if (g[i].category != kCategoryExit) continue;
    if (i != batch_.exits) std::rotate(g + batch_.exits, g + i, g + i + 1);
    ++batch_.exits;
  }
  batch_.sorted = true;
}

void TradeSimulation::EndClosePlacement() {
  if (!batch_.active) return;
  batch_.active = false;
  if (!batch_.queued) return;  // nothing queued: nothing moves
  MoveBatchIntoQueue();
  OrdersChanged(ws_.CurMarket);
  NoteQueued(ws_.CurMarket, batch_.bar);
}

[[gnu::always_inline]] inline void TradeSimulation::MoveBatchIntoQueue() {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* items = q.items;
  const std::int32_t k = batch_.count;
  const TradeOrder* g = batch_.orders.data();
  const std::int32_t market = ws_.CurMarket, bar = batch_.bar;
  if (batch_.gathered == 0 && q.Count() >= k) {
    // The usual close. When the queue starts with the market's orders of an
    // earlier close, now expired, each of the same kind as the new order at
    // its place, the new orders take their slots: the expired ones would be
    // dropped at the market's next bar unseen, and at the end of a run an
    // expired order after a newer one of its kind adds nothing to the orders
    // for the next bar. Otherwise the new orders go before the front.
    bool reuse = true;
    for (std::int32_t j = 0; j < k && reuse; ++j) {
      const TradeOrder& x = items[q.front + j];
      reuse = x.marketIndex == market && x.fillBar <= bar && x.signalBar < bar && x.category == g[j].category &&
              x.action == g[j].action && x.priceKind == g[j].priceKind;
    }
    if (reuse) {
      std::copy(g, g + k, items + q.front);
      return;
    }
  }
  if (batch_.gathered == 0 && ws_.PassQuietBars) {
    // With several markets the orders of earlier closes gather at the back
    // instead. An order that expires before its market's next bar is dropped
    // there unseen, no other market's step looks at it, and at the end of the
    // run it would not be kept: such orders go now, so that the next bars
    // find nothing to drop.
    while (q.back >= q.front && Dead(items[q.back])) --q.back;
    if (q.IsEmpty()) q.front = 0, q.back = -1;
  }
  if (batch_.gathered == 0 && q.front >= k && !q.IsEmpty()) {
    q.front -= k;
    std::copy(g, g + k, items + q.front);
    return;
  }
  auto gathered = [market, bar](const TradeOrder& x) { return x.marketIndex == market && x.signalBar == bar; };
  const std::int32_t rest = std::max(0, q.Count()) - batch_.gathered;
  // The others close up toward the back; when the front lacks the room, half
  // of the spare room goes before the front, for the next closes.
  std::int32_t back = q.back;
  if (back + 1 < rest + k) back = rest + k - 1 + (q.capacity - rest - k) / 2;
  std::int32_t to = back;
  for (std::int32_t i = q.back; i >= q.front; --i) {
    if (gathered(items[i])) continue;
    if (to != i) items[to] = items[i];
    --to;
  }
  q.front = to - k + 1;
  q.back = back;
  std::copy(g, g + k, items + q.front);
  if (q.IsEmpty()) q.front = 0, q.back = -1;
}
