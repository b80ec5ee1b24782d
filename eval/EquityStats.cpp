#include "eval/EquityStats.h"

#include <algorithm>
#include <cmath>

#include "results/CMetric.h"
#include "results/MetricIds.h"
#include "results/SampleStdDev.h"
#include "results/TradeData.h"

namespace {

constexpr double kSpanLimit = 3615897.0;
constexpr double kEquityTolerance = 1.1920928955078125e-7;

DaySpan Checked(double days) {
  DaySpan s{days, 0};
  if (days < -kSpanLimit || days > kSpanLimit) s.status = 1;
  return s;
}

void MonthOf(const platform::DateTime& t, std::int32_t& month, std::int32_t& year) {
  // Every set asks for every event's date in turn, and the events of a month
  // follow each other: the month last found is kept with the span of days that
  // certainly lies in it (a second clear of its bounds, which the fields round
  // to the nearest second).
  constexpr double kSecond = 1.0 / 86400.0;
  thread_local double inFrom = 0.0, inTo = 0.0;
  thread_local std::int32_t lastMonth = -1, lastYear = -1;
  const double v = t.Value();
  if (t.GetStatus() == platform::DateTime::Valid && v > inFrom && v < inTo) {
    month = lastMonth;
    year = lastYear;
    return;
  }
  platform::DateTime::Fields f{};
  if (t.GetStatus() == platform::DateTime::Valid && t.GetFields(f)) {
    month = f.month;
    year = f.year;
    // Day numbers from 1 on count time forward, so the month is one span of them.
    const platform::DateTime first(f.year, f.month, 1), next(f.month == 12 ? f.year + 1 : f.year, f.month % 12 + 1, 1);
    if (v >= 1.0 && first.GetStatus() == platform::DateTime::Valid && next.GetStatus() == platform::DateTime::Valid &&
        first.Value() >= 1.0) {
      inFrom = first.Value() + kSecond;
      inTo = next.Value() - kSecond;
      lastMonth = month;
      lastYear = year;
    } else {
      inFrom = inTo = 0.0;
    }
  } else {
    month = year = -1;
  }
}

}  // namespace

DaySpan DaySpan::Between(const platform::DateTime& from, const platform::DateTime& to) {
  using platform::DateTime;
  if (from.GetStatus() == DateTime::Null || to.GetStatus() == DateTime::Null) return DaySpan{0.0, 2};
  if (from.GetStatus() != DateTime::Valid || to.GetStatus() != DateTime::Valid) return DaySpan{0.0, 1};
  return Checked(to.Value() - from.Value());
}

DaySpan DaySpan::operator+(const DaySpan& other) const {
  if (status == 2 || other.status == 2) return DaySpan{0.0, 2};
  if (status == 1 || other.status == 1) return DaySpan{0.0, 1};
  return Checked(days + other.days);
}

void EquityStats::Start(std::int32_t marketCount) {
  GPArrayF<double> returns = std::move(monthlyReturns);
  GPArrayF<std::int32_t> lastTrades = std::move(lastTradeByMarket);
  *this = EquityStats();
  monthlyReturns = std::move(returns);
  lastTradeByMarket = std::move(lastTrades);
  monthlyReturns.count = 0;
  if (lastTradeByMarket.capacity < marketCount) lastTradeByMarket.Allocate(marketCount);
  lastTradeByMarket.count = std::min(marketCount, lastTradeByMarket.capacity);
  std::fill(lastTradeByMarket.begin(), lastTradeByMarket.end(), -1);
}

void EquityStats::EndDrawdown(const platform::DateTime& end, CMetric& metric) {
  inDrawdown = 0;
  drawdownEnd = end;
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
  std::fill(lastTradeByMarket.begin(), lastTradeByMarket.end(), -1);
}

void EquityStats::Update(double before, double change, double favourable, double adverse,
                         const platform::DateTime& date, std::int32_t market, std::int32_t barIndex,
                         std::int32_t trade, const GPArray<TradeData>& trades, CMetric& metric) {
  lastBarIndex = barIndex;
  lastDate = date;
  if (started == 0) {
    MonthOf(date, month, year);
    equity = monthStartEquity = equityHigh = equityLow = before;
    metric.startEquity = before;
    lastChangeDate = date;
    started = 1;
  }
  prevEquity = equity;
  equity = prevEquity + change;
  if (prevEquity + adverse < equityLow) equityLow = prevEquity + adverse;
  if (prevEquity + favourable >= equityHigh) {
    equityHigh = prevEquity + favourable;
    curDrawdown = curDrawdownPct = 0.0;
    if (inDrawdown != 0) EndDrawdown(date, metric);
  } else {
    if (inDrawdown == 0) drawdownStart = date;
    inDrawdown = 1;
    if (trade >= 0 && market >= 0 && market < lastTradeByMarket.count && trade != lastTradeByMarket[market] &&
        trade < trades.count && trades[trade].quantity > 0.0f) {
      ++drawdownTrades;
      lastTradeByMarket[market] = trade;
    }
    const double g = equityHigh - (prevEquity + adverse);
    curDrawdown = g;
    curDrawdownPct = std::fabs(equityHigh) > 0.0 ? g * 100.0 / equityHigh : 0.0;
    if (g > maxDrawdown) {
      maxDrawdown = g;
      newMaxDrawdown = 1;
      metric.values[MetricDateMaxDrawdown] = date.Value();
    }
    if (curDrawdownPct > maxDrawdownPct) {
      maxDrawdownPct = curDrawdownPct;
      newMaxDrawdownPct = 1;
      metric.values[MetricDateMaxPctDrawdown] = date.Value();
    }
    periodMaxDrawdown = std::max(periodMaxDrawdown, curDrawdown);
    periodMaxDrawdownPct = std::max(periodMaxDrawdownPct, curDrawdownPct);
  }
  if (std::fabs(prevEquity - equity) > kEquityTolerance) {
    flatPeriod = DaySpan::Between(lastChangeDate, date);
    if (flatPeriod.Valid() && maxFlatPeriod.Valid() && flatPeriod.days > maxFlatPeriod.days) maxFlatPeriod = flatPeriod;
    lastChangeDate = date;
  }
  std::int32_t m = 0, y = 0;
  MonthOf(date, m, y);
  if (m == month && y == year) return;
  if (monthStartEquity > 0.0) {
    lastMonthReturn = (prevEquity - monthStartEquity) * 100.0 / monthStartEquity;
    monthlyReturns.Add(lastMonthReturn);
  }
  for (std::int32_t gap = m + (y - year) * 12 - month - 1; gap > 0; --gap) monthlyReturns.Add(0.0);
  monthStartEquity = prevEquity;
  month = m;
  year = y;
}

void EquityStats::Finish(CMetric& metric) {
  if (started == 0) return;
  // An open drawdown ends at the last bar seen: the date of the last update
  // (the updates are numbered by event, not by place in the merged bars).
  if (inDrawdown != 0) EndDrawdown(lastDate, metric);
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
  metric.values[MetricMaxFlatPeriod] = maxFlatPeriod.days;
  metric.values[MetricEquityHigh] = equityHigh;
  metric.values[MetricEquityLow] = equityLow;
  if (lastBarIndex >= 0 && monthStartEquity > 0.0)
    monthlyReturns.Add((equity - monthStartEquity) * 100.0 / monthStartEquity);

  const std::int32_t n = monthlyReturns.count;
  double mean = 0.0;
  for (double r : monthlyReturns) mean += r;
  if (n > 0) mean /= n;
  const double sd = SampleStdDev(monthlyReturns);
  metric.values[MetricSharpeRatio] = sd > 0.0 ? mean / sd : mean > 0.0 ? 100.0 : mean < 0.0 ? -100.0 : 0.0;
  double downside = 0.0;
  for (double r : monthlyReturns) {
    const double d = std::min(0.0, r / 100.0);
    downside += d * d;
  }
  downside = n > 0 ? std::sqrt(downside / n) : 0.0;
  metric.values[MetricSortinoRatio] = downside > 0.0 ? mean * 0.01 / downside : mean > 0.0 ? 100.0 : 0.0;
  monthlyReturns.count = 0;
  metric.hasResults = 1;
}
