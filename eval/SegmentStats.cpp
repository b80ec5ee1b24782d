#include "eval/SegmentStats.h"

#include <libalglib/specialfunctions.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/IdealTrades.h"
#include "eval/AppendInPlace.h"
#include "eval/BarExtremes.h"
#include "eval/CurveCorrelation.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "eval/ResultsWalk.h"
#include "eval/RunResults.h"
#include "eval/TimeInMarket.h"
#include "results/GPResults.h"
#include "results/MetricIds.h"
#include "results/SampleStdDev.h"
#include "rules/LanePairs.h"

namespace {

using platform::DateTime;

// Two doubles handled by one instruction, each lane as a plain double.
using Lanes = indicators::LanePair;

constexpr double kTiny = 1.1920928955078125e-7;
constexpr double kHalfSecond = 5.787037037037037e-6;
constexpr double kSpanLimit = 3615897.0;
constexpr double kNoMinimum = 3.4028234663852886e38;

bool IsCurve(const MarketData& m) { return m.symbol.SymbolType == kSymbolEquityCurve; }

// A span of days cut toward zero to whole hours, after half a second toward its sign.
double WholeHours(double days) {
  days += days >= 0.0 ? kHalfSecond : -kHalfSecond;
  return std::trunc(days * 24.0) / 24.0;
}

// The whole day a date value lies in (std::floor without a library call:
// exact, as every value this side of 2^52 has its whole part in an int64).
double DayOf(double value) {
  if (!(std::fabs(value) < 4503599627370496.0)) return std::floor(value);
  const double whole = static_cast<double>(static_cast<std::int64_t>(value));
  return whole > value ? whole - 1.0 : whole;
}

bool InDateOrder(const GPArray<DateValue>& points) {
  for (std::int32_t i = 0; i < points.count; ++i) {
    const DateTime& d = points.items[i].date;
    if (d.GetStatus() != DateTime::Valid) return false;
    if (i > 0 && !(d.Value() >= points.items[i - 1].date.Value())) return false;
  }
  return true;
}

void SegmentOf(const CalcData& c, std::int32_t segment, std::int32_t& first, std::int32_t& last) {
  const SegmentBounds b(segment);
  first = c.*b.first;
  last = c.*b.last;
}

// What a trade's figures read of its market.
struct FigureTerms {
  double pv, costs;
  std::int32_t costType, barCount;
  const double* highs;
  const double* lows;
  FigureTerms() = default;
  explicit FigureTerms(const MarketData& m)
      : pv(m.symbol.PointValue),
        costs(m.costs),
        costType(m.symbol.CostType),
        barCount(m.barCount),
        highs(m.high.items),
        lows(m.low.items) {}
};

// With kPassTerms the figures hold the trade's terms the sets' passes read
// widened too, and `sizedTail`, where given, is called with them at the end
// of a sized trade's figures: the trade's prices are widened and its size
// tested once for all of them.
template <bool kPassTerms = false, class SizedTail = std::nullptr_t>
TradeFigures FiguresOf(const FigureTerms& m, const TradeData& t, SizedTail sizedTail = nullptr) {
  TradeFigures f;
  const double pv = m.pv;
  const double entry = t.entryPrice, exit = t.exitPrice;
  const bool isSized = t.quantity > 0.0f;
  const double commission = std::fabs(m.costs);
  double cost = 0.0;
  if (m.costType == kCostPerShare)
    cost = commission;
  else if (m.costType == kCostPerTrade)
    cost = isSized ? commission / t.quantity : 0.0;
  else if (m.costType == kCostPercentOfTrade)
    cost = isSized ? std::fabs(entry * m.costs * pv) * 0.01 : 0.0;
  f.perShare = t.direction == 0   ? (exit - entry) * pv - cost
               : t.direction == 1 ? (entry - exit) * pv - cost
                                  : 0.0;
  if constexpr (kPassTerms) {
    f.net = t.netProfit;
    f.quantity = t.quantity;
    f.risk = std::fabs(t.risk);
    f.adverse = t.adverseExcursion;
    f.favourable = t.favourableExcursion;
    f.days = t.exitDate.Value() - t.entryDate.Value();
  }
  if (!isSized) return f;
  if constexpr (kPassTerms) {
    f.perUnit = f.net / t.quantity;
    f.leverageBase = std::fabs(entry) * t.quantity * pv;
  }
  double hi, lo;
  HighestLowest(m.highs, m.lows, std::max(0, t.entryBar), std::min(t.exitBar, m.barCount - 1), hi, lo);
  const double range = hi - lo;
  if (range > kTiny) {
    // The exit and total efficiencies side by side, each lane subtracting,
    // multiplying and dividing as its own figure would: one division for both.
    Lanes exitAndTotal;
    if (t.direction == 0) {
      f.entryEfficiency = (hi - entry) * 100.0 / range;
      exitAndTotal = (Lanes{exit, exit} - Lanes{lo, entry}) * Lanes{100.0, 100.0} / Lanes{range, range};
    } else {
      f.entryEfficiency = (entry - lo) * 100.0 / range;
      exitAndTotal = (Lanes{hi, entry} - Lanes{exit, exit}) * Lanes{100.0, 100.0} / Lanes{range, range};
    }
    std::memcpy(&f.exitEfficiency, &exitAndTotal, sizeof exitAndTotal);
  }
  if constexpr (!std::is_same_v<SizedTail, std::nullptr_t>) sizedTail(f);
  return f;
}

TradeFigures FiguresOf(const MarketData& m, const TradeData& t) { return FiguresOf(FigureTerms(m), t); }

}  // namespace

double CountTradingDays(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, const CMetric& metric) {
  // The bounds' own checks hold for every bar: made once, not per bar.
  if (metric.startDate.GetStatus() != DateTime::Valid || metric.endDate.GetStatus() != DateTime::Valid) return 0.0;
  const double from = metric.startDate.Value() - kHalfSecond, to = metric.endDate.Value() + kHalfSecond;
  double span = 0.0;
  std::int32_t days = 0;
  bool first = true;
  // The merged bars run forward in time: the set's bars are one stretch of
  // them, found by a binary search instead of a walk over all bars.
  auto dateOf = [&](const SortedBars& e) -> const DateTime& { return markets.GetMarket(e.market).dates.items[e.bar]; };
  const SortedBars* begin = bars.items + std::min(1, bars.count);
  const SortedBars* start = std::partition_point(begin, static_cast<const SortedBars*>(bars.items + bars.count),
                                                 [&](const SortedBars& e) { return !(dateOf(e).Value() > from); });
  std::int32_t i = static_cast<std::int32_t>(start - bars.items);
  if (i >= bars.count) return WholeHours(span);
  // Each bar is compared with the one before it: its value and day are carried on.
  double prevValue = dateOf(bars.items[i - 1]).Value();
  double prevDay = DayOf(prevValue);
  for (; i < bars.count; ++i) {
    const SortedBars& e = bars.items[i];
    const MarketData& m = markets.GetMarket(e.market);
    const DateTime& d = m.dates.items[e.bar];
    const double value = d.Value();
    if (!(value < to)) break;
    const double day = DayOf(value);
    if (d.GetStatus() == DateTime::Valid) {
      if (IsCurve(m) || m.barType > kBarDaily)
        span += value - prevValue;
      else if (first || day != prevDay)
        ++days;
      first = false;
    }
    prevValue = value;
    prevDay = day;
  }
  return WholeHours(span) + days;
}

namespace {

// The running count of day starts from the third bar on, with `dateOf` the
// date of a merged bar; false where a bar is not valid or not in time order.
template <class DateOf>
bool FillDayStarts(GPArrayF<std::int32_t>& starts, const GPArrayF<SortedBars>& bars, DateOf dateOf) {
  starts[0] = starts[1] = 0;  // the first bar only starts the walk
  const DateTime& second = dateOf(bars.items[1]);
  if (second.GetStatus() != DateTime::Valid) return false;
  double prevValue = second.Value();
  // In time order a bar opens a new day exactly when it reaches the end of the previous bar's day.
  double dayEnd = DayOf(prevValue) + 1.0;
  std::int32_t count = 0;
  std::int32_t* out = starts.items;
  for (std::int32_t i = 2; i < bars.count; ++i) {
    const DateTime& d = dateOf(bars.items[i]);
    const double value = d.Value();
    if (d.GetStatus() != DateTime::Valid || !(value >= prevValue)) return false;
    if (value >= dayEnd) {
      ++count;
      // A bar before the end of the day after lies in that day (the ends are
      // whole numbers, exact below 2^52): its day needs no working out.
      const double next = dayEnd + 1.0;
      dayEnd = value < next && next < 4503599627370496.0 ? next : DayOf(value) + 1.0;
    }
    out[i] = count;
    prevValue = value;
  }
  return true;
}

// The day starts of the bars, the date lists looked up as suits the number of markets.
bool FillDayStartsOf(GPArrayF<std::int32_t>& starts, const GPArrayF<SortedBars>& bars, const GPMarkets& markets) {
  const std::int32_t n = markets.GetNumMarkets();
  // The merged bars name their market by its place among the used ones: with
  // a few markets their date lists are looked up once, not once per bar.
  constexpr std::int32_t kListed = 16;
  if (n <= kListed) {
    const DateTime* datesOf[kListed];
    for (std::int32_t i = 0; i < n; ++i) datesOf[i] = markets.GetMarket(i).dates.items;
    return FillDayStarts(starts, bars, [&](const SortedBars& e) -> const DateTime& { return datesOf[e.market][e.bar]; });
  }
  return FillDayStarts(starts, bars, [&](const SortedBars& e) -> const DateTime& {
    return markets.GetMarket(e.market).dates.items[e.bar];
  });
}

// Fills the workspace's day starts of the bars; false where they cannot stand
// for the walk over the bars that CountTradingDays makes.
bool MakeDayStarts(EvalWorkspace& ws, const GPArrayF<SortedBars>& bars, const GPMarkets& markets) {
  const std::int32_t n = markets.GetNumMarkets();
  for (std::int32_t i = 0; i < n; ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (IsCurve(m) || m.barType > kBarDaily) return false;
  }
  GPArrayF<std::int32_t>& starts = ws.DayStarts;
  if (bars.count < 2) return false;
  DayStartsSource& source = ws.DayStartsMadeFrom;
  if (ws.ShareSpanFigures && starts.count == bars.count && source.Matches(bars, markets)) return source.state == 1;
  source.Forget();
  if (!FitCount(starts, bars.count)) return false;
  const bool made = FillDayStartsOf(starts, bars, markets);
  if (ws.ShareSpanFigures) source.Keep(bars, markets, made ? 1 : 0);
  return made;
}

// CountTradingDays of the set, from the day starts where they can stand for it.
double TradingDaysOf(EvalWorkspace& ws, const GPArrayF<SortedBars>& bars, const GPMarkets& markets,
                     const CMetric& metric) {
  if (ws.DayStartsState < 0) ws.DayStartsState = MakeDayStarts(ws, bars, markets) ? 1 : 0;
  if (ws.DayStartsState == 0) return CountTradingDays(bars, markets, metric);
  if (metric.startDate.GetStatus() != DateTime::Valid || metric.endDate.GetStatus() != DateTime::Valid) return 0.0;
  // Every bar is valid and of a daily or shorter market: the first bar of the
  // span counts, and each later one that opens a day.
  const double from = metric.startDate.Value() - kHalfSecond, to = metric.endDate.Value() + kHalfSecond;
  auto valueOf = [&](const SortedBars& e) { return markets.GetMarket(e.market).dates.items[e.bar].Value(); };
  const SortedBars* end = bars.items + bars.count;
  const SortedBars* first = std::partition_point(static_cast<const SortedBars*>(bars.items + 1), end, [&](const SortedBars& e) { return !(valueOf(e) > from); });
  const SortedBars* last = std::partition_point(first, end, [&](const SortedBars& e) { return valueOf(e) < to; });
  const std::int32_t s = static_cast<std::int32_t>(first - bars.items), e = static_cast<std::int32_t>(last - bars.items);
  const std::int32_t days = s < e ? 1 + ws.DayStarts[e - 1] - ws.DayStarts[s] : 0;
  return WholeHours(0.0) + days;
}

}  // namespace

// Flattened: the figures of a trade are worked out in the loop itself, not by a call per trade.
[[gnu::flatten]] bool MeasureTradeFigures(const GPArray<TradeData>& trades, const GPMarkets& markets,
                                          GPArrayF<TradeFigures>& figures, bool* lengthsWithinLimit) {
  if (!FitCount(figures, trades.count)) return false;
  // The sizes of the sized trades' lengths, added up.
  double lengthSizes = 0.0;
  auto sized = [&](const TradeFigures& g) __attribute__((always_inline)) { lengthSizes += std::fabs(g.days); };
  // Written through a pointer taken once: the writes of the figures could
  // otherwise be taken to move the list's own pointer.
  TradeFigures* const out = figures.items;
  for (std::int32_t i = 0; i < trades.count; ++i) {
    const TradeData& t = trades.items[i];
    if (t.isOpen == 0) out[i] = FiguresOf<true>(FigureTerms(markets.GetMarket(t.marketIndex)), t, sized);
  }
  // A set's lengths are some of these: each of them, and each running sum of
  // them in any order, is at most their sizes' sum and a hair more (a part
  // in 2^53 for each trade). Where all of them add up to half the limit or
  // less (not NaN), no length and no running sum of any set can pass it.
  if (lengthsWithinLimit != nullptr) *lengthsWithinLimit = lengthSizes <= kSpanLimit / 2.0;
  return true;
}

void ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const RunContext& run) {
  ComputeSegmentStats(results, markets, ws, bars, complexity, segment, side, metric, SetTradeView{metric.trades},
                      run);
}

namespace {

// What a set's pass over its trades sums and counts, read by the figures
// worked out after it.
struct SetTally {
  // The open trades, counted over the set's own segment.
  double openProfit = 0.0;
  std::int32_t openCount = 0, openMaxBars = 0;
  // The longest and shortest of the sized closed trades.
  std::int32_t maxBars = 0, minBars = INT32_MAX;
  std::int32_t profitCount = 0, rCount = 0;  // the lengths of the profit (and percentage) and R-multiple lists
  bool paired = false;  // the profits and percentages side by side in the workspace's list of pairs
  double perShareTotal = 0.0, perShareWins = 0.0, perShareLosses = 0.0;
  std::int32_t perShareWinCount = 0, perShareLossCount = 0, matches = 0;
  double longProfit = 0.0, shortProfit = 0.0;
  std::int32_t longCount = 0, shortCount = 0;
  double riskSum = 0.0, riskPctSum = 0.0, rSum = 0.0, rWinSum = 0.0, rLossSum = 0.0;
  std::int32_t riskCount = 0, rWinCount = 0, rLossCount = 0;
  double leverageSum = 0.0, leverageMax = 0.0, barsSum = 0.0, quantitySum = 0.0, pctSum = 0.0, profitSum = 0.0;
  double grossProfit = 0.0, grossLoss = 0.0, winBars = 0.0, lossBars = 0.0, winPct = 0.0, lossPct = 0.0;
  double winLength = 0.0, lossLength = 0.0, lengthSum = 0.0;
  bool lengthValid = true;
  std::int32_t wins = 0, losses = 0, sized = 0, sizedOpen = 0;
  double advSum = 0.0, advPctSum = 0.0, favSum = 0.0, favPctSum = 0.0;
  double entryEff = 0.0, exitEff = 0.0, totalEff = 0.0;

  // Where trade `t` is open: its profit, and its bars in the set's segment
  // toward the longest, added to the three figures given (the tally's own, or
  // a pass's locals).
  [[gnu::always_inline]] static void CountTime(const TradeData& t, const CalcData* states,
                                               const SegmentBounds& bounds, double& openProfit,
                                               std::int32_t& openCount, std::int32_t& openMaxBars) {
    const CalcData& c = states[t.marketIndex];
    CountTimeIn(t, c.*bounds.first, c.*bounds.last, openProfit, openCount, openMaxBars);
  }
  // The same, with the segment's first and last bar `f` and `l` of the trade's market given.
  [[gnu::always_inline]] static void CountTimeIn(const TradeData& t, std::int32_t f, std::int32_t l,
                                                 double& openProfit, std::int32_t& openCount,
                                                 std::int32_t& openMaxBars) {
    if (t.isOpen != 0) {
      openProfit += t.netProfit;
      ++openCount;
      openMaxBars = std::max(openMaxBars, std::min(t.exitBar, l) - std::max(t.entryBar, f) + 1);
    }
  }
  void CountTime(const TradeData& t, const CalcData* states, const SegmentBounds& bounds) {
    CountTime(t, states, bounds, openProfit, openCount, openMaxBars);
  }
  // The figures read from the open trades counted over the set's `tradeCount`
  // trades and from the `heldBars` of the segment's `totalBars` on which they
  // hold a position.
  void NoteTime(GPArrayF<double>& v, double heldBars, double totalBars, std::int32_t tradeCount,
                std::int32_t complexity) const {
    v[MetricOpenProfit] = openProfit;
    if (totalBars > 0.0) v[MetricTimeInMarketPct] = heldBars / totalBars;
    const std::int32_t closed = tradeCount - openCount;
    v[MetricComplexity] = complexity;
    v[MetricNumTrades] = closed;
    if (complexity > 0) v[MetricDoFRatio] = closed / (complexity * 30.0);
  }

  // The set's figures from the tally, its `tradeCount` trades and its
  // buy-and-hold; the workspace's lists hold the set's profits, percentages
  // and R-multiples first.
  void Finish(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws, const GPArrayF<SortedBars>& bars,
              std::int32_t complexity, std::int32_t segment, std::int32_t side, CMetric& metric,
              std::int32_t tradeCount, double buyHold);
};

void SetTally::Finish(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws,
                      const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                      std::int32_t side, CMetric& metric, std::int32_t tradeCount, double buyHold) {
  GPArrayF<double>& v = metric.values;
  GPArrayF<double>& profits = ws.Profits;
  GPArrayF<double>& percents = ws.Percents;
  GPArrayF<double>& rMultiples = ws.RMultiples;
  profits.count = percents.count = paired ? 0 : profitCount;
  rMultiples.count = rCount;
  const bool curves = results.hasCurveMarkets != 0;
  const std::int32_t closed = tradeCount - openCount;
  if (markets.idealTradesUsed != 0) {
    const std::int32_t ideal = segment == 0   ? markets.idealTradesTraining
                               : segment == 1 ? markets.idealTradesTest
                               : segment == 2 ? markets.idealTradesValidation
                                              : markets.idealTradesTotal;
    if (ideal > 0) {
      const double extra = sized - matches;
      v[MetricIdealMatchesPct] = (static_cast<double>(matches) / ideal * 100.0) / (extra * extra * 0.0001 + 1.0);
    }
  }
  if (sized == 0) {
    v[MetricMinShares] = 0.0;
    minBars = 0;
  }
  if (sized + sizedOpen == 0) v[MetricMinMFE] = v[MetricMinMFEPct] = 0.0;
  if (minBars == INT32_MAX) minBars = 0;

  // Profit.
  v[MetricNetProfit] = grossProfit + grossLoss;
  double profit = v[MetricNetProfit];
  if (side == 2 && curves) {
    results.curveCursor = 0;
    const double start = CurveValueAt(results, metric.startDate);
    profit += CurveValueAt(results, metric.endDate) - start;
  }
  v[MetricTotalNetProfit] = profit + openProfit;
  v[MetricFinalEquity] = v[MetricTotalNetProfit] + metric.startEquity;
  v[MetricTotalPLPerShare] = perShareTotal;
  if (v[MetricTimeInMarketPct] > kTiny) v[MetricAdjTotalPLPerShare] = v[MetricTotalPLPerShare] / v[MetricTimeInMarketPct];
  if (std::fabs(buyHold) > kTiny) {
    v[MetricPLBuyHoldRatio] = v[MetricTotalPLPerShare] / buyHold;
    v[MetricAdjPLBuyHoldRatio] = v[MetricAdjTotalPLPerShare] / buyHold;
  }
  v[MetricAccountReturn] = metric.startEquity > 0.0 ? v[MetricTotalNetProfit] * 100.0 / metric.startEquity : 0.0;
  v[MetricReturnOnDD] = v[MetricDrawdown] != 0.0 ? v[MetricTotalNetProfit] * 100.0 / std::fabs(v[MetricDrawdown]) : 0.0;

  // Periods.
  double span = WholeHours(metric.endDate.Value() - metric.startDate.Value());
  const double years = span / 365.25, months = years * 12.0, weeks = span / 7.0;
  EvalWorkspace::SpanMemo& memo = ws.TradingDays;
  const double from = metric.startDate.Value(), to = metric.endDate.Value();
  const std::int32_t fromStatus = metric.startDate.GetStatus(), toStatus = metric.endDate.GetStatus();
  if (!memo.known || memo.from != from || memo.to != to || memo.fromStatus != fromStatus || memo.toStatus != toStatus)
    memo = {true, from, to, fromStatus, toStatus, TradingDaysOf(ws, bars, markets, metric)};
  const double tradingDays = memo.value;
  if (tradingDays > 0.0) span = tradingDays;
  metric.dayCount = static_cast<std::int32_t>(span);
  const double periods[4] = {years, months, weeks, span};
  const GPMetric plIds[4] = {MetricAveAnnualPL, MetricAveMonthlyPL, MetricAveWeeklyPL, MetricAveDailyPL};
  const GPMetric tradeIds[4] = {MetricTradesPerYear, MetricTradesPerMonth, MetricTradesPerWeek, MetricTradesPerDay};
  const GPMetric returnIds[4] = {MetricAveAnnualReturn, MetricAveMonthlyReturn, MetricAveWeeklyReturn,
                                 MetricAveDailyReturn};
  for (int k = 0; k < 4; ++k) {
    if (!(periods[k] > 0.0)) continue;
    v[plIds[k]] = profit / periods[k];
    v[tradeIds[k]] = metric.tradeCount / periods[k];
    if (metric.startEquity > 0.0) {
      const double growth = (metric.startEquity + profit) / metric.startEquity;
      v[returnIds[k]] = growth <= 0.0 ? -100.0 : (std::pow(growth, 1.0 / periods[k]) - 1.0) * 100.0;
    }
  }
  if (v[MetricMaxDrawdownPct] > 0.0)
    v[MetricMARRatio] = v[MetricAveAnnualReturn] / v[MetricMaxDrawdownPct];
  else if (v[MetricAveAnnualReturn] > 0.0)
    v[MetricMARRatio] = 100.0;

  // Spreads.
  double profitsStdDev, percentsStdDev, rStdDev;
  if (paired) {
    SampleStdDevsOfPairs(ws.ProfitPairs.items, profitCount, profitSum, pctSum, rMultiples, rSum, profitsStdDev,
                         percentsStdDev, rStdDev);
  } else {
    profitsStdDev = SampleStdDev(profits, profitSum);
    percentsStdDev = SampleStdDev(percents, pctSum);
    rStdDev = SampleStdDev(rMultiples, rSum);
  }
  v[MetricTradeStdDev] = profitsStdDev;
  v[MetricTradeStdDevPct] = percentsStdDev;
  v[MetricTotalRMult] = rSum;
  if (rMultiples.count > 0) v[MetricAveRMult] = rSum / rMultiples.count;
  v[MetricRMultStdDev] = rStdDev;
  if (v[MetricRMultStdDev] > kTiny)
    v[MetricVanTharpSQN] = std::sqrt(static_cast<double>(rMultiples.count)) * v[MetricAveRMult] / v[MetricRMultStdDev];

  if (side == 2) {
    v[MetricRatioLSProfit] = std::fabs(shortProfit) > 0.0 ? longProfit / shortProfit : 100.0;
    v[MetricRatioLSTrades] = shortCount >= 1 ? static_cast<double>(longCount) / shortCount : 100.0;
  }

  // Averages.
  if (sized > 0) {
    v[MetricAveLeverage] = leverageSum / sized;
    v[MetricMaxLeverage] = leverageMax;
    v[MetricAveTrade] = v[MetricNetProfit] / sized;
    v[MetricAveTradePct] = pctSum / sized;
    v[MetricAveBars] = barsSum / sized;
    v[MetricAveShares] = quantitySum / sized;
    v[MetricPctWins] = wins * 100.0 / sized;
    v[MetricAveEntryEfficiency] = entryEff / sized;
    v[MetricAveExitEfficiency] = exitEff / sized;
    v[MetricAveTotalEfficiency] = totalEff / sized;
    v[MetricAveTradeLength] = lengthValid ? lengthSum / sized : 0.0;
  }
  if (riskCount > 0) {
    v[MetricAveRisk] = riskSum / riskCount;
    v[MetricAveRiskPct] = riskPctSum / riskCount;
  }
  if (sized + sizedOpen > 0) {
    const double k = sized + sizedOpen;
    v[MetricAveMAE] = std::fabs(advSum / k);
    v[MetricAveMAEPct] = advPctSum / k;
    v[MetricAveMFE] = std::fabs(favSum / k);
    v[MetricAveMFEPct] = favPctSum / k;
  }
  v[MetricNumSkipped] = closed - sized;
  v[MetricMaxBars] = std::max(maxBars, openMaxBars);
  v[MetricMinBars] = minBars;
  if (wins > 0) {
    v[MetricNumWins] = wins;
    v[MetricGrossProfit] = grossProfit;
    v[MetricAveWin] = grossProfit / wins;
    v[MetricAveWinPct] = winPct / wins;
    v[MetricAveBarsWins] = winBars / wins;
    v[MetricAveLengthWins] = winLength / wins;
  }
  if (rWinCount > 0) v[MetricAveRMultWins] = rWinSum / rWinCount;
  if (losses > 0) {
    v[MetricNumLosses] = losses;
    v[MetricGrossLoss] = grossLoss;
    v[MetricAveLoss] = grossLoss / losses;
    v[MetricAveLossPct] = lossPct / losses;
    v[MetricAveBarsLosses] = lossBars / losses;
    v[MetricAveLengthLosses] = lossLength / losses;
  }
  if (rLossCount > 0) v[MetricAveRMultLosses] = rLossSum / rLossCount;

  // Ratios.
  if (v[MetricAveWin] > 0.0) v[MetricWinLossRatio] = v[MetricAveLoss] != 0.0 ? v[MetricAveWin] / std::fabs(v[MetricAveLoss]) : 100.0;
  if (v[MetricAveWinPct] > 0.0)
    v[MetricWinLossRatioPct] = v[MetricAveLossPct] != 0.0 ? v[MetricAveWinPct] / std::fabs(v[MetricAveLossPct]) : 100.0;
  if (v[MetricMaxDrawdownPct] > 0.0)
    v[MetricReturnDDRatio] = v[MetricAccountReturn] / v[MetricMaxDrawdownPct];
  else if (v[MetricAccountReturn] > 0.0 && std::fabs(v[MetricMaxDrawdownPct]) < kTiny)
    v[MetricReturnDDRatio] = 100.0;
  if (v[MetricDrawdown] > 0.0)
    v[MetricPLDDRatio] = v[MetricTotalNetProfit] / v[MetricDrawdown];
  else if (v[MetricTotalNetProfit] > 0.0 && std::fabs(v[MetricDrawdown]) < kTiny)
    v[MetricPLDDRatio] = 100.0;
  if (grossProfit > 0.0) v[MetricProfitFactor] = grossLoss != 0.0 ? grossProfit / std::fabs(grossLoss) : 100.0;

  // Trade significance, over the one sample every figure comes from: the sized closed trades.
  {
    const std::int32_t count = profitCount;
    const double mean = count > 0 ? profitSum / count : 0.0;
    const double sd = profitsStdDev;
    double t = 0.0;
    if (sd > 0.0)
      t = std::sqrt(static_cast<double>(count)) * mean / sd;
    else if (count > 0)
      t = mean != 0.0 ? 9999.0 * (mean > 0.0 ? 1.0 : -1.0) : -9999.0;
    const std::int32_t df = count - complexity;
    if (df >= 1)
      v[MetricTradeSig] = 100.0 * alglib::studenttdistribution(df, t);
    else
      v[MetricTradeSig] = 0.0;
  }

  // Kelly f and risk of ruin from the per-share results.
  const double w = perShareWinCount > 0 ? perShareWins / perShareWinCount : 0.0;
  const double l = perShareLossCount > 0 ? perShareLosses / perShareLossCount : 0.0;
  const double ratio = l != 0.0 ? w / std::fabs(l) : 100.0;
  const double p = closed >= 1 ? static_cast<double>(perShareWinCount) / closed : 0.0;
  v[MetricKellyF] = ratio > 0.0 && p > 0.0 ? ((ratio + 1.0) * p - 1.0) / ratio : 0.0;
  const double e = metric.startEquity;
  v[MetricRiskOfRuin] = 1.0;
  if (e > 0.0) {
    const double q = 1.0 - p;
    const double gain = std::fabs(w / e) * p - std::fabs(l / e) * q;
    const double a = std::sqrt((w / e) * (w / e) * p + (l / e) * (l / e) * q);
    if (std::fabs(a) > 0.0) {
      const double pp = (gain / a + 1.0) * 0.5;
      // A base of 1 or more to the power 1 / a, positive or +0, is 1 or more
      // (pow gives 1 for a base of 1 or a power of +0, and more otherwise),
      // which the cap makes 1: a losing or break-even edge's figure needs no
      // power.
      const double base = (1.0 - pp) / pp;
      v[MetricRiskOfRuin] = pp == 0.0 || base >= 1.0 ? 1.0 : std::min(std::pow(base, 1.0 / a), 1.0);
    }
  }

  // Correlation of the equity curve with time, over the points whose date lies
  // in the set's span, both ends included within half a second. The sets that
  // share their span share it.
  v[MetricCorrCoeff] = 0.0;
  const GPArray<DateValue>& points = results.metrics[ResultAllSegs].equityPoints;
  const bool spanValid = fromStatus == DateTime::Valid && toStatus == DateTime::Valid;
  if (points.count > 0 && spanValid && GlobalStopFlag.load() == 0) {
    EvalWorkspace::SpanMemo& known = ws.Correlation;
    if (!known.known || known.from != from || known.to != to || known.fromStatus != fromStatus ||
        known.toStatus != toStatus) {
      const EvalWorkspace::SpanMemo* ahead = nullptr;
      for (std::int32_t i = 0; i < ws.CorrelationsAheadCount && ahead == nullptr; ++i) {
        const EvalWorkspace::SpanMemo& m = ws.CorrelationsAhead[i];
        if (m.from == from && m.to == to && m.fromStatus == fromStatus && m.toStatus == toStatus) ahead = &m;
      }
      if (ahead != nullptr) {
        known = *ahead;
      } else {
        if (ws.PointsInOrder < 0) ws.PointsInOrder = InDateOrder(points) ? 1 : 0;
        known = {true, from, to, fromStatus, toStatus,
                 CurveCorrelation(points, from - kHalfSecond, to + kHalfSecond, ws.PointsInOrder == 1,
                                  ws.Sizing.method >= 2, ws.CurveLogs)};
      }
    }
    v[MetricCorrCoeff] = known.value;
  }

  // Only the all-segments set keeps its trades; the others keep their storage for the next run.
  if (!(segment == 3 && side == 2)) metric.trades.count = 0;
  if (closed >= 1 || (curves && std::fabs(profit) > kTiny)) metric.hasResults = 1;
}


// A segment's buy-and-hold profit per share over its bars, with the count of its bars.
double SegmentBuyHold(const GPMarkets& markets, const EvalWorkspace& ws, std::int32_t segment, double& totalBars) {
  double buyHold = 0.0;
  totalBars = 0.0;
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    if (m.dataSeries != 0 && !IsCurve(m)) continue;
    std::int32_t f, l;
    SegmentOf(ws.MarketStates[i], segment, f, l);
    if (IsCurve(m) || f < 0 || l < f) continue;
    buyHold += (m.close[l] - m.open[f]) * m.symbol.PointValue;
    totalBars += l - f + 1;
  }
  return buyHold;
}

// Lane by lane, std::max(e, x) and std::min(e, x) of a running high or low
// `e` and a new value `x`: x where it is above (below) e, else e, so a NaN
// or an equal x leaves e. maxpd and minpd take their second operand in those
// cases, as the comparisons written out do.
inline Lanes HigherLanes(Lanes x, Lanes e) {
#if defined(__SSE2__)
  return _mm_max_pd(x, e);
#else
  return Lanes{e[0] < x[0] ? x[0] : e[0], e[1] < x[1] ? x[1] : e[1]};
#endif
}
inline Lanes LowerLanes(Lanes x, Lanes e) {
#if defined(__SSE2__)
  return _mm_min_pd(x, e);
#else
  return Lanes{x[0] < e[0] ? x[0] : e[0], x[1] < e[1] ? x[1] : e[1]};
#endif
}

// The figures the plain pass reads two at a time lie side by side.
constexpr bool Neighbours(std::size_t first, std::size_t second) { return second == first + sizeof(double); }
static_assert(Neighbours(offsetof(TradeFigures, exitEfficiency), offsetof(TradeFigures, totalEfficiency)));
static_assert(Neighbours(offsetof(TradeFigures, totalEfficiency), offsetof(TradeFigures, quantity)));
static_assert(Neighbours(offsetof(TradeFigures, net), offsetof(TradeFigures, risk)));
static_assert(Neighbours(offsetof(TradeFigures, perUnit), offsetof(TradeFigures, leverageBase)));

// The trades a set's pass measures between two polls of the stop flags.
inline constexpr std::int32_t kTradesPerPoll = 64;

// What a set's pass over its trades reads: the set's trades, at the places
// `orderItems` in `tradeItems` (every one in order without them).
struct SetPassInput {
  GPResults* results;
  const GPMarkets* markets;
  const RunContext* run;
  const std::int32_t* orderItems;
  const TradeData* tradeItems;
  const TradeFigures* figureItems;
  const CalcData* states;
  SegmentBounds bounds;
  std::int32_t tradeCount, side;
  double* extremes;  // the set's values, where the running highs and lows are kept
  double startEquity, startCurve, fallbackRisk;
  bool idealTradesUsed, byLocalCounts, curves;
  GPArrayF<double>* profits;
  GPArrayF<double>* percents;
  GPArrayF<double>* rMultiples;
  double* pairItems;  // where the plain pass writes the profits and percentages side by side
};

// A set's pass over its trades from `tally` (its time in the market counted
// already where not kOnePass), compiled for a set read through its places
// and for one read in the list's order, with and without its count of time
// in the market: each variant on its own. kPlain compiles the pass for the
// usual run, whose input says so (no ideal trades or equity-curve markets,
// the shared figures given, the lists written at local counts, the run's
// trade lengths known to stay within the span limit), without the tests of
// those. False where the set ends unfinished.
template <bool kOrdered, bool kOnePass, bool kPlain>
[[gnu::noinline]] bool PassOverTrades(const SetPassInput& in, SetTally& tally) {
  // Every input is read once: the pass polls the stop flag once for each
  // block of trades, after which what lies in memory would be read again.
  GPResults& results = *in.results;
  const GPMarkets& markets = *in.markets;
  const RunContext& run = *in.run;
  const std::int32_t* const orderItems = in.orderItems;
  const TradeData* const tradeItems = in.tradeItems;
  const TradeFigures* const figureItems = in.figureItems;
  const CalcData* const states = in.states;
  const SegmentBounds bounds = in.bounds;
  const std::int32_t tradeCount = in.tradeCount, side = in.side;
  // The running highs and lows stay in the set's values; the plain form
  // keeps them in locals instead, those of one trade's two figures side by
  // side in the lanes of one register, and gives them back to the values
  // wherever the pass ends or pauses for a rider.
  double* const extremes = in.extremes;
  auto pairOf = [extremes](GPMetric a, GPMetric b) { return Lanes{extremes[a], extremes[b]}; };
  Lanes maeHigh{}, mfeHigh{}, mfeLow{}, winHigh{}, lossLow{}, runsHigh{};
  double sharesLow = 0.0;
  // The plain form's highest size and leverage, side by side.
  Lanes sharesAndLeverageHigh = {0.0, 0.0};
  if constexpr (kPlain) {
    maeHigh = pairOf(MetricMaxMAE, MetricMaxMAEPct);
    mfeHigh = pairOf(MetricMaxMFE, MetricMaxMFEPct);
    mfeLow = pairOf(MetricMinMFE, MetricMinMFEPct);
    winHigh = pairOf(MetricMaxWin, MetricMaxWinPct);
    lossLow = pairOf(MetricMaxLoss, MetricMaxLossPct);
    runsHigh = pairOf(MetricMaxConsecWins, MetricMaxConsecLosses);
    sharesAndLeverageHigh[0] = extremes[MetricMaxShares];
    sharesLow = extremes[MetricMinShares];
  }
  auto giveBackExtremes = [&] {
    if constexpr (kPlain) {
      auto put = [extremes](GPMetric a, GPMetric b, Lanes v) {
        extremes[a] = v[0];
        extremes[b] = v[1];
      };
      put(MetricMaxMAE, MetricMaxMAEPct, maeHigh);
      put(MetricMaxMFE, MetricMaxMFEPct, mfeHigh);
      put(MetricMinMFE, MetricMinMFEPct, mfeLow);
      put(MetricMaxWin, MetricMaxWinPct, winHigh);
      put(MetricMaxLoss, MetricMaxLossPct, lossLow);
      put(MetricMaxConsecWins, MetricMaxConsecLosses, runsHigh);
      extremes[MetricMaxShares] = sharesAndLeverageHigh[0];
      extremes[MetricMinShares] = sharesLow;
    }
  };
  const std::atomic<std::int32_t>* const polled = RunContext::Polled(run.continueFlag);
  const bool idealTradesUsed = !kPlain && in.idealTradesUsed, byLocalCounts = kPlain || in.byLocalCounts,
             curves = !kPlain && in.curves;
  const double fallbackRisk = in.fallbackRisk;
  double equity = in.startEquity, lastCurve = in.startCurve;
  GPArrayF<double>& profits = *in.profits;
  GPArrayF<double>& percents = *in.percents;
  GPArrayF<double>& rMultiples = *in.rMultiples;
  double* const profitItems = profits.items;
  double* const percentItems = percents.items;
  double* const pairItems = in.pairItems;
  // The plain form's next pair of a profit and its percentage: the sized
  // trades it has measured are the pairs written before it, and it counts
  // them by this alone.
  double* pairOut = pairItems;
  double* const rItems = rMultiples.items;
  // Where the R-multiples are written at a local count, the place of the
  // next one: the count is its distance from the list's start.
  double* rOut = rItems;
  double openProfit = tally.openProfit;
  std::int32_t openCount = tally.openCount, openMaxBars = tally.openMaxBars;
  const std::int32_t openAtStart = openCount;
  std::int32_t maxBars = tally.maxBars, minBars = tally.minBars;
  auto countTime = [&](const TradeData& t) {
    SetTally::CountTime(t, states, bounds, openProfit, openCount, openMaxBars);
  };
  double perShareTotal = 0.0, perShareWins = 0.0, perShareLosses = 0.0;
  std::int32_t perShareWinCount = 0, perShareLossCount = 0, matches = 0;
  double longProfit = 0.0, shortProfit = 0.0;
  std::int32_t longCount = 0, shortCount = 0;
  double riskSum = 0.0, riskPctSum = 0.0, rSum = 0.0, rWinSum = 0.0, rLossSum = 0.0;
  std::int32_t riskCount = 0, rWinCount = 0, rLossCount = 0;
  // The sums of the profits, percentages and R-multiples are taken in list
  // order from 0, so their spreads start from them.
  double leverageSum = 0.0, leverageMax = 0.0, quantitySum = 0.0;
  // Sums taken at the same trades go two to a register, each in a lane of
  // its own: each lane adds as its own sum would.
  Lanes profitAndPct = {0.0, 0.0};
  std::int32_t winRun = 0, lossRun = 0;
  // The plain form's runs of wins and losses, side by side as doubles (whole
  // numbers, exact): what winRun and lossRun count.
  Lanes runs = {0.0, 0.0};
  Lanes grossProfitAndWinPct = {0.0, 0.0}, winBarsAndLength = {0.0, 0.0};
  Lanes grossLossAndLossPct = {0.0, 0.0}, lossBarsAndLength = {0.0, 0.0};
  Lanes barsAndLength = {0.0, 0.0};  // the sums of the trades' bars and lengths
  bool lengthValid = true;
  std::int32_t wins = 0, losses = 0, sized = 0, sizedOpen = 0;
  Lanes adverse = {0.0, 0.0}, favourable = {0.0, 0.0};  // each excursion's sum and its percentages'
  Lanes entryAndExitEff = {0.0, 0.0};
  double totalEff = 0.0;
  // The plain form's sums of the risks and their percentages, and of the
  // total efficiencies and sizes, side by side.
  Lanes riskAndPct = {0.0, 0.0}, effAndQuantity = {0.0, 0.0}, rAndLeverage = {0.0, 0.0};
  // The pass's sums and counts so far, taken at one place only, where the
  // pass ends or pauses for a rider. The one-market and few-markets forms
  // write them out there: a call would take the address of every sum, which
  // would then stay in memory through the pass, beside the lists it writes.
  // The form for any markets, whose lookups of a trade's market hold more
  // registers, spills fewer of its sums with the call.
  std::int32_t k = 0;  // the trades measured so far
  // Each of the tally's figures is written where it is kept, with no tally
  // made whole and copied there.
  auto tallyHere = [&](SetTally& s) __attribute__((always_inline)) {
    if constexpr (kPlain) sized = static_cast<std::int32_t>((pairOut - pairItems) / 2);
    s.openProfit = openProfit;
    s.openCount = openCount, s.openMaxBars = openMaxBars, s.maxBars = maxBars, s.minBars = minBars;
    s.profitCount = byLocalCounts ? sized : profits.count;
    s.paired = kPlain;
    s.rCount = byLocalCounts ? static_cast<std::int32_t>(rOut - rItems) : rMultiples.count;
    s.perShareTotal = perShareTotal, s.perShareWins = perShareWins, s.perShareLosses = perShareLosses;
    s.perShareWinCount = perShareWinCount, s.matches = matches;
    // The plain form counts only the wins: every closed trade it has measured
    // is one or the other, and every sized one a win or a loss.
    s.perShareLossCount = kPlain ? k - (openCount - openAtStart) - perShareWinCount : perShareLossCount;
    s.longProfit = longProfit, s.shortProfit = shortProfit, s.longCount = longCount, s.shortCount = shortCount;
    s.riskSum = kPlain ? riskAndPct[0] : riskSum, s.riskPctSum = kPlain ? riskAndPct[1] : riskPctSum;
    s.rSum = kPlain ? rAndLeverage[0] : rSum, s.rWinSum = rWinSum, s.rLossSum = rLossSum;
    s.riskCount = riskCount, s.rWinCount = rWinCount, s.rLossCount = rLossCount;
    s.leverageSum = kPlain ? rAndLeverage[1] : leverageSum;
    s.leverageMax = kPlain ? sharesAndLeverageHigh[1] : leverageMax;
    s.quantitySum = kPlain ? effAndQuantity[1] : quantitySum;
    s.profitSum = profitAndPct[0], s.pctSum = profitAndPct[1];
    s.grossProfit = grossProfitAndWinPct[0], s.winPct = grossProfitAndWinPct[1];
    s.grossLoss = grossLossAndLossPct[0], s.lossPct = grossLossAndLossPct[1];
    s.winBars = winBarsAndLength[0], s.winLength = winBarsAndLength[1];
    s.lossBars = lossBarsAndLength[0], s.lossLength = lossBarsAndLength[1];
    s.barsSum = barsAndLength[0], s.lengthSum = barsAndLength[1], s.lengthValid = lengthValid;
    s.wins = wins, s.losses = kPlain ? sized - wins : losses, s.sized = sized, s.sizedOpen = sizedOpen;
    s.advSum = adverse[0], s.advPctSum = adverse[1], s.favSum = favourable[0], s.favPctSum = favourable[1];
    s.entryEff = entryAndExitEff[0], s.exitEff = entryAndExitEff[1], s.totalEff = kPlain ? effAndQuantity[0] : totalEff;
  };
  auto tallyInto = [&](SetTally& s) __attribute__((noinline)) { tallyHere(s); };
  bool stopped = false;
  while (k < tradeCount) {
    // A stop met here ends the set as it would in the open trades' own pass:
    // their figures would not cover every trade. The flags are polled once
    // for each block of trades: a trade's figures cost far more than
    // noticing a stop a few trades later.
    if (GlobalStopFlag.load() != 0) {
      stopped = true;
      break;
    }
    if (polled->load(std::memory_order_relaxed) == 0) {
      giveBackExtremes();
      run.SetError(kErrTimedOut);
      return false;
    }
    const std::int32_t blockEnd = tradeCount - k > kTradesPerPoll ? k + kTradesPerPoll : tradeCount;
    for (; k < blockEnd; ++k) {
      const std::int32_t place = kOrdered ? orderItems[k] : k;
      const TradeData& t = tradeItems[place];
      if (kOnePass) countTime(t);
      // The trade's figures, with whether the equity before it is positive
      // (which only its percentages read) in `positive`.
      auto measure = [&](auto positive) __attribute__((always_inline)) {
        const MarketData& m = markets.GetMarket(t.marketIndex);
        const double pv = m.symbol.PointValue;
        const bool isSized = t.quantity > 0.0f;
        // The trade's adverse and favourable excursions `adv` and `fav`, widened.
        auto excursions = [&](bool closedTrade, double adv, double fav) __attribute__((always_inline)) {
          if (adv < 0.0) {
            const double a = std::fabs(adv), pct = positive ? a * 100.0 / equity : 0.0;
            adverse += Lanes{adv, pct};
            if constexpr (kPlain) {
              maeHigh = HigherLanes(Lanes{a, pct}, maeHigh);
            } else {
              extremes[MetricMaxMAE] = std::max(extremes[MetricMaxMAE], a);
              extremes[MetricMaxMAEPct] = std::max(extremes[MetricMaxMAEPct], pct);
            }
          }
          if (fav > 0.0) {
            const double f = fav, pct = positive ? f * 100.0 / equity : 0.0;
            favourable += Lanes{f, pct};
            if constexpr (kPlain) {
              const Lanes both = {f, pct};
              mfeHigh = HigherLanes(both, mfeHigh);
              if (closedTrade) mfeLow = LowerLanes(both, mfeLow);
            } else {
              extremes[MetricMaxMFE] = std::max(extremes[MetricMaxMFE], f);
              extremes[MetricMaxMFEPct] = std::max(extremes[MetricMaxMFEPct], pct);
              if (closedTrade) {
                extremes[MetricMinMFE] = std::min(extremes[MetricMinMFE], f);
                extremes[MetricMinMFEPct] = std::min(extremes[MetricMinMFEPct], pct);
              }
            }
          }
        };
        // The excursions read only the equity before the trade: one call for
        // open and closed trades, but in the plain form, which reads a closed
        // trade's from its shared figures.
        if (!kPlain && isSized) excursions(t.isOpen == 0, t.adverseExcursion, t.favourableExcursion);
        if (t.isOpen != 0) {
          if (kPlain && isSized) excursions(false, t.adverseExcursion, t.favourableExcursion);
          perShareTotal += (t.direction == 0 ? t.exitPrice - t.entryPrice : t.entryPrice - t.exitPrice) * pv;
          if (isSized) ++sizedOpen;
          return;
        }
        if (idealTradesUsed && MatchesIdealTrade(m, t)) ++matches;
        // The plain form reads the shared figures where they lie, and the
        // trade's terms widened there.
        TradeFigures own;
        const TradeFigures& figures =
            kPlain ? figureItems[place] : (own = figureItems != nullptr ? figureItems[place] : FiguresOf(m, t));
        if (kPlain && isSized) excursions(true, figures.adverse, figures.favourable);
        // Where the plain form divides by the equity, a sized trade's
        // quotients of neighbouring figures are taken two to an
        // instruction, each lane multiplying and dividing as its own figure
        // would: half as many of the slow divisions.
        constexpr bool kPaired = kPlain && std::is_same_v<decltype(positive), std::true_type>;
        const double perShare = figures.perShare;
        if (perShare > 0.0) {
          perShareWins += perShare;
          ++perShareWinCount;
        } else {
          perShareLosses += perShare;
          if constexpr (!kPlain) ++perShareLossCount;
        }
        perShareTotal += perShare;
        const double net = kPlain ? figures.net : t.netProfit;
        if (isSized) {
          if (side == 2) {
            if (t.direction == 0) {
              longProfit += net;
              ++longCount;
            } else if (t.direction == 1) {
              shortProfit += net;
              ++shortCount;
            }
          }
          double risk = kPlain ? figures.risk : std::fabs(t.risk);
          // The net profit's and the risk's percentages of the equity.
          Lanes netAndRiskPcts{};
          if constexpr (kPaired)
            netAndRiskPcts = indicators::LoadPair(&figures.net) * Lanes{100.0, 100.0} / Lanes{equity, equity};
          if (risk > 0.0) {
            ++riskCount;
            if constexpr (kPaired) {
              riskAndPct += Lanes{risk, netAndRiskPcts[1]};
            } else if constexpr (kPlain) {
              // The percentages' sum, from +0 and of no negative terms, is
              // never -0: an added +0 leaves it as it is.
              riskAndPct += Lanes{risk, positive ? risk * 100.0 / equity : 0.0};
            } else {
              riskSum += risk;
              if (positive) riskPctSum += risk * 100.0 / equity;
            }
          } else {
            risk = fallbackRisk;
          }
          double rTerm = 0.0;  // the unpaired plain form's R-multiple, where the trade has one
          // The R-multiple and the leverage, where the trade has them.
          Lanes rAndLeverageOf{};
          if constexpr (kPaired) rAndLeverageOf = indicators::LoadPair(&figures.perUnit) / Lanes{risk, equity};
          if (risk > 0.0) {
            const double r = kPaired ? rAndLeverageOf[0] : (kPlain ? figures.perUnit : net / t.quantity) / risk;
            if (byLocalCounts)
              *rOut++ = r;
            else
              AppendInPlace(rMultiples, r);
            if constexpr (kPaired)
              rAndLeverage += rAndLeverageOf;  // the pair as the sums take it
            else if constexpr (kPlain)
              rTerm = r;
            else
              rSum += r;
            if (net > 0.0) {
              rWinSum += r;
              ++rWinCount;
            } else if (net < 0.0) {
              rLossSum += std::fabs(r);
              ++rLossCount;
            }
          } else if constexpr (kPaired) {
            rAndLeverage += Lanes{0.0, rAndLeverageOf[1]};
          }
          double leverage = -std::numeric_limits<double>::infinity();  // below every high
          if (positive) {
            leverage =
                kPaired ? rAndLeverageOf[1]
                        : (kPlain ? figures.leverageBase
                                  : std::fabs(static_cast<double>(t.entryPrice)) * t.quantity * pv) /
                              equity;
            if constexpr (!kPlain) {
              leverageSum += leverage;
              leverageMax = std::max(leverageMax, leverage);
            }
          }
          // Neither sum, from +0, is ever -0: the +0 added for a trade without
          // an R-multiple or leverage leaves it as it is.
          if constexpr (kPlain && !kPaired) rAndLeverage += Lanes{rTerm, positive ? leverage : 0.0};
          const std::int32_t w = t.exitBar - t.entryBar + 1;
          maxBars = std::max(maxBars, w);
          minBars = std::min(minBars, w);
          const double quantity = kPlain ? figures.quantity : t.quantity;
          if constexpr (kPlain) {
            sharesAndLeverageHigh = HigherLanes(Lanes{quantity, leverage}, sharesAndLeverageHigh);
            sharesLow = std::min(sharesLow, quantity);
          } else {
            extremes[MetricMaxShares] = std::max(extremes[MetricMaxShares], quantity);
            extremes[MetricMinShares] = std::min(extremes[MetricMinShares], quantity);
          }
          if constexpr (!kPlain) quantitySum += quantity;
          const double pct = kPaired ? netAndRiskPcts[0] : positive ? net * 100.0 / equity : 0.0;
          const Lanes netAndPct = {net, pct};
          if constexpr (kPlain) {
            // One write of the register that holds both.
            std::memcpy(pairOut, &netAndPct, sizeof netAndPct);
            pairOut += 2;
          } else if (byLocalCounts) {
            profitItems[sized] = net;
            percentItems[sized] = pct;
          } else {
            AppendInPlace(profits, net);
            AppendInPlace(percents, pct);
          }
          profitAndPct += netAndPct;
          if constexpr (kPlain) {
            // A win goes on with the run of wins and ends that of losses, and the other way round.
            const Lanes wonLost = {net, -net};
            runs = wonLost > Lanes{0.0, 0.0} ? runs + 1.0 : Lanes{0.0, 0.0};
            runsHigh = HigherLanes(runs, runsHigh);
          } else {
            winRun = net > 0.0 ? winRun + 1 : 0;
            lossRun = net < 0.0 ? lossRun + 1 : 0;
            extremes[MetricMaxConsecWins] = std::max(extremes[MetricMaxConsecWins], static_cast<double>(winRun));
            extremes[MetricMaxConsecLosses] = std::max(extremes[MetricMaxConsecLosses], static_cast<double>(lossRun));
          }
          const double days = kPlain ? figures.days : t.exitDate.Value() - t.entryDate.Value();
          if (net > 0.0) {
            grossProfitAndWinPct += Lanes{net, pct};
            winBarsAndLength += Lanes{static_cast<double>(w), days};
            ++wins;
            if constexpr (kPlain) {
              winHigh = HigherLanes(Lanes{net, pct}, winHigh);
            } else {
              extremes[MetricMaxWin] = std::max(extremes[MetricMaxWin], net);
              extremes[MetricMaxWinPct] = std::max(extremes[MetricMaxWinPct], pct);
            }
          } else {
            grossLossAndLossPct += Lanes{net, pct};
            lossBarsAndLength += Lanes{static_cast<double>(w), days};
            if constexpr (!kPlain) ++losses;
            if constexpr (kPlain) {
              lossLow = LowerLanes(Lanes{net, pct}, lossLow);
            } else {
              extremes[MetricMaxLoss] = std::min(extremes[MetricMaxLoss], net);
              extremes[MetricMaxLossPct] = std::min(extremes[MetricMaxLossPct], pct);
            }
          }
          barsAndLength += Lanes{static_cast<double>(w), days};
          if (!kPlain && (std::fabs(days) > kSpanLimit || std::fabs(barsAndLength[1]) > kSpanLimit))
            lengthValid = false;
          // A trade whose bars have no range adds 0, which leaves each sum as it
          // was: a sum that starts at +0 never becomes -0.
          entryAndExitEff += Lanes{figures.entryEfficiency, figures.exitEfficiency};
          if constexpr (kPlain)
            effAndQuantity += indicators::LoadPair(&figures.totalEfficiency);
          else
            totalEff += figures.totalEfficiency;
          if constexpr (!kPlain) ++sized;
        }
        equity += net;
        if (curves) {
          const double now = CurveValueAt(results, t.exitDate);
          equity += now - lastCurve;
          lastCurve = now;
        }
      };
      // The plain form asks once per trade and is compiled for each answer.
      if constexpr (kPlain) {
        if (equity > 0.0)
          measure(std::true_type{});
        else
          measure(std::false_type{});
      } else {
        measure(equity > 0.0);
      }
    }
  }
  giveBackExtremes();
  tallyInto(tally);
  return stopped ? !kOnePass : true;
}

}  // namespace

bool ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const SetTradeView& view, const RunContext& run) {
  GPArrayF<double>& v = metric.values;
  if (v.count < kMetricCount) return false;
  const std::int32_t tradeCount = view.order != nullptr ? view.order->count : view.all.count;
  // The lists are read through pointers taken once: the passes below poll
  // the stop flag once for each block of trades, after which the lists'
  // places would be read again.
  const std::int32_t* const orderItems = view.order != nullptr ? view.order->items : nullptr;
  const TradeData* const tradeItems = view.all.items;
  const TradeFigures* const figureItems = view.figures != nullptr ? view.figures->items : nullptr;
  const CalcData* const states = ws.MarketStates.items;
  auto placeOf = [orderItems](std::int32_t k) { return orderItems != nullptr ? orderItems[k] : k; };

  // Segment bars and buy-and-hold.
  double totalBars;
  const double buyHold = SegmentBuyHold(markets, ws, segment, totalBars);
  v[MetricBuyHoldPLPerShare] = buyHold;

  // The time in the market: the bars on which the set holds a position.
  const SegmentBounds bounds(segment);
  const std::int64_t held =
      CountBarsHeld(tradeItems, orderItems, tradeCount, states, ws.MarketStates.count, bounds, ws.HeldThrough);
  if (held < 0) {
    run.SetError(kErrOutOfMemory);
    return false;
  }

  // Open trades: a pass of its own, or taken along by the pass over the
  // closed trades below (nothing there reads them).
  SetTally tally;
  const bool onePass = ws.OneSetPass;
  if (!onePass) {
    for (std::int32_t k = 0; k < tradeCount; ++k) {
      const TradeData& t = tradeItems[placeOf(k)];
      if (run.TimedOut()) {
        run.SetError(kErrTimedOut);
        return false;
      }
      if (GlobalStopFlag.load() != 0) return false;
      tally.CountTime(t, states, bounds);
    }
    tally.NoteTime(v, static_cast<double>(held), totalBars, tradeCount, complexity);
  }
  metric.tradeCount = tradeCount;
  results.curveCursor = 0;
  const bool curves = results.hasCurveMarkets != 0;
  v[MetricMinShares] = v[MetricMinMFE] = v[MetricMinMFEPct] = kNoMinimum;

  // Second pass.
  GPArrayF<double>& profits = ws.Profits;
  GPArrayF<double>& percents = ws.Percents;
  GPArrayF<double>& rMultiples = ws.RMultiples;
  profits.count = percents.count = rMultiples.count = 0;
  // Room for every trade, so that the adds below stay in place.
  for (GPArrayF<double>* list : {&profits, &percents, &rMultiples})
    if (list->capacity < tradeCount) list->Allocate(tradeCount);
  // Where each list has that room, the adds write at counts kept in locals
  // (the profits and percentages at the count of sized trades), given to the
  // lists after the pass.
  const bool byLocalCounts = ws.OneSetPass && profits.capacity >= tradeCount &&
                             percents.capacity >= tradeCount && rMultiples.capacity >= tradeCount;
  // The usual run's pass, where it may be taken, without the tests its input
  // makes needless. It writes the profits and percentages side by side, two
  // to a trade, in a list with room for them all.
  GPArrayF<double>& pairs = ws.ProfitPairs;
  bool plain = onePass && byLocalCounts && figureItems != nullptr && !curves && markets.idealTradesUsed == 0 &&
               view.lengthsWithinLimit && tradeCount < (1 << 21);
  if (plain && pairs.capacity < 2 * tradeCount) pairs.Allocate(2 * tradeCount);
  plain = plain && pairs.capacity >= 2 * tradeCount;
  const SetPassInput in{&results,
                        &markets,
                        &run,
                        orderItems,
                        tradeItems,
                        figureItems,
                        states,
                        bounds,
                        tradeCount,
                        side,
                        v.items,
                        metric.startEquity,
                        curves ? CurveValueAt(results, metric.startDate) : 0.0,
                        results.aveLossPerUnit > 0.0 ? results.aveLossPerUnit : 0.0,
                        markets.idealTradesUsed != 0,
                        byLocalCounts,
                        curves,
                        &profits,
                        &percents,
                        &rMultiples,
                        pairs.items};
  const bool walked = plain ? (orderItems != nullptr ? PassOverTrades<true, true, true>(in, tally)
                                                     : PassOverTrades<false, true, true>(in, tally))
                      : orderItems != nullptr ? (onePass ? PassOverTrades<true, true, false>(in, tally)
                                                         : PassOverTrades<true, false, false>(in, tally))
                      : onePass ? PassOverTrades<false, true, false>(in, tally)
                                : PassOverTrades<false, false, false>(in, tally);
  if (!walked) return false;
  if (onePass) tally.NoteTime(v, static_cast<double>(held), totalBars, tradeCount, complexity);
  tally.Finish(results, markets, ws, bars, complexity, segment, side, metric, tradeCount, buyHold);
  return true;
}
