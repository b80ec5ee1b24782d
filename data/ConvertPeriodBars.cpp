// Weekly and monthly bars: whole sessions gathered from the session that starts
// on a period's first day to the one that starts on its last day.
#include "data/ConvertedBars.h"
#include "data/GPPrices.h"
#include "data/RunCancel.h"

namespace {

// The first day of the month after the one of `day`, and the last day of `day`'s month.
void MonthOf(std::int64_t day, std::int64_t& lastDay, std::int64_t& nextFirst) {
  platform::DateTime::Fields f{};
  ClockDateTime(day * kSecondsPerDay).GetFields(f);
  const int year = f.month == 12 ? f.year + 1 : f.year;
  const int month = f.month == 12 ? 1 : f.month + 1;
  const std::int64_t next = ClockSeconds(platform::DateTime(year, month, 1));
  nextFirst = next == kNoClock ? day + 31 : ClockDay(next);  // beyond the calendar: ends the loop
  lastDay = nextFirst - 1;
}

// Appends one bar per period [first day, last day] that holds raw bars. `next`
// gives, for a period's first day, its last day and the first day of the next.
// Intraday bars go by session: from the one that starts on the first day to the
// end of the one that starts on the last. Daily and weekly bars are stamped with
// their date (often at 00:00, which is also the end of a midnight session) and go
// by calendar date, so that the bar of the 1st opens its month.
template <class NextPeriod>
bool GatherPeriods(GPPrices& p, std::int64_t firstDay, NextPeriod next, platform::Event* cancelEvent,
                   const std::atomic<std::int32_t>* stopFlag) {
  GPArrayF<std::int64_t> clocks;
  if (!RawClocks(p, clocks)) return true;
  const DayRange days = FileDays(p.symbol);
  const SessionTimes session = SessionTimesOf(p.symbol);
  const bool dated = p.symbol.FileBarType == kBarDaily || p.symbol.FileBarType == kBarWeekly;
  if (!days.valid) return true;
  RawBarGroup group(p);
  std::int32_t raw = 0;
  for (std::int64_t day = firstDay; day <= days.last;) {
    if (RunCancelled(stopFlag, cancelEvent)) return false;
    std::int64_t lastDay = 0, nextDay = 0;
    next(day, lastDay, nextDay);
    if (session.valid || dated) {
      std::int64_t spanFirst = day * kSecondsPerDay, spanLast = (lastDay + 1) * kSecondsPerDay - 1, unused = 0;
      if (!dated) {
        SessionOfDay(session, day, spanFirst, unused);
        SessionOfDay(session, lastDay, unused, spanLast);
      }
      while (raw < clocks.count) {
        if (RunCancelled(stopFlag, cancelEvent)) return false;
        if (clocks[raw] > spanLast) break;
        if (clocks[raw] >= spanFirst) group.Add(raw);
        ++raw;
      }
      group.AppendTo(p);
    }
    day = nextDay;
  }
  return true;
}

}  // namespace

std::int32_t GPPrices::ConvertToWeeklyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  const DayRange days = FileDays(symbol);
  if (!days.valid) return -1;
  const std::int64_t sunday = days.first - ClockDayOfWeek(days.first);
  const auto week = [](std::int64_t first, std::int64_t& last, std::int64_t& next) {
    last = first + 6;
    next = first + 7;
  };
  const bool completed = GatherPeriods(*this, sunday, week, cancelEvent, stopFlag);
  return completed && barCount > 0 ? 1 : -1;
}

std::int32_t GPPrices::ConvertToMonthlyBars(platform::Event* cancelEvent, const std::atomic<std::int32_t>* stopFlag) {
  const DayRange days = FileDays(symbol);
  if (!days.valid) return -1;
  const bool completed = GatherPeriods(*this, days.first, MonthOf, cancelEvent, stopFlag);
  return completed && barCount > 0 ? 1 : -1;
}
