// Choosing the conversion of the raw bars to the bar type and size a market asks
// for, and the plain copy that stands in when none applies.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/OutputMessages.h"
#include "data/ConvertedBars.h"
#include "data/GPPrices.h"
#include "data/LargeArrays.h"
#include "data/RealTolerance.h"

namespace {

// Makes `target` exactly `n` items long whatever the length of `source`: with n = 5 and a source
// of 3, three items are copied and the last two become `T{}`.
template <class T>
void CopySized(GPArrayF<T>& target, const GPArrayF<T>& source, std::int32_t n) {
  target.RemoveAll();
  target.SetSize(n);
  // When the growth is refused, writing `n` items would run past the storage.
  if (target.count != n) return;
  if constexpr (std::is_trivially_default_constructible_v<T>) PrepareLargeArray(target);  // not yet written
  const std::int32_t kept = std::min(n, source.count);
  if (kept > 0) std::memcpy(static_cast<void*>(target.items), source.items, sizeof(T) * static_cast<std::size_t>(kept));
  for (std::int32_t i = kept; i < n; ++i) target.items[i] = T{};
}

}  // namespace

std::int32_t GPPrices::ConvertPriceData(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  ClearSeries(0, 1);
  const std::int32_t requested = barType;
  const std::int32_t file = symbol.FileBarType;
  const bool sameSize = RealsClose(barSize, symbol.FileBarSize);
  // Both flags come from CheckSessionTimes, which ExtractPriceFileInfo runs, so detection has to
  // come before conversion.
  const bool sessionsAgree = sessionStartMatches == 1 && sessionEndMatches == 1;

  // Stays -1 when no route fits. ReadPriceFile reports a negative result as unconverted data in
  // use and 0 as a conversion that may be inaccurate.
  std::int32_t result = -1;
  if (symbol.SymbolType == kSymbolEquityCurve) {
    result = 1;
  } else if (requested == file && sessionsAgree &&
             (sameSize || (requested != kBarIntraday && requested != kBarRange))) {
    result = 1;  // the raw bars are already what is asked for
  } else {
    // Each requested bar type, its converter and the file bar types it can be made from.
    using Converter = std::int32_t (GPPrices::*)(platform::Event*, const std::atomic<std::int32_t>*);
    struct Route {
      std::int32_t requested;
      Converter converter;
      // One bit per file bar type, at the position of the type's value. A daily file has its bit
      // in the weekly and monthly routes but not in the intraday one, so a request for minute bars
      // from it leaves the result at -1.
      unsigned files;
    };
    constexpr unsigned kFromIntraday = 1u << kBarIntraday | 1u << kBarTick | 1u << kBarRange;
    static const Route kRoutes[] = {
        {kBarIntraday, &GPPrices::ConvertToMinuteBars, kFromIntraday},
        {kBarRange, &GPPrices::ConvertToRangeBars, kFromIntraday},
        {kBarDaily, &GPPrices::ConvertToDailyBars, kFromIntraday},
        {kBarWeekly, &GPPrices::ConvertToWeeklyBars, kFromIntraday | 1u << kBarDaily},
        {kBarMonthly, &GPPrices::ConvertToMonthlyBars, kFromIntraday | 1u << kBarDaily | 1u << kBarWeekly},
    };
    for (const Route& route : kRoutes) {
      if (route.requested != requested) continue;
      // The range check must precede the shift, since shifting by a negative count or by 32 and
      // more is undefined.
      if (file >= 0 && file < 32 && (route.files >> file & 1u) != 0) {
        PostOutputMessage(L"Converting data...", kProgressText);
        result = (this->*route.converter)(cancelEvent, stopFlag);
      }
    }
  }
  // Covers the equity curve, the matching file, the missing route and a converter that left no
  // bars, so the result can be negative while bars exist.
  if (barCount <= 0) CopyRawToConverted();
  return result;
}

void GPPrices::CopyRawToConverted() {
  const std::int32_t n = std::max(rawCount, 0);
  barCount = n;
  CopySized(dates, rawDates, n);
  // An equity curve has prices but no volumes; a custom indicator has neither, only its dates and
  // indicator values.
  if (symbol.SymbolType != kSymbolCustomIndicator) {
    CopySized(open, rawOpen, n);
    CopySized(high, rawHigh, n);
    CopySized(low, rawLow, n);
    CopySized(close, rawClose, n);
  }
  if (symbol.SymbolType != kSymbolEquityCurve && symbol.SymbolType != kSymbolCustomIndicator) {
    CopySized(volume, rawVolume, n);
    CopySized(upVolume, rawUpVolume, n);
    CopySized(downVolume, rawDownVolume, n);
  }
  for (CustInd& indicator : symbol.CustInds) indicator.BarValues = indicator.RawValues;
}

void GPPrices::GetSessionBounds(const platform::DateTime& when, platform::DateTime& start,
                                platform::DateTime& end) const {
  const SessionTimes session = SessionTimesOf(symbol);
  const std::int64_t clock = ClockSeconds(when);
  // Without a usable session or time both bounds come back invalid, so callers need to check their
  // status.
  if (!session.valid || clock == kNoClock) {
    start = end = platform::DateTime(0.0, platform::DateTime::Invalid);
    return;
  }
  std::int64_t day = ClockDay(clock);
  std::int64_t first = 0, last = 0;
  SessionOfDay(session, day, first, last);
  // A 24-hour session begun the day before still runs at a time before today's start.
  if (session.start == session.end && clock < first) SessionOfDay(session, day - 1, first, last);
  start = ClockDateTime(first);
  end = ClockDateTime(last);
}
