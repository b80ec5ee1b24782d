#include "eval/ResultsWalk.h"

#include <limits>

#include "eval/BarStretch.h"

// The runs of any trades' bars where few markets trade: each market's
// stretch of bars in the walk's segment found once, and the excursions of
// each market's open trade held as the extremes of its bars while the run
// lasts, as TakeOpenBars holds those of its one trade.

using platform::DateTime;

namespace {

// What a run keeps of one market: the stretch of bars around the last one
// met on which every test of the run but the trade's holds, and the open
// trade whose excursions it holds, with the figures its steps read.
struct MarketHold {
  const MarketData* market;
  std::int64_t lo, hi;  // empty (lo > hi) until a bar of the market is met
  std::int32_t trade;   // the trade held, -1 none
  bool isLong, byExtremes;
  double entry, q, pv, highest, lowest;
};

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
  MarketHold holds[kHeldMarkets];
  for (std::int32_t k = 0; k < marketCount; ++k) {
    holds[k].market = nullptr;
    holds[k].lo = 1, holds[k].hi = 0;
    holds[k].trade = -1;
  }
  // The held trade's excursions written back: those of the bars its run
  // passed, taken from their highest high and lowest low as TakeOpenBars
  // takes them (see there why they are the same).
  auto release = [&](MarketHold& hold) {
    if (hold.trade >= 0 && hold.byExtremes) {
      TradeData& t = tradeItems[hold.trade];
      const double h = hold.highest, l = hold.lowest, entry = hold.entry, pv = hold.pv, q = hold.q;
      t.adverseExcursion = static_cast<float>(
          std::min(static_cast<double>(t.adverseExcursion), (hold.isLong ? l - entry : entry - h) * pv * q));
      t.favourableExcursion = static_cast<float>(
          std::max(static_cast<double>(t.favourableExcursion), (hold.isLong ? h - entry : entry - l) * pv * q));
    }
    hold.trade = -1;
  };
  double runEquity = r.runEquity;
  PointCursor at = cursor;  // a local copy, held in registers through the loop
  const std::int32_t start = i;
  for (; i < eventCount && at.point != at.end; ++i) {
    if (!(GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed))) break;
    const BarPosInfo& e = eventItems[i];
    const std::int32_t bar = e.bar, index = e.trade1, market = e.market;
    if (index < 0 || index >= tradeCount) break;
    MarketHold& hold = holds[market];
    if (bar < hold.lo || bar > hold.hi) [[unlikely]] {
      // TakeOpenBarsOfMarkets's tests, and the stretch of the market's bars
      // around this one on which they all hold: within the run's bars, in
      // no segment but the walk's own.
      const CalcData& state = states[market];
      if (bar < state.firstBar || bar > state.lastBar) break;
      std::int32_t inSegment = segment;
      if (bar >= state.seg0First && bar <= state.seg0Last)
        inSegment = 0;
      else if (bar >= state.seg1First && bar <= state.seg1Last)
        inSegment = 1;
      else if (bar >= state.seg2First && bar <= state.seg2Last)
        inSegment = 2;
      if (inSegment != segment) break;
      const MarketData& m = markets.GetMarket(market);
      if (IsCurve(m)) break;
      hold.market = &m;
      BarStretch run{state.firstBar, state.lastBar};
      const std::int32_t segFirst[3] = {state.seg0First, state.seg1First, state.seg2First};
      const std::int32_t segLast[3] = {state.seg0Last, state.seg1Last, state.seg2Last};
      for (std::int32_t k = 0; k < 3; ++k)
        if (k != segment) run.Outside(bar, segFirst[k], segLast[k]);
      hold.lo = run.lo, hold.hi = run.hi;
    }
    const MarketData& m = *hold.market;
    CalcData& state = states[market];
    TradeData& t = tradeItems[index];
    const DateTime& date = m.dates.items[bar];
    const std::int32_t month = at.months.KeyOf(date);
    TradeStep step;
    if (bar == t.entryBar || bar == t.exitBar) [[unlikely]] {
      // Taken as Walk takes it: the trade sized (from the run's equity) or
      // valued, with its excursions as the bars before made them.
      if (hold.trade == index) release(hold);
      r.runEquity = runEquity;
      step = EdgeStep(t, m, state, bar);
    } else {
      if (hold.trade != index) [[unlikely]] {
        release(hold);
        hold.trade = index;
        hold.isLong = t.direction == 0;
        hold.entry = t.entryPrice, hold.q = t.quantity, hold.pv = m.symbol.PointValue;
        hold.byExtremes = hold.pv >= 1.0 && hold.q >= 1.0 && hold.entry != 0.0;
        hold.highest = -std::numeric_limits<double>::infinity();
        hold.lowest = std::numeric_limits<double>::infinity();
      }
      if (hold.byExtremes) [[likely]] {
        // OpenStep's figures, in its order, the excursions left to the extremes.
        const double pv = hold.pv, q = hold.q, entry = hold.entry;
        const bool isLong = hold.isLong;
        const double s = isLong ? 1.0 : -1.0;
        const double prev = bar > 0 ? m.close.items[bar - 1] : entry;
        const double h = m.high.items[bar], l = m.low.items[bar];
        step.change = s * (m.close.items[bar] - prev) * pv * q;
        step.favourable = (isLong ? h - prev : prev - l) * pv * q;
        step.adverse = (isLong ? l - prev : prev - h) * pv * q;
        hold.highest = h > hold.highest ? h : hold.highest;
        hold.lowest = l < hold.lowest ? l : hold.lowest;
      } else {
        step = OpenStep(t, m, bar);
      }
    }
    // The event's further trades read their trades as the walk left them.
    AddRunStep(e, t, index, step, date, month, i, segment, own, partSet, stats, sets, runEquity, at,
               [&] { release(hold); });
  }
  for (std::int32_t k = 0; k < marketCount; ++k) release(holds[k]);
  NoteDrawdownDates(eventItems, start);
  r.runEquity = runEquity;
  at.count += i - start;
  cursor = at;
  ws.OpenBarsTaken += i - start;
  return i;
}
