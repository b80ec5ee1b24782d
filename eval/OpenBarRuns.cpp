#include "eval/ResultsWalk.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "eval/BarStretch.h"
#include "eval/TradeEdgeStep.h"

// The walk's runs of open bars: the events that follow each other on the open
// bars of a trade (or, where markets take turns, on any bars of any trades),
// taken in one loop with what they share found once.

using platform::DateTime;

template <bool kLong>
std::int32_t ResultsWalk::TakeOpenBars(const BarPosInfo* eventItems, std::int32_t i, std::int32_t eventCount,
                                       std::int32_t market, std::int32_t index, std::int32_t segment,
                                       PointCursor& cursor, const std::atomic<std::int32_t>* proceed) {
  // The market and its state are found at the market's first run and kept:
  // nothing the runs read of them changes during the pass.
  if (market != quickMarket) {
    quickData = &markets.GetMarket(market);
    quickState = &ws.MarketStates.items[market];
    quickRuns = ws.ClockKeepsOrder(market, quickData->dates.items, quickState->lastBar);
    quickMarket = market;
  }
  EquityStats* const stats = ws.Stats;
  const MarketData& m = *quickData;
  TradeData& t = trades.items[index];
  const double pv = m.symbol.PointValue;
  const double entry = t.entryPrice, q = t.quantity;
  // The sets' figures are held in locals through the run, which takes the
  // run's equity to be, bit for bit, the all-segments set's, having taken
  // the same changes (and a 0 of each event without a trade, which changes
  // no figure but a -0). And with a point value and a quantity of at least
  // one and an entry price not zero, a bar's excursion from the entry rises
  // with its high (falls with its low), each step rounding the same way, and
  // is never a zero of either sign but where the price is the entry's: the
  // trade's excursions over the run are then those of its highest high and
  // lowest low, taken once at the end. Where either fails, the walk takes
  // the events itself.
  if (std::bit_cast<std::uint64_t>(r.runEquity) != std::bit_cast<std::uint64_t>(stats[ResultAllSegs].equity) ||
      !(pv >= 1.0 && q >= 1.0 && entry != 0.0))
    return i;
  const CalcData& state = *quickState;
  CMetric* const sets = r.metrics.data();
  constexpr std::int32_t sideSet = kLong ? ResultAllLong : ResultAllShort;
  const std::int32_t own = segment < 3 ? segment : -1;
  const std::int32_t partSet = own >= 0 && own != mirror ? own : -1;
  const std::int32_t entryBar = t.entryBar, exitBar = t.exitBar;
  const DateTime* const dates = m.dates.items;
  const double* const close = m.close.items;
  const double* const high = m.high.items;
  const double* const low = m.low.items;
  const double s = kLong ? 1.0 : -1.0;
  const std::int32_t sizedTrade = t.quantity > 0.0f ? index : -1;
  // The extremes start where they change no excursion, and a NaN price,
  // which changes none either, leaves them.
  double highest = -std::numeric_limits<double>::infinity(), lowest = std::numeric_limits<double>::infinity();
  // The cursor is used in place: the month finder's look-ups take its
  // address, so a copy would live in memory all the same, and cost its
  // copying in and out at every run.
  PointCursor& at = cursor;
  const std::int32_t start = i;
  // Where the market's dates are all valid and in order, as the run's clock
  // of its bars found them, the events on the bars after one that is tested
  // are taken without the tests (below). Found at the market's first run
  // (above).
  const bool quick = quickRuns;
  std::int32_t runMonth = std::numeric_limits<std::int32_t>::min();  // no month a date has
  // Where the trade has a few bars left, the bars around the first event's on
  // which every test of the bar below holds: within the run's bars, neither
  // the entry nor the exit bar, in no segment but the walk's own. Events on
  // them need no more than the market and the trade checked; any other bar
  // takes the tests themselves. Short runs, common where trades are short,
  // would not repay finding them.
  // The stretch, from its first bar on for `stretchSpan` more, is kept
  // clear of bar 0, which has no close before it; none is a span from a
  // first bar above every bar.
  constexpr std::int32_t kStretchFrom = 2;
  std::uint32_t stretchFirst = 0x80000000u, stretchSpan = 0;
  // Each event adds one point: the run ends where the points are full.
  const std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(eventCount, i + (at.end - at.point)));
  // The loop in three forms, as there is a part set or none and, where
  // there is, as its equity is the all-segments set's or not: neither
  // changes during the run. The sets'
  // figures are held in locals through the run (EquityStats::Held): taken
  // before it and given back at each month's first event, where the sets'
  // months are looked at, and at the end. A part set sharing the other's
  // equity and last change's day shares them through the run, as both take
  // the same events.
  auto takeEvents = [&](auto toPartSet, auto shareEquity) __attribute__((always_inline)) {
    constexpr bool kPartSet = decltype(toPartSet)::value, kShared = decltype(shareEquity)::value;
    EquityStats::Held heldAll{}, heldSide{}, heldPart{};
    auto release = [&](EquityStats::Held& all, const EquityStats::Held& side, EquityStats::Held& part) {
      if (kShared) {
        part.equity = all.equity;
        part.lastChangeDay = all.lastChangeDay;
      }
      stats[ResultAllSegs].Release(all);
      stats[sideSet].Release(side);
      if (kPartSet) stats[partSet].Release(part);
    };
    heldAll = stats[ResultAllSegs].Hold(false);
    heldSide = stats[sideSet].Hold(false);
    if (kPartSet) heldPart = stats[partSet].Hold(false);
    // The trade's event before the run updated every set the run updates:
    // where they are in one month, the run's events in it turn none, its
    // first among them.
    const std::int32_t setsMonth = stats[ResultAllSegs].Month();
    if (stats[sideSet].Month() == setsMonth && (!kPartSet || stats[partSet].Month() == setsMonth))
      runMonth = setsMonth;
    // The sets' month turned to `month` before an event on day `day` whose
    // updates are then made on the held figures, as the update of a new
    // month makes them after its turn: the turn reads each set's equity, and
    // changes none of the figures held.
    // At a turn within a chunk every set is in the run's month, which `month`
    // is not: each set turns, with nothing to test between the calls.
    auto turn = [&](std::int32_t month, double day, EquityStats::Held& all, EquityStats::Held& side,
                    EquityStats::Held& part) {
      // Of the held figures a turn reads each set's equity alone.
      stats[ResultAllSegs].equity = all.equity;
      stats[sideSet].equity = side.equity;
      if (kPartSet) stats[partSet].equity = kShared ? all.equity : part.equity;
      const double before = all.equity;
      stats[ResultAllSegs].TurnToOtherMonth(month, before, day, sets[ResultAllSegs]);
      stats[sideSet].TurnToOtherMonth(month, before, day, sets[sideSet]);
      if (kPartSet) stats[partSet].TurnToOtherMonth(month, before, day, sets[partSet]);
    };
    // Event `k`, on `bar`, after the close `prev`, its own close `c`, its date's
    // status counted, its day and month found, the sets' held figures in
    // `all`, `side` and `part` and the trade's extremes in `hi` and `lo`;
    // returns the equity after it.
    // With kInOrder its month is the run's and its date follows the last
    // point's in order, as the caller sees: the caller then writes its point
    // itself and notes the last day once after a chunk of such events. With
    // kUnitSize the quantity is 1, whose product leaves a figure as it is.
    auto take = [&](auto inOrder, auto unitSize, std::int32_t k, std::int32_t bar, double prev, double c,
                    const DateTime& date, double day, std::int32_t month, EquityStats::Held& all,
                    EquityStats::Held& side, EquityStats::Held& part, double& hi, double& lo)
                    __attribute__((always_inline)) {
      constexpr bool kInOrder = decltype(inOrder)::value, kUnitSize = decltype(unitSize)::value;
      const double h = high[bar], l = low[bar];
      auto money = [&](double points) { return kUnitSize ? points * pv : points * pv * q; };
      // The updates read the date where it lies, as the point does.
      EquityEvent event = EquityEvent::Apart(day, month, market, k);
      event.before = all.equity;
      event.change = money(s * (c - prev));
      event.favourable = money(kLong ? h - prev : prev - l);
      event.adverse = money(kLong ? l - prev : prev - h);
      hi = h > hi ? h : hi;
      lo = l < lo ? l : lo;
      event.sizedTrade = sizedTrade;
      // Every event of the run updates the same sets: after the first, one in
      // the month of the event before it turns no set's month.
      // The place of each set's last update is noted once, after the loop.
      if (kInOrder || month == runMonth) [[likely]] {
        if constexpr (kShared) {
          // Both sets' flat periods are noted after the three sets' drawdowns
          // here, not each after its own: no step reads what another writes.
          const double before = all.equity;
          all.equity = before + event.change;
          stats[ResultAllSegs].MoveHeld(event, date, sets[ResultAllSegs], all, before);
          stats[sideSet].UpdateHeld(event, date, sets[sideSet], side);
          stats[partSet].MoveHeld(event, date, sets[partSet], part, before);
          if (EquityStats::Changed(before, all.equity)) {
            const double days = event.day - all.lastChangeDay;
            stats[ResultAllSegs].NoteChangeAfter(days);
            stats[partSet].NoteChangeAfter(days);
            all.lastChangeDay = event.day;
          }
        } else {
          stats[ResultAllSegs].UpdateHeld(event, date, sets[ResultAllSegs], all);
          stats[sideSet].UpdateHeld(event, date, sets[sideSet], side);
          if (kPartSet) stats[partSet].UpdateHeld(event, date, sets[partSet], part);
        }
      } else {
        release(all, side, part);
        stats[ResultAllSegs].Update<false, true, false>(event, date, sets[ResultAllSegs], all.noted);
        stats[sideSet].Update<false, true, false>(event, date, sets[sideSet], side.noted);
        if (kPartSet) stats[partSet].Update<false, true, false>(event, date, sets[partSet], part.noted);
        all = stats[ResultAllSegs].Hold(all.noted);
        side = stats[sideSet].Hold(side.noted);
        if (kPartSet) part = stats[partSet].Hold(part.noted);
        runMonth = month;
      }
      // The run's equity is the all-segments set's, which took the same
      // changes from the same figure: it is taken from it at the end.
      const double now = all.equity;
      if (!kInOrder) at.AddCounted(now, date);
      return now;
    };
    while (i < end) {
      if (!(GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed))) break;
      const BarPosInfo& e = eventItems[i];
      const std::int32_t bar = e.bar;
      // The run's first event is the trade's next event, of its market on a
      // bar neither its entry's nor its exit's, as the callers see: only the
      // events after it need the look.
      const bool first = i == start;
      if (!first && (e.market != market || e.trade1 != index)) break;
      // OpenStep's figures, in its order, from the close before.
      double prev;
      if (static_cast<std::uint32_t>(bar) - stretchFirst > stretchSpan) [[unlikely]] {
        if (!first && (bar == entryBar || bar == exitBar)) break;
        // The part of the market's bars clear of the other segments and of
        // bar 0 is the same for every bar within it, whose ranges all lie on
        // the same sides: it is kept from the market's run before, and a bar
        // within it passes the tests of its bounds and segment.
        const bool kept = market == segmentStretchMarket && segment == segmentStretchSegment &&
                          bar >= segmentStretch.lo && bar <= segmentStretch.hi;
        // The market's bounds are read here alone: a run's first event
        // mostly finds its bar within the stretch kept, which needs neither.
        if (!kept) {
          if (bar < state.firstBar || bar > state.lastBar) break;
          if (state.SegmentOf(bar, segment) != segment) break;
        }
        if (first && exitBar - bar > kStretchFrom) {
          if (!kept) {
            BarStretch clear{state.firstBar, state.lastBar};
            clear.OutsideSegmentsBut(bar, state, segment);
            clear.Outside(bar, std::numeric_limits<std::int32_t>::min(), 0);
            segmentStretch = clear;
            segmentStretchMarket = market, segmentStretchSegment = segment;
          }
          BarStretch run = segmentStretch;
          run.Outside(bar, entryBar, entryBar);
          run.Outside(bar, exitBar, exitBar);
          if (run.lo <= run.hi) {
            stretchFirst = static_cast<std::uint32_t>(run.lo);
            stretchSpan = static_cast<std::uint32_t>(run.hi - run.lo);
          }
        }
        prev = bar > 0 ? close[bar - 1] : entry;
      } else {
        prev = close[bar - 1];
      }
      const DateTime& date = dates[bar];
      double day;
      const std::int32_t month = at.months.KeyOf(date, at.statuses, day);
      const double barClose = close[bar];
      take(std::false_type{}, std::false_type{}, i, bar, prev, barClose, date, day, month, heldAll, heldSide, heldPart,
           highest, lowest);
      ++i;
      // The events that follow on the next bars of the stretch need none of
      // the tests above but that each is the trade's next bar and its date
      // before the end of the month kept, which is the sets': the date is
      // valid and not before the last point's, and so in that month, which
      // turns no set's. The run's flag is polled again after at most
      // kQuickEvents of them.
      const std::uint32_t nextInStretch = static_cast<std::uint32_t>(bar) + 1u - stretchFirst;
      if (!quick || nextInStretch > stretchSpan || !at.months.KeepsFrom(runMonth, at.lastDay)) {
        // Where the trade's exit bar is next, the run ends: the tests at the
        // loop's top would only find so.
        if (bar + 1 == exitBar) break;
        continue;
      }
      constexpr std::uint32_t kQuickEvents = 256;
      const std::int32_t from = bar + 1;
      std::int32_t to = from + static_cast<std::int32_t>(std::min(
                                   std::min(stretchSpan - nextInStretch + 1u, kQuickEvents),
                                   static_cast<std::uint32_t>(end - i)));
      // The chunk's notes are the trade's next bars up to the first that is
      // not, found here before the loop. A single market's notes are its
      // bars once each, in bar order (its dates being in order, as `quick`
      // found them), each with the trade open there first; after the note
      // just taken, of bar `from` - 1, a last note of bar `to` - 1 leaves no
      // room for a gap, and the bars between the trade's entry and exit are
      // its open bars. Otherwise each note is looked at.
      {
        const BarPosInfo* const f = eventItems + i;
        const std::int32_t n = to - from;
        if (loneMarket && n > 0 && f[n - 1].bar == to - 1 && f[n - 1].trade1 == index &&
            f[n - 1].market == market) {
        } else {
          std::int32_t k = 0;
          while (k < n && f[k].market == market && f[k].trade1 == index && f[k].bar == from + k) ++k;
          to = from + k;
        }
      }
      double until = at.months.KeptEnd();
      DateValue* point = at.point;
      // The held figures and the extremes in locals of the chunk's own, which
      // the compiler keeps in registers through it more readily.
      EquityStats::Held all = heldAll, side = heldSide, part = heldPart;
      double hi = highest, lo = lowest;
      std::int32_t next = from;
      // The loop in two forms, as the trade's quantity is 1 or not.
      auto chunk = [&](auto unitSize) __attribute__((always_inline)) {
        for (; next < to; ++next, ++point) {
          const DateTime& d = dates[next];
          const double v = d.Value();
          // (Neither figure is NaN: the market's dates are valid, and so is
          // the end of the month kept. The test takes the end from memory.)
          if (v >= until) [[unlikely]] {
            // A date past the month kept, valid and in order as every date of
            // the market, starts the next month (mostly): where the finder then
            // keeps that month from the date on, the sets turn to it here and
            // the chunk goes on in it. Any other date is left to the tests.
            double day;
            const std::int32_t month = at.months.KeyOfPastKept(d, at.statuses, day);
            if (month == MonthFinder::kNone || !at.months.KeepsFrom(month, v)) break;
            if (month != runMonth) {
              turn(month, v, all, side, part);
              runMonth = month;
            }
            until = at.months.KeptEnd();
          }
          // The close before is read again where it lies, not carried over
          // from the event before: one register fewer held through the loop.
          const double equity = take(std::true_type{}, unitSize, i + (next - from), next, close[next - 1],
                                     close[next], d, v, runMonth, all, side, part, hi, lo);
          point->value = static_cast<float>(equity);
          point->date = DateTime(v);
        }
      };
      if (q == 1.0)
        chunk(std::true_type{});
      else
        chunk(std::false_type{});
      at.point = point;
      heldAll = all, heldSide = side, heldPart = part;
      highest = hi, lowest = lo;
      i += next - from;
      if (next > from) at.lastDay = dates[next - 1].Value();
      if (next == exitBar) break;  // the same, after the chunk
    }
    release(heldAll, heldSide, heldPart);
  };
  if (partSet < 0)
    takeEvents(std::false_type{}, std::false_type{});
  else if (stats[partSet].SharesEquityOf(stats[ResultAllSegs]))
    takeEvents(std::true_type{}, std::true_type{});
  else
    takeEvents(std::true_type{}, std::false_type{});
  at.equity = stats[ResultAllSegs].equity;
  const double h = highest, l = lowest;
  t.adverseExcursion = static_cast<float>(
      std::min(static_cast<double>(t.adverseExcursion), (kLong ? l - entry : entry - h) * pv * q));
  t.favourableExcursion = static_cast<float>(
      std::max(static_cast<double>(t.favourableExcursion), (kLong ? h - entry : entry - l) * pv * q));
  if (i > start) {
    // Every set the run updated made its last update at the run's last event
    // (the walk notes the dates its open drawdowns close at, at its end).
    NoteRunSets(i - 1, partSet);
    stats[sideSet].NoteLastUpdate(i - 1);
  }
  r.runEquity = stats[ResultAllSegs].equity;
  at.count += i - start;
  ws.OpenBarsTaken += i - start;
  return i;
}

template std::int32_t ResultsWalk::TakeOpenBars<true>(const BarPosInfo*, std::int32_t, std::int32_t, std::int32_t,
                                                      std::int32_t, std::int32_t, PointCursor&,
                                                      const std::atomic<std::int32_t>*);
template std::int32_t ResultsWalk::TakeOpenBars<false>(const BarPosInfo*, std::int32_t, std::int32_t, std::int32_t,
                                                       std::int32_t, std::int32_t, PointCursor&,
                                                       const std::atomic<std::int32_t>*);
