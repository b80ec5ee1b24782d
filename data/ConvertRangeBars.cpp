// Range bars: each bar spans the range R from low to high. A raw bar whose own
// range crosses several R completes several range bars; a bar still forming at a
// session's end carries over into the next session.
#include <algorithm>
#include <cmath>

#include "core/OutputMessages.h"
#include "data/ConvertedBars.h"
#include "data/GPPrices.h"
#include "data/RunCancel.h"
#include "platform/WideString.h"

namespace {

// No real price move spans this many ranges within one raw bar: such a bar holds a
// mistyped price, and converting it would take without end.
constexpr double kMaxRangeBarsPerRawBar = 100000.0;

// A range counts as reached within a billionth of R: prices are decimal
// fractions that doubles hold only nearly (0.3 - 0.2 falls short of 0.1).
bool RangeReached(double high, double low, double range) { return high - low >= range * (1.0 - 1e-9); }

class RangeBarBuilder {
 public:
  RangeBarBuilder(GPPrices& prices, double range) : p_(prices), range_(range) {}

  bool Forming() const { return rawBars_ > 0; }

  // Takes up raw bar `raw` once; true when the raw bar is used up, false when a
  // range bar was completed inside it and it must be taken up again.
  bool TakeUp(std::int32_t raw) {
    if (rawBars_ == 0) {
      const double start = p_.barCount > 0 && p_.close.count > 0 ? p_.close[p_.close.count - 1] : p_.rawOpen[raw];
      bar_ = ConvertedBar{};
      bar_.open = bar_.high = bar_.low = start;
    }
    ++rawBars_;
    bar_.close = p_.rawClose[raw];
    const double reference = fresh_ ? p_.rawOpen[raw] : bar_.open;
    const double rawHigh = p_.rawHigh[raw];
    const double rawLow = p_.rawLow[raw];
    if (reference - rawLow < rawHigh - reference) {
      LowSide(rawLow, false);
      HighSide(rawHigh, true);
    } else {
      HighSide(rawHigh, false);
      LowSide(rawLow, true);
    }
    bar_.stampBar = raw;
    const bool usedUp = highDone_ && lowDone_;
    if (usedUp) {
      bar_.volume += p_.rawVolume[raw];
      bar_.upVolume += p_.rawUpVolume[raw];
      bar_.downVolume += p_.rawDownVolume[raw];
    }
    if (rawBars_ == 1 || usedUp) bar_.indicatorFirst = bar_.indicatorLast = raw;

    const bool consumed = !complete_ || usedUp;
    if (consumed) {
      highDone_ = lowDone_ = false;
      fresh_ = true;
    } else {
      fresh_ = false;
    }
    if (complete_) Append();
    return consumed;
  }

  // Moves past a raw bar outside the sessions.
  void PassOver() {
    highDone_ = lowDone_ = false;
    fresh_ = true;
  }

  // How many range bars raw bar `raw` would complete at most, taken fresh.
  double RangesSpanned(std::int32_t raw) const {
    const double start = rawBars_ > 0 ? bar_.open
                         : p_.barCount > 0 && p_.close.count > 0 ? p_.close[p_.close.count - 1]
                                                                 : p_.rawOpen[raw];
    return (std::max(p_.rawHigh[raw], start) - std::min(p_.rawLow[raw], start)) / range_;
  }

  void Append() {
    // Beyond the reserve of one bar per raw bar the arrays grow by doubling, so
    // that many bars from few raw bars stay linear in time.
    if (p_.dates.count == p_.dates.capacity) RaiseGrowth(std::max(p_.dates.capacity, kFirstGrowth));
    AppendConvertedBar(p_, bar_);
    rawBars_ = 0;
    complete_ = false;
  }

  // Gives the arrays back the growth step they had before the conversion.
  void RestoreGrowth() {
    if (savedGrowBy_ > 0) RaiseGrowth(savedGrowBy_);
  }

 private:
  void HighSide(double rawHigh, bool second) {
    if (highDone_ || (second && complete_)) return;
    highDone_ = true;
    if (rawHigh > bar_.high) bar_.high = rawHigh;
    if (RangeReached(bar_.high, bar_.low, range_)) {
      bar_.high = bar_.low + range_;
      bar_.close = bar_.high;
      highDone_ = false;
      complete_ = true;
    }
  }

  void LowSide(double rawLow, bool second) {
    if (lowDone_ || (second && complete_)) return;
    lowDone_ = true;
    if (rawLow < bar_.low) bar_.low = rawLow;
    if (RangeReached(bar_.high, bar_.low, range_)) {
      bar_.low = bar_.high - range_;
      bar_.close = bar_.low;
      lowDone_ = false;
      complete_ = true;
    }
  }

  void RaiseGrowth(std::int32_t step) {
    if (savedGrowBy_ < 0) savedGrowBy_ = p_.dates.growBy;
    p_.dates.growBy = step;
    for (GPArrayF<double>* series : {&p_.open, &p_.high, &p_.low, &p_.close, &p_.volume, &p_.upVolume, &p_.downVolume})
      series->growBy = step;
    for (CustInd& indicator : p_.symbol.CustInds) indicator.BarValues.growBy = step;
  }

  static constexpr std::int32_t kFirstGrowth = 25;
  GPPrices& p_;
  const double range_;
  std::int32_t savedGrowBy_ = -1;
  ConvertedBar bar_;
  std::int32_t rawBars_ = 0;
  bool complete_ = false;
  bool highDone_ = false;
  bool lowDone_ = false;
  bool fresh_ = true;
};

}  // namespace

std::int32_t GPPrices::ConvertToRangeBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  const double range = std::max(barSize, symbol.TickSize);
  barSize = range;
  const std::int32_t file = symbol.FileBarType;
  const bool allowed = file == kBarIntraday || file == kBarTick || (file == kBarRange && range > symbol.FileBarSize);
  // Without a positive range every raw bar would complete bars without end; a
  // custom-indicator file has no prices to range over.
  if (!allowed || !(range > 0.0) || !std::isfinite(range) || symbol.SymbolType == kSymbolCustomIndicator) return -1;

  GPArrayF<std::int64_t> clocks;
  if (!RawClocks(*this, clocks)) return -1;
  ReserveConvertedBars(*this, clocks.count);

  const DayRange days = FileDays(symbol);
  const SessionTimes session = SessionTimesOf(symbol);
  const std::int32_t n = clocks.count;
  RangeBarBuilder builder(*this, range);
  std::int32_t raw = 0;
  bool cancelled = false, refused = false;
  bool fresh = true;  // raw bar `raw` not yet taken up
  for (std::int64_t day = days.first; days.valid && day <= days.last && !cancelled && !refused; ++day) {
    if (RunCancelled(stopFlag, cancelEvent)) {
      cancelled = true;
      break;
    }
    if (!session.valid) continue;
    std::int64_t sessionFirst = 0, sessionLast = 0;
    SessionOfDay(session, day, sessionFirst, sessionLast);
    while (raw < n && clocks[raw] <= sessionLast) {
      if (RunCancelled(stopFlag, cancelEvent)) {
        cancelled = true;
        break;
      }
      if (clocks[raw] < sessionFirst) {
        builder.PassOver();
        ++raw;
        continue;
      }
      if (fresh && !(builder.RangesSpanned(raw) <= kMaxRangeBarsPerRawBar)) {
        PostOutputMessage(platform::FormatW(L"Conversion to range bars stopped: the bar of %s spans more than %d "
                                            L"range bars. Check its prices in the data file.",
                                            rawDates[raw].Format(L"%m/%d/%Y %H:%M:%S").c_str(),
                                            static_cast<int>(kMaxRangeBarsPerRawBar)),
                          1);
        refused = true;
        break;
      }
      fresh = builder.TakeUp(raw);
      if (fresh) ++raw;
    }
  }
  // The last bar of the data is kept even when its range falls short.
  if (!cancelled && !refused && raw == n && builder.Forming()) builder.Append();
  builder.RestoreGrowth();
  if (refused) ClearSeries(0, 1);  // the plain copy stands instead
  TrimConvertedBars(*this);
  return !cancelled && !refused && barCount > 0 ? 0 : -1;
}
