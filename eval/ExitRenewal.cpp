// The exits a close places while a position is held, renewed where they stand:
// most closes place the same kinds as the close before, whose exits have
// expired at the queue's front, and gathering and moving whole orders would
// only write the new ones into those very slots.

#include <algorithm>
#include <bit>

#include "eval/TradeSimulation.h"
#include "genome/GPGenome.h"

bool TradeSimulation::RenewStandingExits(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                         std::int32_t signalStep, std::int32_t bar) {
  // Exits of distinct kinds meet no partner among themselves: they keep the
  // order they were placed in, but for a market exit, which goes first.
  std::uint32_t kinds = 0;
  std::int32_t atMarket = -1;
  for (std::int32_t j = 0; j < n; ++j) {
    const ExitDraft& x = exits[j];
    if (x.fillBar != bar + 1 || x.priceKind < kPriceMarket || x.priceKind > kPriceLimit) return false;
    const std::uint32_t kind = 1u << x.priceKind;
    if ((kinds & kind) != 0) return false;
    kinds |= kind;
    if (x.priceKind == kPriceMarket) atMarket = j;
  }
  if (atMarket <= 0) return RenewInSlots(exits, n, side, signalStep, bar);
  std::array<ExitDraft, kBatchRoom> inQueueOrder;
  if (n > kBatchRoom) return false;
  inQueueOrder[0] = exits[atMarket];
  std::copy(exits, exits + atMarket, inQueueOrder.begin() + 1);
  std::copy(exits + atMarket + 1, exits + n, inQueueOrder.begin() + atMarket + 1);
  return RenewInSlots(inQueueOrder.data(), n, side, signalStep, bar);
}

// Checks and writes of RenewInSlots for the remembered exits, at most a stop
// and a limit, with what the steady side already tells: the position is held
// past its entry bar, so none of its exits is due on this bar.
bool TradeSimulation::RenewSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (!ws_.RenewStandingExits || market < 0 || market >= kLevelMarkets) return false;
  // The market's expired exits stand at the front (with several markets
  // another one's orders mostly do), nothing of the bar is queued yet.
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  if (q.IsEmpty()) return false;
  TradeOrder* slots = q.items + q.front;
  if (slots[0].marketIndex != market || slots[0].category != kCategoryExit || slots[0].signalBar >= bar) return false;
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  const CalcData& c = ws_.MarketStates.items[market];
  const bool isLong = side == kLong;
  if (last.side != side || c.barsInTrade <= 0 ||
      last.entryBits != std::bit_cast<std::uint64_t>(isLong ? c.longEntryPrice : c.shortEntryPrice) ||
      last.stopBits != std::bit_cast<std::uint64_t>(isLong ? c.longStopPrice : c.shortStopPrice))
    return false;
  const std::int32_t n = last.count;
  if (q.Count() < n) return false;
  // Exits this renewal wrote at an earlier close, with nothing of the market
  // queued since and the queue's bounds where they were, still stand in their
  // slots as they were written: KeepSteadyExits, tried at the close before the
  // drafting, moves their bars on. Where its further checks failed, the close
  // drafts them in full.
  const bool kept = n > 0 && ws_.KeepRenewedExits && last.renewedBar >= 0 && last.renewedBar < bar &&
                    queuedBar_[static_cast<std::size_t>(market)] == last.renewedBar && last.front == q.front &&
                    last.back == q.back;
  if (kept || !NothingToGather(bar)) return false;
  if (n == 0) return true;  // nothing queued: nothing moves
  if (!OverwriteExpiredExits(last.exits.data(), n, side, signalStep, bar)) return false;
  OrdersChanged(market);
  NoteQueued(market, bar);
  last.renewedBar = bar;
  last.front = q.front;
  last.back = q.back;
  ++ws_.ExitsRenewed;
  return true;
}

void TradeSimulation::RememberSteadyExits(std::int32_t side, double entry, const ExitDraft* exits, std::int32_t n,
                                          std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets) return;
  SteadyExits& s = steady_[static_cast<std::size_t>(market)];
  s.side = -1;
  s.renewedBar = -1;
  // Only exits that renewal takes as they come: a stop and a limit, due on the next bar.
  if (n > 2 || (n == 2 && exits[0].priceKind == exits[1].priceKind)) return;
  for (std::int32_t j = 0; j < n; ++j)
    if (exits[j].fillBar != bar + 1 || (exits[j].priceKind != kPriceStop && exits[j].priceKind != kPriceLimit)) return;
  WriteSteadyExits(s, side, entry, exits, n);
}

// The usual close of a held steady side with several markets, as the
// drafting's own gathering and its move (BeginClosePlacement, QueueInBatch,
// MoveBatchIntoQueue) would place its exits: nothing of the market's bar to
// gather, another market's order at the front, so that the exits go before
// it, once the orders at the back that are dead are gone (and the others
// moved toward the back where the front lacks the room). False (and nothing
// changed but the close noted) where the move would take another way.
inline bool TradeSimulation::PlaceSteadyExitsAhead(const SteadyExits& last, std::int32_t side, std::int32_t signalStep,
                                                   std::int32_t bar, std::int32_t known) {
  const std::int32_t market = ws_.CurMarket, n = last.count;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  if (q.IsEmpty() || q.capacity - q.Count() < closeRoom_ ||
      q.items[q.front].marketIndex == market || q.front != levelsFront_ || q.back != levelsBack_ ||
      queuedBar_[static_cast<std::size_t>(market)] >= bar || !ws_.SkipQuietBars)
    return false;
  TradeOrder* items = q.items;
  std::int32_t back = q.back - known;
  while (back >= q.front && Dead(items[back])) --back;
  if (back < q.front) return false;  // none left to go before: the move lays the queue out anew
  q.back = back;
  MakeRoomAhead(q, n);
  const std::int32_t action = side == kLong ? kSell : kBuy;
  for (std::int32_t j = 0; j < n; ++j)
    WriteExitOrder(items[q.front + j], last.exits[static_cast<std::size_t>(j)], action, bar, bar + 1, signalStep,
                   market);
  OrdersChanged(market);
  NoteQueued(market, bar);
  return true;
}

inline bool TradeSimulation::SteadyExitsRequeueable(const SteadyExits& last, std::int32_t side,
                                                    std::int32_t bar) const {
  const std::int32_t market = ws_.CurMarket;
  const CalcData& c = ws_.MarketStates.items[market];
  const bool isLong = side == kLong;
  if (!ws_.RequeueSteadyExits || last.side != side || last.count <= 0 || c.barsInTrade <= 0 ||
      last.entryBits != std::bit_cast<std::uint64_t>(isLong ? c.longEntryPrice : c.shortEntryPrice) ||
      last.stopBits != std::bit_cast<std::uint64_t>(isLong ? c.longStopPrice : c.shortStopPrice) ||
      (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0))
    return false;
  // Expired exits of the market at the front are the renewals' (DraftExitOrders).
  // A ring's front is another market's block (its slots may wait to be written).
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  if (ws_.RenewStandingExits && !q.IsEmpty() && ring_.blocks == 0) {
    const TradeOrder& f = q.items[q.front];
    if (f.marketIndex == market && f.category == kCategoryExit && f.signalBar < bar) return false;
  }
  return true;
}

bool TradeSimulation::RequeueSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets) return false;
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  if (!SteadyExitsRequeueable(last, side, bar)) return false;
  const std::int32_t n = last.count;
  const bool isLong = side == kLong;
  if (!batch_.active && PlaceSteadyExitsAhead(last, side, signalStep, bar)) {
    last.renewedBar = -1;  // they no longer stand as a renewal wrote them
    ++ws_.ExitsRequeued;
    return true;
  }
  // The drafts would go into a gathering that holds nothing yet: the walk's,
  // begun for the bar's entries, or one begun here as the drafting would.
  const bool began = !batch_.active;
  if (!began && (batch_.count != 0 || batch_.bar != bar || batch_.room < n)) return false;
  if (began && !BeginClosePlacement(bar)) return false;
  if (began && batch_.count != 0) {
    batch_.active = false;  // nothing queued: the drafting begins it again alike
    return false;
  }
  // As QueueInBatch leaves them: a stop and a limit meet no partner in each other.
  const std::int32_t action = isLong ? kSell : kBuy;
  for (std::int32_t j = 0; j < n; ++j)
    WriteExitOrder(batch_.orders[static_cast<std::size_t>(j)], last.exits[static_cast<std::size_t>(j)], action, bar,
                   bar + 1, signalStep, market);
  batch_.count = batch_.exits = n;
  batch_.queued = true;
  batch_.room -= n;
  last.renewedBar = -1;  // they no longer stand as a renewal wrote them
  if (began) EndClosePlacement();
  ++ws_.ExitsRequeued;
  return true;
}

bool TradeSimulation::PlaceExitsInEmptyQueue(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                             std::int32_t signalStep, std::int32_t bar, double entry) {
  if (!EmptyQueueTakes(n, 2)) return false;
  // Exits RememberSteadyExits takes: a stop and a limit, due on the next bar,
  // which the gathering keeps in the order drafted.
  if (n == 2 && exits[0].priceKind == exits[1].priceKind) return false;
  for (std::int32_t j = 0; j < n; ++j)
    if (exits[j].fillBar != bar + 1 || (exits[j].priceKind != kPriceStop && exits[j].priceKind != kPriceLimit))
      return false;
  WriteExitsInEmptyQueue(exits, n, side, signalStep, bar, entry);
  return true;
}

bool TradeSimulation::PlaceEntryExitsAhead(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                           std::int32_t signalStep, std::int32_t bar, double entry) {
  const std::int32_t market = ws_.CurMarket;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // PlaceEntryBarExits saw to the switches, the market, an inactive gathering,
  // a position held and a non-empty queue, and drafted a stop and a limit at
  // most, due on the next bar: exits the gathering takes in the order
  // drafted, which RememberSteadyExits takes too. The drafting's own look:
  // no exit of the market standing at the front.
  if (!ws_.PlaceEntryExitsAhead || q.items[q.front].marketIndex == market || n < 1) return false;
  // What BeginClosePlacement asks: a gathering that begins with nothing to gather.
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  if (q.capacity - q.Count() < closeRoom_ || q.front != levelsFront_ || q.back != levelsBack_ ||
      queuedBar_[static_cast<std::size_t>(market)] >= bar || !ws_.SkipQuietBars)
    return false;
  // MoveBatchIntoQueue: another market's order at the front leaves no slot
  // to take over; the dead orders at the back go, and where none is left the
  // move lays the queue out anew.
  TradeOrder* items = q.items;
  std::int32_t back = q.back;
  while (back >= q.front && Dead(items[back])) --back;
  if (back < q.front) return false;
  q.back = back;
  MakeRoomAhead(q, n);
  const std::int32_t action = side == kLong ? kSell : kBuy;
  for (std::int32_t j = 0; j < n; ++j)
    WriteExitOrder<true>(items[q.front + j], exits[j], action, bar, bar + 1, signalStep, market);
  OrdersChanged(market);
  NoteQueued(market, bar);
  ++ws_.EntryExitsPlacedAhead;
  // As DraftSteadyExits remembers the gathered ones (RememberSteadyExits,
  // whose checks the drafting met); others stand behind them, so that they
  // do not stand as renewed.
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  WriteSteadyExits(last, side, entry, exits, n);
  last.renewedBar = -1;
  return true;
}

bool TradeSimulation::RequeueHeldExits(std::int32_t side, std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (!steadySide_[side] || market < 0 || market >= kLevelMarkets || batch_.active) return false;
  if (!SteadyExitsRequeueable(steady_[static_cast<std::size_t>(market)], side, bar)) return false;
  return MoveHeldRing(market, bar) || RequeueHeldExitsOnBar(bar);
}

bool TradeSimulation::RequeueHeldExitsAgain(std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  // The exits the last close placed ahead are due now and mostly stand at the
  // back, none else of the market queued since (the run's beginning saw to
  // that): the bar's steps reach none of them and its close puts them behind
  // the ones placed here, dead. KeepSteadyExits, which the close tries first,
  // needs the market's exits at the front, where the placement ahead needs another's.
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t n = last.count;
  if (n <= 0 || q.Count() < n || batch_.active) return false;
  // With the market's own order at the front the placement ahead turns them
  // away whatever the drop of expired ones finds, and neither changes anything.
  if (q.items[q.front].marketIndex == market) return false;
  bool atBack = true;
  for (std::int32_t j = 0; j < n && atBack; ++j) {
    const TradeOrder& x = q.items[q.back - j];
    atBack = x.marketIndex == market && x.fillBar == bar;
  }
  if (!atBack && !DropHeldExpired(bar, n)) return false;
  const std::int32_t closed = closedBar_[static_cast<std::size_t>(market)];
  if (!PlaceSteadyExitsAhead(last, last.side, 3, bar, atBack ? n : 0)) {
    closedBar_[static_cast<std::size_t>(market)] = closed;  // the bar is walked, and its close notes it
    return false;
  }
  last.renewedBar = -1;
  ++ws_.ExitsRequeued;
  return true;
}

[[gnu::always_inline]] inline bool TradeSimulation::HeldQueueUnsettled(std::int32_t market, std::int32_t bar,
                                                                      std::int32_t n) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t front = q.front, back = q.back;
  return back - n < front || batch_.active || q.capacity - (back - front + 1) < closeRoom_ ||
         q.items[front].marketIndex == market || front != levelsFront_ || back != levelsBack_ ||
         queuedBar_[static_cast<std::size_t>(market)] >= bar || !ws_.SkipQuietBars;
}

[[gnu::always_inline]] inline void TradeSimulation::WriteHeldBlock(SteadyExits& last, std::int32_t market,
                                                                  std::int32_t bar, std::int32_t first) {
  TradeOrder* const items = ws_.PendingOrders.items;
  const std::int32_t action = last.side == kLong ? kSell : kBuy;
  // Remembered exits are stops and limits (RememberSteadyExits keeps no
  // other), none of them for the open only; a stop and a target at most.
  WriteExitOrder<true>(items[first], last.exits[0], action, bar, bar + 1, 3, market);
  if (last.count == 2) WriteExitOrder<true>(items[first + 1], last.exits[1], action, bar, bar + 1, 3, market);
  levels_[static_cast<std::size_t>(market)].bar = -1;  // OrdersChanged
  queuedBar_[static_cast<std::size_t>(market)] = bar;  // NoteQueued: none of the market's of this bar was
  last.renewedBar = -1;
}

[[gnu::always_inline]] inline void TradeSimulation::WriteHeldExitsAhead(SteadyExits& last, std::int32_t market,
                                                                       std::int32_t bar, std::int32_t first,
                                                                       std::int32_t back) {
  WriteHeldBlock(last, market, bar, first);
  levelsFront_ = first;
  levelsBack_ = back;
  ++ws_.ExitsRequeued;
}

[[gnu::always_inline]] inline bool TradeSimulation::HeldExitsAloneBeforeBack(std::int32_t market, std::int32_t bar,
                                                                          std::int32_t n, std::int32_t front,
                                                                          std::int32_t back) const {
  const TradeOrder* const items = ws_.PendingOrders.items;
  if (!ws_.HeldExitsKnownAlone || aloneBar_[static_cast<std::size_t>(market)] != bar - 1 || n < 1 || n > 2 ||
      back - n < front)
    return false;
  const TradeOrder& e = items[back];
  const TradeOrder& x0 = items[back - 1];
  const TradeOrder& x1 = items[back - n];
  return e.marketIndex != market && x0.marketIndex == market && x0.fillBar == bar && x1.marketIndex == market &&
         x1.fillBar == bar && !DeadInlined(e);
}

[[gnu::always_inline]] inline std::int32_t TradeSimulation::HeldExitsAloneBeforeOthers(std::int32_t market,
                                                                                      std::int32_t bar,
                                                                                      std::int32_t n,
                                                                                      std::int32_t front,
                                                                                      std::int32_t back) const {
  const TradeOrder* const items = ws_.PendingOrders.items;
  // Only where the exits due at each close are taken off as they die: then
  // they are the market's only orders, where otherwise its expired ones may
  // still stand anywhere, for the look along the queue to find.
  if (!ws_.HeldExitsKnownAloneBeforeOthers || !ws_.CloseUpHeldExits ||
      aloneBar_[static_cast<std::size_t>(market)] != bar - 1 || n < 1 || n > 2 || back - n - 1 < front)
    return -1;
  const TradeOrder& e = items[back];
  if (e.marketIndex == market || items[back - 1].marketIndex == market || DeadInlined(e)) return -1;
  // The first of the market's orders from the back is the last of its exits.
  // Mostly one or two flat markets' entries stand behind them.
  std::int32_t last = back - 2;
  while (last >= front && items[last].marketIndex != market) --last;
  const std::int32_t first = last - (n - 1);
  if (first < front) return -1;
  const TradeOrder& x0 = items[last];
  const TradeOrder& x1 = items[first];
  return x0.fillBar == bar && x1.marketIndex == market && x1.fillBar == bar ? first : -1;
}

namespace {

// An order's fields copied in line: the class's own copy is a call, made at
// most closes that take held exits off from before a live order.
[[gnu::always_inline]] inline void CopyOrderFields(TradeOrder& to, const TradeOrder& from) {
  static_assert(sizeof(TradeOrder) == sizeof(void*) + 6 * sizeof(std::int32_t) + 3 * sizeof(double) +
                                          4 * sizeof(std::int32_t),
                "every field of an order is copied below");
  to.action = from.action;
  to.priceKind = from.priceKind;
  to.orderType = from.orderType;
  to.category = from.category;
  to.quantity = from.quantity;
  to.price = from.price;
  to.unitRisk = from.unitRisk;
  to.signalBar = from.signalBar;
  to.fillBar = from.fillBar;
  to.signalStep = from.signalStep;
  to.marketIndex = from.marketIndex;
  to.openOnly = from.openOnly;
  to.triggeredUnfilled = from.triggeredUnfilled;
}

}  // namespace

template <bool kLiveAtBack>
[[gnu::always_inline]] inline void TradeSimulation::PlaceHeldExitsBeforeLive(SteadyExits& last, std::int32_t market,
                                                                            std::int32_t bar, std::int32_t n,
                                                                            std::int32_t live, std::int32_t ahead,
                                                                            bool expiredInTail) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* const items = q.items;
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  if (expiredInTail) ++ws_.HeldExpiredDropped;
  q.back = live;
  if (ahead >= 0 && ws_.CloseUpHeldExits) {
    if constexpr (kLiveAtBack) {
      CopyOrderFields(items[ahead], items[live]);  // the one live order, right behind the exits
    } else {
      for (std::int32_t i = ahead; i + n <= live; ++i) CopyOrderFields(items[i], items[i + n]);
    }
    q.back = live - n;
    ++ws_.HeldExitsClosedUp;
  }
  MakeRoomAhead(q, n);
  WriteHeldExitsAhead(last, market, bar, q.front, q.back);
  // Its other orders went with the tail cut off, but for exits due now left
  // dead ahead where they are not taken off: their fill bar tells them apart.
  aloneBar_[static_cast<std::size_t>(market)] = bar;
  // The exits right before the live order, taken off, were all the market's orders.
  if (kLiveAtBack && ahead >= 0 && ws_.CloseUpHeldExits) NoteExitsStillAlone(market, bar);
}

[[gnu::always_inline]] inline bool TradeSimulation::PlaceHeldExitsKnownAlone(SteadyExits& last, std::int32_t market,
                                                                          std::int32_t bar, std::int32_t n,
                                                                          std::int32_t front, std::int32_t back) {
  if (HeldExitsAloneBeforeBack(market, bar, n, front, back)) {
    ++ws_.HeldExitsTakenAlone;
    PlaceHeldExitsBeforeLive<true>(last, market, bar, n, back, back - n, false);
    return true;
  }
  const std::int32_t first = HeldExitsAloneBeforeOthers(market, bar, n, front, back);
  if (first < 0) return false;
  ++ws_.HeldExitsTakenAloneBeforeOthers;
  PlaceHeldExitsBeforeLive<false>(last, market, bar, n, back, first, false);
  return true;
}

bool TradeSimulation::RequeueHeldExitsOnBar(std::int32_t bar) {
  if (!ws_.RequeueHeldDirectly) return RequeueHeldExitsAgain(bar);
  const std::int32_t market = ws_.CurMarket;
  SettleHeldExits();  // the ring's close (MoveHeldRing) found its block elsewhere
  // What RequeueHeldExitsOffBack finds on its way, asked at once: the n exits
  // due now at the back, a live order of another market before them, which
  // the placement ahead stops behind, and the room at the front.
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* const items = q.items;
  const std::int32_t n = last.count, front = q.front, back = q.back, to = back - n;
  // Where RequeueHeldExitsAgain, which the unsettled queue leads to, turns
  // them away at once (the market's own order at the front, mostly), it is not called.
  if (front < n || HeldQueueUnsettled(market, bar, n))
    return n > 0 && q.Count() >= n && items[front].marketIndex != market && RequeueHeldExitsOffBack(bar);
  const TradeOrder& b0 = items[back];
  const TradeOrder& b1 = items[back - (n - 1)];
  const TradeOrder& before = items[to];
  if (b0.marketIndex != market || b0.fillBar != bar || b1.marketIndex != market || b1.fillBar != bar ||
      before.marketIndex == market || DeadInlined(before)) {
    // Mostly a flat market's entry came in behind them: taken here as
    // RequeueHeldExitsOffBack takes it, without its call and second look at the ends.
    // (Or more of them: entries of flat markets, mostly.)
    if (b0.marketIndex != market && PlaceHeldExitsKnownAlone(last, market, bar, n, front, back)) return true;
    return RequeueHeldExitsOffBack(bar, true);
  }
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  const std::int32_t first = front - n;
  q.front = first;
  q.back = to;
  // Where the queue is taken as a ring, the exits are written once it is left.
  if (ws_.DeferHeldExitWrites && EnterHeldRing(market, n, bar + 1)) return true;
  WriteHeldExitsAhead(last, market, bar, first, to);
  NoteExitsStillAlone(market, bar);  // the n at the back, cut off, were all the market's orders
  return true;
}

bool TradeSimulation::RenewHeldExitsAtFront(std::int32_t bar, bool keepTried) {
  const std::int32_t market = ws_.CurMarket;
  if (!ws_.RenewRefusedHeldExits || market < 0 || market >= kLevelMarkets || ring_.blocks != 0 || batch_.active)
    return false;
  const SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t n = last.count, side = ws_.MarketStates.items[market].position;
  if (n <= 0 || q.Count() < n || side == kFlat || !steadySide_[side]) return false;
  // The market's orders are the n at the front, all due now: the bar's steps
  // drop none of them and, inside their band, reach none.
  const std::int32_t end = q.front + n;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if ((x.marketIndex == market) != (i < end) || (i < end && x.fillBar != bar)) return false;
  }
  const bool kept = !keepTried && KeepSteadyExits(side, 3, bar, bar);
  if (!kept && !RenewSteadyExits(side, 3, bar)) return false;
  // As the walked close notes it, which it does only where several markets trade.
  if (ws_.NoteWalkedCloses && severalMarkets_) closedBar_[static_cast<std::size_t>(market)] = bar;
  ++ws_.RefusedHeldExitsRenewed;
  return true;
}

bool TradeSimulation::TakeRequeuedBand(std::int32_t bar, double low, double high) {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets || exitsAloneBar_[static_cast<std::size_t>(market)] != bar - 1)
    return false;
  heldBand_ = {low, high};
  levels_[static_cast<std::size_t>(market)] = OrderLevels{bar, false, false, false, low, high};
  ++ws_.RequeuedBandsTaken;
  return true;
}

void TradeSimulation::CutOwnDeadOrders() {
  const std::int32_t market = ws_.CurMarket;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  if (market < 0 || market >= kLevelMarkets || batch_.active || q.front != levelsFront_ || q.back != levelsBack_)
    return;
  std::int32_t back = q.back;
  while (back > q.front && q.items[back].marketIndex == market && DeadInlined(q.items[back])) --back;
  if (back == q.back) return;
  q.back = back;
  OrdersChanged(market);
  ++ws_.OwnDeadOrdersCut;
}

bool TradeSimulation::EnterHeldRing(std::int32_t market, std::int32_t n, std::int32_t fillBar) {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // What the queue's look asks that no close of the ring changes, and the
  // front block, are as the placement ahead has just checked and placed them.
  ring_.block[0] = HeldBlock{market, n, fillBar, q.front, true};
  std::uint32_t seen = 1u << market;
  std::int32_t p = 1;
  for (std::int32_t i = q.front + n; i <= q.back;) {
    const TradeOrder& x = q.items[i];
    const std::int32_t m = x.marketIndex;
    if (m < 0 || m >= kLevelMarkets || ((seen >> m) & 1u) != 0) return false;
    const std::int32_t k = steady_[static_cast<std::size_t>(m)].count;
    if (k < 1 || i + k - 1 > q.back) return false;
    // A stop and a target at most: the first and the last are the block.
    // A held market's block is due after the close it was placed at: live.
    const TradeOrder& y = q.items[i + k - 1];
    const std::int32_t queued = queuedBar_[static_cast<std::size_t>(m)];
    if (y.marketIndex != m || y.fillBar != x.fillBar || queued >= x.fillBar ||
        (x.fillBar <= closedBar_[static_cast<std::size_t>(m)] && DeadInlined(y)))
      return false;
    ring_.block[static_cast<std::size_t>(p++)] = HeldBlock{m, k, x.fillBar, i, false};
    seen |= 1u << m;
    i += k;
  }
  if (p < 2) return false;  // the front would be the market's own
  ring_.blocks = p;
  ring_.head = 0;
  ring_.moves = 1;  // the front block's placement
  return true;
}

void TradeSimulation::ShiftHeldRing(std::int32_t backBlock, std::int32_t n) {
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* const items = q.items;
  const std::int32_t back = q.back - n;  // the back block leaves its slots
  const std::int32_t rest = back - q.front + 1;
  const std::int32_t top = RoomAheadTop(q.capacity, rest, n);
  const std::int32_t shift = top - back;  // > 0: the front is below n
  // Back to front, so that no block is written over before it moves.
  for (std::int32_t k = 1; k < ring_.blocks; ++k) {
    std::int32_t at = backBlock - k;
    if (at < 0) at += ring_.blocks;
    HeldBlock& b = ring_.block[static_cast<std::size_t>(at)];
    if (!b.moved)
      for (std::int32_t j = b.count - 1; j >= 0; --j) items[b.slot + j + shift] = items[b.slot + j];
    b.slot += shift;
  }
  // As the move leaves them before the block goes ahead.
  q.front += shift;
  q.back = top + n;
}

void TradeSimulation::WriteDeferredHeldExits() {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // The count and each block's market read once: the notes written below
  // would otherwise have them read again after each write.
  const std::int32_t blocks = ring_.blocks;
  for (std::int32_t k = 0; k < blocks; ++k) {
    const HeldBlock& b = ring_.block[static_cast<std::size_t>(k)];
    if (!b.moved) continue;
    // As WriteHeldExitsAhead at the block's last close, and what that close's placement notes.
    const std::size_t market = static_cast<std::size_t>(b.market);
    const std::int32_t bar = b.fillBar - 1;
    WriteHeldBlock(steady_[market], b.market, bar, b.slot);
    closedBar_[market] = bar;
    aloneBar_[market] = bar;  // the ring holds no market's orders but its block
    exitsAloneBar_[market] = bar;
  }
  if (ring_.moves > 0) {
    levelsFront_ = q.front;
    levelsBack_ = q.back;
    ws_.ExitsRequeued += ring_.moves;
    ws_.HeldExitsDeferred += ring_.moves;
  }
  ring_.blocks = 0;
}

bool TradeSimulation::RequeueHeldExitsOffBack(std::int32_t bar, bool asked) {
  // The run's first bar settled the rest: a market of the first ones, whose
  // remembered exits are a stop and a target at most, with the quiet bars passed.
  const std::int32_t market = ws_.CurMarket;
  SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  TradeOrder* items = q.items;
  const std::int32_t n = last.count, front = q.front;
  std::int32_t back = q.back;
  // What RequeueHeldExitsAgain and PlaceSteadyExitsAhead ask, where the exits
  // stand in the queue with another market's order at the front.
  if (!asked && HeldQueueUnsettled(market, bar, n)) return RequeueHeldExitsAgain(bar);
  // A stop and a target at most: the two are asked without a loop.
  const TradeOrder& b0 = items[back];
  const TradeOrder& b1 = items[back - (n - 1)];
  std::int32_t known = n;
  if (b0.marketIndex != market || b0.fillBar != bar || b1.marketIndex != market || b1.fillBar != bar) known = 0;
  if (known == 0) {
    // Another market's order came in behind them. Mostly all behind them is
    // dead, and the placement ahead cuts them off with the rest. Where a
    // live order stands behind them (mostly a flat market's entry), they
    // stay there, dead once the close is noted, until the market's next bar
    // drops them, and every look at the queue until then passes them: the
    // orders behind them close up over them now instead.
    bool expiredInTail = false;
    std::int32_t ahead = -1, live = -1;
    // Where they are the market's only orders, known from its last close, the
    // look along the queue would find just them, before other markets' orders
    // at the back, the last live, and take them off from where they stand.
    if (PlaceHeldExitsKnownAlone(last, market, bar, n, front, back)) return true;
    live = LiveEndBeforeHeldExits(market, bar, n, expiredInTail, ahead);
    if (live >= 0) {
      PlaceHeldExitsBeforeLive<false>(last, market, bar, n, live, ahead, expiredInTail);
      return true;
    }
    // Otherwise the placement ahead leaves those due now where they stand,
    // once the market's expired ones are dropped as the bar's first step
    // would (DropHeldExpired).
    std::int32_t expired = -1;
    if (HeldExitsBlock(bar, n, expired) < 0) return RequeueHeldExitsAgain(bar);
    if (expired >= 0) {
      if (Dead(items[front])) return RequeueHeldExitsAgain(bar);
      DropExpiredAsFirstStep(bar, expired);
      ++ws_.HeldExpiredDropped;
      back = q.back;  // the front stays: another market's order
    }
  }
  const std::int32_t closed = closedBar_[static_cast<std::size_t>(market)];
  closedBar_[static_cast<std::size_t>(market)] = bar;  // as the gathering's beginning notes
  std::int32_t to = back - known;
  while (to >= front && DeadInlined(items[to])) --to;
  if (to < front) {  // not after a drop: the front is not dead
    closedBar_[static_cast<std::size_t>(market)] = closed;
    return RequeueHeldExitsAgain(bar);
  }
  q.back = to;
  MakeRoomAhead(q, n);
  WriteHeldExitsAhead(last, market, bar, q.front, q.back);
  if (known == n) NoteExitsStillAlone(market, bar);  // the n at the back, cut off, were all the market's orders
  return true;
}

inline std::int32_t TradeSimulation::LiveEndBeforeHeldExits(std::int32_t market, std::int32_t bar, std::int32_t n,
                                                            bool& expiredInTail, std::int32_t& ahead) const {
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const TradeOrder* const items = q.items;
  const std::int32_t front = q.front;
  // The tail: other markets' dead orders, and the market's due now or
  // expired (dead once its close is noted). The first step's drop of the
  // expired ones and the placement's cut of the dead tail leave the queue as
  // cutting the tail alone does.
  std::int32_t to = q.back, due = 0, lowest = 0, highest = -1;
  bool expired = false;
  for (; to >= front; --to) {
    const TradeOrder& x = items[to];
    if (x.marketIndex == market) {
      if (x.fillBar > bar) break;
      if (x.fillBar < bar) {
        expired = true;
        continue;
      }
      if (due++ == 0) highest = to;
      lowest = to;
      continue;
    }
    if (!DeadInlined(x)) break;
  }
  // Ahead of the tail only the exits due now may stand: an expired order
  // there would be dropped from among the live ones.
  for (std::int32_t i = to; i >= front; --i) {
    const TradeOrder& x = items[i];
    if (x.marketIndex != market) continue;
    if (x.fillBar != bar) return -1;
    if (due++ == 0) highest = i;
    lowest = i;
  }
  // The exits in one block, as HeldExitsBlock asks; with expired ones to
  // drop, a live front, as DropHeldExpired asks.
  if (to < front || due != n || highest - lowest != n - 1 || (expired && DeadInlined(items[front]))) return -1;
  expiredInTail = expired;
  ahead = highest <= to ? lowest : -1;
  return to;
}

std::int32_t TradeSimulation::HeldExitsBlock(std::int32_t bar, std::int32_t n, std::int32_t& expired) const {
  const std::int32_t market = ws_.CurMarket;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  std::int32_t first = -1, live = 0;
  expired = -1;
  for (std::int32_t i = q.front; i <= q.back; ++i) {
    const TradeOrder& x = q.items[i];
    if (x.marketIndex != market) continue;
    if (x.fillBar < bar) {
      if (expired < 0) expired = i;
      continue;
    }
    if (x.fillBar != bar || (live > 0 && first + live != i)) return -1;
    if (live++ == 0) first = i;
  }
  return live == n ? first : -1;
}

bool TradeSimulation::DropHeldExpired(std::int32_t bar, std::int32_t n) {
  const std::int32_t market = ws_.CurMarket;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  std::int32_t expired = -1;
  if (HeldExitsBlock(bar, n, expired) < 0) return false;
  if (expired < 0) return true;  // nothing to drop: the close places them ahead as it would
  // What the placement ahead asks after the drop, asked before it, so that a
  // bar to be walked finds the queue as it was: another market's order at
  // the front, one that is not dead (the move stops behind it at the latest).
  const TradeOrder& f = q.items[q.front];
  if (f.marketIndex == market || Dead(f) || q.capacity - q.Count() < closeRoom_ ||
      queuedBar_[static_cast<std::size_t>(market)] >= bar || !ws_.SkipQuietBars)
    return false;
  DropExpiredAsFirstStep(bar, expired);
  ++ws_.HeldExpiredDropped;
  return true;
}

void TradeSimulation::DropExpiredAsFirstStep(std::int32_t bar, std::int32_t from) {
  // As StepWork and DropExpired: a queue changed elsewhere leaves no market's
  // levels known, and the market's are worked out anew at its next step.
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t market = ws_.CurMarket;
  if (market >= 0 && market < kLevelMarkets && (q.front != levelsFront_ || q.back != levelsBack_))
    for (OrderLevels& l : levels_) l.bar = -1;
  PurgeOpenOnly(bar, from);
  OrdersChanged(ws_.CurMarket);
}

void TradeSimulation::DraftSteadyExits(const MarketData& market, std::int32_t signalStep, std::int32_t bar,
                                       std::int32_t side) {
  const bool walkBatch = batch_.active;
  if (walkBatch && batch_.count != 0) return DraftExitOrders(market, signalStep, bar, side);
  if (!walkBatch) batch_.bar = -1;  // a gathering of an earlier close is not this one's
  // The room the gathering has, or will have when the drafting begins it:
  // every draft it takes uses one.
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t room = walkBatch ? batch_.room : q.capacity - std::max(0, q.Count());
  DraftExitOrders(market, signalStep, bar, side);
  // Only a gathering that took every draft of this close, each as an order of
  // its own: one that ran out of room queued the rest one by one, one with
  // orders of its own gathered them among the drafts, and a stop that took
  // another's place left fewer orders than drafts.
  const std::int32_t at = ws_.CurMarket, n = batch_.count;
  if (batch_.active != walkBatch || batch_.bar != bar || !batch_.queued || batch_.gathered != 0 ||
      batch_.room <= 0 || room - batch_.room != n || n != batch_.exits || n < 1 || n > 2 || at < 0 ||
      at >= kLevelMarkets)
    return;
  const std::int32_t action = side == kLong ? kSell : kBuy;
  std::array<ExitDraft, 2> drafts;
  for (std::int32_t j = 0; j < n; ++j) {
    const TradeOrder& o = batch_.orders[static_cast<std::size_t>(j)];
    if (o.marketIndex != at || o.category != kCategoryExit || o.action != action || o.signalBar != bar ||
        o.signalStep != signalStep || o.triggeredUnfilled != 0)
      return;
    drafts[static_cast<std::size_t>(j)] = ExitDraft{o.priceKind, o.orderType, o.fillBar, o.price};
  }
  const CalcData& c = ws_.MarketStates.items[at];
  RememberSteadyExits(side, side == kLong ? c.longEntryPrice : c.shortEntryPrice, drafts.data(), n, bar);
  // Where the exits are all the queue holds (a lone market's position), the
  // drafting's own gathering has written them at its front, every field as a
  // renewal writes it: they stand as renewed at this close, and the next
  // close keeps them by their bars alone (or a held run begins). With other
  // orders queued the next closes mostly find the queue changed.
  SteadyExits& last = steady_[static_cast<std::size_t>(at)];
  if (walkBatch || q.Count() != n || !ws_.KeepDraftedExits || last.side != side || last.count != n) return;
  for (std::int32_t j = 0; j < n; ++j) {
    const TradeOrder& x = q.items[q.front + j];
    const TradeOrder& o = batch_.orders[static_cast<std::size_t>(j)];
    if (x.marketIndex != o.marketIndex || x.category != o.category || x.action != o.action ||
        x.priceKind != o.priceKind || x.orderType != o.orderType || x.signalBar != o.signalBar ||
        x.fillBar != o.fillBar || x.signalStep != o.signalStep || x.openOnly != o.openOnly ||
        x.triggeredUnfilled != 0 || std::bit_cast<std::uint64_t>(x.quantity) != 0 ||
        std::bit_cast<std::uint64_t>(x.unitRisk) != 0 ||
        std::bit_cast<std::uint64_t>(x.price) != std::bit_cast<std::uint64_t>(o.price))
      return;
  }
  last.renewedBar = bar;
  last.front = q.front;
  last.back = q.back;
}
