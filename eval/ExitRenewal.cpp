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
  std::int32_t atMarket = -1;
  if (!DistinctKinds(exits, n, bar + 1, atMarket)) return false;
  if (atMarket <= 0) return RenewInSlots(exits, n, side, signalStep, bar);
  std::array<ExitDraft, kBatchRoom> inQueueOrder;
  if (n > kBatchRoom) return false;
  std::copy(exits, exits + n, inQueueOrder.begin());
  std::rotate(inQueueOrder.begin(), inQueueOrder.begin() + atMarket, inQueueOrder.begin() + atMarket + 1);
  return RenewInSlots(inQueueOrder.data(), n, side, signalStep, bar);
}

// Checks and writes of RenewInSlots for the remembered exits, at most a stop
// and a limit, with what the steady side already tells: the position is held
// past its entry bar, so none of its exits is due on this bar.
bool TradeSimulation::RenewSteadyExits(std::int32_t side, std::int32_t signalStep, std::int32_t bar) {
  SteadyExits* const last = SteadyExitsAtFront(side, bar);
  // Exits that still stand as a renewal wrote them are KeepSteadyExits',
  // tried at the close before the drafting: where its further checks
  // failed, the close drafts them in full.
  if (last == nullptr || StandAsRenewed(*last, bar) ||
      !RenewInSlots(last->exits.data(), last->count, side, signalStep, bar))
    return false;
  if (last->count > 0) {
    last->renewedBar = bar;
    last->front = ws_.PendingOrders.front;
    last->back = ws_.PendingOrders.back;
  }
  return true;
}

void TradeSimulation::RememberSteadyExits(std::int32_t side, double entry, const ExitDraft* exits, std::int32_t n,
                                          std::int32_t bar) {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets) return;
  SteadyExits& s = steady_[static_cast<std::size_t>(market)];
  s.side = -1;
  s.renewedBar = -1;
  // Only exits that renewal takes as they come: a stop and a limit at most.
  std::int32_t atMarket = -1;
  if (n <= 2 && DistinctKinds(exits, n, bar + 1, atMarket) && atMarket < 0) WriteSteadyExits(s, side, entry, exits, n);
}

bool TradeSimulation::PlaceExitsInEmptyQueue(const ExitDraft* exits, std::int32_t n, std::int32_t side,
                                             std::int32_t signalStep, std::int32_t bar, double entry, bool steady) {
  const std::int32_t market = ws_.CurMarket;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // Exits of distinct kinds due on the next bar, which the gathering keeps in
  // the order drafted but for a market exit, which goes first; of a steady
  // side, those RememberSteadyExits takes.
  std::int32_t atMarket = -1;
  if (!ws_.RenewExitsInPlace || batch_.active || !q.IsEmpty() || market < 0 || market >= kLevelMarkets || n < 1 ||
      n > (steady ? 2 : 3) || !DistinctKinds(exits, n, bar + 1, atMarket) || (steady && atMarket >= 0))
    return false;
  // What BeginClosePlacement asks: the gathering would begin, with nothing
  // to gather, and its move would find the room.
  const CalcData& c = ws_.MarketStates.items[market];
  if (c.position == kFlat || (c.stepStartPosition == kFlat && usesProtectiveStop_ != 0) || q.capacity < closeRoom_)
    return false;
  if (steady) {
    WriteExitsInEmptyQueue(exits, n, side, signalStep, bar, entry);
    return true;
  }
  TradeOrder* to = OpenEmptyQueue(n, bar);
  const std::int32_t action = side == kLong ? kSell : kBuy;
  if (atMarket >= 0) WriteExitOrder(*to++, exits[atMarket], action, bar, bar + 1, signalStep, market);
  for (std::int32_t j = 0; j < n; ++j)
    if (j != atMarket) WriteExitOrder(*to++, exits[j], action, bar, bar + 1, signalStep, market);
  return true;
}

void TradeSimulation::DraftSteadyExits(std::int32_t signalStep, std::int32_t bar, std::int32_t side) {
  const bool walkBatch = batch_.active;
  if (walkBatch && batch_.count != 0) return DraftExitOrders(signalStep, bar, side);
  if (!walkBatch) batch_.bar = -1;  // a gathering of an earlier close is not this one's
  // The room the gathering has, or will have when the drafting begins it:
  // every draft it takes uses one.
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t room = walkBatch ? batch_.room : q.capacity - std::max(0, q.Count());
  DraftExitOrders(signalStep, bar, side);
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
  if (walkBatch || q.Count() != n || !ws_.RenewExitsInPlace || last.side != side || last.count != n) return;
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
