#include "eval/RunResults.h"

#include <algorithm>
#include <cmath>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/AppendInPlace.h"
#include "eval/CurveCorrelation.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "eval/SegmentStats.h"
#include "results/GPResults.h"

namespace {

using platform::DateTime;

constexpr double kPointTolerance = 1.1920928955078125e-7;

bool IsCurve(const MarketData& m) { return m.symbol.SymbolType == kSymbolEquityCurve; }

void SegmentOf(const CalcData& c, std::int32_t segment, std::int32_t& first, std::int32_t& last) {
  switch (segment) {
    case 0: first = c.seg0First, last = c.seg0Last; break;
    case 1: first = c.seg1First, last = c.seg1Last; break;
    case 2: first = c.seg2First, last = c.seg2Last; break;
    default: first = c.firstBar, last = c.lastBar; break;
  }
}

void SetMetricDates(const GPMarkets& markets, const GPArray<CalcData>& states, std::int32_t segment, CMetric& metric) {
  bool any = false;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries != 0 && !IsCurve(m)) continue;
    if (m.barCount <= 0) continue;
    const CalcData& c = states[i];
    std::int32_t b, a;
    SegmentOf(c, segment, b, a);
    DateTime from, to;
    if (b >= 0 && a >= b) {
      from = m.dates[b];
      to = m.dates[std::min(a, m.barCount - 1)];
    } else {
      const std::int32_t one = b >= 0 && b <= c.lastBar ? b : a >= 0 && a <= c.lastBar ? a : 0;
      from = to = m.dates[std::min(one, m.barCount - 1)];
    }
    if (!any || from < metric.startDate) metric.startDate = from;
    if (!any || to > metric.endDate) metric.endDate = to;
    any = true;
  }
}

// Orders the events with every bar of the equity-curve markets by date; events
// stay ahead of curve bars of the same date.
bool MergeCurveMarketBars(const GPMarkets& markets, GPArrayF<BarPosInfo>& events, const RunContext& run) {
  struct Dated {
    BarPosInfo event;
    double day;
  };
  GPArrayF<Dated> all;
  std::int32_t total = events.count;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (!IsCurve(m)) continue;
    std::int32_t f = -1, l = -1;
    m.FindBarRange(m.startDate, m.endDate, f, l);
    if (f >= 0 && l >= f) total += l - f + 1;
  }
  all.Allocate(total);
  if (all.error != 0) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  for (const BarPosInfo& e : events) all.Add(Dated{e, markets.GetMarket(e.market).dates[e.bar].Value()});
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (!IsCurve(m)) continue;
    std::int32_t f = -1, l = -1;
    m.FindBarRange(m.startDate, m.endDate, f, l);
    for (std::int32_t b = f; b >= 0 && b <= l; ++b) all.Add(Dated{BarPosInfo{i, b, -1, -1, -1}, m.dates[b].Value()});
    if (run.TimedOut()) {
      run.SetError(kErrTimedOut);
      return false;
    }
  }
  std::stable_sort(all.begin(), all.end(), [](const Dated& x, const Dated& y) { return x.day < y.day; });
  if (!FitCount(events, all.count)) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  for (std::int32_t k = 0; k < all.count; ++k) events[k] = all[k].event;
  return true;
}

void CompressEquityPoints(GPArray<DateValue>& points, const RunContext& run) {
  std::int32_t kept = 0;
  bool inRun = false;
  for (std::int32_t i = 0; i < points.count; ++i) {
    if (run.TimedOut()) {
      run.SetError(kErrTimedOut);
      return;
    }
    const DateValue& p = points[i];
    if (kept > 0 && std::fabs(p.value - points[inRun ? kept - 2 : kept - 1].value) < kPointTolerance) {
      if (inRun) {
        points[kept - 1] = p;  // a flat run keeps its first and latest point
      } else {
        points[kept++] = p;
        inRun = true;
      }
      continue;
    }
    points[kept++] = p;
    inRun = false;
  }
  std::int32_t out = 0;
  for (std::int32_t i = 0; i < kept; ++i) {
    if (out > 0 && std::fabs(points[i].date.Value() - points[out - 1].date.Value()) <= kPointTolerance)
      points[out - 1] = points[i];
    else
      points[out++] = points[i];
  }
  points.count = out;
}

struct Pass {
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

  void PartFromMirror() {
    if (mirror < 0) return;
    CMetric* sets = r.metrics.data();
    ws.Stats[mirror].TakeStateOf(ws.Stats[ResultAllSegs], sets[ResultAllSegs], sets[mirror]);
    mirror = -1;
  }

  void SizeAndValueTrade(TradeData& t, const MarketData& m, CalcData& c, bool size, bool value) {
    const double pv = m.symbol.PointValue;
    if (size) {
      t.quantity = static_cast<float>(
          PositionSize(ws.Sizing, m, t.entryPrice, t.risk, r.runEquity, startEquity, c.maxUnitLoss));
      const double q = t.quantity, commission = std::fabs(m.costs);
      double costs = 0.0;
      if (m.symbol.CostType == kCostPerShare)
        costs = commission * q;
      else if (m.symbol.CostType == kCostPerTrade)
        costs = q > 0.0 ? commission : 0.0;
      else if (m.symbol.CostType == kCostPercentOfTrade)
        costs = std::fabs(static_cast<double>(t.entryPrice) * m.costs * q * pv) * 0.01;
      t.costs = static_cast<float>(costs);
    }
    if (value) {
      const double s = t.direction == 0 ? 1.0 : -1.0;
      double net = (static_cast<double>(t.exitPrice) - t.entryPrice) * s * t.quantity * pv;
      if (t.isOpen == 0) net -= t.costs;
      t.netProfit = static_cast<float>(net);
      if (t.quantity > 0.0f && net / t.quantity < 0.0) c.maxUnitLoss = std::max(c.maxUnitLoss, std::fabs(net / t.quantity));
    }
  }

  // A trade's money change on the bar of an event and its favourable and
  // adverse excursions from the equity before it; `closed` where the trade
  // ends there.
  struct TradeStep {
    double change = 0.0, favourable = 0.0, adverse = 0.0;
    bool closed = false;
  };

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
  // path. Out of line: most bars take OpenStep.
  [[gnu::noinline]] TradeStep EdgeStep(TradeData& t, const MarketData& m, CalcData& c, std::int32_t bar) {
    TradeStep step;
    const double pv = m.symbol.PointValue;
    const bool isLong = t.direction == 0;
    const double s = isLong ? 1.0 : -1.0;
    const double entry = t.entryPrice, exit = t.exitPrice;
    const bool entryBar = t.entryBar == bar, exitBar = t.exitBar == bar;
    double* path = c.barPath.data();
    m.GetIntrabarPath(bar, path);
    auto extremes = [&](std::int32_t from, std::int32_t to, double seed, double& hi, double& lo) {
      hi = lo = seed;
      for (std::int32_t k = std::max(0, from); k <= std::min(3, to); ++k) {
        hi = std::max(hi, path[k]);
        lo = std::min(lo, path[k]);
      }
    };
    if (entryBar && exitBar) {
      SizeAndValueTrade(t, m, c, true, true);
      const double q = t.quantity;
      double hi, lo;
      extremes(t.entryPathStep, t.exitPathStep, entry, hi, lo);
      hi = std::max(hi, exit);
      lo = std::min(lo, exit);
      t.favourableExcursion = static_cast<float>((isLong ? hi - entry : entry - lo) * pv * q);
      t.adverseExcursion = static_cast<float>(std::min((isLong ? lo - entry : entry - hi) * pv * q,
                                                       static_cast<double>(t.netProfit)));
      step.change = t.netProfit;
      step.favourable = t.favourableExcursion;
      step.adverse = t.adverseExcursion;
      step.closed = true;
    } else if (entryBar) {
      SizeAndValueTrade(t, m, c, true, false);
      const double q = t.quantity;
      step.change = (m.close[bar] - entry) * s * pv * q;
      double hi, lo;
      extremes(t.entryPathStep, 3, entry, hi, lo);
      t.favourableExcursion = static_cast<float>((isLong ? hi - entry : entry - lo) * pv * q);
      t.adverseExcursion = static_cast<float>((isLong ? lo - entry : entry - hi) * pv * q);
      step.favourable = t.favourableExcursion;
      step.adverse = t.adverseExcursion;
    } else {
      SizeAndValueTrade(t, m, c, false, true);
      const double q = t.quantity;
      const double prev = bar > 0 ? m.close[bar - 1] : entry;
      // An open trade's profit carries no costs; neither does its last step.
      step.change = (exit - prev) * s * pv * q - (t.isOpen == 0 ? t.costs : 0.0f);
      double hi, lo;
      extremes(0, t.exitPathStep, exit, hi, lo);
      const double worst = std::min(static_cast<double>(t.adverseExcursion), (isLong ? lo - entry : entry - hi) * pv * q);
      t.adverseExcursion = static_cast<float>(std::min(worst, static_cast<double>(t.netProfit)));
      t.favourableExcursion = static_cast<float>(
          std::max(static_cast<double>(t.favourableExcursion), (isLong ? hi - entry : entry - lo) * pv * q));
      step.favourable = (isLong ? hi - prev : prev - lo) * pv * q;
      step.adverse = std::min(step.change, (isLong ? lo - prev : prev - hi) * pv * q);
      step.closed = true;
    }
    return step;
  }

  // Trade `t` (at `index`) takes its step: into the all-segments set, its
  // side's set and its segment's, each closed trade listed in the last two.
  [[gnu::always_inline]] void TakeTradeStep(const TradeData& t, std::int32_t index, std::int32_t segment,
                                            const TradeStep& step, EquityEvent& event) {
    event.change = step.change;
    event.favourable = step.favourable;
    event.adverse = step.adverse;
    event.trade = index;
    event.sizedTrade = t.quantity > 0.0f ? index : -1;
    if ((segment < 3 ? segment : -1) != mirror) PartFromMirror();
    EquityStats* stats = ws.Stats;
    CMetric* sets = r.metrics.data();
    stats[ResultAllSegs].Update(event, sets[ResultAllSegs]);
    const std::int32_t sideSet = t.direction == 0 ? ResultAllLong : ResultAllShort;
    stats[sideSet].Update(event, sets[sideSet]);
    if (segment < 3 && segment != mirror) stats[segment].Update(event, sets[segment]);
    if (step.closed) {
      if (segment < 3) AppendInPlace(ws.SetTradeOrder[segment], index);
      AppendInPlace(ws.SetTradeOrder[sideSet], index);
    }
    r.runEquity += step.change;
  }

  // The event's slots from `slot` on, in order, from equity `before`: the
  // rarer events (equity-curve bars, trades not in the list, a trade entered
  // where another closed). Each slot after the first is taken only where the
  // one before it closed its trade.
  [[gnu::noinline]] void ProcessBarEvents(const BarPosInfo& e, std::int32_t slot, std::int32_t segment,
                                          const DateTime& date, std::int32_t month, std::int32_t eventIndex,
                                          double before) {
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
        const TradeStep step = t.entryBar != e.bar && t.exitBar != e.bar ? OpenStep(t, m, e.bar) : EdgeStep(t, m, c, e.bar);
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

  // The walk's place: its next equity point and what it notes of the
  // points' dates, its equity and its month finder, handed to TakeOpenBars
  // and back in one object, so that the walk's own copies stay in registers.
  struct PointCursor {
    DateValue* point;
    DateValue* end;
    std::int32_t statuses, descents, count;
    double lastDay, equity;
    MonthFinder months;
  };

  // The events from `i` on that take the open bars of trade `index` (long
  // where kLong) one after another: market `market`'s bars between the
  // trade's entry and exit, in the walk's segment `segment`, within the bars
  // the run uses. They are most events, and the trade, its market and the sets
  // they update are the same for all of them: found once here, with the
  // trade's excursions held in locals, instead of at every event. Each event
  // makes the same updates in the same order as in Walk. Returns the first
  // event not taken; takes none where the run is stopped or the points are full.
  template <bool kLong>
  [[gnu::noinline]] std::int32_t TakeOpenBars(const BarPosInfo* eventItems, std::int32_t i, std::int32_t eventCount,
                                              std::int32_t market, std::int32_t index, std::int32_t segment,
                                              PointCursor& cursor, const std::atomic<std::int32_t>* proceed) {
    const MarketData& m = markets.GetMarket(market);
    const CalcData& state = ws.MarketStates.items[market];
    TradeData& t = trades.items[index];
    EquityStats* const stats = ws.Stats;
    CMetric* const sets = r.metrics.data();
    constexpr std::int32_t sideSet = kLong ? ResultAllLong : ResultAllShort;
    const std::int32_t own = segment < 3 ? segment : -1;
    const std::int32_t partSet = own >= 0 && own != mirror ? own : -1;
    const std::int32_t first = state.firstBar, last = state.lastBar, entryBar = t.entryBar, exitBar = t.exitBar;
    const std::int32_t seg0First = state.seg0First, seg0Last = state.seg0Last, seg1First = state.seg1First,
                       seg1Last = state.seg1Last, seg2First = state.seg2First, seg2Last = state.seg2Last;
    const DateTime* const dates = m.dates.items;
    const double* const close = m.close.items;
    const double* const high = m.high.items;
    const double* const low = m.low.items;
    const double pv = m.symbol.PointValue;
    const double s = kLong ? 1.0 : -1.0;
    const double entry = t.entryPrice, q = t.quantity;
    const std::int32_t sizedTrade = t.quantity > 0.0f ? index : -1;
    float adverseExcursion = t.adverseExcursion, favourableExcursion = t.favourableExcursion;
    double runEquity = r.runEquity;
    DateValue* point = cursor.point;
    DateValue* const pointsEnd = cursor.end;
    std::int32_t statuses = cursor.statuses, descents = cursor.descents;
    double lastDay = cursor.lastDay, equity = cursor.equity;
    MonthFinder months = cursor.months;
    const std::int32_t start = i;
    for (; i < eventCount && point != pointsEnd; ++i) {
      if (!(GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed))) break;
      const BarPosInfo& e = eventItems[i];
      const std::int32_t bar = e.bar;
      if (e.market != market || e.trade1 != index || bar < first || bar > last || bar == entryBar || bar == exitBar)
        break;
      std::int32_t inSegment = segment;
      if (bar >= seg0First && bar <= seg0Last)
        inSegment = 0;
      else if (bar >= seg1First && bar <= seg1Last)
        inSegment = 1;
      else if (bar >= seg2First && bar <= seg2Last)
        inSegment = 2;
      if (inSegment != segment) break;
      const DateTime& date = dates[bar];
      const std::int32_t month = months.KeyOf(date);
      // OpenStep's figures, in its order.
      const double prev = bar > 0 ? close[bar - 1] : entry;
      const double h = high[bar], l = low[bar];
      EquityEvent event = EquityEvent::At(date, month, market, i);
      event.before = equity;
      event.change = s * (close[bar] - prev) * pv * q;
      event.favourable = (kLong ? h - prev : prev - l) * pv * q;
      event.adverse = (kLong ? l - prev : prev - h) * pv * q;
      adverseExcursion =
          static_cast<float>(std::min(static_cast<double>(adverseExcursion), (kLong ? l - entry : entry - h) * pv * q));
      favourableExcursion = static_cast<float>(
          std::max(static_cast<double>(favourableExcursion), (kLong ? h - entry : entry - l) * pv * q));
      event.trade = index;
      event.sizedTrade = sizedTrade;
      stats[ResultAllSegs].Update(event, sets[ResultAllSegs]);
      stats[sideSet].Update(event, sets[sideSet]);
      if (partSet >= 0) stats[partSet].Update(event, sets[partSet]);
      runEquity += event.change;
      equity = stats[ResultAllSegs].equity;
      point->value = static_cast<float>(equity);
      point->date = date;
      ++point;
      statuses |= date.GetStatus();
      descents += !(date.Value() >= lastDay);
      lastDay = date.Value();
    }
    t.adverseExcursion = adverseExcursion;
    t.favourableExcursion = favourableExcursion;
    r.runEquity = runEquity;
    cursor.point = point;
    cursor.statuses = statuses;
    cursor.descents = descents;
    cursor.lastDay = lastDay;
    cursor.equity = equity;
    cursor.months = months;
    cursor.count += i - start;
    ws.OpenBarsTaken += i - start;
    return i;
  }

  // The events from `i` on that take an open bar of a trade, of any market,
  // in the walk's segment `segment`: where markets take turns, their trades'
  // open bars follow each other from one market to the next. Each event makes
  // the updates Walk makes for it, in the same order, with the sets they go
  // to found once. Returns the first event not taken; takes none where the
  // run is stopped or the points are full.
  [[gnu::noinline]] std::int32_t TakeOpenBarsOfMarkets(const BarPosInfo* eventItems, std::int32_t i,
                                                       std::int32_t eventCount, std::int32_t segment,
                                                       PointCursor& cursor, const std::atomic<std::int32_t>* proceed) {
    EquityStats* const stats = ws.Stats;
    CMetric* const sets = r.metrics.data();
    CalcData* const states = ws.MarketStates.items;
    TradeData* const tradeItems = trades.items;
    const std::int32_t tradeCount = trades.count;
    const std::int32_t own = segment < 3 ? segment : -1;
    const std::int32_t partSet = own >= 0 && own != mirror ? own : -1;
    double runEquity = r.runEquity;
    DateValue* point = cursor.point;
    DateValue* const pointsEnd = cursor.end;
    std::int32_t statuses = cursor.statuses, descents = cursor.descents;
    double lastDay = cursor.lastDay, equity = cursor.equity;
    MonthFinder months = cursor.months;
    const std::int32_t start = i;
    for (; i < eventCount && point != pointsEnd; ++i) {
      if (!(GlobalStopFlag.load() == 0 && !RunContext::Cleared(proceed))) break;
      const BarPosInfo& e = eventItems[i];
      const std::int32_t bar = e.bar, index = e.trade1;
      if (index < 0 || index >= tradeCount) break;
      const CalcData& state = states[e.market];
      TradeData& t = tradeItems[index];
      if (bar < state.firstBar || bar > state.lastBar || bar == t.entryBar || bar == t.exitBar) break;
      std::int32_t inSegment = segment;
      if (bar >= state.seg0First && bar <= state.seg0Last)
        inSegment = 0;
      else if (bar >= state.seg1First && bar <= state.seg1Last)
        inSegment = 1;
      else if (bar >= state.seg2First && bar <= state.seg2Last)
        inSegment = 2;
      if (inSegment != segment) break;
      const MarketData& m = markets.GetMarket(e.market);
      if (IsCurve(m)) break;
      const DateTime& date = m.dates.items[bar];
      const std::int32_t month = months.KeyOf(date);
      const TradeStep step = OpenStep(t, m, bar);
      EquityEvent event = EquityEvent::At(date, month, e.market, i);
      event.before = equity;
      event.change = step.change;
      event.favourable = step.favourable;
      event.adverse = step.adverse;
      event.trade = index;
      event.sizedTrade = t.quantity > 0.0f ? index : -1;
      stats[ResultAllSegs].Update(event, sets[ResultAllSegs]);
      if (t.direction == 0)
        stats[ResultAllLong].Update(event, sets[ResultAllLong]);
      else
        stats[ResultAllShort].Update(event, sets[ResultAllShort]);
      if (partSet >= 0) stats[partSet].Update(event, sets[partSet]);
      runEquity += step.change;
      equity = stats[ResultAllSegs].equity;
      point->value = static_cast<float>(equity);
      point->date = date;
      ++point;
      statuses |= date.GetStatus();
      descents += !(date.Value() >= lastDay);
      lastDay = date.Value();
    }
    r.runEquity = runEquity;
    cursor.point = point;
    cursor.statuses = statuses;
    cursor.descents = descents;
    cursor.lastDay = lastDay;
    cursor.equity = equity;
    cursor.months = months;
    cursor.count += i - start;
    ws.OpenBarsTaken += i - start;
    return i;
  }

  // Every bar event in order, from the starting equity, each adding its point
  // to the equity curve; stops early when the run is stopped or times out.
  // Out of line: the pass's frame, with the lists it lends, slows the loop.
  // With kRuns, the events of a trade's open bars that follow an event of the
  // trade are taken by TakeOpenBars, as with one market trading; with
  // kRunsOfMarkets, those of any market's trades that follow a trade's event
  // are taken by TakeOpenBarsOfMarkets, as where markets take turns.
  template <bool kRuns, bool kRunsOfMarkets>
  [[gnu::noinline]] void Walk(const GPArrayF<BarPosInfo>& events, double equity, GPArray<DateValue>& points,
                              const RunContext& run) {
    std::int32_t segment = 3;
    MonthFinder months;
    bool firstEvent = true;
    mirror = -1;
    // The run's flag is polled at every event as before; only its place is read once.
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
    const bool curves = r.hasCurveMarkets != 0;
    // The points are written through a cursor; the list's count is set from
    // it at the end. Without branches: any status but valid, and any step
    // back (or NaN), shows in the end.
    DateValue* point = points.items + points.count;
    DateValue* pointsEnd = points.items + points.capacity;
    std::int32_t statuses = 0, descents = 0, count = 0;
    double lastDay = lastPointDay;
    for (std::int32_t i = 0; i < eventCount && going(); ++i) {
      const BarPosInfo& e = eventItems[i];
      const MarketData& m = markets.GetMarket(e.market);
      CalcData& state = states[e.market];
      if (e.bar < state.firstBar || e.bar > state.lastBar) continue;
      if (e.bar >= state.seg0First && e.bar <= state.seg0Last)
        segment = 0;
      else if (e.bar >= state.seg1First && e.bar <= state.seg1Last)
        segment = 1;
      else if (e.bar >= state.seg2First && e.bar <= state.seg2Last)
        segment = 2;
      if (firstEvent) {
        firstEvent = false;
        if (segment < 3 && stats[segment].SameMarkets(stats[ResultAllSegs])) mirror = segment;
      }
      const DateTime& date = m.dates.items[e.bar];
      const std::int32_t month = months.KeyOf(date);
      const std::int32_t firstTrade = e.trade1;
      bool takesOpenBars = false;  // whether the event was a trade's (and left it open, with kRuns)
      if (!IsCurve(m) && firstTrade >= 0 && firstTrade < tradeCount) {
        TradeData& t = tradeItems[firstTrade];
        EquityEvent event = EquityEvent::At(date, month, e.market, i);
        event.before = equity;
        const bool open = t.entryBar != e.bar && t.exitBar != e.bar;
        const TradeStep step = open ? OpenStep(t, m, e.bar) : EdgeStep(t, m, state, e.bar);
        event.change = step.change;
        event.favourable = step.favourable;
        event.adverse = step.adverse;
        event.trade = firstTrade;
        event.sizedTrade = t.quantity > 0.0f ? firstTrade : -1;
        // Into the all-segments set, the trade's side's set and its
        // segment's, each closed trade listed in the last two.
        const std::int32_t own = segment < 3 ? segment : -1;
        if (own != mirror) PartFromMirror();
        stats[ResultAllSegs].Update(event, sets[ResultAllSegs]);
        const std::int32_t sideSet = t.direction == 0 ? ResultAllLong : ResultAllShort;
        stats[sideSet].Update(event, sets[sideSet]);
        if (own >= 0 && own != mirror) stats[own].Update(event, sets[own]);
        r.runEquity += step.change;
        takesOpenBars = kRunsOfMarkets || (kRuns && !step.closed);
        if (step.closed) [[unlikely]] {
          if (own >= 0) AppendInPlace(orders[own], firstTrade);
          AppendInPlace(orders[sideSet], firstTrade);
          if (e.trade2 >= 0) ProcessBarEvents(e, 1, segment, date, month, i, equity + step.change);
        }
      } else {
        ProcessBarEvents(e, 0, segment, date, month, i, equity);
      }
      equity = stats[ResultAllSegs].equity;
      // The point's fields are written in place: a point made whole on the
      // stack and copied at once would be read back wider than it was written.
      if (point != pointsEnd) [[likely]] {
        point->value = static_cast<float>(equity);
        point->date = date;
        ++point;
      } else {
        points.count = static_cast<std::int32_t>(point - points.items);
        AppendGrowing(points, DateValue{static_cast<float>(equity), date});
        point = points.items + points.count;
        pointsEnd = points.items + points.capacity;
      }
      statuses |= date.GetStatus();
      descents += !(date.Value() >= lastDay);
      lastDay = date.Value();
      ++count;
      if (curves) r.curvePoints.Add(DateValue{static_cast<float>(r.curveTotal), date});
      // The open bars of the trade that follow, where the next event is one.
      if (kRuns && takesOpenBars && i + 1 < eventCount && eventItems[i + 1].market == e.market &&
          eventItems[i + 1].trade1 == firstTrade) {
        PointCursor cursor{point, pointsEnd, statuses, descents, count, lastDay, equity, months};
        const std::int32_t next =
            tradeItems[firstTrade].direction == 0
                ? TakeOpenBars<true>(eventItems, i + 1, eventCount, e.market, firstTrade, segment, cursor, proceed)
                : TakeOpenBars<false>(eventItems, i + 1, eventCount, e.market, firstTrade, segment, cursor, proceed);
        point = cursor.point;
        statuses = cursor.statuses, descents = cursor.descents, count = cursor.count;
        lastDay = cursor.lastDay, equity = cursor.equity;
        months = cursor.months;
        i = next - 1;
      } else if (kRunsOfMarkets && takesOpenBars && i + 1 < eventCount) {
        PointCursor cursor{point, pointsEnd, statuses, descents, count, lastDay, equity, months};
        const std::int32_t next = TakeOpenBarsOfMarkets(eventItems, i + 1, eventCount, segment, cursor, proceed);
        point = cursor.point;
        statuses = cursor.statuses, descents = cursor.descents, count = cursor.count;
        lastDay = cursor.lastDay, equity = cursor.equity;
        months = cursor.months;
        i = next - 1;
      }
    }
    points.count = static_cast<std::int32_t>(point - points.items);
    PartFromMirror();
    pointsInOrder = pointsInOrder && statuses == DateTime::Valid && descents == 0;
    lastPointDay = lastDay;
    added = count;
  }
};

}  // namespace

double CurveValueAt(GPResults& results, const DateTime& date) {
  const GPArray<DateValue>& points = results.curvePoints;
  if (points.count == 0) return 0.0;
  if (date.GetStatus() != DateTime::Valid || date < points[0].date) {
    results.curveCursor = 0;
    return points[0].value;
  }
  std::int32_t k = std::clamp(results.curveCursor, 0, points.count - 1);
  if (date < points[k].date) k = 0;
  while (k + 1 < points.count && points[k + 1].date <= date) ++k;
  results.curveCursor = k;
  return points[k].value;
}

bool ComputeRunResults(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws, const GPSettings& b,
                       const GPSettings& a, const GPArrayF<SortedBars>& bars, std::int32_t inputCount,
                       const RunContext& run) {
  GPArray<TradeData>& trades = results.metrics[ResultAllSegs].trades;
  const std::int32_t c = trades.count;
  ws.TradingDays.known = ws.Correlation.known = false;
  ws.PointsInOrder = ws.DayStartsState = -1;
  ws.OpenBarsTaken = 0;
  const std::int32_t grow = std::max(1, static_cast<std::int32_t>(c * 0.2));
  const double longShare = a.MarketSides == 0 ? 1.0 : a.MarketSides == 1 ? 0.0 : 0.75;
  const double shortShare = a.MarketSides == 1 ? 1.0 : a.MarketSides == 0 ? 0.0 : 0.75;
  const std::pair<std::int32_t, double> sizes[] = {{ResultTrain, a.TrainFraction},
                                                   {ResultTest, a.TestFraction},
                                                   {ResultValidate, a.ValidateFraction},
                                                   {ResultAllLong, longShare},
                                                   {ResultAllShort, shortShare}};
  // The segment and side sets list their closed trades by place in the run's
  // list and read them there; their own lists, the workspace's during the
  // pass, hold the trades only where their statistics did not finish.
  LentStorage<GPArray<TradeData>> train(results.metrics[ResultTrain].trades, ws.SetTrades[ResultTrain]);
  LentStorage<GPArray<TradeData>> test(results.metrics[ResultTest].trades, ws.SetTrades[ResultTest]);
  LentStorage<GPArray<TradeData>> validate(results.metrics[ResultValidate].trades, ws.SetTrades[ResultValidate]);
  LentStorage<GPArray<TradeData>> longs(results.metrics[ResultAllLong].trades, ws.SetTrades[ResultAllLong]);
  LentStorage<GPArray<TradeData>> shorts(results.metrics[ResultAllShort].trades, ws.SetTrades[ResultAllShort]);
  for (const auto& [set, share] : sizes) {
    CMetric& m = results.metrics[static_cast<std::size_t>(set)];
    m.ResetKeepingStorage();
    m.trades.growBy = grow;
    GPArrayF<std::int32_t>& order = ws.SetTradeOrder[set];
    order.count = 0;
    const std::int32_t room = static_cast<std::int32_t>(c * share);
    if (order.capacity < room) order.Allocate(room);
    order.growBy = grow;
  }
  GPArrayF<BarPosInfo>& events = ws.BarPositions;
  results.hasCurveMarkets = markets.CountEquityCurves() > 0 ? 1 : 0;
  results.curveTotal = 0.0;
  results.curveCursor = 0;
  if (results.hasCurveMarkets != 0) {
    if (!MergeCurveMarketBars(markets, events, run)) return false;
    results.curvePoints.Allocate(markets.CountEquityCurveBars());
    results.curvePoints.growBy = 1000;
    if (results.curvePoints.error != 0) {
      run.SetError(kErrOutOfMemory);
      return false;
    }
  }
  if (events.count == 0) return true;
  CMetric& all = results.metrics[ResultAllSegs];
  LentStorage<GPArray<DateValue>> curve(all.equityPoints, ws.RunPoints);
  all.equityPoints.count = 0;
  if (all.equityPoints.capacity < events.count + 1) all.equityPoints.Allocate(events.count + 1);
  all.equityPoints.growBy = 1000;
  if (all.equityPoints.error != 0) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  const std::int32_t setSegments[kResultSetCount] = {0, 1, 2, 3, 3, 3};
  for (std::int32_t s = 0; s < kResultSetCount; ++s)
    SetMetricDates(markets, ws.MarketStates, setSegments[s], results.metrics[static_cast<std::size_t>(s)]);

  double equity = b.StartingEquity;
  results.runEquity = equity;
  {
    const BarPosInfo& first = events[0];
    const MarketData& m = markets.GetMarket(first.market);
    all.equityPoints.Add(DateValue{static_cast<float>(equity), m.dates[std::max(0, first.bar - 1)]});
  }
  for (EquityStats& s : ws.Stats) s.Start(markets.GetNumMarkets());
  Pass pass{results, markets, ws, b.StartingEquity, trades};
  if (all.equityPoints.count > 0) {
    const DateTime& firstPoint = all.equityPoints[0].date;
    pass.pointsInOrder = firstPoint.GetStatus() == DateTime::Valid;
    pass.lastPointDay = firstPoint.Value();
  }
  // Runs of one trade's open bars where a single market trades (a secondary
  // series never does), of any trades' where several do.
  std::int32_t trading = 0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    trading += m.dataSeries == 0 && !IsCurve(m) ? 1 : 0;
  }
  if (!ws.RunsOfOpenBars || results.hasCurveMarkets != 0)
    pass.Walk<false, false>(events, equity, all.equityPoints, run);
  else if (trading == 1)
    pass.Walk<true, false>(events, equity, all.equityPoints, run);
  else
    pass.Walk<false, true>(events, equity, all.equityPoints, run);
  // Known only where every point the walk meant to add is there.
  if (all.equityPoints.count == pass.added + 1) ws.PointsInOrder = pass.pointsInOrder ? 1 : 0;
  bool finished[kResultSetCount] = {};
  // A set whose statistics did not finish keeps its closed trades in its own list.
  auto keepUnfinishedTrades = [&] {
    for (std::int32_t s : {ResultTrain, ResultTest, ResultValidate, ResultAllLong, ResultAllShort}) {
      if (finished[s]) continue;
      GPArray<TradeData>& own = results.metrics[static_cast<std::size_t>(s)].trades;
      for (std::int32_t place : ws.SetTradeOrder[s]) own.Add(trades[place]);
    }
  };
  if (run.TimedOut()) {
    keepUnfinishedTrades();
    run.SetError(kErrTimedOut);
    return false;
  }
  if (GlobalStopFlag.load() == 0) {
    for (std::int32_t s : {ResultAllSegs, ResultAllLong, ResultAllShort, ResultTrain, ResultTest, ResultValidate})
      ws.Stats[s].Finish(results.metrics[static_cast<std::size_t>(s)]);
    double lossPerUnit = 0.0;
    std::int32_t losses = 0;
    for (const TradeData& t : trades) {
      if (t.isOpen != 0 || t.quantity <= 0.0f || t.netProfit > 0.0f) continue;
      lossPerUnit += static_cast<double>(t.netProfit) / t.quantity;
      ++losses;
    }
    results.aveLossPerUnit = losses > 0 ? std::fabs(lossPerUnit / losses) : 0.0;
    // Each closed trade's shared figures, once for the three sets it is in.
    const bool figures = MeasureTradeFigures(trades, markets, ws.SharedTradeFigures);
    CorrelateSetSpans(results, ws);
    const std::int32_t order[][3] = {{0, 2, ResultTrain},   {1, 2, ResultTest},    {2, 2, ResultValidate},
                                     {3, 0, ResultAllLong}, {3, 1, ResultAllShort}, {3, 2, ResultAllSegs}};
    for (const auto& [seg, side, set] : order) {
      const SetTradeView view{trades, set == ResultAllSegs ? nullptr : &ws.SetTradeOrder[set],
                              figures ? &ws.SharedTradeFigures : nullptr};
      finished[set] = ComputeSegmentStats(results, markets, ws, bars, inputCount, seg, side,
                                          results.metrics[static_cast<std::size_t>(set)], view, run);
    }
    ws.CorrelationsAheadCount = 0;
  }
  keepUnfinishedTrades();
  if (run.TimedOut()) return false;
  results.curvePoints.count = 0;
  if (results.keepEquityCurve == 1)
    CompressEquityPoints(all.equityPoints, run);
  else
    all.equityPoints.count = 0;  // kept only when asked for; the block stays for the next run
  // The lists go back into the results' own blocks here, where a refused block can still fail the run.
  bool complete = curve.GiveBack();
  complete = train.GiveBack() && complete;
  complete = test.GiveBack() && complete;
  complete = validate.GiveBack() && complete;
  complete = longs.GiveBack() && complete;
  complete = shorts.GiveBack() && complete;
  if (!complete) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  return true;
}
