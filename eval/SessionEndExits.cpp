// The exit a held market's close places where it ends the session or week,
// and the close made without that exit being queued and tried by the step.

#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "eval/PositionClose.h"
#include "eval/TradeSimulation.h"
#include "platform/DateTimeSpan.h"

[[gnu::always_inline]] inline bool TradeSimulation::SessionEndsAt(const MarketData& market, std::int32_t bar) const {
  if (market.barType == kBarRange) return false;
  const CalcData& c = ws_.MarketStates.items[ws_.CurMarket];
  const MarketTerms& t = Terms();
  // A session that does not end later in the day than it starts (it runs over
  // midnight, or all day) ends at a bar before its end time only when the next
  // bar opens the next session, and never at a bar after its end time.
  const bool overMidnight = !(t.sessionStart < t.sessionEnd);
  if (overMidnight && c.barTime > t.sessionEnd) return false;
  std::int32_t nextDate, nextTime;
  const MarketClock* clock = ws_.CurMarket < ws_.Clocks.count ? &ws_.Clocks[ws_.CurMarket] : nullptr;
  if (bar + 1 < market.barCount && clock != nullptr && bar + 1 < clock->bars) {
    nextDate = clock->date[bar + 1];
    nextTime = clock->time[bar + 1];
  } else if (bar + 1 < market.barCount && bar + 1 < market.dates.count) {
    nextDate = DateTimeToYYYYMMDD(market.dates.items[bar + 1]);
    nextTime = DateTimeToHHMM(market.dates.items[bar + 1]);
  } else if (c.barTime == t.sessionEnd) {
    nextDate = DateTimeToYYYYMMDD(c.barDateTime + platform::DateTimeSpan(1, 0, 0, 0));
    nextTime = t.sessionStart;
  } else {
    nextDate = c.barDate;
    nextTime = c.barTime;
  }
  return !overMidnight ? nextDate > c.barDate
                       : c.barTime == t.sessionEnd || (c.barTime < t.sessionEnd && nextTime >= t.sessionStart);
}

std::int32_t TradeSimulation::CloseAtSessionEnd(const MarketData& market, std::int32_t bar, std::int32_t side,
                                                std::int32_t orderType, bool running) {
  if (!SessionEndsAt(market, bar)) return 0;
  const std::int32_t at = ws_.CurMarket;
  GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  // Queued, the exit goes to the front when no order of the market's bar is
  // ahead of it, and the step's pass meets it first: it fills, and the pass
  // drops the market's other orders. Only where those were the whole queue
  // does that leave nothing for the pass to look at or move.
  bool direct = ws_.CloseSessionEndsDirectly && !batch_.active && running && Cur().position == side && !CancelSet();
  for (std::int32_t i = q.front; direct && i <= q.back; ++i)
    direct = q.items[i].marketIndex == at && q.items[i].signalBar != bar;
  if (!direct) {
    TradeOrder o;
    const ExitDraft onClose{kPriceOnClose, orderType, bar, market.close.items[bar]};
    WriteExitOrder(o, onClose, side == kLong ? kSell : kBuy, bar, bar, 3, at);
    QueueOrder(o);
    return 1;
  }
  // The pass's fill of the exit: a short is bought back at the ask.
  const MarketTerms& t = Terms();
  const double spread = side == kShort && t.useBidAsk != 0 ? t.spread : 0.0;
  CloseOpenTrade(market.close.items[bar], Cur().stepPrice + spread, orderType, 3, bar);
  q.front = 0, q.back = -1;
  // The queue changed; no order of the bar was queued, so that the close's
  // entries may still be written straight into it.
  OrdersChanged(at);
  ++ws_.SessionEndsClosed;
  return 0;
}
