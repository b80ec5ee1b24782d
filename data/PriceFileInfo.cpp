// What kind of bars a price file holds: bar type and size, session and price
// step, found from the raw bars after a read and filled into whatever the user
// left unset.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/UtilitiesDateTime.h"
#include "data/BarClock.h"
#include "data/GPPrices.h"
#include "data/RealTolerance.h"
#include "data/TickGrid.h"

namespace {

using platform::DateTime;

struct BarSizes {
  std::int32_t minutes;
  std::int32_t count;
};
struct BarDays {
  std::int32_t days;
  std::int32_t count;
};
struct BarRanges {
  double range;
  std::int32_t count;
};
struct SessGaps {
  std::int32_t end;
  std::int32_t start;
  std::int32_t count;
};

// Counts `key` in the histogram: the entry that holds it, else a new entry. A
// refused growth leaves the value uncounted. `hint` remembers the last entry hit,
// which is where the next equal value of a regular series is found at once.
template <class Entry, class Matches>
void Count(GPArrayF<Entry>& histogram, std::int32_t& hint, const Entry& fresh, Matches matches) {
  if (hint >= 0 && hint < histogram.count && matches(histogram[hint])) {
    ++histogram[hint].count;
    return;
  }
  for (std::int32_t i = 0; i < histogram.count; ++i) {
    if (matches(histogram[i])) {
      ++histogram[i].count;
      hint = i;
      return;
    }
  }
  const std::int32_t before = histogram.count;
  histogram.Add(fresh);
  if (histogram.count > before) hint = before;
}

// The entry with the highest count: the first such when `lastOnTie` is false.
template <class Entry>
std::int32_t Mode(const GPArrayF<Entry>& histogram, bool lastOnTie) {
  std::int32_t best = -1;
  for (std::int32_t i = 0; i < histogram.count; ++i) {
    if (best < 0 || histogram[i].count > histogram[best].count ||
        (lastOnTie && histogram[i].count == histogram[best].count))
      best = i;
  }
  return best;
}

std::int32_t Truncated(double value) {
  if (!(value > -2147483648.0)) return INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<std::int32_t>(value);
}

// HHMMSS as a time of day (on 1899-12-30); invalid for the -1 fields of an invalid stamp.
DateTime TimeOfDay(std::int32_t hhmmss, std::int32_t minusMinutes) {
  if (hhmmss < 0) return DateTime(0.0, DateTime::Invalid);
  std::int64_t seconds = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
  seconds = ((seconds - std::int64_t{minusMinutes} * 60) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
  DateTime result;
  result.SetTime(static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return result;
}

// The fraction of a day of a value's time of day; negative when it has none.
double DayFraction(const DateTime& value) {
  const std::int64_t clock = ClockSeconds(value);
  return clock == kNoClock ? -1.0 : static_cast<double>(ClockTimeOfDay(clock)) / kSecondsPerDay;
}

// The distance of two times of day around the clock.
double AroundTheClock(double x, double y) {
  return std::min(std::fabs(x - y), std::fabs((std::min(x, y) + 1.0) - std::max(x, y)));
}

DateTime TimeOfDayOnly(const DateTime& value) {
  const std::int64_t clock = ClockSeconds(value);
  if (clock == kNoClock) return DateTime(0.0, DateTime::Invalid);
  return TimeOfDay(ClockHHMMSS(clock), 0);
}

bool IsZero(double value) { return std::fabs(value) <= 2.220446049250313e-16; }

}  // namespace

void GPPrices::ExtractPriceFileInfo() {
  const std::int32_t n = std::min(rawCount, rawDates.count);
  const bool hasPrices = symbol.SymbolType != kSymbolEquityCurve && symbol.SymbolType != kSymbolCustomIndicator;

  GPArrayF<BarSizes> sizes;
  GPArrayF<BarDays> gaps;
  GPArrayF<BarRanges> ranges;
  GPArrayF<SessGaps> sessions;
  sizes.growBy = gaps.growBy = ranges.growBy = 1000;
  sessions.growBy = 100;
  std::int32_t sizeHint = -1, gapHint = -1, rangeHint = -1, sessionHint = -1;

  bool intraday = false;
  double largestGap = 0.0;
  std::int32_t gapBefore = -1, gapAfter = -1;  // the bars around the day's largest gap
  std::int64_t previous = n > 0 ? ClockSeconds(rawDates[0]) : kNoClock;
  for (std::int32_t i = 1; i < n; ++i) {
    const std::int64_t clock = ClockSeconds(rawDates[i]);
    const std::int64_t before = previous;
    previous = clock;
    if (clock == kNoClock || before == kNoClock) continue;
    const double delta = (rawDates[i] - rawDates[i - 1]).GetTotalDays();
    const double e = delta >= 0 ? kHalfSecondDays : -kHalfSecondDays;
    const std::int64_t day = ClockDay(clock), dayBefore = ClockDay(before);
    if (day == dayBefore) {
      intraday = true;
      const std::int32_t minutes = Truncated((delta + e) * 1440.0);
      Count(sizes, sizeHint, BarSizes{minutes, 1}, [&](const BarSizes& b) { return b.minutes == minutes; });
    } else {
      const std::int32_t days = Truncated(delta + e);
      Count(gaps, gapHint, BarDays{days, 1}, [&](const BarDays& b) { return b.days == days; });
    }
    // Only a file of fewer than three ranges can hold range bars: past that no
    // count can change the outcome.
    if (hasPrices && ranges.count < 3) {
      const double range = rawHigh[i] - rawLow[i];
      Count(ranges, rangeHint, BarRanges{range, 1}, [&](const BarRanges& b) { return RealsClose(b.range, range); });
    }
    if (std::fabs(delta) <= platform::DateTimeSpan::MaxDays &&
        (delta > largestGap || std::fabs(delta - largestGap) < kHalfSecondDays)) {
      largestGap = delta;
      gapBefore = i - 1;
      gapAfter = i;
    }
    if (day > dayBefore) {
      const std::int32_t end = gapBefore >= 0 ? DateTimeToHHMMSS(rawDates[gapBefore]) : -10101;
      const std::int32_t start = gapAfter >= 0 ? DateTimeToHHMMSS(rawDates[gapAfter]) : -10101;
      Count(sessions, sessionHint, SessGaps{end, start, 1},
            [&](const SessGaps& g) { return g.end == end && g.start == start; });
      largestGap = 0.0;
    }
  }

  // The market's range lies inside the file.
  if (startDate.GetStatus() == DateTime::Null || startDate < symbol.FirstDate) startDate = symbol.FirstDate;
  if (endDate.GetStatus() == DateTime::Null || endDate > symbol.LastDate) endDate = symbol.LastDate;

  const std::int32_t sizeMode = Mode(sizes, false);
  const std::int32_t minutes = sizeMode >= 0 ? sizes[sizeMode].minutes : 0;
  const std::int32_t minutesCount = sizeMode >= 0 ? sizes[sizeMode].count : 0;
  const bool tick = intraday && ((sizes.count > 3 && minutesCount < 0.5 * n) || minutes <= 0);

  bool rangeBars = false;
  if (hasPrices) {
    const std::int32_t rangeMode = Mode(ranges, false);
    const double range = rangeMode >= 0 ? ranges[rangeMode].range : 0.0;
    const std::int32_t rangeCount = rangeMode >= 0 ? ranges[rangeMode].count : 0;
    rangeBars = ranges.count < 3 && n - rangeCount <= 2;
    if (rangeBars && barSize <= 0) barSize = symbol.FileBarSize = range;
  }

  const std::int32_t gapMode = Mode(gaps, false);
  const std::int32_t days = gapMode >= 0 ? gaps[gapMode].days : 0;
  const bool daily = !intraday && days == 1;
  const bool weekly = !intraday && days == 7;
  const bool monthly = !intraday && days > 7;
  const bool minuteBars = intraday && !tick && !rangeBars;

  DateTime detectedStart = DateTime::MakeNull(), detectedEnd = DateTime::MakeNull();
  const std::int32_t sessionMode = Mode(sessions, true);
  if (sessionMode >= 0) {
    // The first bar closes one bar after the session opens.
    detectedStart = TimeOfDay(sessions[sessionMode].start, minuteBars ? minutes : 0);
    detectedEnd = TimeOfDay(sessions[sessionMode].end, 0);
  }

  if (minuteBars && barSize <= 0) barSize = symbol.FileBarSize = minutes;

  if (barType == kBarUnknown) {
    if (rangeBars) {
      barType = kBarRange;
    } else if (intraday) {
      barType = tick ? kBarTick : kBarIntraday;
    } else if (daily) {
      barType = kBarDaily;
    } else if (weekly) {
      barType = kBarWeekly;
    } else if (monthly) {
      barType = kBarMonthly;
    }
    symbol.FileBarType = barType;
  }

  CheckSessionTimes(detectedStart, detectedEnd);
  if (symbol.SessionStart.GetStatus() == DateTime::Null && detectedStart.GetStatus() == DateTime::Valid)
    symbol.SessionStart = detectedStart;
  if (symbol.SessionEnd.GetStatus() == DateTime::Null && detectedEnd.GetStatus() == DateTime::Valid)
    symbol.SessionEnd = detectedEnd;

  if (hasPrices && n > 0 && (IsZero(symbol.TickSize) || IsZero(symbol.BidAskSpread))) {
    double step = 3.4028234663852886e38;
    double sum = rawClose[0];
    for (std::int32_t i = 1; i < n; ++i) {
      const double o = rawOpen[i], h = rawHigh[i], l = rawLow[i], c = rawClose[i];
      for (double d : {std::fabs(o - h), std::fabs(o - l), std::fabs(o - c), std::fabs(c - h), std::fabs(c - l),
                       std::fabs(c - rawOpen[i - 1])})
        if (d > 0 && d < step) step = d;
      sum += c;
    }
    // The step between decimal prices comes out a hair off its decimal value
    // (0.0099999999999980105 for cents), which would put prices on the tick
    // grid a tick away from where they are.
    if (IsZero(symbol.TickSize) && step <= 0.1 * (sum / n)) symbol.TickSize = CleanDecimalStep(step);
    if (IsZero(symbol.BidAskSpread)) symbol.BidAskSpread = symbol.TickSize;
  }

  symbol.SessionStart = TimeOfDayOnly(symbol.SessionStart);
  symbol.SessionEnd = TimeOfDayOnly(symbol.SessionEnd);
}

void GPPrices::CheckSessionTimes(const DateTime& start, const DateTime& end) {
  const double bar = std::trunc(symbol.FileBarSize) / 1440.0;
  const std::int32_t file = symbol.FileBarType;
  const double symbolStart = DayFraction(symbol.SessionStart), symbolEnd = DayFraction(symbol.SessionEnd);
  const double foundStart = DayFraction(start), foundEnd = DayFraction(end);
  const auto agree = [&](double mine, double found) {
    if (file == kBarIntraday) return AroundTheClock(mine, found) < bar - kHalfSecondDays;
    return std::fabs(mine - found) < kHalfSecondDays;
  };

  sessionStartMatches = 1;
  sessionEndMatches = 1;
  const bool checked = file == kBarIntraday || file == kBarTick || file == kBarRange;
  if (checked && symbolStart >= 0 && foundStart >= 0 && !agree(symbolStart, foundStart)) sessionStartMatches = 0;
  if (checked && symbolEnd >= 0 && foundEnd >= 0 && !agree(symbolEnd, foundEnd)) sessionEndMatches = 0;

  // A session around the clock agrees with any other around the clock.
  if (symbolStart >= 0 && symbolEnd >= 0 && foundStart >= 0 && foundEnd >= 0) {
    const double width = file == kBarIntraday ? bar : kSettingsRealTolerance;
    const double mine = std::fabs(symbolEnd - symbolStart);
    if (std::fabs(foundEnd - foundStart) < width && (mine < width || std::fabs(1.0 - mine) < width)) {
      sessionStartMatches = 1;
      sessionEndMatches = 1;
    }
  }
}
