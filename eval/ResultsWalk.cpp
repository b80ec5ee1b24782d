#include "eval/ResultsWalk.h"

#include "eval/TradeEdgeStep.h"

using platform::DateTime;


void ResultsWalk::ProcessBarEvents(const BarPosInfo& e, std::int32_t slot, std::int32_t segment,
                                   const DateTime& date, std::int32_t month, std::int32_t eventIndex, double before) {
  const MarketData& m = markets.GetMarket(e.market);
  CalcData& c = ws.MarketStates[e.market];
  const std::int32_t slots[3] = {e.trade1, e.trade2, e.trade3};
  EquityEvent event = EquityEvent::At(date, month, e.market, eventIndex);
  for (std::int32_t i = slot; i < 3; ++i) {
    const std::int32_t index = slots[i];
    event.before = before;
    bool closed = false;
    double change = 0.0;
    if (!IsCurve(m) && index >= 0 && index < trades.count) {
      TradeData& t = trades[index];
      const bool open = t.entryBar != e.bar && t.exitBar != e.bar;
      const TradeStep step = open ? OpenStep(t, m, e.bar) : EdgeStepInPlace(t, m, c, e.bar, r.runEquity);
      TakeTradeStep(t, index, segment, step, event);
      closed = step.closed;
      change = step.change;
    } else {
      if (IsCurve(m)) {
        event.change = change = m.close[e.bar];
        event.favourable = m.high[e.bar];
        event.adverse = m.low[e.bar];
        r.curveTotal += m.close[e.bar];
      } else {
        event.change = event.favourable = event.adverse = 0.0;
      }
      event.SetTrade(index, trades);
      const std::int32_t toSegment = IsCurve(m) && segment < 3 ? segment : -1;
      if (toSegment != mirror) PartFromMirror();
      ws.Stats[ResultAllSegs].Update(event, r.metrics[ResultAllSegs]);
      if (toSegment >= 0 && toSegment != mirror) ws.Stats[toSegment].Update(event, r.metrics[toSegment]);
    }
    before += change;
    if (!closed || i == 2 || slots[i + 1] < 0) break;
  }
}

template <bool kRuns, bool kRunsOfMarkets>
void ResultsWalk::Walk(const GPArrayF<BarPosInfo>& events, double equity, GPArray<DateValue>& points,
                       const RunContext& run) {
  std::int32_t segment = 3;
  bool firstEvent = true;
  mirror = -1;
  // The run's flag is polled before the first event and after every
  // kPolledEvents (below) the walk takes, as the runs of open bars poll it;
  // only its place is read once.
  const std::atomic<std::int32_t>* proceed = run.continueFlag;
  auto going = [proceed] { return GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed); };
  // The lists and flags the loop reads, taken once: the pass moves none of
  // them, and the stores it makes through its pointers would otherwise have
  // them read again at every event.
  const BarPosInfo* const eventItems = events.items;
  const std::int32_t eventCount = events.count;
  CalcData* const states = ws.MarketStates.items;
  TradeData* const tradeItems = trades.items;
  const std::int32_t tradeCount = trades.count;
  EquityStats* const stats = ws.Stats;
  CMetric* const sets = r.metrics.data();
  GPArrayF<std::int32_t>* const orders = ws.SetTradeOrder;
  double* const runEquity = &r.runEquity;
  // The walks with runs are taken only where no market is an equity curve
  // (ComputeRunResults): theirs need not look. They note the dates the sets'
  // open drawdowns close at once, at the end (NoteDrawdownDates), instead of
  // at every update in a drawdown: their runs' updates leave them unwritten too.
  constexpr bool kWithRuns = kRuns || kRunsOfMarkets;
  constexpr bool kNoteDates = !kWithRuns;
  const bool curves = !kWithRuns && r.hasCurveMarkets != 0;
  // The points are written through a cursor, with the walk's equity and
  // month finder, which the runs take and leave as it is; the list's count is
  // set from it at the end. Without branches: any status but valid, and any
  // step back (or NaN), shows in the end.
  PointCursor at{points.items + points.count, points.items + points.capacity, 0, 0, 0, lastPointDay, equity, {}};
  // The count of bars with a path of the market of the event before, found
  // again where the market differs (with one market, only at the first).
  std::int32_t pathBars = 0;
  // The market of the event before, and the stretch of its bars around that
  // event's bar on which the tests of a bar below all hold (within the bars
  // the run uses, in no segment but the walk's own): where one market's
  // events follow each other they are not looked up or tested again. The
  // stretch is kept as its first bar and the span after it, one unsigned
  // test for both ends; none is a span from the least bar, which no event is.
  constexpr std::uint32_t kNoStretch = 0x80000000u;
  std::int32_t lastMarket = -1;
  std::uint32_t stretchLo = kNoStretch, stretchSpan = 0;
  const MarketData* held = nullptr;
  CalcData* heldState = nullptr;
  std::int32_t own = -1;
  // The segment's own set where the event's updates go to it (not where it
  // is the mirror, none otherwise), its metric, and its list of closed
  // trades where there is a segment (null otherwise). The mirror may be
  // parted only where the segment changes or by ProcessBarEvents, after
  // which the set is found again.
  EquityStats* ownUpdated = nullptr;
  CMetric* ownMetric = nullptr;
  GPArrayF<std::int32_t>* ownOrders = nullptr;
  auto findOwnUpdated = [&] { ownUpdated = own >= 0 && own != mirror ? stats + own : nullptr; };
  // Each side's set, metric and list of closed trades, found by whether a trade is short.
  EquityStats* const sideStats[2] = {stats + ResultAllLong, stats + ResultAllShort};
  CMetric* const sideMetrics[2] = {sets + ResultAllLong, sets + ResultAllShort};
  GPArrayF<std::int32_t>* const sideOrders[2] = {orders + ResultAllLong, orders + ResultAllShort};
  // The flag is polled before the first event and again after at most
  // kPolledEvents more, as the runs of open bars poll it.
  constexpr std::int32_t kPolledEvents = 256;
  std::int32_t polled = 0;
  // The points the walk adds itself and their steps back in time, counted
  // apart from the cursor's (which the runs count theirs in) and added to it
  // at the end: kept in the cursor, the two counts would be stepped as a
  // pair through memory.
  std::int32_t count = 0, descents = 0;
  for (std::int32_t i = 0; i < eventCount; ++i) {
    if (i >= polled) [[unlikely]] {
      if (!going()) break;
      polled = i + kPolledEvents;
    }
    const BarPosInfo& e = eventItems[i];
    if (e.market != lastMarket || static_cast<std::uint32_t>(e.bar) - stretchLo > stretchSpan) [[unlikely]] {
      CalcData& tested = states[e.market];
      if (e.bar < tested.firstBar || e.bar > tested.lastBar) continue;
      segment = tested.SegmentOf(e.bar, segment);
      if (firstEvent) {
        firstEvent = false;
        if (segment < 3 && stats[segment].SameMarkets(stats[ResultAllSegs])) mirror = segment;
      }
      // The segment's own set, where the event is in one, and its place in
      // the lists. Its part is taken from the mirror here, where the segment
      // may change, before the event's first update, as each update would
      // take it: the mirror, once parted, is no segment's again.
      own = segment < 3 ? segment : -1;
      if (own != mirror) PartFromMirror();
      ownMetric = own >= 0 ? sets + own : nullptr;
      ownOrders = own >= 0 ? orders + own : nullptr;
      findOwnUpdated();
      if (e.market != lastMarket) {
        // The stretch is found where the market's events follow each other,
        // not where markets take turns.
        held = &markets.GetMarket(e.market);
        heldState = &tested;
        pathBars = held->IntrabarPathBars();
        lastMarket = e.market;
        stretchLo = kNoStretch, stretchSpan = 0;
      } else {
        BarStretch run{tested.firstBar, tested.lastBar};
        run.OutsideSegmentsBut(e.bar, tested, segment);
        if (run.lo <= run.hi)
          stretchLo = static_cast<std::uint32_t>(run.lo), stretchSpan = static_cast<std::uint32_t>(run.hi - run.lo);
        else
          stretchLo = kNoStretch, stretchSpan = 0;
      }
    }
    const MarketData& m = *held;
    CalcData& state = *heldState;
    const DateTime& date = m.dates.items[e.bar];
    double day;
    const std::int32_t month = at.months.KeyOf(date, at.statuses, day);
    const std::int32_t firstTrade = e.trade1;
    bool takesOpenBars = false;  // whether the event was a trade's (and left it open, with kRuns)
    // (one unsigned test for both bounds: the count is never negative)
    if ((kWithRuns || !IsCurve(m)) &&
        static_cast<std::uint32_t>(firstTrade) < static_cast<std::uint32_t>(tradeCount)) {
      TradeData& t = tradeItems[firstTrade];
      EquityEvent event = EquityEvent::Apart(day, month, e.market, i);
      event.before = at.equity;
      const bool open = t.entryBar != e.bar && t.exitBar != e.bar;
      const TradeStep step =
          open ? OpenStep(t, m, e.bar)
               : EdgeStepInPlace(t, m, state, e.bar, *runEquity, &pathBars);
      SetStep(event, step, t.quantity > 0.0f ? firstTrade : -1);
      // Into the all-segments set, the trade's side's set and its
      // segment's, each closed trade listed in the last two.
      // The walks with runs are taken only where every set covers every
      // market (ComputeRunResults): their updates need not look.
      bool noted = false;
      stats[ResultAllSegs].Update<kNoteDates, true, true, kWithRuns>(event, date, sets[ResultAllSegs], noted);
      const std::int32_t side = t.direction != 0;
      noted = false;
      sideStats[side]->Update<kNoteDates, true, true, kWithRuns>(event, date, *sideMetrics[side], noted);
      noted = false;
      if (ownUpdated != nullptr) ownUpdated->Update<kNoteDates, true, true, kWithRuns>(event, date, *ownMetric, noted);
      *runEquity += step.change;
      takesOpenBars = kRunsOfMarkets || (kRuns && !step.closed);
      if (step.closed) [[unlikely]] {
        if (ownOrders != nullptr) AppendInPlace(*ownOrders, firstTrade);
        AppendInPlace(*sideOrders[side], firstTrade);
        if (e.trade2 >= 0) {
          ProcessBarEvents(e, 1, segment, date, month, i, at.equity + step.change);
          findOwnUpdated();
        }
      }
    } else {
      ProcessBarEvents(e, 0, segment, date, month, i, at.equity);
      findOwnUpdated();
    }
    at.equity = stats[ResultAllSegs].equity;
    // The point's fields are written in place: a point made whole on the
    // stack and copied at once would be read back wider than it was written.
    if (at.point != at.end) [[likely]] {
      at.point->value = static_cast<float>(at.equity);
      at.point->date = date;
      ++at.point;
    } else {
      points.count = static_cast<std::int32_t>(at.point - points.items);
      AppendGrowing(points, DateValue{static_cast<float>(at.equity), date});
      at.point = points.items + points.count;
      at.end = points.items + points.capacity;
    }
    descents += !(date.Value() >= at.lastDay);
    at.lastDay = date.Value();
    ++count;
    if (curves) r.curvePoints.Add(DateValue{static_cast<float>(r.curveTotal), date});
    // The open bars of the trade that follow, where the next event is one
    // with more than kRunFrom bars to the trade's exit: a run of one or two
    // open bars would not repay its start and end (the trade and its sets'
    // figures taken up and given back), and the walk takes them as cheaply
    // one by one. (An event on the exit bar is none: the run would take nothing.)
    constexpr std::int32_t kRunFrom = 2;
    const bool sameTrade = kRuns && takesOpenBars && i + 1 < eventCount && eventItems[i + 1].market == e.market &&
                           eventItems[i + 1].trade1 == firstTrade &&
                           tradeItems[firstTrade].exitBar > eventItems[i + 1].bar + kRunFrom;
    if (sameTrade || (kRunsOfMarkets && takesOpenBars && i + 1 < eventCount)) {
      const std::int32_t next =
          !sameTrade ? TakeOpenBarsOfFewMarkets(eventItems, i + 1, eventCount, segment, at, proceed)
          : tradeItems[firstTrade].direction == 0
              ? TakeOpenBars<true>(eventItems, i + 1, eventCount, e.market, firstTrade, segment, at, proceed)
              : TakeOpenBars<false>(eventItems, i + 1, eventCount, e.market, firstTrade, segment, at, proceed);
      i = next - 1;
    }
  }
  points.count = static_cast<std::int32_t>(at.point - points.items);
  at.count += count;
  at.descents += descents;
  if (!kNoteDates) NoteDrawdownDates(eventItems);
  PartFromMirror();
  pointsInOrder = pointsInOrder && at.statuses == DateTime::Valid && at.descents == 0;
  lastPointDay = at.lastDay;
  added = at.count;
}

template void ResultsWalk::Walk<false, false>(const GPArrayF<BarPosInfo>&, double, GPArray<DateValue>&,
                                              const RunContext&);
template void ResultsWalk::Walk<true, false>(const GPArrayF<BarPosInfo>&, double, GPArray<DateValue>&,
                                             const RunContext&);
template void ResultsWalk::Walk<false, true>(const GPArrayF<BarPosInfo>&, double, GPArray<DateValue>&,
                                             const RunContext&);
