#pragma once
// TradeSimulation's members taken inline where the walk calls them at
// most closes: the keeping and renewal of a steady side's exits, their
// writing into an empty queue, a lone flat market's standing entries and
// the pricing of an entry.

#include <bit>

#include "eval/TradeSimulation.h"

inline TradeSimulation::SteadyExits* TradeSimulation::SteadyExitsAtFront(std::int32_t side, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // With several markets another one's orders mostly stand at the front: asked first.
  if (q.IsEmpty()) return nullptr;
  const TradeOrder& first = q.items[q.front];
  if (first.marketIndex != market || first.category != kCategoryExit || first.signalBar >= bar ||
      !ws_.RenewExitsInPlace || market < 0 || market >= kLevelMarkets)
    return nullptr;
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  const CalcData& c = ws_.MarketStates.items[market];
  const bool isLong = side == kLong;
  if (last.side != side || q.Count() < last.count || c.barsInTrade <= 0 ||
      last.entryBits != std::bit_cast<std::uint64_t>(isLong ? c.longEntryPrice : c.shortEntryPrice) ||
      last.stopBits != std::bit_cast<std::uint64_t>(isLong ? c.longStopPrice : c.shortStopPrice))
    return nullptr;
  return &last;
}

inline bool TradeSimulation::StandAsRenewed(const SteadyExits& last, std::int32_t bar) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  return last.count > 0 && last.renewedBar >= 0 && last.renewedBar < bar && last.front == q.front &&
         last.back == q.back && queuedBar_[static_cast<std::size_t>(ws_.CurMarket)] == last.renewedBar;
}

inline bool TradeSimulation::KeepSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar,
                                             std::int32_t through) {
  SteadyExits* const last = SteadyExitsAtFront(side, bar);
  if (last == nullptr || !StandAsRenewed(*last, bar)) return false;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const CalcData& c = Cur();
  if (q.front != levelsFront_ || q.back != levelsBack_ || (batch_.active && (batch_.count != 0 || batch_.bar != bar)) ||
      (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0))
    return false;
  MoveKeptExits(*last, q.items + q.front, ws_.CurMarket, signalStep, bar, through);
  return true;
}

inline void TradeSimulation::MoveKeptExits(SteadyExits& last, TradeOrder* slots, std::int32_t market,
                                           std::int32_t signalStep, std::int32_t bar, std::int32_t through) {
  // The exits stand in their slots as written: only their bars move on.
  const std::int32_t n = last.count;
  auto move = [&](TradeOrder& x) __attribute__((always_inline)) {
    x.signalBar = through;
    x.fillBar = through + 1;
    x.signalStep = signalStep;
    x.triggeredUnfilled = 0;
  };
  // Mostly a stop and a target: the first two are moved written out.
  if (n > 0) move(slots[0]);
  if (n > 1) move(slots[1]);
  for (std::int32_t j = 2; j < n; ++j) move(slots[j]);
  const std::int32_t closes = through - bar + 1;
  ws_.ExitsKept += closes;
  levels_[static_cast<std::size_t>(market)].bar = -1;      // OrdersChanged: the bounds are where they were
  queuedBar_[static_cast<std::size_t>(market)] = through;  // NoteQueued: the last renewal's bar lies before it
  last.renewedBar = through;
  ws_.ExitsRenewed += closes;
}

inline bool TradeSimulation::KeepStandingExitsThrough(std::int32_t side, std::int32_t bar, std::int32_t through,
                                                      std::int32_t market) {
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  // A lone market's exits written at the entry bar just before: that writing
  // left all the rest as the keeping asks, and nothing has come between since.
  if (last.placedBar != bar - 1) return KeepSteadyExits(side, 3, bar, through);
  MoveKeptExits(last, ws_.PendingOrders.items + ws_.PendingOrders.front, market, 3, bar, through);
  return true;
}

inline std::int32_t TradeSimulation::StandingSteadyExits(std::int32_t side, std::int32_t bar,
                                                          std::int32_t market) const {
  if (market < 0 || market >= kLevelMarkets) return 0;
  const SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  // A lone market's exits written at the entry bar just before stand so, all its queue.
  if (last.placedBar == bar - 1) return last.count;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // The cheap half of what keeping them asks, so that a bar where they are
  // not kept is walked at once (asked first: the market's last close renewed
  // them); KeepSteadyExits stays the judge for KeepHeldExits, and
  // KeepStandingExitsThrough asks only what is not asked here.
  if (last.renewedBar != bar - 1 || last.front != q.front || last.back != q.back || last.side != side ||
      !steadySide_[side])
    return 0;
  const std::int32_t n = last.count;
  if (n <= 0 || q.Count() < n) return 0;
  // With one market every queued order is its own: the count is the whole queue.
  if (!severalMarkets_) return q.Count() == n ? n : 0;
  for (std::int32_t i = q.front; i <= q.back; ++i)
    if ((q.items[i].marketIndex == market) != (i < q.front + n)) return 0;
  return n;
}

// Flat entry bars: the bars of a lone flat market whose only orders are the
// stop and limit entries its last close placed (and orders expired before the
// bar), on which none of them is reached and whose close places the same
// entries again at new prices. The walk passes over a run of them and places
// the entries of its last close, or of its last two where the short goes ahead.
inline std::int32_t TradeSimulation::StandingFlatEntries(std::int32_t bar, PendingEntry (&out)[2]) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket;
  // The closes of the run renew the entries where they stand only where
  // flat entries are renewed so.
  if (q.IsEmpty() || !ws_.RenewEntriesInPlace || batch_.active) return 0;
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

inline std::int32_t TradeSimulation::ExpiringTail(std::int32_t market, std::int32_t bar) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  auto expiring = [market, bar](const TradeOrder& x) {
    return x.marketIndex == market && x.fillBar <= bar && x.signalBar < bar;
  };
  if (!ws_.RenewEntriesInPlace || q.IsEmpty() || !expiring(q.items[q.back])) return -1;
  std::int32_t slot = q.back;
  while (slot > q.front && expiring(q.items[slot - 1])) --slot;
  return slot;
}

// The renewal of a close's exits in their slots, inlined where the drafting
// of exits at most closes of a held position asks it.
inline bool TradeSimulation::NothingToGather(std::int32_t bar) const {
  if (batch_.active) return batch_.count == 0 && batch_.bar == bar;
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets) return false;
  // What BeginClosePlacement asks before it gathers.
  const CalcData& c = ws_.MarketStates.items[market];
  if (c.position == kFlat || (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0)) return false;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  if (q.capacity - std::max(0, q.Count()) < closeRoom_) return false;
  // None of the market's orders queued here is of this bar, and the queue was changed nowhere else.
  return q.front == levelsFront_ && q.back == levelsBack_ && queuedBar_[static_cast<std::size_t>(market)] < bar;
}

// Every exit is due on the next bar.
inline bool TradeSimulation::RenewInSlots(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                          std::int32_t signalStep, std::int32_t bar) {
  if (!ws_.RenewExitsInPlace || !NothingToGather(bar)) return false;
  if (n == 0) return true;  // nothing queued: nothing moves
  // The slots the moved orders would take over: the market's expired orders
  // at the front, each of the kind of the exit that lands there.
  if (ws_.PendingOrders.Count() < n || !OverwriteExpiredExits(exits, n, side, signalStep, bar)) return false;
  const std::int32_t market = ws_.CurMarket;
  OrdersChanged(market);
  NoteQueued(market, bar);
  ++ws_.ExitsRenewed;
  return true;
}

inline bool TradeSimulation::OverwriteExpiredExits(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                                   std::int32_t signalStep, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  const std::int32_t action = side == kLong ? kSell : kBuy;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* slots = q.items + q.front;
  for (std::int32_t j = 0; j < n; ++j) {
    const TradeOrder& x = slots[j];
    if (x.marketIndex != market || x.fillBar > bar || x.signalBar >= bar || x.category != kCategoryExit ||
        x.action != action || x.priceKind != exits[j].priceKind)
      return false;
  }
  // Due on the next bar: the drafts' own, or those of a close before.
  for (std::int32_t j = 0; j < n; ++j) WriteExitOrder(slots[j], exits[j], action, bar, bar + 1, signalStep, market);
  return true;
}

// Exits written straight into an empty queue.
inline TradeOrder* TradeSimulation::OpenEmptyQueue(std::int32_t n, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  // Where MoveBatchIntoQueue lays them out in an empty queue.
  if (ws_.PassQuietBars) q.front = 0, q.back = -1;
  std::int32_t back = q.back;
  if (back + 1 < n) back = n - 1 + (q.capacity - n) / 2;
  q.front = back - n + 1;
  q.back = back;
  OrdersChanged(market);
  NoteQueued(market, bar);
  ++ws_.ExitsPlacedDirectly;
  return q.items + q.front;
}

// The steady exits' record and the exits' writes into an empty queue, inlined
// where the entry bar's drafting and the renewals place them.
template <bool kInPlace>
inline void TradeSimulation::WriteSteadyExits(SteadyExits& s, std::int32_t side, double entry, const ExitDraft* exits,
                                              std::int32_t n) {
  const CalcData& c = Cur();
  s.side = side;
  s.entryBits = std::bit_cast<std::uint64_t>(entry);
  s.stopBits = std::bit_cast<std::uint64_t>(side == kLong ? c.longStopPrice : c.shortStopPrice);
  s.count = n;
  if constexpr (kInPlace) return;
  // A stop and a target at most: copied one by one, without a library call.
  if (n > 0) s.exits[0] = exits[0];
  if (n > 1) s.exits[1] = exits[1];
}

template <bool kInPlace>
inline void TradeSimulation::WriteExitsInEmptyQueue(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                                    std::int32_t signalStep, std::int32_t bar, double entry) {
  const std::int32_t market = ws_.CurMarket;
  TradeOrder* to = OpenEmptyQueue(n, bar);
  const std::int32_t action = side == kLong ? kSell : kBuy;
  // A stop and a limit at most, both due on the next bar, as PlaceEntryBarExits
  // and PlaceExitsInEmptyQueue leave them.
  WriteExitOrder<true>(to[0], exits[0], action, bar, bar + 1, signalStep, market);
  if (n == 2) WriteExitOrder<true>(to[1], exits[1], action, bar, bar + 1, signalStep, market);
  // Remembered as RememberSteadyExits remembers them: the drafting met its checks.
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  WriteSteadyExits<kInPlace>(last, side, entry, exits, n);
  // All the queue holds, as DraftSteadyExits finds them after a gathering.
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  last.renewedBar = bar;
  last.front = q.front;
  last.back = q.back;
}

inline bool TradeSimulation::EntryPricer::Price(std::int32_t bar, double close, double& price,
                                                std::int32_t& priceKind) const {
  priceKind = kind_;
  if (kind_ == kPriceMarket) {
    price = close;
    return true;
  }
  // A stop lies beyond the close in the entry's direction, a limit short of it.
  const bool stop = kind_ == kPriceStop;
  double p;
  switch (basis_) {
    case kFromSeries:
      p = bar >= 0 && bar < seriesCount_ ? series_[bar] : 0.0;
      break;
    case kByMoney:
      p = stop ? close + offset_ : close - offset_;
      break;
    case kByPercent: {
      const double d = dir_ * std::fabs(close) * amount_ / 100.0;
      p = stop ? close + d : close - d;
      break;
    }
    default:
      p = close;
      break;
  }
  p = above_ ? RoundPriceUpToTick(p, tick_, tickPowerOfTwo_) : RoundPriceDownToTick(p, tick_, tickPowerOfTwo_);
  price = p;
  if (band_ && !(std::fabs(p - close) <= priceBand_)) return false;
  return !check_ || (above_ ? p > close : p < close);
}
