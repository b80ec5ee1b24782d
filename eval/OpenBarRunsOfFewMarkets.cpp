#include "eval/ResultsWalk.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <type_traits>

#include "eval/BarStretch.h"
#include "eval/MarketHold.h"
#include "eval/TradeEdgeStep.h"

// The runs of any trades' bars where few markets trade: each market's
// stretch of bars in the walk's segment found once, and the excursions of
// each market's open trade held as the extremes of its bars while the run
// lasts, as TakeOpenBars holds those of its one trade.

using platform::DateTime;

namespace {

// A stretch kept in 32 bits: an empty one as {1, 0}, any other between bars.
void Keep(const BarStretch& b, std::int32_t& lo, std::int32_t& hi) {
  if (b.lo > b.hi)
    lo = 1, hi = 0;
  else
    lo = static_cast<std::int32_t>(b.lo), hi = static_cast<std::int32_t>(b.hi);
}

}  // namespace

std::int32_t ResultsWalk::TakeOpenBarsOfFewMarkets(const BarPosInfo* eventItems, std::int32_t i,
                                                   std::int32_t eventCount, std::int32_t segment, PointCursor& cursor,
                                                   const std::atomic<std::int32_t>* proceed) {
  EquityStats* const stats = ws.Stats;
  CMetric* const sets = r.metrics.data();
  CalcData* const states = ws.MarketStates.items;
  TradeData* const tradeItems = trades.items;
  const std::int32_t tradeCount = trades.count;
  const std::int32_t own = segment < 3 ? segment : -1;
  const std::int32_t partSet = own >= 0 && own != mirror ? own : -1;
  const std::int32_t marketCount = markets.GetNumMarkets();
  // The all-segments set and the part set, with their metrics, found once
  // for the held loops' updates.
  EquityStats* const allStats = stats + ResultAllSegs;
  CMetric* const allMetric = sets + ResultAllSegs;
  EquityStats* const partStats = partSet >= 0 ? stats + partSet : nullptr;
  CMetric* const partMetric = partSet >= 0 ? sets + partSet : nullptr;
  auto noOpenBars = [](MarketHold& hold) {
    hold.openKey = OpenKey(-2, 0x80000000u), hold.openSpan = 0;
  };
  MarketHold holds[kHeldMarkets];
  // The markets, found once each for the events that read more than their
  // hold.
  const MarketData* marketOf[kHeldMarkets];
  for (std::int32_t k = 0; k < marketCount; ++k) {
    marketOf[k] = &markets.GetMarket(k);
    holds[k].lo = 1, holds[k].hi = 0;
    holds[k].trade = -1;
    noOpenBars(holds[k]);
    holds[k].market = marketOf[k];
    holds[k].state = &states[k];
    holds[k].pathBars = marketOf[k]->IntrabarPathBars();
  }
  // The held trade's excursions written back: those of the bars its run
  // passed, taken from their highest high and lowest low as TakeOpenBars
  // takes them (see there why they are the same). A short trade's, the
  // negated differences times the negated point value, are the same. What
  // it reads besides the hold is copied in, one load away where it is inlined.
  auto release = [noOpenBars, tradeItems](MarketHold& hold) {
    if (hold.trade >= 0 && hold.byExtremes) {
      TradeData& t = tradeItems[hold.trade];
      const double s = hold.s, entry = t.entryPrice, pv = hold.signedPv[0], q = hold.q[0];
      const double worst = -hold.negWorst;
      t.adverseExcursion =
          static_cast<float>(std::min(static_cast<double>(t.adverseExcursion), (s * worst - entry) * pv * q));
      t.favourableExcursion =
          static_cast<float>(std::max(static_cast<double>(t.favourableExcursion), (s * hold.best - entry) * pv * q));
    }
    hold.trade = -1;
    noOpenBars(hold);
  };
  double runEquity = r.runEquity;
  PointCursor at = cursor;  // a local copy, written back at the end
  const std::int32_t start = i;
  // Each event adds one point: the run ends where the points are full.
  const std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(eventCount, i + (at.end - at.point)));
  // AddRunStep for the step's trade found either way, its date read where it
  // lies; the event's further trades read their trades as the walk left
  // them. A step of a held trade's open bar never closes it, which its
  // callers below leave the compiler to see.
  auto addStep = [&](auto toPartSet, const BarPosInfo& e, std::int32_t index, MarketHold& hold,
                     const TradeStep& step, EquityStats* sideStats, CMetric* sideMetric,
                     std::int32_t sizedTrade) __attribute__((always_inline)) {
    const DateTime& date = hold.dates[e.bar];
    double day;
    const std::int32_t month = at.months.KeyOf(date, at.statuses, day);
    AddRunStep<decltype(toPartSet)::value>(e, index, sizedTrade, sideStats, sideMetric,
                                                 ws.SetTradeOrder + (sideStats - stats), step, date, day, month, i,
                                                 segment, own >= 0 ? ws.SetTradeOrder + own : nullptr, partSet, stats,
                                                 sets, runEquity, at,
                                                 [&] { release(hold); });
  };
  // OpenStep's figures for a held trade's bar, in its order, from the close
  // `prev` before, the excursions left to the extremes.
  auto heldStepOn = [](MarketHold& hold, const double* close, const double* favourable, const double* adverse,
                       std::ptrdiff_t bar, double prev) __attribute__((always_inline)) {
    TradeStep step;
    const double pv = hold.signedPv[0], q = hold.q[0];
    step.change = (close[bar] - prev) * pv * q;
    // The favourable and adverse figures in the lanes of one register, each
    // lane's steps the scalar ones.
    const __m128d updown = _mm_loadh_pd(_mm_load_sd(favourable + bar), adverse + bar);
    const __m128d moves = _mm_mul_pd(_mm_mul_pd(_mm_sub_pd(updown, _mm_set1_pd(prev)), _mm_load_pd(hold.signedPv)),
                                     _mm_load_pd(hold.q));
    step.favourable = _mm_cvtsd_f64(moves);
    step.adverse = _mm_cvtsd_f64(_mm_unpackhi_pd(moves, moves));
    // A NaN price leaves the extremes, as it would leave the excursions. The
    // lanes are (s * up, -s * down), each taken where above the extreme
    // held (maxpd's x > h ? x : h): the negated sign's product is the
    // negated product, and above the negated lowest exactly where the
    // product is below the lowest.
    const __m128d x = _mm_mul_pd(updown, _mm_load_pd(&hold.s));
    _mm_store_pd(&hold.best, _mm_max_pd(x, _mm_load_pd(&hold.best)));
    return step;
  };
  auto heldStep = [heldStepOn](MarketHold& hold, std::int32_t bar, double prev) __attribute__((always_inline)) {
    return heldStepOn(hold, hold.close, hold.favourable, hold.adverse, bar, prev);
  };
  // A held open bar's step, its bar `place` bars past the first open bar.
  auto heldOpenStep = [heldStepOn](MarketHold& hold, std::ptrdiff_t place) __attribute__((always_inline)) {
    return heldStepOn(hold, hold.openClose, hold.openFavourable, hold.openAdverse, place, hold.openClose[place - 1]);
  };
  // The lines of a held open bar's prices and day some bars on, asked for
  // early: four markets' prices and days stream through the second-level
  // cache with the events and points, and waiting for them took much of the
  // loop's time. The address is worked out as a number: it may lie past the
  // lists' ends, where a prefetch cannot fault.
  auto readAhead = [](const MarketHold& hold, std::ptrdiff_t place) __attribute__((always_inline)) {
    constexpr std::ptrdiff_t kAheadBytes = 16 * sizeof(double);  // two lines: 16 of the market's bars on
    auto ahead = [place](const double* p) {
      return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) +
                                           static_cast<std::uintptr_t>(place * sizeof(double) + kAheadBytes));
    };
    __builtin_prefetch(ahead(hold.openClose));
    __builtin_prefetch(ahead(hold.openFavourable));
    __builtin_prefetch(ahead(hold.openAdverse));
    __builtin_prefetch(ahead(hold.openDays));
  };
  // The held trade's open bars from bar `lo` on, for `span` more.
  auto openBarsFrom = [](MarketHold& hold, std::int32_t index, std::int32_t lo, std::int32_t span)
                          __attribute__((always_inline)) {
    hold.openKey = OpenKey(index, static_cast<std::uint32_t>(lo));
    hold.openSpan = static_cast<std::uint32_t>(span);
    hold.openClose = hold.close + lo;
    hold.openFavourable = hold.favourable + lo;
    hold.openAdverse = hold.adverse + lo;
    hold.openDays = hold.days != nullptr ? hold.days + lo : nullptr;
  };
  // The step of an event of a trade that is not a held trade's open bar, on
  // a bar of its market's stretch, from the run's equity `equity`: its
  // entry or exit taken as Walk takes it (the trade sized or valued, with
  // its excursions as the bars before made them), or an open bar that
  // starts the hold of its trade where it is not held yet, with the side set
  // and the sized trade its updates take.
  struct OwnStep {
    TradeStep step;
    EquityStats* sideStats;
    CMetric* sideMetric;
    std::int32_t sizedTrade;
    GPArrayF<std::int32_t>* sideOrders;  // the side set's list of closed trades
  };
  // The hold of trade `t` (at `index`) begun in its market's hold, where it
  // holds none, with the side set, its metric and the sized trade its
  // updates take.
  auto holdTrade = [&](MarketHold& hold, const TradeData& t, std::int32_t index, const MarketData& m,
                       EquityStats* sideStats, CMetric* sideMetric, std::int32_t sizedTrade)
                       __attribute__((always_inline)) {
    const bool isLong = t.direction == 0;
    const double pv = m.symbol.PointValue;
    hold.trade = index;
    hold.sizedTrade = sizedTrade;
    hold.sideStats = sideStats, hold.sideMetric = sideMetric;
    hold.s = isLong ? 1.0 : -1.0;
    hold.negS = -hold.s;
    hold.signedPv[0] = hold.signedPv[1] = hold.s * pv;
    hold.favourable = isLong ? m.high.items : m.low.items;
    hold.adverse = isLong ? m.low.items : m.high.items;
    hold.q[0] = hold.q[1] = t.quantity;
    hold.byExtremes = pv >= 1.0 && hold.q[0] >= 1.0 && t.entryPrice != 0.0f;
    hold.best = hold.negWorst = -std::numeric_limits<double>::infinity();
  };
  // The bars from `bar` on that the held trade's next events may take as
  // held open bars, within its market's stretch: the first bar, with no
  // close before it, is left to ownStep.
  auto noteOpenBars = [&](MarketHold& hold, const TradeData& t, std::int32_t index, std::int32_t bar)
                          __attribute__((always_inline)) {
    BarStretch open{hold.lo, hold.hi};
    open.Outside(bar, t.entryBar, t.entryBar);
    open.Outside(bar, t.exitBar, t.exitBar);
    open.Outside(bar, std::numeric_limits<std::int32_t>::min(), 0);
    if (open.lo <= open.hi) {
      openBarsFrom(hold, index, static_cast<std::int32_t>(open.lo), static_cast<std::int32_t>(open.hi - open.lo));
    } else {
      noOpenBars(hold);
    }
  };
  // The lists it reads are copied in: the step, taken where the held loop
  // has the registers, would otherwise read each through its address.
  auto ownStep = [&, stats, sets, tradeItems](const BarPosInfo& e, MarketHold& hold, double equity)
                     __attribute__((always_inline)) {
    const std::int32_t bar = e.bar, index = e.trade1;
    const MarketData& m = *hold.market;
    TradeData& t = tradeItems[index];
    const std::int32_t sideSet = t.direction == 0 ? ResultAllLong : ResultAllShort;
    EquityStats* const sideStats = stats + sideSet;
    CMetric* const sideMetric = sets + sideSet;
    // The trade is sized where it is entered: read after its step.
    std::int32_t sizedTrade;
    TradeStep step;
    if (bar == t.entryBar || bar == t.exitBar) {
      if (hold.trade == index) release(hold);
      step = EdgeStepInPlace(t, m, *hold.state, bar, equity, &hold.pathBars);
      sizedTrade = t.quantity > 0.0f ? index : -1;
      if (!step.closed && hold.trade < 0) {
        // An entry that leaves its trade open begins the trade's hold at
        // once, as its first open bar would: that bar is then a held one,
        // taken as the others are, not a turn to the general path.
        holdTrade(hold, t, index, m, sideStats, sideMetric, sizedTrade);
        if (hold.byExtremes) noteOpenBars(hold, t, index, bar + 1);
      }
    } else {
      sizedTrade = t.quantity > 0.0f ? index : -1;
      if (hold.trade != index) {
        release(hold);
        holdTrade(hold, t, index, m, sideStats, sideMetric, sizedTrade);
      }
      if (!hold.byExtremes) {
        step = OpenStep(t, m, bar);
      } else {
        noteOpenBars(hold, t, index, bar);
        step = heldStep(hold, bar, bar > 0 ? hold.close[bar - 1] : static_cast<double>(t.entryPrice));
      }
    }
    return OwnStep{step, sideStats, sideMetric, sizedTrade, ws.SetTradeOrder + sideSet};
  };
  auto going = [proceed] { return GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed); };
  auto heldOpenBar = [](const BarPosInfo& e, const MarketHold& hold) __attribute__((always_inline)) {
    return BarAndTrade(e) - hold.openKey <= hold.openSpan;
  };
  // Whether every market's clock found all its dates valid and in order.
  // The events are noted as the walk meets the bars, which it takes merged
  // by day (SortMarketBars): their dates then come in order too, none before
  // the last point's, and the held loops need look at an event's date only
  // for the end of the sets' month.
  bool datesInOrder = true;
  for (std::int32_t k = 0; k < marketCount && datesInOrder; ++k)
    datesInOrder = ws.ClockKeepsOrder(k, marketOf[k]->dates.items, states[k].lastBar);
  // The events of held trades' open bars from `e` (at i) on, in a loop of
  // their own, and the entries, exits and first open bars among them that
  // ownStep takes, with the all-segments set's figures held in locals through
  // it (see AddHeldRunStep) and the run's equity its equity: where the two
  // are the same, bit for bit, having taken the same changes. The loop takes
  // them while they are in the month of the last updates of the sets every
  // event updates, the part set's figures held too where it shares the
  // other's equity: from the first, found to be in that month, while their
  // dates are in the span the month finder keeps for it, which need not be
  // looked up, and it turns the sets to the next month itself and goes on.
  // It is taken only where the dates are in order (the events' are then
  // read from the markets' days). Returns whether it took any, i at the
  // first it did not. It takes an event that is not a held open bar too, with ownStep: one of a listed trade on a bar of its
  // market's stretch, that leaves no further trade of the event to take
  // (those the general path takes after a closed trade).
  GPArrayF<std::int32_t>* const ownOrders = own >= 0 ? ws.SetTradeOrder + own : nullptr;
  auto takesOwnStep = [tradeCount, tradeItems](const BarPosInfo& e, const MarketHold& hold)
                          __attribute__((always_inline)) {
    const std::int32_t bar = e.bar, index = e.trade1;
    // The index's range in one unsigned comparison (tradeCount is not negative).
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(tradeCount) || bar < hold.lo ||
        bar > hold.hi)
      return false;
    return e.trade2 < 0 || bar != tradeItems[index].exitBar;
  };
  auto takeHeld = [&](auto toPartSet, const BarPosInfo& e, MarketHold& hold) __attribute__((always_inline)) {
    constexpr bool kPartSet = decltype(toPartSet)::value;
    std::int32_t setsMonth = stats[ResultAllSegs].Month();
    if (std::bit_cast<std::uint64_t>(runEquity) != std::bit_cast<std::uint64_t>(stats[ResultAllSegs].equity) ||
        (kPartSet && stats[partSet].Month() != setsMonth))
      return false;
    double firstDay;
    if (at.months.KeyOf(hold.dates[e.bar], at.statuses, firstDay) != setsMonth) return false;
    // In order, the events' days are not below the first one's, which the
    // month finder's span for the sets' month has to hold (it holds none where
    // the month's days are not counted forward from 1).
    if (!datesInOrder || !at.months.KeepsFrom(setsMonth, firstDay)) return false;
    // Whether the sets of the sides of the trades whose open bars the loop
    // may take are in that month too: their updates then need not look, as
    // an entry, exit or first open bar that starts another trade's hold
    // turns its side's month itself. Where they are not yet, the loop ends
    // once they are, to be begun again so.
    auto sidesInMonth = [&] {
      for (std::int32_t m = 0; m < marketCount; ++m) {
        if (holds[m].OpenTrade() >= 0 && holds[m].sideStats->Month() != setsMonth) return false;
      }
      return true;
    };
    bool sidesKnown = sidesInMonth();
    const std::int32_t first = i;
    // Why the loop below ended: at a held open bar past the sets' month, or
    // once the sides' sets had all turned to that month (the loop that looks
    // at them ends then, for the one that need not), or anything else.
    enum class Ended { kOther, kMonth, kSides };
    Ended ended = Ended::kOther;
    auto loop = [&](auto shareEquity, auto sidesKnownInMonth) __attribute__((always_inline)) {
      constexpr bool kShared = decltype(shareEquity)::value, kSidesInMonth = decltype(sidesKnownInMonth)::value;
      // An event's date is valid and not before the first event's (see
      // datesInOrder): in the sets' month where it is before the end of the
      // span kept for it.
      const double monthEnd = at.months.KeptEnd();
      auto inMonth = [&](const DateTime& date) __attribute__((always_inline)) { return date.Value() < monthEnd; };
      EquityStats::Held all = stats[ResultAllSegs].HoldForAnyTrade(), part{};
      if (kShared) part = stats[partSet].HoldForAnyTrade();
      const std::int32_t loopFirst = i;
      const BarPosInfo* next = eventItems + i;
      std::int32_t market = next->market;  // read once for the hold and the updates
      MarketHold* held = &holds[market];
      // The event's bar and trade, read once for the test of a held open bar
      // and its step (the step's stores could otherwise be taken to change
      // them), and the number less the hold's key: the place of a held open
      // bar among the trade's open bars, where its prices and day are found.
      std::uint64_t heldKey = BarAndTrade(*next);
      std::uint64_t heldAt = heldKey - held->openKey;
      std::int32_t k = i;  // the event's place, in a register of the loops' own
      DateValue* point = at.point;  // the next point, as well
      // Moves on to the next event, where the points are not full and the
      // run goes on: its flag, polled before the first event, is polled again
      // after at most kPolledEvents more, as a run of one trade's quick
      // events polls it.
      constexpr std::int32_t kPolledEvents = 256;
      // Inline: a call would take k by its address and keep it in memory.
      auto pollAfter = [&] __attribute__((always_inline)) {
        return end - k > kPolledEvents ? k + kPolledEvents : end;
      };
      std::int32_t polled = pollAfter();
      // A side's set that turns its month has the next event polled, to end
      // the loop once the sides are all in the month.
      bool sideTurned = false;
      auto turned = [&] {
        if (!kSidesInMonth) sideTurned = true, polled = k + 1;
      };
      auto onward = [&] __attribute__((always_inline)) {
        if (++k != polled) [[likely]]
          return true;
        if (k == end || !going()) return false;
        if (!kSidesInMonth && sideTurned && sidesInMonth()) {
          ended = Ended::kSides;
          return false;
        }
        polled = pollAfter();
        return true;
      };
      // The held open bars in a loop of their own, and the other events
      // that follow one of them in another: each loop ends at the first
      // event it does not take, which the other takes where it can.
      for (;;) {
        bool further = false;  // whether the event that ended the loop is to be looked at
        for (;;) {
          const std::ptrdiff_t d = static_cast<std::ptrdiff_t>(heldAt);
          readAhead(*held, d);
          const DateTime date(held->openDays[d], DateTime::Valid);
          if (!inMonth(date)) {
            ended = Ended::kMonth;
            break;
          }
          AddHeldRunStep<kPartSet, kShared, kSidesInMonth>(
              market, static_cast<std::int32_t>(heldKey >> 32), held->sizedTrade, held->sideStats, held->sideMetric,
              heldOpenStep(*held, d), date, setsMonth, k, partStats, partMetric, allStats, allMetric,
              point, all, part, turned);
          if (!onward()) break;
          ++next;  // the event at k
          market = next->market;
          held = &holds[market];
          heldKey = BarAndTrade(*next);
          heldAt = heldKey - held->openKey;
          if (!(heldAt <= held->openSpan)) {
            further = true;
            break;
          }
        }
        if (!further) break;
        further = false;
        for (;;) {
          if (!takesOwnStep(*next, *held)) break;
          const std::int32_t index = next->trade1;
          const DateTime date(held->days[next->bar], DateTime::Valid);
          if (!inMonth(date)) break;
          const OwnStep o = ownStep(*next, *held, all.equity);
          AddHeldRunStep<kPartSet, kShared>(market, index, o.sizedTrade, o.sideStats, o.sideMetric, o.step,
                                                      date, setsMonth, k, partStats, partMetric, allStats, allMetric,
                                                      point, all, part, turned);
          if (o.step.closed) {
            // ListClosed, its lists found once.
            if (ownOrders != nullptr) AppendInPlace(*ownOrders, index);
            AppendInPlace(*o.sideOrders, index);
          }
          if (!onward()) break;
          ++next;  // the event at k
          market = next->market;
          held = &holds[market];
          heldKey = BarAndTrade(*next);
          heldAt = heldKey - held->openKey;
          if (heldAt <= held->openSpan) {
            further = true;
            break;
          }
        }
        if (!further) break;
      }
      i = k;
      at.point = point;
      if (kShared) {
        part.equity = all.equity;
        part.lastChangeDay = all.lastChangeDay;
        stats[partSet].Release(part);
      }
      stats[ResultAllSegs].Release(all);
      runEquity = all.equity;
      if (i > loopFirst) {
        const BarPosInfo& last = eventItems[i - 1];
        // Its day as the loop read it, from the days (the same values): its
        // date's line has mostly left the cache.
        at.lastDay = holds[last.market].days[last.bar];
      }
    };
    // Until the sides' months are known, the loop that looks at them takes the events.
    auto ordered = [&](auto shareEquity) __attribute__((always_inline)) {
      if (sidesKnown)
        loop(shareEquity, std::true_type{});
      else
        loop(shareEquity, std::false_type{});
    };
    for (;;) {
      ended = Ended::kOther;
      if constexpr (kPartSet) {
        if (stats[partSet].SharesEquityOf(stats[ResultAllSegs]))
          ordered(std::true_type{});
        else
          ordered(std::false_type{});
      } else {
        ordered(std::false_type{});
      }
      // The loop begun again at once at the event that ended it, where that is a held open bar and the run goes on:
      // past the sets' month, once the all-segments set and the part set have
      // turned to the event's month as its update would turn them (the sides'
      // sets turn theirs at their own next updates, which the loop then looks
      // at), or in the loop that need not look at the sides' months once they
      // are all in it.
      if (ended == Ended::kOther || i >= end || !going()) break;
      const BarPosInfo& n = eventItems[i];
      MarketHold& nextHold = holds[n.market];
      if (!heldOpenBar(n, nextHold)) break;
      if (ended == Ended::kMonth) {
        double day;
        const std::int32_t month = at.months.KeyOfPastKept(nextHold.dates[n.bar], at.statuses, day);
        if (month == MonthFinder::kNone || !at.months.KeepsFrom(month, day)) break;
        const double before = stats[ResultAllSegs].equity;
        stats[ResultAllSegs].TurnToMonth(month, before, day, sets[ResultAllSegs]);
        if (kPartSet) stats[partSet].TurnToMonth(month, before, day, sets[partSet]);
        setsMonth = month;
        sidesKnown = sidesInMonth();
      } else {
        // Ended once the sides were all found in the month, which no set
        // has left since: no need to look again.
        sidesKnown = true;
      }
    }
    return i > first;
  };
  // The loop in two forms, as there is a part set or none, which does not
  // change during the run.
  auto takeEvents = [&](auto toPartSet) __attribute__((always_inline)) {
    for (; i < end; ++i) {
      if (!going()) break;
      const BarPosInfo& e = eventItems[i];
      const std::int32_t bar = e.bar, index = e.trade1, market = e.market;
      MarketHold& hold = holds[market];
      // Most events are of a held trade's open bars, which need no other test:
      // taken on a path of their own.
      if (heldOpenBar(e, hold)) [[likely]] {
        if (takeHeld(toPartSet, e, hold)) {
          --i;  // the event that ended them is taken from the top
          continue;
        }
        addStep(toPartSet, e, index, hold, heldStep(hold, bar, hold.close[bar - 1]), hold.sideStats, hold.sideMetric,
                hold.sizedTrade);
        continue;
      }
      if (index < 0 || index >= tradeCount) break;
      const MarketData& m = *marketOf[market];
      if (bar < hold.lo || bar > hold.hi) {
        // The walk's tests of the bar, and the stretch of the market's bars
        // around this one on which they all hold: within the run's bars, in
        // no segment but the walk's own.
        const CalcData& state = states[market];
        if (bar < state.firstBar || bar > state.lastBar) break;
        if (state.SegmentOf(bar, segment) != segment) break;  // (no market is an equity curve here: see Walk)
        hold.dates = m.dates.items;
        hold.days = datesInOrder ? ws.ClockDays.items[market].items : nullptr;
        hold.close = m.close.items;
        BarStretch run{state.firstBar, state.lastBar};
        run.OutsideSegmentsBut(bar, state, segment);
        Keep(run, hold.lo, hold.hi);
      }
      const OwnStep o = ownStep(e, hold, runEquity);
      addStep(toPartSet, e, index, hold, o.step, o.sideStats, o.sideMetric, o.sizedTrade);
    }
  };
  if (partSet >= 0)
    takeEvents(std::true_type{});
  else
    takeEvents(std::false_type{});
  at.equity = stats[ResultAllSegs].equity;
  for (std::int32_t k = 0; k < marketCount; ++k) release(holds[k]);
  if (i > start) NoteRunSets(i - 1, partSet);
  r.runEquity = runEquity;
  at.count += i - start;
  cursor = at;
  ws.OpenBarsTaken += i - start;
  return i;
}
