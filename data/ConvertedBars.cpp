/*
 * Supplies the steps the bar-size conversions share, from raw stamps to finished series. A
 * conversion first gets its clocks from RawClocks and its sessions from SessionOfDay, and may
 * reserve room. It then gathers raw bars in a RawBarGroup, or fills a ConvertedBar itself, and
 * both ways end in AppendConvertedBar. That function raises barCount only when each array the
 * symbol uses has taken the bar, which keeps the series aligned by index. Trimming comes last,
 * since it relies on the final barCount.
 */
#include "data/ConvertedBars.h"

#include <algorithm>
#include <array>

#include "data/GPPrices.h"
#include "data/LargeArrays.h"

namespace {

// The extremes a gathered bar starts from, so that any raw price replaces them.
constexpr double kFloatMax = 3.4028234663852886e38;

bool HasPrices(const SymbolData& symbol) { return symbol.SymbolType != kSymbolCustomIndicator; }
// An equity curve has prices but no volumes; a custom-indicator file has neither, so only its
// dates and indicator values are filled.
bool HasVolumes(const SymbolData& symbol) {
  return symbol.SymbolType != kSymbolEquityCurve && symbol.SymbolType != kSymbolCustomIndicator;
}

std::array<GPArrayF<double>*, 7> ConvertedSeries(GPPrices& p) {
  return {&p.open, &p.high, &p.low, &p.close, &p.volume, &p.upVolume, &p.downVolume};
}
std::array<GPArrayF<double>*, 4> ConvertedPrices(GPPrices& p) { return {&p.open, &p.high, &p.low, &p.close}; }
std::array<GPArrayF<double>*, 3> ConvertedVolumes(GPPrices& p) { return {&p.volume, &p.upVolume, &p.downVolume}; }

// Gives back a reservation that stayed more than 100 elements short.
template <class Array>
void Shrink(Array& array, std::int32_t count) {
  // An array whose length differs from the bar count, such as a volume series the symbol does not
  // use, is left alone. With 500 bars a capacity of 600 stays and 601 is cut.
  if (array.count != count || array.capacity - count <= 100) return;
  array.SetSize(count + 1);
  // The extra element leaves the count again, but only if the resize took effect.
  if (array.count == count + 1) array.count = count;
}

// Cuts every converted array back to n elements.
void DropBarsFrom(GPPrices& p, std::int32_t n) {
  // Taking the smaller count means that an array which refused the bar, or is unused and empty, is
  // never lengthened over elements nobody wrote.
  p.dates.count = std::min(p.dates.count, n);
  for (GPArrayF<double>* series : ConvertedSeries(p)) series->count = std::min(series->count, n);
  for (CustInd& indicator : p.symbol.CustInds) indicator.BarValues.count = std::min(indicator.BarValues.count, n);
}

}  // namespace

SessionTimes SessionTimesOf(const SymbolData& symbol) {
  const std::int64_t start = ClockSeconds(symbol.SessionStart);
  const std::int64_t end = ClockSeconds(symbol.SessionEnd);
  if (start == kNoClock || end == kNoClock) return {};
  return {true, ClockTimeOfDay(start), ClockTimeOfDay(end)};
}

DayRange FileDays(const SymbolData& symbol) {
  const std::int64_t first = ClockSeconds(symbol.FirstDate);
  const std::int64_t last = ClockSeconds(symbol.LastDate);
  if (first == kNoClock || last == kNoClock) return {};
  return {true, ClockDay(first), ClockDay(last)};
}

void SessionOfDay(const SessionTimes& session, std::int64_t day, std::int64_t& first, std::int64_t& last) {
  first = day * kSecondsPerDay + session.start;
  last = day * kSecondsPerDay + session.end;
  // A session from 18:00 to 17:00 on day 10 runs from 864000 + 64800 = 928800 to 864000 + 61200 +
  // 86400 = 1011600.
  if (session.start >= session.end) last += kSecondsPerDay;
}

bool RawClocks(const GPPrices& prices, GPArrayF<std::int64_t>& clocks) {
  const std::int32_t n = std::min(prices.rawCount, prices.rawDates.count);
  clocks.RemoveAll();
  // No raw bars is a success with empty clocks; false is kept for a refused block.
  if (n <= 0) return true;
  clocks.SetSize(n);
  if (clocks.count != n) return false;
  PrepareLargeArray(clocks);
  for (std::int32_t i = 0; i < n; ++i) clocks[i] = ClockSeconds(prices.rawDates[i]);
  return true;
}

void AppendConvertedBar(GPPrices& p, const ConvertedBar& bar) {
  p.dates.Add(p.rawDates[bar.stampBar]);
  if (HasPrices(p.symbol)) {
    p.open.Add(bar.open);
    p.high.Add(bar.high);
    p.low.Add(bar.low);
    p.close.Add(bar.close);
  }
  if (HasVolumes(p.symbol)) {
    p.volume.Add(bar.volume);
    p.upVolume.Add(bar.upVolume);
    p.downVolume.Add(bar.downVolume);
  }
  for (CustInd& indicator : p.symbol.CustInds) {
    // A raw series may stop short of the raw bars: take the last value the group has.
    const std::int32_t last = std::min(bar.indicatorLast, indicator.RawValues.count - 1);
    double value = 0.0;
    // For a group of raw bars 10 to 14 and 13 raw values, last is 12 and that value is taken. With
    // only 10 raw values last is 9, before the group, so the previous converted value is carried
    // on.
    if (last >= bar.indicatorFirst && last >= 0) {
      value = indicator.RawValues[last];
    } else if (indicator.BarValues.count > 0) {
      value = indicator.BarValues[indicator.BarValues.count - 1];
    }
    indicator.BarValues.Add(value);
  }
  // A refused growth leaves the bar out of its array: take it out of every array
  // so that the series stay aligned and the count follows them.
  const std::int32_t before = p.barCount;
  // barCount still holds the old number here, so an array took the bar exactly when it is one
  // longer. This needs the arrays in use to match barCount on entry.
  bool stored = p.dates.count == before + 1;
  if (HasPrices(p.symbol))
    for (GPArrayF<double>* series : ConvertedPrices(p)) stored = stored && series->count == before + 1;
  if (HasVolumes(p.symbol))
    for (GPArrayF<double>* series : ConvertedVolumes(p)) stored = stored && series->count == before + 1;
  for (const CustInd& indicator : p.symbol.CustInds) stored = stored && indicator.BarValues.count == before + 1;
  if (!stored) {
    // Nothing is returned, so a caller can see a refusal only by barCount staying the same.
    DropBarsFrom(p, before);
    return;
  }
  ++p.barCount;
}

RawBarGroup::RawBarGroup(const GPPrices& prices)
    : prices_(prices), hasPrices_(HasPrices(prices.symbol)), hasVolumes_(HasVolumes(prices.symbol)) {}

void RawBarGroup::Add(std::int32_t raw) {
  if (bars_ == 0) {
    bar_ = ConvertedBar{};
    bar_.indicatorFirst = raw;
    // Without prices these extremes stay in bar_, but AppendConvertedBar does not store them for
    // such a symbol.
    bar_.high = -kFloatMax;
    bar_.low = kFloatMax;
    if (hasPrices_) bar_.open = prices_.rawOpen[raw];
  }
  ++bars_;
  // Overwritten by each raw bar, so the converted bar ends up with the stamp of the last one. Raw
  // bars must therefore be added in ascending order.
  bar_.stampBar = raw;
  bar_.indicatorLast = raw;
  if (hasPrices_) {
    bar_.high = std::max(bar_.high, prices_.rawHigh[raw]);
    bar_.low = std::min(bar_.low, prices_.rawLow[raw]);
    bar_.close = prices_.rawClose[raw];
  }
  if (hasVolumes_) {
    bar_.volume += prices_.rawVolume[raw];
    bar_.upVolume += prices_.rawUpVolume[raw];
    bar_.downVolume += prices_.rawDownVolume[raw];
  }
}

void RawBarGroup::AppendTo(GPPrices& prices) {
  if (bars_ == 0) return;
  AppendConvertedBar(prices, bar_);
  // Resetting the counter is enough, because the next Add clears bar_ before using it. The group
  // is dropped even if its bar was refused.
  bars_ = 0;
}

void ReserveConvertedBars(GPPrices& p, std::int32_t capacity) {
  // Counting may find no bars at all; the arrays are then left as they are.
  if (capacity <= 0) return;
  p.dates.Allocate(capacity);
  if (HasPrices(p.symbol))
    for (GPArrayF<double>* series : ConvertedPrices(p)) {
      series->Allocate(capacity);
      PrepareLargeArray(*series);
    }
  if (HasVolumes(p.symbol))
    for (GPArrayF<double>* series : ConvertedVolumes(p)) {
      series->Allocate(capacity);
      PrepareLargeArray(*series);
    }
  for (CustInd& indicator : p.symbol.CustInds) indicator.BarValues.Allocate(capacity);
}

void TrimConvertedBars(GPPrices& p) {
  Shrink(p.dates, p.barCount);
  for (GPArrayF<double>* series : ConvertedSeries(p)) Shrink(*series, p.barCount);
  for (CustInd& indicator : p.symbol.CustInds) Shrink(indicator.BarValues, p.barCount);
}
