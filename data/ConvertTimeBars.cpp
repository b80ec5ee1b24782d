// N-minute and daily bars: raw bars gathered into windows of each day's session.
#include <algorithm>
#include <cmath>

#include "data/BarTypes.h"
#include "data/ConvertedBars.h"
#include "data/GPPrices.h"
#include "data/RunCancel.h"

namespace {

// Stands in for RawBarGroup where the bars are only counted.
class BarCounter {
 public:
  void Add(std::int32_t) { any_ = true; }
  void AppendTo(GPPrices&) {
    count_ += any_ ? 1 : 0;
    any_ = false;
  }
  std::int32_t Count() const { return count_; }

 private:
  bool any_ = false;
  std::int32_t count_ = 0;
};

// Runs over the days of the file once, in step with the raw bars, and appends
// one converted bar per window of each session that holds raw bars to `group`.
// A window length of 0 takes the whole session. A raw bar on a window's end
// belongs to that window; one before the window is passed over; one after it
// moves the window on by one length. Windows end at the session's end, so no bar
// straddles two sessions. False when cancelled.
template <class Group>
bool GatherSessionWindows(GPPrices& p, const GPArrayF<std::int64_t>& clocks, std::int64_t windowSeconds,
                          platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag, Group& group) {
  const DayRange days = FileDays(p.symbol);
  const SessionTimes session = SessionTimesOf(p.symbol);
  const std::int32_t n = clocks.count;
  std::int32_t raw = 0;
  for (std::int64_t day = days.first; days.valid && day <= days.last; ++day) {
    if (RunCancelled(stopFlag, cancelEvent)) return false;
    if (!session.valid) continue;  // no session holds any bar
    std::int64_t sessionFirst = 0, sessionLast = 0;
    SessionOfDay(session, day, sessionFirst, sessionLast);
    std::int64_t windowFirst = sessionFirst;
    while (raw < n && clocks[raw] <= sessionLast) {
      const std::int64_t windowLast =
          windowSeconds > 0 ? std::min(windowFirst + windowSeconds, sessionLast) : sessionLast;
      bool after = false;
      while (raw < n) {
        if (RunCancelled(stopFlag, cancelEvent)) return false;
        const std::int64_t clock = clocks[raw];
        if (clock < windowFirst) {
          ++raw;  // before the window (or the session): passed over
          break;
        }
        if (clock > windowLast) {
          after = true;
          break;
        }
        group.Add(raw++);
      }
      group.AppendTo(p);
      if (after && windowSeconds > 0) windowFirst += windowSeconds;
    }
  }
  return true;
}

std::int32_t Finish(GPPrices& p, bool completed, std::int32_t exactness) {
  TrimConvertedBars(p);
  return completed && p.barCount > 0 ? exactness : -1;
}

}  // namespace

std::int32_t GPPrices::ConvertToMinuteBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  barSize = std::max(barSize, 1.0);
  const std::int32_t file = symbol.FileBarType;
  const bool allowed =
      file == kBarTick || file == kBarRange || (file == kBarIntraday && barSize >= symbol.FileBarSize);
  // Sizes beyond any bar (or not numbers) have no whole minutes to count in.
  if (!allowed || !IsSaneBarSize(barSize) || !IsSaneBarSize(symbol.FileBarSize)) return -1;
  const std::int64_t minutes = static_cast<std::int64_t>(barSize);
  const std::int64_t fileMinutes = static_cast<std::int64_t>(symbol.FileBarSize);
  const bool approximate =
      file == kBarTick || file == kBarRange || (fileMinutes > 0 && minutes % fileMinutes != 0);

  GPArrayF<std::int64_t> clocks;
  if (!RawClocks(*this, clocks)) return -1;

  // Room for exactly the bars to come: counting them first costs less than
  // filling a reservation for every window of every day and moving the bars
  // into a smaller one afterwards.
  BarCounter counter;
  if (!GatherSessionWindows(*this, clocks, minutes * 60, cancelEvent, stopFlag, counter))
    return Finish(*this, false, 0);
  ReserveConvertedBars(*this, counter.Count());
  RawBarGroup group(*this);
  const bool completed = GatherSessionWindows(*this, clocks, minutes * 60, cancelEvent, stopFlag, group);
  return Finish(*this, completed, approximate ? 0 : 1);
}

std::int32_t GPPrices::ConvertToDailyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  GPArrayF<std::int64_t> clocks;
  if (!RawClocks(*this, clocks)) return -1;
  RawBarGroup group(*this);
  const bool completed = GatherSessionWindows(*this, clocks, 0, cancelEvent, stopFlag, group);
  return completed && barCount > 0 ? 1 : -1;
}
