#pragma once
// Everything known about the prices of one market: the raw bars as read from its
// data file, the bars converted to the bar type and size the market asks for,
// the series derived from them, the ideal trades, the market's symbol record,
// its date range and the per-market settings that the build and the trading
// simulation read.
//
// The series are filled by the price-file reader and the conversion, which
// size them once; nothing here allocates per bar.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/GPArray.h"
#include "data/BarTypes.h"
#include "data/IdealTrade.h"
#include "data/RealTolerance.h"
#include "data/SymbolData.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Serializable.h"

class GPPrices : public platform::Serializable {
 public:
  // Raw bars, index-aligned with rawDates (stamps as written in the file).
  GPArrayF<platform::DateTime> rawDates;
  GPArrayF<double> rawOpen, rawHigh, rawLow, rawClose, rawVolume, rawUpVolume, rawDownVolume;
  std::int32_t rawCount = 0;

  // Converted bars, index-aligned with dates.
  GPArrayF<platform::DateTime> dates;
  GPArrayF<double> open, high, low, close, volume, upVolume, downVolume;
  std::int32_t barCount = 0;

  GPArrayF<IdealTrade> idealTrades;

  // Series over the converted bars. The first three are only cleared and copied
  // here; the last three are the close scaled between its rolling extremes.
  GPArrayF<double> derived1, derived2, derived3;
  GPArrayF<double> normalizedClose, lowestClose, highestClose;

  SymbolData symbol;
  platform::DateTime startDate;  // the market's range
  platform::DateTime endDate;
  std::int32_t barType = kBarUnknown;  // requested bar type
  double barSize = 0.0;                // minutes for intraday bars, price units for range bars
  double costs = 0.0;                  // applied under the symbol's CostType
  std::int32_t stopTickThrough = 0;    // a stop fills only when the bar trades through it by a tick
  std::int32_t addSpread = 1;          // add the bid/ask spread to the prices one side is filled at
  std::int32_t stopFillOption = 0;
  double defaultRangeMin = 100.0, defaultRangeMax = 1000.0;  // money range for money-valued parameters
  double stopRangeMin = 0.0, stopRangeMax = 0.0;
  double targetRangeMin = 0.0, targetRangeMax = 0.0;
  double entryRangeMin = 0.0, entryRangeMax = 0.0;
  std::int32_t ownStopRange = 0;
  std::int32_t ownTargetRange = 0;
  std::int32_t defaultRangeSet = 0;  // the default range was computed from the data
  std::int32_t ownEntryRange = 0;
  // Whether the symbol's session start (end) agrees with the data; set after each read.
  std::int32_t sessionStartMatches = 0;
  std::int32_t sessionEndMatches = 0;

  // Scratch texts in which the reader formats its messages; never copied.
  std::wstring messageText[7];

  GPPrices();
  explicit GPPrices(const SymbolData& symbolRecord);  // takes the file's bar type, size, dates and costs
  GPPrices(const GPPrices& other);
  GPPrices& operator=(const GPPrices& other);  // deep; the message texts stay
  ~GPPrices() override = default;

  // Same symbol record, range, bar type and size and, where they apply, costs.
  // The bars are not compared.
  bool HasSameSettings(const GPPrices& other) const;

  // Empties every series and returns every setting to its initial value; the
  // two session flags and the message texts stay.
  void Reset();
  void ClearSeries(int raw, int converted);

  // The order in which the prices of converted bar `bar` are taken to have
  // traded: open, the extreme nearer to the open (the low on a tie), the other
  // extreme, close. Leaves `out` untouched for a custom-indicator file or a bar
  // outside the series.
  // Inline, always: the trade walk and the results pass take it at most bars,
  // and the walk's function is large enough that the compiler would call it.
  void GetIntrabarPath(std::int32_t bar, double out[4]) const;
  // The count of bars from bar 0 on that GetIntrabarPath writes a path for
  // (0 where it writes none), and its writing alone for a bar below it: a
  // caller that knows the count needs only one test of a bar.
  std::int32_t IntrabarPathBars() const;
  void FillIntrabarPath(std::int32_t bar, double out[4]) const;

  // first: the first converted bar at or after `from`; last: the last at or
  // before `to`; -1 where there is none, both -1 when either date is not valid.
  void FindBarRange(const platform::DateTime& from, const platform::DateTime& to, std::int32_t& first,
                    std::int32_t& last) const;
  // The first converted bar from `fromBar` on stamped `when` (within half a second), or -1.
  std::int32_t FindBarByDate(const platform::DateTime& when, std::int32_t fromBar) const;

  // Rescans the data file's first and last dates and pulls the range onto them:
  // a range that covered the whole file follows it, a range inside it stays.
  // Returns 1 when the file's dates or the range changed.
  std::int32_t ClampDatesToFile(const GPArray<std::wstring>& folders);

  const char* ClassName() const override { return "GPPrices"; }

  // Reading the market's price-data file. Reads the rows between startDate and
  // endDate into the raw series, detects the file's bar type and session,
  // converts and sets the default range; 1 when the file was read and passed its
  // checks. With useCallerEvent 0 the reader polls a cancel event of its own.
  // abortFlag stops the read when non-zero; stopAfter (may be null) ends the read
  // after the first row later than it.
  std::int32_t ReadPriceFile(int useCallerEvent, const std::atomic<std::int32_t>* abortFlag,
                             const GPArray<std::wstring>& folders, platform::Event* cancelEvent,
                             const platform::DateTime* stopAfter);
  // Reverses the raw bars (custom-indicator values included) when their stamps
  // strictly descend; 1 when it did so (and for a single bar).
  std::int32_t ReverseIfDescending();
  // The money range for money-valued parameters from the average true range of
  // the second half of the converted bars; 0 when none can be computed. Without
  // bars the file is read (with stopFlag and folders) and freed again.
  std::int32_t ComputeDefaultRange(double& min, double& max, const std::atomic<std::int32_t>* stopFlag,
                                   const GPArray<std::wstring>& folders);
  // The converted bars as comma-separated text to a file, or tab-separated to the clipboard.
  void SaveSymbolDataToFile(const std::wstring& path);
  void CopySymbolDataToClipboard();

  // Detection after a read: fills the unset bar type, bar size, session and tick
  // size from the raw bars, pulls the range into the file and sets the two
  // session flags.
  void ExtractPriceFileInfo();
  void CheckSessionTimes(const platform::DateTime& start, const platform::DateTime& end);

  // Converts the raw bars to barType and barSize within the symbol's sessions:
  // 1 exact, 0 possibly approximate, -1 not possible, no bar or cancelled. The
  // converted side is never left empty while raw bars exist.
  std::int32_t ConvertPriceData(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  void CopyRawToConverted();
  // The session that the conversions attach to the calendar day of `when`.
  void GetSessionBounds(const platform::DateTime& when, platform::DateTime& start, platform::DateTime& end) const;

 private:
  std::int32_t ConvertToMinuteBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  std::int32_t ConvertToRangeBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  std::int32_t ConvertToDailyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  std::int32_t ConvertToWeeklyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  std::int32_t ConvertToMonthlyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag);
  void CopySettings(const GPPrices& other);
  void CopySeries(const GPPrices& other);
};

[[gnu::always_inline]] inline void GPPrices::GetIntrabarPath(std::int32_t bar, double out[4]) const {
  if (symbol.SymbolType == kSymbolCustomIndicator) return;
  if (bar < 0 || bar >= barCount || bar >= open.count || bar >= high.count || bar >= low.count ||
      bar >= close.count)
    return;
  FillIntrabarPath(bar, out);
}

inline std::int32_t GPPrices::IntrabarPathBars() const {
  if (symbol.SymbolType == kSymbolCustomIndicator) return 0;
  return std::max(0, std::min({barCount, open.count, high.count, low.count, close.count}));
}

inline void GPPrices::FillIntrabarPath(std::int32_t bar, double out[4]) const {
  const double o = open.items[bar];
  const double h = high.items[bar];
  const double l = low.items[bar];
  out[0] = o;
  out[3] = close.items[bar];
  // (H - O) - (O - L): positive when the low lies nearer to the open; a tie
  // (within the tolerance) goes low first. The one test d > -tolerance is
  // d > 0 or |d| < tolerance, and false where d is NaN, for a positive
  // tolerance only.
  static_assert(kSettingsRealTolerance > 0.0);
  const double d = h + l - 2.0 * o;
  // The order is a toss-up from bar to bar, which a branch mispredicted
  // about every other bar: the series read second is picked by a
  // conditional move, the other one (the two addresses' xor without it)
  // third, and both prices read from them as they lie.
  const auto lows = reinterpret_cast<std::uintptr_t>(low.items);
  const auto highs = reinterpret_cast<std::uintptr_t>(high.items);
  const std::uintptr_t second = d > -kSettingsRealTolerance ? lows : highs;
  out[1] = reinterpret_cast<const double*>(second)[bar];
  out[2] = reinterpret_cast<const double*>(lows ^ highs ^ second)[bar];
}
