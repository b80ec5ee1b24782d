/*
 * Checks how GPPrices::ConvertPriceData turns raw bars into minute, range, daily, weekly and
 * monthly bars, against expectations worked out by hand. A conversion test builds raw bars with
 * the rawbars helpers, sets the wanted bar type and size, converts, and compares the result code
 * and the bar arrays. A result of -1 goes with bars equal to the raw ones, which
 * ExpectConvertedEqualsRaw checks. Two further tests call GetSessionBounds and AppendConvertedBar
 * directly. The output message queue is shared, so tests that look at it empty it first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/OutputMessages.h"
#include "data/ConvertedBars.h"
#include "data/GPPrices.h"
#include "data/tests/RawBars.h"
#include "platform/Allocation.h"
#include "platform/Event.h"

namespace {

using platform::DateTime;
using rawbars::At;
using rawbars::Bar;

// Stays zero, so conversions made through Convert are not stopped by the flag; the cancel test
// passes its own.
std::atomic<std::int32_t> noStop{0};

std::int32_t Convert(GPPrices& p, platform::Event* cancel = nullptr) { return p.ConvertPriceData(cancel, &noStop); }

int HHMM(const DateTime& t) { return t.GetHour() * 100 + t.GetMinute(); }

void ExpectConvertedEqualsRaw(const GPPrices& p) {
  // A failed count ends only this helper, not the calling test, but it does so before the loop can
  // index past a shorter array.
  ASSERT_EQ(p.barCount, p.rawCount);
  for (std::int32_t i = 0; i < p.rawCount; ++i) {
    EXPECT_EQ(p.dates[i], p.rawDates[i]);
    EXPECT_EQ(p.close[i], p.rawClose[i]);
    EXPECT_EQ(p.volume[i], p.rawVolume[i]);
  }
}

TEST(ConvertPriceData, OneMinuteBarsToFiveMinutes) {
  auto bars = rawbars::MinuteBars(At(2024, 3, 4), 2, 1, 931, 1600);  // Monday and Tuesday
  bars.erase(bars.begin() + 3);  // 09:34 of Monday is missing
  bars.erase(bars.begin() + 3);  // and 09:35: the first bar ends at 09:33
  GPPrices p = rawbars::MinuteSeries(bars, 1, 930, 1600);
  p.barSize = 5;

  EXPECT_EQ(Convert(p), 1);
  // The session from 9:30 to 16:00 has 390 minutes, hence 78 bars of five. The two missing minutes
  // shorten the first bar without removing it.
  ASSERT_EQ(p.barCount, 2 * 78);
  EXPECT_EQ(HHMM(p.dates[0]), 933);
  EXPECT_EQ(HHMM(p.dates[1]), 940);
  EXPECT_EQ(HHMM(p.dates[77]), 1600);
  EXPECT_EQ(p.dates[78].GetDay(), 5);
  EXPECT_EQ(HHMM(p.dates[78]), 935);
  // 09:31..09:33 then 09:36..09:40.
  EXPECT_EQ(p.open[0], bars[0].open);
  // After the erasures bars[2] is 09:33 and bars[3] is 09:36, so the first bar takes three raw
  // bars and the second takes five.
  EXPECT_EQ(p.close[0], bars[2].close);
  EXPECT_EQ(p.high[0], bars[2].high);
  EXPECT_EQ(p.low[0], bars[0].low);
  EXPECT_EQ(p.volume[0], 3);
  EXPECT_EQ(p.open[1], bars[3].open);
  EXPECT_EQ(p.volume[1], 5);
}

TEST(ConvertPriceData, MinuteSizesAndExactness) {
  struct Case {
    double size;
    std::int32_t result;
    std::int32_t barsPerDay;
  };
  const auto bars = rawbars::MinuteBars(At(2024, 3, 4), 1, 5, 935, 1600);
  // The 390-minute session gives 56 bars of 7 minutes, the last one short, and 26 of 15. Size 3 is
  // finer than the raw 5 minutes and is refused. Size 5.5 gives the same 78 bars as size 5.
  for (const Case c : {Case{7, 0, 56}, Case{15, 1, 26}, Case{3, -1, 78}, Case{5.5, 1, 78}}) {
    GPPrices p = rawbars::MinuteSeries(bars, 5, 930, 1600);
    p.barSize = c.size;
    p.sessionStartMatches = 0;  // so that even size 5 converts
    EXPECT_EQ(Convert(p), c.result) << c.size;
    EXPECT_EQ(p.barCount, c.barsPerDay) << c.size;
    if (c.result < 0) ExpectConvertedEqualsRaw(p);
  }
}

TEST(ConvertPriceData, SameSettingsNeedNoConversion) {
  GPPrices p = rawbars::MinuteSeries(rawbars::MinuteBars(At(2024, 3, 4), 1, 5, 935, 1600), 5, 930, 1600);
  DiscardOutputMessages();
  // Here 1 comes with a plain copy of the raw bars, so the code alone does not tell that bars were
  // merged.
  EXPECT_EQ(Convert(p), 1);
  ExpectConvertedEqualsRaw(p);
  EXPECT_TRUE(OutputMessageQueue.empty());

  // Daily data asked for as daily after its session changed has no converter.
  GPPrices daily;
  rawbars::SetRaw(daily, {{At(2024, 3, 4), 1, 2, 0.5, 1.5}, {At(2024, 3, 5), 1, 2, 0.5, 1.5}});
  daily.symbol.FileBarType = daily.barType = kBarDaily;
  // Marks the session as changed, which rules out the plain copy that matching settings would get.
  daily.sessionEndMatches = 0;
  EXPECT_EQ(Convert(daily), -1);
  ExpectConvertedEqualsRaw(daily);
}

TEST(ConvertPriceData, DailyBarsOfASessionOverMidnight) {
  std::vector<Bar> bars;
  for (int day = 4; day <= 6; ++day)
    for (int hour : {10, 18, 22}) bars.push_back({At(2024, 3, day, hour), 1, 2, 0.5, double(hour)});
  bars.push_back({At(2024, 3, 7, 3), 1, 3, 0.25, 3});
  GPPrices p = rawbars::MinuteSeries(bars, 60, 1800, 1700);
  p.barType = kBarDaily;

  EXPECT_EQ(Convert(p), 1);
  // Sessions start on the 4th, 5th and 6th; the 10:00 bar of the 4th precedes the first.
  ASSERT_EQ(p.barCount, 3);
  // A session bar carries the stamp of its last raw bar: 18:00 and 22:00 of the 4th and 10:00 of
  // the 5th make the first one, hence a volume of 3.
  EXPECT_EQ(p.dates[0], At(2024, 3, 5, 10));
  EXPECT_EQ(p.open[0], 1);
  EXPECT_EQ(p.close[0], 10);
  EXPECT_EQ(p.volume[0], 3);
  EXPECT_EQ(p.dates[2], At(2024, 3, 7, 3));
  // The low comes from the bar at 03:00 on the 7th, which still belongs to the session begun on
  // the 6th.
  EXPECT_EQ(p.low[2], 0.25);
}

TEST(ConvertPriceData, RangeBarsKeepTheSideFlagsAcrossRawBars) {
  GPPrices p = rawbars::MinuteSeries({{At(2024, 3, 4, 10, 0), 10.0, 10.4, 9.9, 10.3, 1},
                                      {At(2024, 3, 4, 10, 1), 10.3, 11.2, 10.2, 11.1, 2},
                                      {At(2024, 3, 4, 10, 2), 11.1, 11.3, 9.8, 9.9, 4}},
                                     1, 930, 1600);
  p.barType = kBarRange;
  p.barSize = 1.0;

  EXPECT_EQ(Convert(p), 0);
  struct Expected {
    double open, high, low, close, volume;
    // Index of the raw bar whose date the range bar must carry.
    int stampBar;
  };
  // The low of 9.9 plus the range of 1.0 closes the first bar at 10.9, inside the second raw bar.
  // The next bar peaks at 11.3 in the third raw bar and closes at 10.3 on the way down. What is
  // left runs to 9.8 and ends at the raw close, 9.9. Volume counts only raw bars already used up,
  // hence 1, 2 and 4.
  const Expected expected[] = {{10.0, 10.9, 9.9, 10.9, 1, 1}, {10.9, 11.3, 10.3, 10.3, 2, 2}, {10.3, 10.3, 9.8, 9.9, 4, 2}};
  ASSERT_EQ(p.barCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(p.open[i], expected[i].open, 1e-12) << i;
    EXPECT_NEAR(p.high[i], expected[i].high, 1e-12) << i;
    EXPECT_NEAR(p.low[i], expected[i].low, 1e-12) << i;
    EXPECT_NEAR(p.close[i], expected[i].close, 1e-12) << i;
    EXPECT_EQ(p.volume[i], expected[i].volume) << i;
    EXPECT_EQ(p.dates[i], p.rawDates[expected[i].stampBar]) << i;
  }
}

TEST(ConvertPriceData, RangeBarsOfOneWideRawBar) {
  // One raw bar spanning three ranges of 0.1 from exact decimal prices.
  GPPrices p = rawbars::MinuteSeries({{At(2024, 3, 4, 10, 0), 0.2, 0.5, 0.2, 0.5, 7}}, 1, 930, 1600);
  p.barType = kBarRange;
  p.barSize = 0.01;
  p.symbol.TickSize = 0.1;

  EXPECT_EQ(Convert(p), 0);
  EXPECT_EQ(p.barSize, 0.1);  // raised to the tick size
  ASSERT_EQ(p.barCount, 4);
  // Three full ranges close at 0.3, 0.4 and 0.5. The fourth bar has no height: it ends the raw bar
  // at its close and takes the volume.
  const double closes[] = {0.3, 0.4, 0.5, 0.5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(p.close[i], closes[i], 1e-12) << i;
    EXPECT_EQ(p.dates[i], p.rawDates[0]);
    EXPECT_EQ(p.volume[i], i == 3 ? 7 : 0) << i;  // the volume goes with the bar that uses the raw bar up
  }
  EXPECT_NEAR(p.open[1], 0.3, 1e-12);
}

TEST(ConvertPriceData, RangeWithoutSizeIsRefused) {
  GPPrices p = rawbars::MinuteSeries({{At(2024, 3, 4, 10, 0), 1, 2, 0.5, 1.5}}, 1, 930, 1600);
  p.barType = kBarRange;
  p.barSize = 0;
  // A range bar needs a positive size. Zero is refused, although a size below the tick is raised
  // to it in the test above.
  EXPECT_EQ(Convert(p), -1);
  ExpectConvertedEqualsRaw(p);
}

TEST(ConvertPriceData, RangeBarsBeyondTheReserveGrowByDoubling) {
  // Two raw bars, one spanning 50000 ranges: the arrays outgrow their reserve of two.
  GPPrices p = rawbars::MinuteSeries({{At(2024, 3, 4, 10, 0), 5000, 5000.5, 4999.5, 5000},
                                      {At(2024, 3, 4, 10, 1), 5000, 130000, 5000, 130000}},
                                     1, 930, 1600);
  p.barType = kBarRange;
  p.barSize = 2.5;
  std::int64_t requests = 0;
  {
    // Returning false lets the request through, so the rule only counts.
    platform::ScopedAllocationRule count([&](std::int64_t, std::size_t) {
      ++requests;
      return false;
    });
    EXPECT_EQ(Convert(p), 0);
  }
  // From the low of 4999.5 up to 130000 is 50000.2 ranges: 50000 full bars and one just begun.
  EXPECT_EQ(p.barCount, 50001);
  EXPECT_EQ(p.dates.count, 50001);
  // Doubling from 2 passes 50001 in about 15 steps, so the bar arrays together stay well under the
  // limit.
  EXPECT_LT(requests, 400);  // a growth step of 25 would take 2000 per array
  EXPECT_EQ(p.dates.growBy, 25);  // the conversion's own step does not stay
}

TEST(ConvertPriceData, RawBarSpanningTooManyRangesIsRefusedWithItsStamp) {
  // A close mistyped as 400000 among bars near 5000: 158000 ranges of 2.5 in one bar.
  std::vector<Bar> bars;
  for (int i = 0; i < 30; ++i) {
    const double c = i == 17 ? 400000.0 : 5000.0 + 0.25 * i;
    // The high is raised to the close where needed, so the bars stay consistent and only the size
    // of the jump can cause the refusal.
    bars.push_back({At(2024, 3, 4, 10, i), 5000, std::max(c, 5001.0), 4999.0, c});
  }
  GPPrices p = rawbars::MinuteSeries(bars, 1, 930, 1600);
  p.barType = kBarRange;
  p.barSize = 2.5;
  DiscardOutputMessages();
  EXPECT_EQ(Convert(p), -1);
  ExpectConvertedEqualsRaw(p);
  bool named = false;
  // Any message in the queue may carry the stamp of bar 17, since others may be queued as well.
  for (const auto& message : OutputMessageQueue) named = named || message.text.find(L"03/04/2024 10:17:00") != std::wstring::npos;
  EXPECT_TRUE(named);
  DiscardOutputMessages();
}

TEST(ConvertPriceData, MinuteBarSizesThatAreNoSizeAreRefused) {
  // NaN makes every ordered comparison false, so a test such as size <= 0 alone would let it pass;
  // 1e300 is positive but far beyond any 32-bit minute count.
  for (const double size : {std::nan(""), 1e300}) {
    for (const std::int32_t file : {kBarIntraday, kBarTick}) {
      GPPrices p = rawbars::MinuteSeries(rawbars::MinuteBars(At(2024, 3, 4), 1, 1, 931, 1000), 1, 930, 1600);
      p.symbol.FileBarType = file;
      p.barSize = size;
      EXPECT_EQ(Convert(p), -1) << size << " from " << file;
      ExpectConvertedEqualsRaw(p);
    }
  }
}

TEST(ConvertPriceData, WeeklyAndMonthlyPeriods) {
  std::vector<Bar> bars;
  for (int d = 0; d < 45; ++d) {  // from Wednesday 2024-01-03, weekdays only
    // Day 1 is Sunday and day 7 Saturday. The volume is left out, and the close holds the day
    // offset, so a close tells which raw bar it came from.
    const DateTime day(At(2024, 1, 3).Value() + d);
    if (day.GetDayOfWeek() != 1 && day.GetDayOfWeek() != 7) bars.push_back({day, 1, 2, 0.5, double(d)});
  }
  GPPrices p;
  rawbars::SetRaw(p, bars);
  p.symbol.FileBarType = kBarDaily;
  p.symbol.SessionStart.SetTime(0, 0, 0);
  p.symbol.SessionEnd.SetTime(0, 0, 0);

  p.barType = kBarWeekly;
  EXPECT_EQ(Convert(p), 1);
  // The bars run from 3 January to 16 February: a first week of three days, then six full weeks.
  ASSERT_EQ(p.barCount, 7);  // the first week runs from Sunday 2023-12-31
  EXPECT_EQ(p.dates[0], At(2024, 1, 5));
  EXPECT_EQ(p.volume[0], 3);
  EXPECT_EQ(p.volume[1], 5);

  // The second conversion works from the raw bars again, not from the weekly ones.
  p.barType = kBarMonthly;
  EXPECT_EQ(Convert(p), 1);
  ASSERT_EQ(p.barCount, 2);
  EXPECT_EQ(p.dates[0], At(2024, 1, 31));
  EXPECT_EQ(p.volume[0], 21);  // 3 to 31 January; the bar of Thursday 1 February, at 00:00, opens February
  // Offset 44 is Friday 16 February, the last raw bar.
  EXPECT_EQ(p.close[1], 44);
}

TEST(ConvertPriceData, EquityCurveIsCopiedWithoutVolumes) {
  GPPrices p = rawbars::MinuteSeries(rawbars::MinuteBars(At(2024, 3, 4), 1, 5, 935, 1600), 5, 930, 1600);
  p.symbol.SymbolType = kSymbolEquityCurve;
  p.barSize = 15;
  EXPECT_EQ(Convert(p), 1);
  EXPECT_EQ(p.barCount, p.rawCount);
  EXPECT_EQ(p.close.count, p.rawCount);
  // The volume array stays empty while barCount does not, so barCount is no bound for indexing it.
  EXPECT_EQ(p.volume.count, 0);
}

TEST(ConvertPriceData, CancelledBeforeTheStartLeavesTheRawBarsAndTheEvent) {
  platform::Event cancel(false, true);
  GPPrices p = rawbars::MinuteSeries(rawbars::MinuteBars(At(2024, 3, 4), 1, 5, 935, 1600), 5, 930, 1600);
  p.barSize = 15;
  EXPECT_EQ(Convert(p, &cancel), -1);
  ExpectConvertedEqualsRaw(p);
  // The refusal must leave the event set, so that others waiting on it still see the cancellation.
  EXPECT_TRUE(cancel.IsSet());

  p.barSize = 5;  // nothing to convert: the event is not looked at
  EXPECT_EQ(Convert(p, &cancel), 1);

  // The stop flag works without an event: a nonzero value is enough.
  std::atomic<std::int32_t> stop{1};
  p.barSize = 15;
  EXPECT_EQ(p.ConvertPriceData(nullptr, &stop), -1);
  ExpectConvertedEqualsRaw(p);
}

TEST(ConvertPriceData, CustomIndicatorTakesTheLastValueOfEachBar) {
  GPPrices p = rawbars::MinuteSeries(rawbars::MinuteBars(At(2024, 3, 4), 1, 1, 931, 940), 1, 930, 1600);
  CustInd indicator;
  for (int i = 0; i < 7; ++i) indicator.RawValues.Add(i * 10.0);  // none for 09:38..09:40
  p.symbol.CustInds.Add(indicator);
  p.barSize = 5;
  p.sessionStartMatches = 0;

  EXPECT_EQ(Convert(p), 1);
  ASSERT_EQ(p.barCount, 2);
  const GPArrayF<double>& values = p.symbol.CustInds[0].BarValues;
  ASSERT_EQ(values.count, 2);
  // The first bar covers 09:31 to 09:35, and index 4 holds 4 * 10.
  EXPECT_EQ(values[0], 40.0);  // 09:35
  // The second bar runs to 09:40, but the values end at index 6, so the last one present is taken
  // and not 0.
  EXPECT_EQ(values[1], 60.0);  // 09:37, the last with a value
}

TEST(GetSessionBounds, DaySessionsAndSessionsOverMidnight) {
  GPPrices p;
  struct Case {
    int start, end;
    DateTime when, first, last;
  };
  // An end not later than the start falls on the next day, so equal times span 24 hours. With
  // 17:00 to 17:00, 09:00 on the 4th comes before that day's start and belongs to the session of
  // the 3rd.
  const Case cases[] = {
      {930, 1600, At(2024, 3, 4, 12), At(2024, 3, 4, 9, 30), At(2024, 3, 4, 16)},
      {1800, 1700, At(2024, 3, 4, 18), At(2024, 3, 4, 18), At(2024, 3, 5, 17)},
      {0, 0, At(2024, 3, 4, 0), At(2024, 3, 4), At(2024, 3, 5)},
      {1700, 1700, At(2024, 3, 4, 9), At(2024, 3, 3, 17), At(2024, 3, 4, 17)},  // begun the day before
  };
  for (const Case& c : cases) {
    // The times are HHMM numbers: 930 splits into hour 9 and minute 30.
    p.symbol.SessionStart.SetTime(c.start / 100, c.start % 100, 0);
    p.symbol.SessionEnd.SetTime(c.end / 100, c.end % 100, 0);
    DateTime first, last;
    p.GetSessionBounds(c.when, first, last);
    EXPECT_EQ(first, c.first) << c.start;
    EXPECT_EQ(last, c.last) << c.start;
  }
  p.symbol.SessionStart = DateTime::MakeNull();
  DateTime first, last;
  p.GetSessionBounds(At(2024, 3, 4), first, last);
  // Without a session start there are no bounds, which shows as an invalid date.
  EXPECT_EQ(first.GetStatus(), DateTime::Invalid);
}

TEST(AppendConvertedBar, RefusedGrowthLeavesTheBarOutOfEveryArrayAndTheCount) {
  GPPrices p;
  rawbars::SetRaw(p, {{At(2024, 3, 4, 10), 1, 2, 0.5, 1.5}});
  // Every array has room for the bar except the closes, which must grow and cannot.
  p.dates.Allocate(1);
  for (GPArrayF<double>* series : {&p.open, &p.high, &p.low, &p.volume, &p.upVolume, &p.downVolume})
    series->Allocate(1);
  {
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
    AppendConvertedBar(p, ConvertedBar{});
  }
  EXPECT_EQ(p.barCount, 0);
  // A bar kept in some arrays only would shift later bars against each other, so all the counts
  // must still agree.
  EXPECT_EQ(p.dates.count, 0);
  for (const GPArrayF<double>* series : {&p.open, &p.high, &p.low, &p.close, &p.volume, &p.upVolume, &p.downVolume})
    EXPECT_EQ(series->count, 0);

  // The refusal ended with its scope, and the same call now succeeds, so the failed attempt left
  // the arrays usable.
  AppendConvertedBar(p, ConvertedBar{});
  EXPECT_EQ(p.barCount, 1);
  EXPECT_EQ(p.close.count, 1);
}

}  // namespace
