#include "eval/TradingWalk.h"

#include <algorithm>
#include <cstddef>

#include "eval/HeldBars.h"
#include "eval/HeldBarsInline.h"
#include "eval/TradeSimulation.h"

// Quiet bars. A flat market with no order in the queue changes nothing on a
// bar at whose close it places no entry: no fill, no bar event, no order.
// The walk passes over such bars and, at the market's next walked bar or at
// the end, leaves its record as the bar-by-bar walk would have.

// Whether the flat market places an entry at the close of `bar`, with
// `today` entries on the bar's day.
bool TradingWalk::EntryDue(std::int32_t market, const MarketData& m, const MarketClock& clock, std::int32_t bar,
                           std::int32_t longSignal, std::int32_t shortSignal, std::int32_t today) {
  const std::int32_t time = clock.time.items[bar];
  if (!window.Open(time)) return false;
  if (limitPerDay && today >= mostPerDay && !LastBarOfSession(ws.Terms.items[market], time)) return false;
  const SidesAllowed allowed = FilterAllows(market, bar, m.close.items[bar]);  // the close step's price
  return (longSignal != 0 && allowed.longs) || (shortSignal != 0 && allowed.shorts);
}
// The end (exclusive) of the run of quiet bars from `bar` of a flat market
// without orders: the first bar where an entry is due, or its last bar,
// which settles its end position. `rows`: the market's entry rows of the
// sides traded (an empty row for a side not traded), where the caller has
// them at hand; else they are found here.
std::int32_t TradingWalk::QuietEnd(std::int32_t market, const CalcData& c, const MarketData& m, std::int32_t bar,
                                   const SignalRow* rows) {
  const MarketClock& clock = ws.Clocks.items[market];
  const SignalRow longs = rows != nullptr ? rows[0] : longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
  const SignalRow shorts = rows != nullptr ? rows[1] : shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
  // Where nothing but its signals decides, an entry is due at the first bar either row holds.
  if (signalsFree) return NextSignalBar(longs, shorts, bar, c.lastBar);
  // The day's entries drop to 0 at the first bar of another day than the last walked bar's.
  std::int32_t today = c.entriesToday, dated = bar;
  for (std::int32_t x = bar; (x = NextSignalBar(longs, shorts, x, c.lastBar)) < c.lastBar; ++x) {
    for (; today != 0 && dated <= x; ++dated)
      if (clock.date.items[dated] != (dated == bar ? c.barDate : clock.date.items[dated - 1])) today = 0;
    if (EntryDue(market, m, clock, x, longs.At(x), shorts.At(x), today)) return x;
  }
  return c.lastBar;
}
// Held bars. A lone market holding a position whose only orders are the
// exits its last close kept where they stand changes, on a bar that reaches
// none of them and at whose close no entry is due, nothing but its record,
// its note of the held bar and the exits' bars. The walk passes over a run
// of such bars at once, moving the exits on and noting each bar, and leaves
// the record as for quiet bars.

// The end (exclusive) of the run of held bars from `bar` of a market whose
// only orders are its `exits` standing exits: the first bar where one may be
// reached or an entry may be due, or its last bar.
// `low` and `high`: the exits' band.
std::int32_t TradingWalk::HeldEnd(std::int32_t market, const CalcData& c, const MarketData& m, std::int32_t bar,
                                  std::int32_t exits, double& low, double& high) {
  const GPQueueF<TradeOrder>& q = ws.PendingOrders;
  if (!HeldExitBandHere(q.items + q.front, exits, bar, ws.Terms.items[market], low, high)) return bar;
  std::int32_t to = c.lastBar;
  if (readsWhileHeld) {
    const SignalRow longs = longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
    const SignalRow shorts = shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
    to = NextSignalBar(longs, shorts, bar, to);
  }
  return ws.Brackets.items[market].all ? FirstBracketedBarLeavingBandHere(m, low, high, bar, to)
                                                               : FirstBarLeavingBand(m, low, high, bar, to);
}

// Begins a run of held bars at `bar` of the current market where one can
// begin: the merged bars passed over at once (a lone market's held bars
// follow one another with nothing in between), or none where the bar is to
// be walked. Out of line: most held bars do not begin a run.
template <bool kLone, bool kApart>
[[gnu::noinline]] std::int32_t TradingWalk::BeginHeldRun(std::int32_t e, std::int32_t marketAt, CalcData& c,
                                                        const MarketData& m, std::int32_t bar) {
  const std::int32_t market = kLone && !kApart ? 0 : marketAt;
  // With several markets in one walk other markets' orders come between the exits.
  if (!kLone && n != 1) return 0;
  const std::int32_t exits = sim.StandingSteadyExits(c.position, bar, market);
  // Its held runs are passed over as far as its prices tell: every bar up to its last has its path, a market's.
  if (exits <= 0 || m.symbol.SymbolType == kSymbolCustomIndicator || !EveryBarHasPath(market, m, c)) return 0;
  double low = 0.0, high = 0.0;
  const std::int32_t end = HeldEnd(market, c, m, bar, exits, low, high);
  if (end <= bar) return 0;
  c.stepStartPosition = c.position;  // as at the bar's close
  QuietRun& quiet = ws.QuietRuns.items[market];
  const std::int32_t k = end - bar;
  GPArrayF<BarPosInfo>& notes = ws.BarPositions;
  if (e + k > bars.count || bars.items[e + k - 1].bar != end - 1 || notes.capacity - notes.count < k ||
      !sim.KeepStandingExitsThrough(c.position, bar, end - 1, market))
    return 0;
  const std::int32_t trade = ws.OpenTrade[market];
  NoteHeldBarsHere(notes.items + notes.count, market, bar, end, trade);
  notes.count += k;
  quiet = QuietRun{bar, end, end, exits};
  sim.NoteHeldBand(low, high);
  heldPassed += k;
  return k;
}
template std::int32_t TradingWalk::BeginHeldRun<true, false>(std::int32_t, std::int32_t, CalcData&,
                                                             const MarketData&, std::int32_t);
template std::int32_t TradingWalk::BeginHeldRun<true, true>(std::int32_t, std::int32_t, CalcData&, const MarketData&,
                                                            std::int32_t);
template std::int32_t TradingWalk::BeginHeldRun<false, false>(std::int32_t, std::int32_t, CalcData&,
                                                              const MarketData&, std::int32_t);
