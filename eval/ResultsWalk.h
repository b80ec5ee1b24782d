#pragma once
// The results pass's walk over a run's bar events in time order: each trade
// sized, valued and marked to market bar by bar, the running equity, the
// equity points and the per-set equity statistics. Its runs of open bars are
// in OpenBarRuns.cpp.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "eval/AppendInPlace.h"
#include "eval/BarStretch.h"
#include "eval/EquityStats.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "results/GPResults.h"

struct ResultsWalk {
  GPResults& r;
  const GPMarkets& markets;
  EvalWorkspace& ws;
  double startEquity;
  GPArray<TradeData>& trades;
  // The segment set whose updates have all been the all-segments set's too
  // (-1 none): it is left out of them, and takes that set's state when an
  // update first goes to one set and not the other. The first segment of a
  // run mostly holds its first bars, and its set would repeat the other's work.
  std::int32_t mirror = -1;
  // Whether the equity points are valid and in date order, noted as the walk
  // adds them (from the date of the point before it), so that the statistics
  // need not look at them again; `added` counts the points the walk added.
  bool pointsInOrder = true;
  double lastPointDay = 0.0;
  std::int32_t added = 0;
  // Where the sizing is fixed (SizesFixed): the size every trade the pass
  // enters takes while there is equity, which no entry's figures change.
  bool sizesFixed = false;
  double fixedSize = 0.0;
  // The market whose runs of one trade's open bars were last looked at
  // (TakeOpenBars, -1 none), and whether their events after a tested one
  // may be taken without the tests.
  std::int32_t quickMarket = -1;
  bool quickRuns = false;
  // That market and its state.
  const MarketData* quickData = nullptr;
  const CalcData* quickState = nullptr;
  // The stretch of market `segmentStretchMarket`'s bars that such a run last
  // found clear of bar 0 and of the segments other than the walk's
  // (`segmentStretchSegment`), for the next runs on its bars to take as it is.
  std::int32_t segmentStretchMarket = -1, segmentStretchSegment = -1;
  BarStretch segmentStretch{1, 0};
  // Whether the notes are all of a single market's bars, as the trading walk
  // writes them where one market trades: each bar once at most, in the order
  // of the merged bars, with the trade open on it first (TakeOpenBars takes
  // a chunk of untested events by its last note).
  bool loneMarket = false;

  void PartFromMirror() {
    if (mirror < 0) return;
    CMetric* sets = r.metrics.data();
    ws.Stats[mirror].TakeStateOf(ws.Stats[ResultAllSegs], sets[ResultAllSegs], sets[mirror]);
    mirror = -1;
  }

  // At the end of a walk whose updates did not note their dates
  // (Update<false>): the dates the sets' open drawdowns close at, each its
  // last update's, written once instead of at every update.
  void NoteDrawdownDates(const BarPosInfo* eventItems) {
    for (EquityStats& s : ws.Stats)
      s.NoteDrawdownDate(0, [&](std::int32_t k) -> const platform::DateTime& {
        const BarPosInfo& e = eventItems[k];
        return markets.GetMarket(e.market).dates.items[e.bar];
      });
  }

  // Defined beside EdgeStepInPlace (TradeEdgeStep.h), their only caller, into which they are inlined.
  // A trade entered is sized from `equity`, the run's equity before its
  // event: passed in, so that the runs, which hold it in a register, need
  // not write it out for each edge. Returns the size as a double.
  [[gnu::always_inline]] double SizeTrade(TradeData& t, const MarketData& m, CalcData& c, double equity, double pv);
  // A trade leaving is valued from its prices, its side's sign `s` and its
  // size `q`, as the caller holds them already. With `noteLoss` its loss per
  // unit goes into the market's largest, which only sizing by a method reads:
  // fixed sizes need not work it out.
  [[gnu::always_inline]] static void ValueTrade(TradeData& t, CalcData& c, double entry, double exit, double s,
                                                double q, double pv, bool noteLoss);

  // A trade's money change on the bar of an event and its favourable and
  // adverse excursions from the equity before it; `closed` where the trade
  // ends there.
  struct TradeStep {
    double change = 0.0, favourable = 0.0, adverse = 0.0;
    bool closed = false;
  };
  // `event` takes `step`'s figures as a step of trade `index`, sized where
  // `sizedTrade` is `index` (-1 where it is not).
  [[gnu::always_inline]] static void SetStep(EquityEvent& event, const TradeStep& step, std::int32_t sizedTrade) {
    event.change = step.change;
    event.favourable = step.favourable;
    event.adverse = step.adverse;
    event.sizedTrade = sizedTrade;
  }

  // The step of trade `t` on a bar that neither enters nor leaves it: the
  // position marked to market from the close before, the trade's excursions
  // carried on.
  [[gnu::always_inline]] static TradeStep OpenStep(TradeData& t, const MarketData& m, std::int32_t bar) {
    TradeStep step;
    const double pv = m.symbol.PointValue;
    const bool isLong = t.direction == 0;
    const double s = isLong ? 1.0 : -1.0;
    const double entry = t.entryPrice, q = t.quantity;
    const double prev = bar > 0 ? m.close[bar - 1] : entry;
    const double h = m.high[bar], l = m.low[bar];
    step.change = s * (m.close[bar] - prev) * pv * q;
    step.favourable = (isLong ? h - prev : prev - l) * pv * q;
    step.adverse = (isLong ? l - prev : prev - h) * pv * q;
    t.adverseExcursion =
        static_cast<float>(std::min(static_cast<double>(t.adverseExcursion), (isLong ? l - entry : entry - h) * pv * q));
    t.favourableExcursion =
        static_cast<float>(std::max(static_cast<double>(t.favourableExcursion), (isLong ? h - entry : entry - l) * pv * q));
    return step;
  }

  // The step of trade `t` on its entry or exit bar (or both), sizing it where
  // it enters and valuing it where it leaves, its excursions from the bar's
  // path, written in place (TradeEdgeStep.h), for the walk and its runs:
  // a trade's entry and exit bars are a good share of their events, most of
  // them where bred strategies' trades enter and leave on one bar. Where
  // given, `pathBars` is the market's count of bars with a path
  // (GPPrices::IntrabarPathBars), which the bar is then tested against alone.
  [[gnu::always_inline]] TradeStep EdgeStepInPlace(TradeData& t, const MarketData& m, CalcData& c, std::int32_t bar,
                                                   double equity, const std::int32_t* pathBars = nullptr);

  // Trade `t` (at `index`) takes its step: into the all-segments set, its
  // side's set and its segment's, each closed trade listed in the last two.
  [[gnu::always_inline]] void TakeTradeStep(const TradeData& t, std::int32_t index, std::int32_t segment,
                                            const TradeStep& step, EquityEvent& event) {
    SetStep(event, step, t.quantity > 0.0f ? index : -1);
    if ((segment < 3 ? segment : -1) != mirror) PartFromMirror();
    EquityStats* stats = ws.Stats;
    CMetric* sets = r.metrics.data();
    stats[ResultAllSegs].Update(event, sets[ResultAllSegs]);
    const std::int32_t sideSet = t.direction == 0 ? ResultAllLong : ResultAllShort;
    stats[sideSet].Update(event, sets[sideSet]);
    if (segment < 3 && segment != mirror) stats[segment].Update(event, sets[segment]);
    if (step.closed) ListClosed(segment < 3 ? segment : -1, sideSet, index);
    r.runEquity += step.change;
  }

  // The event's slots from `slot` on, in order, from equity `before`: the
  // rarer events (equity-curve bars, trades not in the list, a trade entered
  // where another closed). Each slot after the first is taken only where the
  // one before it closed its trade.
  [[gnu::noinline]] void ProcessBarEvents(const BarPosInfo& e, std::int32_t slot, std::int32_t segment,
                                          const platform::DateTime& date, std::int32_t month,
                                          std::int32_t eventIndex, double before);

  // The walk's place: its next equity point and what it notes of the
  // points' dates, its equity and its month finder, handed to TakeOpenBars
  // and back in one object, so that the walk's own copies stay in registers.
  struct PointCursor {
    DateValue* point;
    DateValue* end;
    std::int32_t statuses, descents, count;
    double lastDay, equity;
    MonthFinder months;

    // The point of an event on `date` after which the equity is `now`, the
    // date's status counted already; the caller sees that there is room, and
    // notes the walk's equity once after a run of points.
    [[gnu::always_inline]] void AddCounted(double now, const platform::DateTime& date) {
      point->value = static_cast<float>(now);
      point->date = date;
      ++point;
      descents += !(date.Value() >= lastDay);
      lastDay = date.Value();
    }
    // The point of an event on a valid date of day `day`, not before the
    // last point's, written at `next`, the next point as a loop holds it
    // apart (in a register), given back before anything else reads `point`.
    // The caller notes the last day itself after a run of points.
    [[gnu::always_inline]] static void AddInOrderAt(DateValue*& next, double now, double day) {
      next->value = static_cast<float>(now);
      next->date = platform::DateTime(day, platform::DateTime::Valid);
      ++next;
    }
  };

  // The place of the last update of the sets every event of a run of any
  // trades' bars updates (the all-segments set and the part set `partSet`, -1
  // none), event `last`, noted after their updates (see AddRunStep).
  void NoteRunSets(std::int32_t last, std::int32_t partSet) {
    ws.Stats[ResultAllSegs].NoteLastUpdate(last);
    if (partSet >= 0) ws.Stats[partSet].NoteLastUpdate(last);
  }

  // One event of a run of any trades' bars, in the walk's segment `segment`
  // (its own set's list of closed trades `ownOrders`, null none, and its part
  // set `partSet`, -1 none): the step of trade `index` (sized where
  // `sizedTrade` is `index`, of the side whose set, metric and list are
  // `sideStats`, `sideMetric` and `sideOrders`) added to the sets as Walk adds
  // it, a closed trade listed, and the event's further trades taken after it
  // (`beforeFurther` first), from the run's equity; then the event's point.
  // The updates and the point read the date where it lies, its status
  // counted already, its day `day`; every set covers every market.
  // kPartSet is whether there is a part set.
  template <bool kPartSet, class BeforeFurther>
  [[gnu::always_inline]] void AddRunStep(const BarPosInfo& e, std::int32_t index, std::int32_t sizedTrade,
                                         EquityStats* sideStats, CMetric* sideMetric,
                                         GPArrayF<std::int32_t>* sideOrders, const TradeStep& step,
                                         const platform::DateTime& date, double day, std::int32_t month,
                                         std::int32_t i, std::int32_t segment, GPArrayF<std::int32_t>* ownOrders,
                                         std::int32_t partSet, EquityStats* stats, CMetric* sets, double& runEquity,
                                         PointCursor& at, BeforeFurther beforeFurther) {
    EquityEvent event = EquityEvent::Apart(day, month, e.market, i);
    event.before = stats[ResultAllSegs].equity;
    SetStep(event, step, sizedTrade);
    // The all-segments set and the part set are updated at every event of
    // the run: the caller notes the place of their last update (NoteRunSets).
    bool noted = false;
    stats[ResultAllSegs].Update<false, true, false, true>(event, date, sets[ResultAllSegs], noted);
    noted = false;
    sideStats->Update<false, true, true, true>(event, date, *sideMetric, noted);
    if (kPartSet) {
      noted = false;
      stats[partSet].Update<false, true, false, true>(event, date, sets[partSet], noted);
    }
    runEquity += step.change;
    if (step.closed) [[unlikely]] {
      if (ownOrders != nullptr) AppendInPlace(*ownOrders, index);
      AppendInPlace(*sideOrders, index);
      if (e.trade2 >= 0) {
        NoteRunSets(i, partSet);
        beforeFurther();
        r.runEquity = runEquity;
        ProcessBarEvents(e, 1, segment, date, month, i, event.before + step.change);
        runEquity = r.runEquity;
      }
    }
    at.AddCounted(stats[ResultAllSegs].equity, date);
  }

  // A closed trade listed in the trade orders of its own segment's set (where
  // it has one, `own`) and of its side's set.
  void ListClosed(std::int32_t own, std::int32_t sideSet, std::int32_t index) {
    if (own >= 0) AppendInPlace(ws.SetTradeOrder[own], index);
    AppendInPlace(ws.SetTradeOrder[sideSet], index);
  }

  // AddRunStep<kPartSet> for a step of a held run's event of market
  // `market` (an open bar, or an entry or exit: the caller lists a trade it
  // closes with ListClosed), on a valid date in the
  // month of the last updates of the all-segments set and the part set
  // (`partStats`, its metric `partMetric`: found once by the caller, as is
  // the first's, `allStats` and `allMetric`), the first's figures held in
  // `all` (EquityStats::Held), its equity the run's.
  // With kShared the part set's are held in `part`, its equity and last
  // change's day being the all-segments set's, which work them out for both.
  // Each held update is the general one's steps, the event's trade not yet
  // noted in the drawdown, its floor kept for any trade (MoveHeld's
  // kAnyTrade: the caller holds the figures so). The point is added at
  // `point` (the cursor's next, held apart; see AddInOrderAt). With
  // kSideInMonth the side's set is known to be in that month too, and its
  // update need not look; without, `sideTurned` is called where the update
  // turns its month.
  template <bool kPartSet, bool kShared, bool kSideInMonth = false, class SideTurned>
  [[gnu::always_inline]] void AddHeldRunStep(std::int32_t market, std::int32_t index, std::int32_t sizedTrade,
                                             EquityStats* sideStats, CMetric* sideMetric, const TradeStep& step,
                                             const platform::DateTime& date, std::int32_t month,
                                             std::int32_t i, EquityStats* partStats, CMetric* partMetric,
                                             EquityStats* allStats, CMetric* allMetric,
                                             DateValue*& point, EquityStats::Held& all,
                                             EquityStats::Held& part, SideTurned sideTurned) {
    const double day = date.Value();
    EquityEvent event = EquityEvent::Apart(day, month, market, i);
    event.before = all.equity;
    SetStep(event, step, sizedTrade);
    all.noted = false;
    bool noted = false;
    if constexpr (kShared) {
      // The flat periods are noted after the three sets' drawdowns, not each
      // after its own: no step reads what another writes.
      part.noted = false;
      const double before = all.equity;
      all.equity = before + event.change;
      allStats->MoveHeld<true, true>(event, date, *allMetric, all, before);
      sideStats->Update<false, !kSideInMonth, true, true, true>(event, date, *sideMetric, noted, sideTurned);
      partStats->MoveHeld<true, true>(event, date, *partMetric, part, before);
      if (EquityStats::Changed(before, all.equity)) {
        const double days = event.day - all.lastChangeDay;
        allStats->NoteChangeAfter(days);
        partStats->NoteChangeAfter(days);
        all.lastChangeDay = event.day;
      }
    } else {
      allStats->UpdateHeld<true, true>(event, date, *allMetric, all);
      sideStats->Update<false, !kSideInMonth, true, true, true>(event, date, *sideMetric, noted, sideTurned);
      if (kPartSet) {
        noted = false;
        partStats->Update<false, false, false, true, true>(event, date, *partMetric, noted);
      }
    }
    PointCursor::AddInOrderAt(point, all.equity, day);
  }

  // The events from `i` on that take the open bars of trade `index` (long
  // where kLong) one after another: market `market`'s bars between the
  // trade's entry and exit, in the walk's segment `segment`, within the bars
  // the run uses. They are most events, and the trade, its market and the sets
  // they update are the same for all of them: found once here, with the
  // trade's excursions held in locals, instead of at every event. Each event
  // makes the same updates in the same order as in Walk. Event `i` must be
  // of the trade and market, on a bar neither its entry nor its exit bar.
  // Returns the first event not taken; takes none where the run is stopped
  // or the points are full.
  template <bool kLong>
  [[gnu::noinline]] std::int32_t TakeOpenBars(const BarPosInfo* eventItems, std::int32_t i, std::int32_t eventCount,
                                              std::int32_t market, std::int32_t index, std::int32_t segment,
                                              PointCursor& cursor, const std::atomic<std::int32_t>* proceed);

  // The events from `i` on that take a bar of a trade, of any of the run's
  // markets (no more than kHeldMarkets, every set covering all of them), in
  // the walk's segment `segment`: where markets take turns, their trades'
  // bars follow each other from one market to the next, entry and exit bars
  // among them. Each event makes the updates Walk makes for it, in the same
  // order (see OpenBarRunsOfFewMarkets.cpp): each market's bars that pass its
  // tests found as a stretch, and the excursions of each market's open trade
  // held as the extremes of its bars while it is taken, as TakeOpenBars holds
  // them. Returns the first event not taken; none where the run is stopped
  // or the points are full.
  static constexpr std::int32_t kHeldMarkets = 16;
  [[gnu::noinline]] std::int32_t TakeOpenBarsOfFewMarkets(const BarPosInfo* eventItems, std::int32_t i,
                                                          std::int32_t eventCount, std::int32_t segment,
                                                          PointCursor& cursor,
                                                          const std::atomic<std::int32_t>* proceed);

  // Every bar event in order, from the starting equity, each adding its point
  // to the equity curve; stops early when the run is stopped or times out.
  // Out of line: the pass's frame, with the lists it lends, slows the loop.
  // With kRuns, the events of a trade's open bars that follow an event of the
  // trade are taken by TakeOpenBars, as with one market trading; with
  // kRunsOfMarkets, those of any market's trades that follow a trade's event
  // are taken by TakeOpenBarsOfFewMarkets. With either, no market may be an
  // equity curve and every set must cover every market.
  template <bool kRuns, bool kRunsOfMarkets>
  [[gnu::noinline]] void Walk(const GPArrayF<BarPosInfo>& events, double equity, GPArray<DateValue>& points,
                              const RunContext& run);
};
