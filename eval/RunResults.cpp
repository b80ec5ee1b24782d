#include "eval/RunResults.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "eval/CurveCorrelation.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"
#include "eval/ResultsWalk.h"
#include "eval/RunContext.h"
#include "eval/SegmentStats.h"
#include "eval/TimeInMarket.h"
#include "results/GPResults.h"

namespace {

using platform::DateTime;

constexpr double kPointTolerance = 1.1920928955078125e-7;

void SetMetricDates(const GPMarkets& markets, const GPArray<CalcData>& states, std::int32_t segment, CMetric& metric) {
  bool any = false;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries != 0 && !IsCurve(m)) continue;
    if (m.barCount <= 0) continue;
    const CalcData& c = states[i];
    const SegmentBounds bounds(segment);
    const std::int32_t b = c.*bounds.first, a = c.*bounds.last;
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
  // The segment and side sets list their closed trades by place in the run's
  // list and read them there; their own lists, the workspace's during the
  // pass, hold the trades only where their statistics did not finish.
  const double shares[kResultSetCount] = {a.TrainFraction, a.TestFraction, a.ValidateFraction, 0.0, longShare,
                                          shortShare};
  std::optional<LentStorage<GPArray<TradeData>>> lent[kResultSetCount];
  for (std::int32_t set = 0; set < kResultSetCount; ++set) {
    if (set == ResultAllSegs) continue;
    CMetric& m = results.metrics[static_cast<std::size_t>(set)];
    lent[set].emplace(m.trades, ws.SetTrades[set]);
    m.ResetKeepingStorage();
    m.trades.growBy = grow;
    GPArrayF<std::int32_t>& order = ws.SetTradeOrder[set];
    order.count = 0;
    const std::int32_t room = static_cast<std::int32_t>(c * shares[set]);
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
  ResultsWalk pass{results, markets, ws, b.StartingEquity, trades};
  if (ws.RunsOfOpenBars && SizesFixed(ws.Sizing)) {
    pass.sizesFixed = true;
    pass.fixedSize = FixedSize(ws.Sizing);
  }
  if (all.equityPoints.count > 0) {
    const DateTime& firstPoint = all.equityPoints[0].date;
    pass.pointsInOrder = firstPoint.GetStatus() == DateTime::Valid;
    pass.lastPointDay = firstPoint.Value();
  }
  // Runs of one trade's open bars where a single market trades (a secondary
  // series never does), of any trades' bars where several do.
  const std::int32_t trading = markets.CountPrimaryMarkets();
  pass.loneMarket = trading == 1;
  // The runs take every set to cover every market, as they do but where a
  // set's list of markets could not be made. A lone market's trades, however
  // short, take fewest steps by runs of one trade's open bars; the runs of any
  // trades hold up to kHeldMarkets markets, and a walk of more goes one by one.
  const bool covered = std::all_of(std::begin(ws.Stats), std::end(ws.Stats),
                                   [&](const EquityStats& s) { return s.CoversMarkets(markets.GetNumMarkets()); });
  if (!ws.RunsOfOpenBars || results.hasCurveMarkets != 0 || !covered)
    pass.Walk<false, false>(events, equity, all.equityPoints, run);
  else if (trading == 1)
    pass.Walk<true, false>(events, equity, all.equityPoints, run);
  else if (markets.GetNumMarkets() <= ResultsWalk::kHeldMarkets)
    pass.Walk<false, true>(events, equity, all.equityPoints, run);
  else
    pass.Walk<false, false>(events, equity, all.equityPoints, run);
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
    // Each closed trade's shared figures, once for the three sets it is in,
    // with the losses per unit taken in the same walk over the trades. First,
    // while the bars the walk read last are still in cache: the figures read
    // each trade's end bars here and there, which the prefetchers cannot
    // foresee, while the correlations below stream through the points.
    bool lengthsWithinLimit = false;
    LossesPerUnit losses;
    const bool figures = MeasureTradeFigures(trades, markets, ws.SharedTradeFigures, losses,
                                             ws.OneSetPass ? &lengthsWithinLimit : nullptr);
    CorrelateSetSpans(results, ws);
    results.aveLossPerUnit = losses.count > 0 ? std::fabs(losses.sum / losses.count) : 0.0;
    const std::int32_t order[][3] = {{0, 2, ResultTrain},   {1, 2, ResultTest},    {2, 2, ResultValidate},
                                     {3, 0, ResultAllLong}, {3, 1, ResultAllShort}, {3, 2, ResultAllSegs}};
    for (const auto& [seg, side, set] : order) {
      const bool whole = set == ResultAllSegs;
      const SetTradeView view{trades, whole ? nullptr : &ws.SetTradeOrder[set],
                              figures ? &ws.SharedTradeFigures : nullptr, figures && lengthsWithinLimit};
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
  for (auto& set : lent)
    if (set) complete = set->GiveBack() && complete;
  if (!complete) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  return true;
}
