#include "eval/SegmentStats.h"

#include <libalglib/specialfunctions.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "eval/BarExtremes.h"
#include "eval/CurveCorrelation.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"
#include "eval/RunContext.h"
#include "eval/RunResults.h"
#include "eval/SetPass.h"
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
constexpr double kHalfSecond = DateTime::kHalfSecond;
constexpr double kNoMinimum = 3.4028234663852886e38;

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

// A closed trade's figures, worked out from its market alone; `sizedTail`,
// where given, is called with them at the end of a sized trade's.
template <class SizedTail = std::nullptr_t>
TradeFigures FiguresOf(const MarketData& m, const TradeData& t, SizedTail sizedTail = nullptr) {
  TradeFigures f;
  const double pv = m.symbol.PointValue;
  const double entry = t.entryPrice, exit = t.exitPrice;
  const bool isSized = t.quantity > 0.0f;
  const double commission = std::fabs(m.costs);
  double cost = 0.0;
  if (m.symbol.CostType == kCostPerShare)
    cost = commission;
  else if (m.symbol.CostType == kCostPerTrade)
    cost = isSized ? commission / t.quantity : 0.0;
  else if (m.symbol.CostType == kCostPercentOfTrade)
    cost = isSized ? std::fabs(entry * m.costs * pv) * 0.01 : 0.0;
  f.perShare = t.direction == 0   ? (exit - entry) * pv - cost
               : t.direction == 1 ? (entry - exit) * pv - cost
                                  : 0.0;
  f.net = t.netProfit;
  f.quantity = t.quantity;
  f.risk = std::fabs(t.risk);
  f.adverse = t.adverseExcursion;
  f.favourable = t.favourableExcursion;
  f.days = t.exitDate.Value() - t.entryDate.Value();
  if (!isSized) return f;
  f.perUnit = f.net / t.quantity;
  f.leverageBase = std::fabs(entry) * t.quantity * pv;
  double hi, lo;
  HighestLowest(m.high.items, m.low.items, std::max(0, t.entryBar), std::min(t.exitBar, m.barCount - 1), hi, lo);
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

}  // namespace

TradeFigures TradeFiguresOf(const MarketData& m, const TradeData& t) { return FiguresOf(m, t); }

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

// The running count of day starts of the merged bars from the third on;
// false where a bar is not valid or not in time order.
bool FillDayStarts(GPArrayF<std::int32_t>& starts, const GPArrayF<SortedBars>& bars, const GPMarkets& markets) {
  auto dateOf = [&](const SortedBars& e) -> const DateTime& { return markets.GetMarket(e.market).dates.items[e.bar]; };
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
  const std::uint64_t stamp = ws.ShareSpanFigures ? ws.MergedBars.StampOf(bars) : 0;
  if (ws.ShareSpanFigures && starts.count == bars.count && source.Matches(stamp, markets)) return source.state == 1;
  source.Forget();
  if (!FitCount(starts, bars.count)) return false;
  const bool made = FillDayStarts(starts, bars, markets);
  if (ws.ShareSpanFigures) source.Keep(stamp, markets, made ? 1 : 0);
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
  return s < e ? 1 + ws.DayStarts[e - 1] - ws.DayStarts[s] : 0;
}

}  // namespace

// Flattened: the figures of a trade are worked out in the loop itself, not by a call per trade.
[[gnu::flatten]] bool MeasureTradeFigures(const GPArray<TradeData>& trades, const GPMarkets& markets,
                                          GPArrayF<TradeFigures>& figures, LossesPerUnit& losses,
                                          bool* lengthsWithinLimit) {
  if (!FitCount(figures, trades.count)) {
    for (const TradeData& t : trades)
      if (t.isOpen == 0) losses.Add(t);
    return false;
  }
  // The sizes of the sized trades' lengths, added up.
  double lengthSizes = 0.0;
  auto sized = [&](const TradeFigures& g) __attribute__((always_inline)) { lengthSizes += std::fabs(g.days); };
  // Written through a pointer taken once, and the losses added up in a
  // local: the writes of the figures could otherwise be taken to move the
  // list's own pointer or the sum.
  TradeFigures* const out = figures.items;
  LossesPerUnit taken = losses;
  for (std::int32_t i = 0; i < trades.count; ++i) {
    const TradeData& t = trades.items[i];
    if (t.isOpen != 0) continue;
    out[i] = FiguresOf(markets.GetMarket(t.marketIndex), t, sized);
    taken.Add(t);
  }
  losses = taken;
  // A set's lengths are some of these: each of them, and each running sum of
  // them in any order, is at most their sizes' sum and a hair more (a part
  // in 2^53 for each trade). Where all of them add up to half the limit or
  // less (not NaN), no length and no running sum of any set can pass it.
  if (lengthsWithinLimit != nullptr) *lengthsWithinLimit = lengthSizes <= kSpanLimit / 2.0;
  return true;
}

void SetTally::Finish(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws,
                      const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                      std::int32_t side, CMetric& metric, std::int32_t tradeCount, double buyHold,
                      double totalBars) {
  GPArrayF<double>& v = metric.values;
  v[MetricOpenProfit] = openProfit;
  if (totalBars > 0.0) v[MetricTimeInMarketPct] = static_cast<double>(heldBars) / totalBars;
  v[MetricComplexity] = complexity;
  GPArrayF<double>& profits = ws.Profits;
  GPArrayF<double>& percents = ws.Percents;
  GPArrayF<double>& rMultiples = ws.RMultiples;
  profits.count = percents.count = paired ? 0 : sized;
  rMultiples.count = rCount;
  const bool curves = results.hasCurveMarkets != 0;
  const std::int32_t closed = tradeCount - openCount;
  v[MetricNumTrades] = closed;
  if (complexity > 0) v[MetricDoFRatio] = closed / (complexity * 30.0);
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
  if (sized == 0) v[MetricMinShares] = 0.0;
  if (sized + sizedOpen == 0) v[MetricMinMFE] = v[MetricMinMFEPct] = 0.0;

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
  if (!memo.Holds(from, to, fromStatus, toStatus))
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
    SampleStdDevsOfPairs(ws.ProfitPairs.items, sized, profitSum, pctSum, rMultiples, rSum, profitsStdDev,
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
  v[MetricMinBars] = minBars == INT32_MAX ? 0 : minBars;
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
    const double mean = sized > 0 ? profitSum / sized : 0.0;
    double t = 0.0;
    if (profitsStdDev > 0.0)
      t = std::sqrt(static_cast<double>(sized)) * mean / profitsStdDev;
    else if (sized > 0)
      t = mean != 0.0 ? 9999.0 * (mean > 0.0 ? 1.0 : -1.0) : -9999.0;
    const std::int32_t df = sized - complexity;
    v[MetricTradeSig] = df >= 1 ? 100.0 * alglib::studenttdistribution(df, t) : 0.0;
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
    if (!known.Holds(from, to, fromStatus, toStatus)) {
      const EvalWorkspace::SpanMemo* ahead = nullptr;
      for (std::int32_t i = 0; i < ws.CorrelationsAheadCount && ahead == nullptr; ++i)
        if (ws.CorrelationsAhead[i].Holds(from, to, fromStatus, toStatus)) ahead = &ws.CorrelationsAhead[i];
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

namespace {

// A segment's buy-and-hold profit per share over its bars, with the count of its bars.
double SegmentBuyHold(const GPMarkets& markets, const EvalWorkspace& ws, std::int32_t segment, double& totalBars) {
  double buyHold = 0.0;
  totalBars = 0.0;
  const SegmentBounds bounds(segment);
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    const MarketData& m = markets.GetMarket(i);
    const std::int32_t f = ws.MarketStates[i].*bounds.first, l = ws.MarketStates[i].*bounds.last;
    if (m.dataSeries != 0 || IsCurve(m) || f < 0 || l < f) continue;
    buyHold += (m.close[l] - m.open[f]) * m.symbol.PointValue;
    totalBars += l - f + 1;
  }
  return buyHold;
}

}  // namespace

bool ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const SetTradeView& view, const RunContext& run) {
  GPArrayF<double>& v = metric.values;
  if (v.count < kMetricCount) return false;
  const std::int32_t tradeCount = view.order != nullptr ? view.order->count : view.all.count;
  const TradeFigures* const figureItems = view.figures != nullptr ? view.figures->items : nullptr;
  double totalBars;
  const double buyHold = SegmentBuyHold(markets, ws, segment, totalBars);
  v[MetricBuyHoldPLPerShare] = buyHold;
  // The pass counts each market's held bars from none.
  GPArrayF<std::int32_t>& heldThrough = ws.HeldThrough;
  if (!FitCount(heldThrough, ws.MarketStates.count)) {
    run.SetError(kErrOutOfMemory);
    return false;
  }
  std::fill_n(heldThrough.items, heldThrough.count, -1);
  SetTally tally;
  metric.tradeCount = tradeCount;
  results.curveCursor = 0;
  const bool curves = results.hasCurveMarkets != 0;
  v[MetricMinShares] = v[MetricMinMFE] = v[MetricMinMFEPct] = kNoMinimum;
  // Room for every trade: the pass writes the lists at counts it keeps itself.
  GPArrayF<double>& profits = ws.Profits;
  GPArrayF<double>& percents = ws.Percents;
  GPArrayF<double>& rMultiples = ws.RMultiples;
  profits.count = percents.count = rMultiples.count = 0;
  for (GPArrayF<double>* list : {&profits, &percents, &rMultiples}) {
    if (list->capacity < tradeCount) list->Allocate(tradeCount);
    if (list->capacity < tradeCount) {
      run.SetError(kErrOutOfMemory);
      return false;
    }
  }
  // The usual run's pass, where it may be taken, writes the profits and
  // percentages side by side in a list with room for them all.
  GPArrayF<double>& pairs = ws.ProfitPairs;
  bool plain = ws.OneSetPass && figureItems != nullptr && !curves && markets.idealTradesUsed == 0 &&
               view.lengthsWithinLimit && tradeCount < (1 << 21);
  if (plain && pairs.capacity < 2 * tradeCount) pairs.Allocate(2 * tradeCount);
  plain = plain && pairs.capacity >= 2 * tradeCount;
  const std::int32_t* const orderItems = view.order != nullptr ? view.order->items : nullptr;
  const SetPassInput in{&results, &markets, &run, orderItems, view.all.items, figureItems, ws.MarketStates.items,
                        SegmentBounds(segment), tradeCount, side, v.items, metric.startEquity,
                        curves ? CurveValueAt(results, metric.startDate) : 0.0,
                        results.aveLossPerUnit > 0.0 ? results.aveLossPerUnit : 0.0,
                        markets.idealTradesUsed != 0, curves, profits.items, percents.items, rMultiples.items,
                        pairs.items, heldThrough.items};
  if (!PassOverSetTrades(in, tally, orderItems != nullptr, plain)) return false;
  tally.Finish(results, markets, ws, bars, complexity, segment, side, metric, tradeCount, buyHold, totalBars);
  return true;
}
