#include "eval/EquityStats.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "eval/AppendInPlace.h"
#include "results/CMetric.h"
#include "results/MetricIds.h"
#include "results/SampleStdDev.h"
#include "results/TradeData.h"

std::int32_t MonthFinder::Find(const platform::DateTime& t) {
  if (t.GetStatus() != platform::DateTime::Valid) return kNone;
  if (KeepNextFor(t.Value())) return key_;
  return FindByFields(t);
}

std::int32_t MonthFinder::FindByFields(const platform::DateTime& t) {
  const double v = t.Value();
  platform::DateTime::Fields f{};
  if (!t.GetFields(f)) return kNone;
  const std::int32_t key = f.year * 12 + f.month;
  // Day numbers from 1 on count time forward, so the month is one span of them.
  const platform::DateTime first(f.year, f.month, 1), next(f.month == 12 ? f.year + 1 : f.year, f.month % 12 + 1, 1);
  if (v >= 1.0 && first.GetStatus() == platform::DateTime::Valid &&
      next.GetStatus() == platform::DateTime::Valid && first.Value() >= 1.0) {
    inFrom_ = first.Value();
    inTo_ = next.Value() - kSecond;
    nextStart_ = next.Value();
    key_ = key;
  } else {
    inFrom_ = inTo_ = nextStart_ = 0.0;
  }
  return key;
}

void EquityStats::Start(std::int32_t marketCount) {
  GPArrayF<double> returns = std::move(monthlyReturns);
  GPArrayF<std::int32_t> lastTrades = std::move(lastTradeByMarket);
  *this = EquityStats();
  monthlyReturns = std::move(returns);
  lastTradeByMarket = std::move(lastTrades);
  monthlyReturns.count = 0;
  if (lastTradeByMarket.capacity < std::max(marketCount, kClearedNotes))
    lastTradeByMarket.Allocate(std::max(marketCount, kClearedNotes));
  lastTradeByMarket.count = std::min(marketCount, lastTradeByMarket.capacity);
  std::fill(lastTradeByMarket.begin(), lastTradeByMarket.end(), -1);
}

void EquityStats::TakeStateOf(EquityStats& source, const CMetric& from, CMetric& metric) {
  // The lists are set aside on both sides, so that the copy of the rest makes no storage.
  GPArrayF<double> returns = std::move(monthlyReturns), sourceReturns = std::move(source.monthlyReturns);
  GPArrayF<std::int32_t> lastTrades = std::move(lastTradeByMarket), sourceTrades = std::move(source.lastTradeByMarket);
  *this = source;
  source.monthlyReturns = std::move(sourceReturns);
  source.lastTradeByMarket = std::move(sourceTrades);
  monthlyReturns = std::move(returns);
  lastTradeByMarket = std::move(lastTrades);
  // A refused block is counted among the arrays' errors, as a refused Add is.
  monthlyReturns.AssignElements(source.monthlyReturns);
  std::copy(source.lastTradeByMarket.begin(), source.lastTradeByMarket.end(), lastTradeByMarket.begin());
  // What the updates wrote into the metric, each figure where it was written.
  if (started != 0) metric.startEquity = from.startEquity;
  if (maxDrawdown > 0.0) metric.values[MetricDateMaxDrawdown] = from.values[MetricDateMaxDrawdown];
  if (maxDrawdownPct > 0.0) metric.values[MetricDateMaxPctDrawdown] = from.values[MetricDateMaxPctDrawdown];
  if (longestDrawdown.days > 0.0) {
    for (GPMetric id : {MetricStartLongestDrawdown, MetricEndLongestDrawdown, MetricPctEquityLongestDrawdown})
      metric.values[id] = from.values[id];
  }
}

void EquityStats::EndDrawdown(double endDay, platform::DateTime::Status endStatus, CMetric& metric) {
  inDrawdown = 0;
  const platform::DateTime drawdownEnd(endDay, endStatus);
  const DaySpan length = DaySpan::Between(drawdownStart, drawdownEnd);
  sumDrawdownLength = sumDrawdownLength + length;
  if (length.Valid() && longestDrawdown.Valid() && length.days > longestDrawdown.days) {
    longestDrawdown = length;
    metric.values[MetricStartLongestDrawdown] = drawdownStart.Value();
    metric.values[MetricEndLongestDrawdown] = drawdownEnd.Value();
    metric.values[MetricPctEquityLongestDrawdown] = periodMaxDrawdownPct;
  }
  ++drawdownCount;
  sumDrawdown += periodMaxDrawdown;
  sumDrawdownPct += periodMaxDrawdownPct;
  periodMaxDrawdown = periodMaxDrawdownPct = 0.0;
  quietDepth = quietFloor = std::numeric_limits<double>::quiet_NaN();
  sumDrawdownTrades += drawdownTrades;
  if (newMaxDrawdown != 0) {
    newMaxDrawdown = 0;
    tradesInMaxDrawdown = drawdownTrades;
    lengthMaxDrawdown = length;
  }
  if (newMaxDrawdownPct != 0) {
    newMaxDrawdownPct = 0;
    tradesInMaxDrawdownPct = drawdownTrades;
    lengthMaxDrawdownPct = length;
  }
  drawdownTrades = 0;
  // The notes of a few markets, the usual run's, are cleared by stores in
  // place, cheaper than a call (those past the count are unread).
  std::int32_t* const notes = lastTradeByMarket.items;
  if (lastTradeByMarket.count <= kClearedNotes && lastTradeByMarket.capacity >= kClearedNotes) {
    notes[0] = notes[1] = notes[2] = notes[3] = -1;
  } else {
    std::fill(lastTradeByMarket.begin(), lastTradeByMarket.end(), -1);
  }
}

void EquityStats::TurnMonth(std::int32_t key, double before, double day, CMetric& metric) {
  // The usual turn is to the month after the set's (a set not started is in
  // no month a date has, nor the one before). Months without an update count
  // as returns of 0 only between two real months: from a date with no
  // calendar fields a zero would be added for every month since year 0.
  std::int32_t gap = 0;
  if (key != month + 1) {
    if (started == 0) {
      month = key;
      equity = monthStartEquity = equityHigh = equityLow = before;
      metric.startEquity = before;
      lastChangeDay = day;
      started = 1;
      return;
    }
    gap = key != MonthFinder::kNone && month != MonthFinder::kNone ? key - month - 1 : 0;
  }
  month = key;
  const double start = monthStartEquity;
  const double end = equity;
  monthStartEquity = end;
  if (start > 0.0) {
    const double r = (end - start) * 100.0 / start;
    lastMonthReturn = r;
    // The usual turn adds in place: no call on its way saves registers.
    if (gap <= 0 && monthlyReturns.count < monthlyReturns.capacity) {
      monthlyReturns.items[monthlyReturns.count++] = r;
      return;
    }
    AddMonthReturns(true, gap);
  } else if (gap > 0) {
    AddMonthReturns(false, gap);
  }
}

void EquityStats::AddMonthReturns(bool withReturn, std::int32_t emptyMonths) {
  if (withReturn) AppendInPlace(monthlyReturns, lastMonthReturn);
  for (; emptyMonths > 0; --emptyMonths) AppendInPlace(monthlyReturns, 0.0);
}

void EquityStats::Finish(CMetric& metric) {
  if (started == 0) return;
  // An open drawdown ends at the date of the last update, which was in it.
  if (inDrawdown != 0) EndDrawdown(lastDrawdownDate.Value(), lastDrawdownDate.GetStatus(), metric);
  if (drawdownCount > 0) {
    metric.values[MetricNumDrawdowns] = drawdownCount;
    metric.values[MetricAveDrawdown] = sumDrawdown / drawdownCount;
    metric.values[MetricAveDrawdownPct] = sumDrawdownPct / drawdownCount;
    metric.values[MetricAveTradesDrawdowns] = sumDrawdownTrades / drawdownCount;
    metric.values[MetricAveLengthDrawdowns] = sumDrawdownLength.days / drawdownCount;
  }
  metric.values[MetricLongestDrawdown] = longestDrawdown.days;
  metric.values[MetricDrawdown] = maxDrawdown;
  metric.values[MetricTradesMaxDrawdown] = tradesInMaxDrawdown;
  metric.values[MetricLengthMaxDrawdown] = lengthMaxDrawdown.days;
  metric.values[MetricMaxDrawdownPct] = maxDrawdownPct;
  metric.values[MetricTradesMaxPctDrawdown] = tradesInMaxDrawdownPct;
  metric.values[MetricLengthMaxPctDrawdown] = lengthMaxDrawdownPct.days;
  metric.values[MetricMaxFlatPeriod] = maxFlatDays;
  metric.values[MetricEquityHigh] = equityHigh;
  metric.values[MetricEquityLow] = equityLow;
  if (lastBarIndex >= 0 && monthStartEquity > 0.0)
    AppendInPlace(monthlyReturns, (equity - monthStartEquity) * 100.0 / monthStartEquity);

  const std::int32_t n = monthlyReturns.count;
  // The returns' sum and the sum of their downside squares, each added in
  // the returns' order; two returns a turn, each downside square in a lane.
  double sum = 0.0, downside = 0.0;
  const double* const returns = monthlyReturns.items;
  std::int32_t k = 0;
#if defined(__SSE2__)
  const __m128d hundred = _mm_set1_pd(100.0), zero = _mm_setzero_pd();
  __m128d down = _mm_setzero_pd();  // the downside squares' sum, in lane 0
  for (; k + 2 <= n; k += 2) {
    sum += returns[k];
    sum += returns[k + 1];
    // std::min(0.0, x) of each lane, as minpd takes its second operand for a NaN or a -0.
    const __m128d d = _mm_min_pd(_mm_div_pd(_mm_loadu_pd(returns + k), hundred), zero);
    const __m128d squares = _mm_mul_pd(d, d);
    down = _mm_add_sd(down, squares);
    down = _mm_add_sd(down, _mm_unpackhi_pd(squares, squares));
  }
  downside = _mm_cvtsd_f64(down);
#endif
  for (; k < n; ++k) {
    const double r = returns[k];
    sum += r;
    const double d = std::min(0.0, r / 100.0);
    downside += d * d;
  }
  const double mean = n > 0 ? sum / n : 0.0;
  const double sd = SampleStdDev(monthlyReturns, sum);
  metric.values[MetricSharpeRatio] = sd > 0.0 ? mean / sd : mean > 0.0 ? 100.0 : mean < 0.0 ? -100.0 : 0.0;
  downside = n > 0 ? std::sqrt(downside / n) : 0.0;
  metric.values[MetricSortinoRatio] = downside > 0.0 ? mean * 0.01 / downside : mean > 0.0 ? 100.0 : 0.0;
  monthlyReturns.count = 0;
  metric.hasResults = 1;
}
