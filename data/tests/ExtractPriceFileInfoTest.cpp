/*
 * Checks what ExtractPriceFileInfo works out from raw bars: bar type and size, session times and
 * whether they agree with the user's, tick size and spread. Each test builds bars whose times and
 * prices show one pattern, loads them with SetRaw and runs the extraction on them. Settings
 * already present must survive, so tests either leave a field unset to see it detected or fill it
 * first to see it kept. The last test covers CleanDecimalStep, which turns a step between binary
 * prices into the decimal it stands for.
 */
#include <gtest/gtest.h>

#include "data/GPPrices.h"
#include "data/TickGrid.h"
#include "data/tests/RawBars.h"

namespace {

using platform::DateTime;
using rawbars::At;
using rawbars::Bar;

// Packs the time of day into one readable number, 9:30 as 930, and ignores date and seconds.
int HHMM(const DateTime& t) { return t.GetHour() * 100 + t.GetMinute(); }

// Setting FileBarType to unknown lets the extraction fill in the symbol's own bar type and size;
// any other value there is taken as the user's choice and kept.
GPPrices Detected(const std::vector<Bar>& bars) {
  GPPrices p;
  rawbars::SetRaw(p, bars);
  p.symbol.FileBarType = kBarUnknown;
  p.ExtractPriceFileInfo();
  return p;
}

// Gaps are in days, because a DateTime value counts days. The result holds one starting bar plus
// repeat times the number of gaps.
std::vector<Bar> DatedBars(DateTime from, std::initializer_list<int> gaps, int repeat) {
  std::vector<Bar> bars{{from, 1, 2, 0.5, 1.5}};
  double price = 1.5;
  for (int r = 0; r < repeat; ++r)
    for (int gap : gaps) {
      price += 0.01 * (1 + r % 3);
      // The high moves with r % 4, so the bar height runs through 2.0, 2.1, 2.2 and 2.3. An even
      // height is the mark of range bars and would blur the daily, weekly and monthly cases.
      bars.push_back({DateTime(bars.back().when.Value() + gap), price, price + 1 + 0.1 * (r % 4), price - 1, price});
    }
  return bars;
}

TEST(ExtractPriceFileInfo, FiveMinuteBarsOfADaySession) {
  const GPPrices p = Detected(rawbars::MinuteBars(At(2024, 3, 4), 7, 5, 935, 1600));
  EXPECT_EQ(p.barType, kBarIntraday);
  EXPECT_EQ(p.symbol.FileBarType, kBarIntraday);
  EXPECT_EQ(p.barSize, 5);
  EXPECT_EQ(p.symbol.FileBarSize, 5);
  // Bars carry their closing time, so the session starts one bar before the first stamp: 9:35 less
  // 5 minutes is 9:30. The end is the last stamp itself.
  EXPECT_EQ(HHMM(p.symbol.SessionStart), 930);
  EXPECT_EQ(HHMM(p.symbol.SessionEnd), 1600);
  // A session time sits on 1899-12-30, day zero of the DateTime count, so its value is only the
  // fraction of a day.
  EXPECT_EQ(p.symbol.SessionStart.Value(), DateTime(1899, 12, 30, 9, 30, 0).Value());
  EXPECT_EQ(p.sessionStartMatches, 1);
  EXPECT_EQ(p.sessionEndMatches, 1);
  EXPECT_NEAR(p.symbol.TickSize, 0.25, 1e-12);
  EXPECT_EQ(p.symbol.BidAskSpread, p.symbol.TickSize);
  EXPECT_EQ(p.startDate, p.symbol.FirstDate);
  EXPECT_EQ(p.endDate, p.symbol.LastDate);
}

TEST(ExtractPriceFileInfo, BarTypesOfDatedAndTickAndRangeFiles) {
  struct Case {
    const char* name;
    std::vector<Bar> bars;
    std::int32_t type;
    double size;
  };
  std::vector<Bar> ticks;
  // Spacing is uneven and some times repeat: for i = 0, 7 and 14 the offset is zero. That rules
  // out a fixed bar length. The times do not rise with i, hence the sort below.
  for (int i = 0; i < 40; ++i) ticks.push_back({DateTime(At(2024, 3, 4, 10).Value() + (i * i % 7) / 1440.0 * i / 3), 1, 1.5 + i % 5, 0.5, 1});
  std::sort(ticks.begin(), ticks.end(), [](const Bar& a, const Bar& b) { return a.when < b.when; });
  std::vector<Bar> range;
  // Low is 10 + i and high is 12.5 + i, so every bar is exactly 2.5 high while the minutes are
  // irregular.
  for (int i = 0; i < 30; ++i) range.push_back({At(2024, 3, 4, 10, i * i % 50), 10.0 + i, 12.5 + i, 10.0 + i, 12.5 + i});
  std::sort(range.begin(), range.end(), [](const Bar& a, const Bar& b) { return a.when < b.when; });
  // Gaps need not be equal: a weekend of 3 days still counts as daily, a skipped week of 14 as
  // weekly, and 29 to 31 days as monthly. Only range bars report a size here.
  const Case cases[] = {
      {"daily with weekends", DatedBars(At(2024, 1, 1), {1, 1, 1, 1, 3}, 20), kBarDaily, 0},
      {"weekly", DatedBars(At(2024, 1, 7), {7, 7, 7, 14}, 10), kBarWeekly, 0},
      {"monthly", DatedBars(At(2024, 1, 31), {29, 31, 30, 31}, 5), kBarMonthly, 0},
      {"tick", ticks, kBarTick, 0},
      {"range 2.5", range, kBarRange, 2.5},
      {"two bars", DatedBars(At(2024, 1, 1), {1}, 1), kBarRange, 2.0},
  };
  for (const Case& c : cases) {
    const GPPrices p = Detected(c.bars);
    EXPECT_EQ(p.barType, c.type) << c.name;
    EXPECT_NEAR(p.barSize, c.size, 1e-12) << c.name;
  }
}

TEST(ExtractPriceFileInfo, DailyBarsHaveAMidnightSessionAndKeepTheUsersBarType) {
  GPPrices p;
  rawbars::SetRaw(p, DatedBars(At(2024, 1, 1), {1, 1, 1, 1, 3}, 20));
  // Set before the extraction, this counts as the user's choice. It also holds after the bars are
  // replaced by five-minute ones further down.
  p.barType = kBarDaily;
  p.ExtractPriceFileInfo();
  EXPECT_EQ(HHMM(p.symbol.SessionStart), 0);
  EXPECT_EQ(HHMM(p.symbol.SessionEnd), 0);
  EXPECT_EQ(p.symbol.FileBarType, 1);  // the record's default, left alone

  rawbars::SetRaw(p, rawbars::MinuteBars(At(2024, 3, 4), 3, 5, 935, 1600));
  p.ExtractPriceFileInfo();
  EXPECT_EQ(p.barType, kBarDaily);
}

TEST(ExtractPriceFileInfo, SessionAgreementWithinOneBar) {
  struct Case {
    int firstBar;
    std::int32_t matches;
  };
  // With one-minute bars a first stamp of 8:31 means a start at 8:30, which agrees with the
  // session set below. A first stamp of 8:40 is more than one bar away and does not.
  for (const Case c : {Case{831, 1}, Case{840, 0}}) {
    GPPrices p;
    rawbars::SetRaw(p, rawbars::MinuteBars(At(2024, 3, 4), 3, 1, c.firstBar, 1515));
    p.symbol.FileBarType = kBarIntraday;
    p.symbol.FileBarSize = 1;
    p.symbol.SessionStart.SetTime(8, 30, 0);
    p.symbol.SessionEnd.SetTime(15, 15, 0);
    p.barType = kBarIntraday;
    p.barSize = 1;
    p.ExtractPriceFileInfo();
    EXPECT_EQ(p.sessionStartMatches, c.matches) << c.firstBar;
    EXPECT_EQ(p.sessionEndMatches, 1) << c.firstBar;
    EXPECT_EQ(HHMM(p.symbol.SessionStart), 830);  // the user's setting stays
  }
}

TEST(ExtractPriceFileInfo, AroundTheClockSessionsAgree) {
  std::vector<Bar> bars;
  for (int day = 4; day <= 8; ++day)
    for (int hour = 0; hour < 24; ++hour) bars.push_back({At(2024, 3, day, hour), 1, 2.0 + hour % 3, 0.5, 1.5});
  GPPrices p;
  rawbars::SetRaw(p, bars);
  // A session from midnight to midnight is a real setting, and hourly bars stamped 0:00 to 23:00
  // agree with it at both ends.
  p.symbol.SessionStart.SetTime(0, 0, 0);
  p.symbol.SessionEnd.SetTime(0, 0, 0);
  p.symbol.FileBarType = kBarUnknown;
  p.ExtractPriceFileInfo();
  EXPECT_EQ(p.barType, kBarIntraday);
  EXPECT_EQ(p.barSize, 60);
  EXPECT_EQ(p.sessionStartMatches, 1);
  EXPECT_EQ(p.sessionEndMatches, 1);

  const GPPrices found = Detected(bars);  // no session set: the detected one is taken
  // The first stamp, 0:00, less one bar of 60 minutes wraps back to 23:00 of the day before, so
  // start and end come out the same.
  EXPECT_EQ(HHMM(found.symbol.SessionStart), 2300);
  EXPECT_EQ(HHMM(found.symbol.SessionEnd), 2300);
}

TEST(ExtractPriceFileInfo, TickSizeFromTheSmallestPriceStep) {
  std::vector<Bar> bars;
  for (int i = 0; i < 50; ++i) {
    const double c = 100.0 + (i % 7) * 0.05;
    bars.push_back({At(2024, 1, 1 + i % 28, 0), c - 0.10, c + 0.23, c - 0.31, c});
  }
  // A single bar with a one-cent step between open and close is enough to bring the tick down to
  // 0.01.
  bars[10].close = bars[10].open + 0.01;
  std::sort(bars.begin(), bars.end(), [](const Bar& a, const Bar& b) { return a.when < b.when; });
  GPPrices p = Detected(bars);
  EXPECT_NEAR(p.symbol.TickSize, 0.01, 1e-9);
  EXPECT_EQ(p.symbol.BidAskSpread, p.symbol.TickSize);

  // A tick size that is already set stays, even though the prices show 0.01. The zero spread is
  // filled from that kept tick, not from the detected step.
  p.symbol.TickSize = 0.25;
  p.symbol.BidAskSpread = 0;
  p.ExtractPriceFileInfo();
  EXPECT_EQ(p.symbol.TickSize, 0.25);
  EXPECT_EQ(p.symbol.BidAskSpread, 0.25);
}

// Decimal prices are a hair off in binary, and so are the steps between them
// (3.12 - 3.11 is 0.0099999999999980105): the tick is the step they show.
TEST(ExtractPriceFileInfo, TickSizeIsTheDecimalStepThePricesShow) {
  const struct {
    double units, scale, tick;  // prices (units + k) / scale, as read from their text
  } cases[] = {{311, 100, 0.01}, {1207, 100, 0.01}, {16493, 4, 0.25}, {3362, 32, 0.03125}, {84512, 10000, 0.0001}};
  for (const auto& c : cases) {
    std::vector<Bar> bars;
    for (int i = 0; i < 40; ++i) {
      // Each price is a whole number divided once by the scale, which gives the same double as
      // reading its decimal text. For 311 and 100 the first bar opens at 3.11 and closes at 3.12.
      const double k = i % 5, open = (c.units + k) / c.scale, close = (c.units + k + 1) / c.scale;
      bars.push_back({At(2024, 1, 1, 10, i), open, (c.units + k + 3) / c.scale, (c.units + k - 2) / c.scale, close});
    }
    // Compared exactly, not within a tolerance, because the tick has to be the clean decimal
    // itself.
    EXPECT_EQ(Detected(bars).symbol.TickSize, c.tick) << c.units << " / " << c.scale;
  }
}

TEST(TickGrid, ACleanStepIsTheDecimalTheStepIsWithinAHairOf) {
  // Steps with no short decimal close by come back unchanged: 1/3, the tiny remainder of 0.1 + 0.2
  // - 0.3, and zero. By contrast, 5.0000000000001 is near enough to become 5.
  const struct {
    double step, clean;
  } cases[] = {
      {3.12 - 3.11, 0.01},   {0.01, 0.01},          {0.25, 0.25},          {1.0 / 32, 0.03125},
      {12.5, 12.5},          {5.0000000000001, 5.0}, {0.1 + 0.2 - 0.3, 5.551115123125783e-17},
      {0.013, 0.013},        {1.0 / 3, 1.0 / 3},     {0.0, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanDecimalStep(c.step), c.clean) << c.step;
}

}  // namespace
