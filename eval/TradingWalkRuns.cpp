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
// Held bars. A market holding a position whose only orders are the exits
// its last close kept where they stand changes, on a bar that reaches none
// of them and at whose close no entry is due, nothing but its record, its
// note of the held bar and the exits' bars. The walk passes over such bars,
// moving the exits on and noting each bar as it passes (the queue and the
// notes are shared with the other markets' bars), and leaves the record as
// for quiet bars.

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
  return ws.ScanBracketedBars && ws.Brackets.items[market].all ? FirstBracketedBarLeavingBandHere(m, low, high, bar, to)
                                                               : FirstBarLeavingBand(m, low, high, bar, to);
}

// The close of a held bar passed over where the market's exits are placed
// ahead of the front at each close, as its last close placed them; false
// (and nothing changed) where the bar has to be walked. Other markets'
// bars come between such a run's bars, and the ring of held exits passes
// over them with the run's: the run's end, as far as the market's own
// prices and signals tell, is sought at its beginning (SeekHeldRunEnds),
// so that its later bars ask only whether they come before it.
//
// A later bar of such a run: out of line, apart from the walk's registers.
[[gnu::noinline]] bool TradingWalk::RequeueHeldAgain(std::int32_t market, std::int32_t bar) {
  if (!RequeuedBarClear(market, bar)) return false;
  if (!sim.MoveHeldRing(market, bar) && !sim.RequeueHeldExitsOnBar(bar) && !sim.RenewHeldExitsAtFront(bar)) {
    requeuedRuns[static_cast<std::size_t>(market)].refused = bar;
    return false;
  }
  NoteHeld(market, bar);
  return true;
}
// The run's first bar.
bool TradingWalk::RequeueHeld(std::int32_t market, std::int32_t bar) {
  if (!RequeuedBarClear(market, bar) || !sim.RequeueHeldExits(ws.MarketStates.items[market].position, bar))
    return false;
  NoteHeld(market, bar);
  return true;
}

// With several markets the exits mostly stand at the back, behind the
// other markets' placed since (the run's count of them negative). Out of
// line, apart from the lone market's runs.
[[gnu::noinline]] std::int32_t TradingWalk::BeginRequeuedRun(std::int32_t market, CalcData& c, const MarketData& m,
                                                            std::int32_t bar) {
  const GPQueueF<TradeOrder>& q = ws.PendingOrders;
  if (market >= static_cast<std::int32_t>(requeuedRuns.size())) return 0;
  RequeuedRun& r = requeuedRuns[static_cast<std::size_t>(market)];
  // A bar the requeue of the run under way has just turned away: a new
  // run's requeue would find the queue as that one left it, and refuse it too.
  if (skipRefused && r.refused == bar) {
    ++ws.RefusedRunStartsSkipped;
    return 0;
  }
  // (A bar whose path has just left the band is turned away before this is asked.)
  // What stays for the whole walk is worked out at the market's first try.
  if (!r.prepared) {
    r.prepared = true;
    r.fits = PathEveryBar(m, c.lastBar) && m.symbol.SymbolType != kSymbolCustomIndicator;
    r.open = m.open.items, r.high_ = m.high.items, r.low_ = m.low.items, r.close = m.close.items;
    const bool reads = readsWhileHeld;
    r.longs = reads && longsTraded ? SignalRow(ws.LongEntrySeries, market) : SignalRow();
    r.shorts = reads && shortsTraded ? SignalRow(ws.ShortEntrySeries, market) : SignalRow();
    r.reads = reads && (longsTraded || shortsTraded);
    r.bracketed = ws.ScanBracketedBars && ws.Brackets.items[market].all;
  }
  if (!r.fits) return 0;
  // Mostly the bar that does not begin a run is one that reaches an exit:
  // the band of the exits remembered, the same as theirs in the queue where
  // a run may begin, sends it to be walked at once.
  const bool banded = ws.RequeueHeldDirectly;
  std::int32_t first = 0;
  const std::int32_t exits = banded ? sim.RememberedHeldExits(c.position, m, bar, r.low, r.high, first)
                                    : sim.TrailingSteadyExits(c.position, bar, first);
  if (exits <= 0) return 0;
  if (!banded && !HeldExitBand(q.items + first, exits, bar, ws.Terms.items[market], r.low, r.high)) return 0;
  // The bars before the run's last all have their path (PathEveryBar).
  const std::int32_t last = c.lastBar;
  const std::int32_t signal = seekRunEnds && r.reads ? NextSignalBar(r.longs, r.shorts, bar, last) : last;
  // Where the bar is known inside the band, the look ahead for the bar that
  // leaves it waits until the run has begun (a start the requeue turns away
  // needs none), and starts past the bar; until then the bar asks only
  // whether an entry is due at it.
  const bool seekLater = seekRunEnds && banded;
  auto seekBandEnd = [&](std::int32_t from) __attribute__((always_inline)) {
    r.bandEnd = FirstBarLeavingBand(m, r.low, r.high, from, std::min(signal + 1, last), r.bracketed);
    requeuedEnds[static_cast<std::size_t>(market)] = std::min(r.bandEnd, signal);
  };
  if (seekLater) {
    r.bandEnd = -1;
    requeuedEnds[static_cast<std::size_t>(market)] = signal;
  } else if (seekRunEnds) {
    seekBandEnd(bar);
  }
  c.stepStartPosition = c.position;  // as at the bar's close
  if (!RequeueHeld(market, bar)) return 0;
  if (seekLater) seekBandEnd(bar + 1);
  // Where sought, the run's end is the quiet run's end: the bar there,
  // which RequeuedBarClear would turn away, is walked without that look,
  // and the bars before it ask no more than a quiet run's.
  const std::int32_t end = seekRunEnds ? requeuedEnds[static_cast<std::size_t>(market)] : c.lastBar;
  ws.QuietRuns.items[market] = QuietRun{bar, bar + 1, end, -exits};
  return 1;
}

// Whether the market's held runs may be passed over as far as its prices tell (heldPathKnown).
bool TradingWalk::HeldPath(std::int32_t market, const CalcData& c, const MarketData& m) {
  auto work = [&] { return PathEveryBar(m, c.lastBar) && m.symbol.SymbolType != kSymbolCustomIndicator; };
  if (market >= static_cast<std::int32_t>(heldPathKnown.size())) return work();
  std::int8_t& known = heldPathKnown[static_cast<std::size_t>(market)];
  if (known == 0) known = work() ? 1 : 2;
  return known == 1;
}
// Begins a run of held bars at `bar` of the current market where one can
// begin: the merged bars passed over at once (a lone market's held bars
// follow one another with nothing in between), or the first of a run passed
// over as the merged bars come, or none where the bar is to be walked.
template <bool kLone, bool kApart>
std::int32_t TradingWalk::BeginHeldRunHere(std::int32_t e, std::int32_t marketAt, CalcData& c, const MarketData& m,
                                           std::int32_t bar) {
  const std::int32_t n = kLone ? 1 : this->n;
  const std::int32_t market = kLone && !kApart ? 0 : marketAt;
  // A bar whose path has just ended the market's run of requeued exits,
  // leaving their band, begins none: those exits do not stand renewed at
  // the front, and BeginRequeuedRun would find it so. Asked first.
  if (!kLone && LeftRequeuedBand(market, bar)) return 0;
  const std::int32_t exits = sim.StandingSteadyExits(c.position, bar, market);
  const GPQueueF<TradeOrder>& q = ws.PendingOrders;
  if (exits <= 0 && n > 1 && !q.IsEmpty()) return BeginRequeuedRun(market, c, m, bar);
  if (exits <= 0 || !HeldPath(market, c, m)) return 0;
  double low = 0.0, high = 0.0;
  const std::int32_t end = HeldEnd(market, c, m, bar, exits, low, high);
  if (end <= bar) return 0;
  c.stepStartPosition = c.position;  // as at the bar's close
  QuietRun& quiet = ws.QuietRuns.items[market];
  const std::int32_t k = end - bar;
  GPArrayF<BarPosInfo>& notes = ws.BarPositions;
  if (n == 1) {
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
  if (!KeepHeld(market, bar, exits)) return 0;
  quiet = QuietRun{bar, bar + 1, end, exits};
  return 1;
}
// Out of line: most held bars do not begin a run.
template <bool kLone, bool kApart>
[[gnu::noinline]] std::int32_t TradingWalk::BeginHeldRun(std::int32_t e, std::int32_t market, CalcData& c,
                                                        const MarketData& m, std::int32_t bar) {
  const std::int32_t passed = BeginHeldRunHere<kLone, kApart>(e, market, c, m, bar);
  if (passed == 0) sim.SettleHeldExits();  // the ring kept for the run's beginning: the bar is walked
  return passed;
}

template std::int32_t TradingWalk::BeginHeldRun<true, false>(std::int32_t, std::int32_t, CalcData&,
                                                             const MarketData&, std::int32_t);
template std::int32_t TradingWalk::BeginHeldRun<true, true>(std::int32_t, std::int32_t, CalcData&, const MarketData&,
                                                            std::int32_t);
template std::int32_t TradingWalk::BeginHeldRun<false, false>(std::int32_t, std::int32_t, CalcData&,
                                                              const MarketData&, std::int32_t);
