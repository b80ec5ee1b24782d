#include "eval/TradingWalk.h"

#include <bit>
#include <cstdint>

#include "eval/OrderReach.h"
#include "eval/TradeSimulation.h"

// Flat entry bars. A lone flat market whose only orders are the stop and
// limit entries of its last close changes, on a bar that reaches none of
// them and at whose close the same sides enter again, nothing but its
// record and those entries, which the close writes over them in their
// slots. The walk passes over a run of such bars, working out at each close
// only the entries' prices, and places the entries of the run's last close
// as that close would. The number of bars passed, 0 where the bar is walked.
// The walk's look at the bar's path has found it to reach none of the market's orders.
[[gnu::noinline]] std::int32_t TradingWalk::PassFlatEntries(std::int32_t e, std::int32_t market, CalcData& c,
                                                           const MarketData& m, std::int32_t bar) {
  // Where a pending side's signal is off at the bar, the bar does not place
  // it again, and where another side's is on and nothing holds it back, it
  // places that side too: asked first, ahead of the look at the run's
  // settings. Where both are off (mostly where such a bar is walked), the
  // bar places no pending side again: asked ahead of the look at the queue.
  const bool longSignal = longsTraded && SeriesAt(ws.LongEntrySeries, market, bar) != 0;
  const bool shortSignal = shortsTraded && SeriesAt(ws.ShortEntrySeries, market, bar) != 0;
  if (!longSignal && !shortSignal) return 0;
  TradeSimulation::PendingEntry pending[2];
  const std::int32_t k = sim.StandingFlatEntries(bar, pending);
  if (k == 0) return 0;
  // A short placed ahead of the long leaves the long of the close before
  // behind them, expired.
  const bool shortFirst = k == 2 && pending[0].side == kShort;
  const bool longs = pending[0].side == kLong || pending[k - 1].side == kLong;
  const bool shorts = pending[0].side == kShort || pending[k - 1].side == kShort;
  if ((longs != longSignal && (longs || signalsFree)) || (shorts != shortSignal && (shorts || signalsFree)))
    return 0;
  const MarketTerms& t = ws.Terms.items[market];
  const MarketClock& clock = ws.Clocks.items[market];
  const SignalRow longSignals = longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
  const SignalRow shortSignals = shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
  const double *open = m.open.items, *high = m.high.items, *low = m.low.items, *close = m.close.items;
  // The run's settings the bars read, held here rather than read from the walk's members at every bar.
  const bool limited = limitPerDay, filtered = networkFilter;
  const std::int32_t most = mostPerDay;
  const EntryWindow hours = window;
  const bool timed = limited || !hours.Always(), onlySignals = signalsFree;
  std::int32_t today = c.entriesToday, date = c.barDate;
  // The pass with the entries' count fixed (K, one or one of each side), so
  // that their loops unroll and their prices stay in registers; the end
  // (exclusive) of the bars passed.
  auto passBars = [&]<std::int32_t K>() {
    // Whether bar x's path reaches none of the entries (its extremes stand for
    // it, as for the walk's look at the bar's orders, where all are numbers)
    // and its close enters the same sides. With `reachKnown`, that look has
    // found it to reach none: its extremes are the ones asked here.
    auto quietBar = [&](std::int32_t x, bool reachKnown = false) __attribute__((always_inline)) {
      const double o = open[x], h = high[x], l = low[x], cl = close[x];
      const double sum = (o + h) + (l + cl);
      if (!(sum == sum)) return false;
      if (!reachKnown) {
        double bottom, top;
        PathExtremes(o, h, l, cl, bottom, top);
        for (std::int32_t j = 0; j < K; ++j)
          if (ReachedWithin(pending[j].priceKind, pending[j].side == kLong ? kBuy : kSell, pending[j].price, bottom,
                            top, t))
            return false;
      }
      // Where nothing but its signals decides which sides a close enters.
      if (onlySignals) return (longSignals.At(x) != 0) == longs && (shortSignals.At(x) != 0) == shorts;
      // The day's entries and the bar's time, read only where a limit or
      // the entry window asks them.
      bool may = true;
      if (limited) {
        if (clock.date.items[x] != date) today = 0;
        date = clock.date.items[x];
      }
      if (timed) {
        const std::int32_t time = clock.time.items[x];
        const bool underLimit = !limited || today < most || LastBarOfSession(t, time);
        may = underLimit && hours.Open(time);
      }
      const SidesAllowed allowed = filtered ? FilterAllows(market, x, cl) : SidesAllowed{};
      const bool enterLong = may && longSignals.At(x) != 0 && allowed.longs;
      const bool enterShort = may && shortSignals.At(x) != 0 && allowed.shorts;
      return enterLong == longs && enterShort == shorts;
    };
    std::int32_t x = bar;
    if (x < c.lastBar && quietBar(x, true)) {
      // The pending entries' pricers, made once a bar gets as far as pricing them.
      auto pricerOf = [&](const TradeSimulation::PendingEntry& p) {
        const std::int32_t s = p.side == kLong ? 0 : 1;
        return sim.EntryPricerOf(p.side, checkStop[s], checkLimit[s]);
      };
      const TradeSimulation::EntryPricer pricers[2] = {pricerOf(pending[0]),
                                                       K > 1 ? pricerOf(pending[1]) : TradeSimulation::EntryPricer{}};
      // The long and the short go in the order they stand in.
      const std::int32_t sell = shortFirst ? 0 : 1;
      do {
        // Their checks let both be placed.
        double price[2];
        std::int32_t kind[2];
        bool placed = true;
        for (std::int32_t j = 0; j < K && placed; ++j)
          placed = pricers[j].Price(x, close[x], price[j], kind[j]) && kind[j] == pending[j].priceKind;
        if (!placed || (K == 2 && SellFirst(kind[sell], price[sell], kind[1 - sell], price[1 - sell]) != shortFirst))
          break;
        for (std::int32_t j = 0; j < K; ++j) pending[j].price = price[j];
      } while (++x < c.lastBar && quietBar(x));
    }
    return x;
  };
  const std::int32_t x = k == 2 ? passBars.template operator()<2>() : passBars.template operator()<1>();
  // Where the short goes ahead, the last two closes are placed: the expired
  // long behind the entries is that of the close before the last.
  const std::int32_t passed = x - bar, placed = shortFirst ? 2 : 1;
  if (passed < placed || e + passed > bars.count || bars.items[e + passed - 1].bar != x - 1) return 0;
  // The record as at a close, and the close's entries placed as it places them.
  // The bar after the pass is walked (or begins another pass), which writes
  // the record afresh: the closes leave only what those read of it, and the
  // stop sizes the entries placed here and a fill on that bar read.
  const bool brief = ws.PassQuietBars && e + passed < bars.count && bars.items[e + passed].bar == x;
  auto closeAt = [&](std::int32_t from, std::int32_t last) {
    ws.QuietRuns.items[market] = QuietRun{from, last + 1, last + 1};
    if (brief) {
      EndRun<true>(market, c, m);
      sim.UpdateStopSizes(last);
    } else {
      EndQuietRun(market, c, m);
    }
    sim.BeginClosePlacement(last);  // flat: notes the close and gathers nothing
    sim.PlaceEntryOrders(last, longs, shorts, checkStop, checkLimit);
  };
  // The expired orders go first, as the first step of the bar drops them.
  if (ws.PendingOrders.Count() > k) sim.DropExpiredOrders(bar);
  if (shortFirst) {
    closeAt(bar, x - 2);
    sim.DropExpiredOrders(x - 1);
    closeAt(x - 1, x - 1);
  } else {
    closeAt(bar, x - 1);
  }
  // The entries the closes passed over wrote in their slots: a short going ahead is queued.
  ws.EntriesRenewed += (shortFirst ? 1 : k) * (passed - placed);
  ws.FlatEntryBarsPassed += passed;
  return passed;
}
