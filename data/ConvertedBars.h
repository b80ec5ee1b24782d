#pragma once
// Pieces shared by the bar-size conversions: raw stamps as clock seconds, the
// session a calendar day owns, and the forming and appending of converted bars.

#include <cstdint>

#include "core/GPArray.h"
#include "data/BarClock.h"

class GPPrices;
class SymbolData;

// The symbol's session as seconds of the day; not valid when either time is not.
struct SessionTimes {
  bool valid = false;
  std::int64_t start = 0;
  std::int64_t end = 0;
};
SessionTimes SessionTimesOf(const SymbolData& symbol);

// The calendar days from the file's first date to its last; not valid when
// either date is not.
struct DayRange {
  bool valid = false;
  std::int64_t first = 0, last = 0;
};
DayRange FileDays(const SymbolData& symbol);

// The session that starts on calendar day `day`, as clocks [first, last]. A start
// later than the end, or equal to it (a 24-hour session), ends on the next day.
void SessionOfDay(const SessionTimes& session, std::int64_t day, std::int64_t& first, std::int64_t& last);

// One clock per raw bar (kNoClock for a stamp that is not valid); false when the
// block is refused.
bool RawClocks(const GPPrices& prices, GPArrayF<std::int64_t>& clocks);

// The values of one converted bar. The stamp and the custom-indicator values
// come from raw bars: the indicator value is the one of the last raw bar in
// [indicatorFirst, indicatorLast] that has a value, else the previous converted
// bar's (0 for the first).
struct ConvertedBar {
  std::int32_t stampBar = 0;
  double open = 0, high = 0, low = 0, close = 0;
  double volume = 0, upVolume = 0, downVolume = 0;
  std::int32_t indicatorFirst = 0, indicatorLast = -1;
};
void AppendConvertedBar(GPPrices& prices, const ConvertedBar& bar);

// Whole raw bars gathered into one converted bar: first open, extremes, last
// close and stamp, summed volumes.
class RawBarGroup {
 public:
  explicit RawBarGroup(const GPPrices& prices);
  bool Empty() const { return bars_ == 0; }
  void Add(std::int32_t raw);
  // Appends the group when it holds a raw bar, then starts a new one.
  void AppendTo(GPPrices& prices);

 private:
  const GPPrices& prices_;
  bool hasPrices_;
  bool hasVolumes_;
  std::int32_t bars_ = 0;
  ConvertedBar bar_;
};

// Room for `capacity` converted bars in the dates, the seven series and the
// custom-indicator values, so that the conversion never grows them; and, once
// done, the return of a reservation that stayed more than 100 bars short.
void ReserveConvertedBars(GPPrices& prices, std::int32_t capacity);
void TrimConvertedBars(GPPrices& prices);
