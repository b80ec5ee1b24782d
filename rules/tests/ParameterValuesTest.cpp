/*
 * Checks the values that rule parameters may take under given settings: random draws, mutations
 * and the reported ranges, for value types passed by number. A test builds settings, narrows the
 * fields that matter and calls RandomParameterValue, MutateParameterValue or GetValueRange. The
 * draws come from a generator with shared state, so tests that sample in bulk seed it first, and
 * two ways of drawing are compared by seeding both alike and matching them value by value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "platform/Random.h"
#include "rules/LookbackDraws.h"
#include "rules/ParameterValues.h"
#include "rules/SessionTime.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;

constexpr int kDraws = 4000;

GPSettings SessionSettings(int startH, int startM, int endH, int endM, double barSize) {
  GPSettings settings = MakeSettings(0, 0);
  settings.BarSize = barSize;
  settings.SessionStart.SetTime(startH, startM, 0);
  settings.SessionEnd.SetTime(endH, endM, 0);
  // Must follow the start and end times, from which the session length is worked out; 9:30 to
  // 16:00 gives 390 minutes.
  settings.ComputeSessionLength();
  return settings;
}

bool IsClockTime(double hhmm) {
  const auto v = static_cast<int>(hhmm);
  // The cast drops a fraction, so comparing v with hhmm rejects 930.5. The last test rejects 1075,
  // as 75 is no minute.
  return v == hhmm && v >= 0 && v < 2400 && v % 100 < 60;
}

TEST(ParameterValues, TimeOfDayFallsOnBarsOfTheSession) {
  const GPSettings settings = SessionSettings(9, 30, 16, 0, 30.0);
  ASSERT_EQ(settings.SessionMinutes, 390);
  std::set<int> expected;
  // 570 is 9:30 in minutes. Steps of 30 up to and including 390 give 14 times, from 930 to 1600.
  for (int m = 0; m <= 390; m += 30) expected.insert(HHMMOfMinutes(570 + m));
  std::set<int> seen;
  platform::SeedRand(7);
  for (int i = 0; i < kDraws; ++i) seen.insert(static_cast<int>(RandomParameterValue(3, 0.0, 0, settings)));
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(seen.contains(930) && seen.contains(1000) && seen.contains(1600));

  double lo = 0.0, hi = 0.0;
  GetValueRange(3, 0, settings, 0, 1000.0, lo, hi);
  EXPECT_EQ(lo, 930.0);
  EXPECT_EQ(hi, 1600.0);
  // For these code types the bounds carry seconds, so 930 becomes 93000. The current value of
  // 100000 lies between them and does not widen the range.
  for (int codeType : {3, 4, 8}) {
    GetValueRange(3, 0, settings, codeType, 100000.0, lo, hi);
    EXPECT_EQ(lo, 93000.0);
    EXPECT_EQ(hi, 160000.0);
  }
}

TEST(ParameterValues, SessionTimesWrapPastMidnight) {
  GPSettings settings = SessionSettings(9, 30, 16, 0, 5.0);
  // 62 minutes after 9:30 is 10:32, which falls back to the five-minute bar at 10:30.
  EXPECT_EQ(SessionTimeAfter(62, settings), 1030);
  settings = SessionSettings(22, 0, 2, 0, 5.0);
  // 22:00 plus 180 minutes is 25:00, which wraps to 1:00.
  EXPECT_EQ(SessionTimeAfter(180, settings), 100);
  settings.EntryWindow = 1;  // the entry window's start replaces the session start
  settings.EntryStartTime.SetTime(8, 0, 0);
  EXPECT_EQ(SessionTimeAfter(0, settings), 800);
}

TEST(ParameterValues, MutationStepsScaleWithTheRange) {
  struct Case {
    std::int32_t lo, hi;
    double maxStep;
  };
  // The step limits are 11.25 for 5..50 and about 4.47 for 10..30. From 14, a full step up stays
  // inside either range, so clamping cannot hide the largest step.
  for (const Case& c : {Case{5, 50, 2.0 * 45.0 / 8.0}, Case{10, 30, 2.0 * std::sqrt(5.0)}}) {
    GPSettings settings = MakeSettings();
    settings.IndLookbackMin = c.lo;
    settings.IndLookbackMax = c.hi;
    platform::SeedRand(11);
    double largest = 0.0;
    for (int i = 0; i < kDraws; ++i) {
      const double moved = MutateParameterValue(1, 14.0, 0, settings);
      ASSERT_GE(moved, c.lo);
      ASSERT_LE(moved, c.hi);
      largest = std::max(largest, std::fabs(moved - 14.0));
    }
    EXPECT_LE(largest, c.maxStep);
    // Guards against steps that are too small. For 5..50 the bound is 9, exactly the distance from
    // 14 down to 5, so only an upward move can pass it.
    EXPECT_GT(largest, 0.8 * c.maxStep);
  }
}

TEST(ParameterValues, MutatedTimeStaysInAnOvernightSession) {
  const GPSettings settings = SessionSettings(22, 0, 1, 0, 5.0);
  platform::SeedRand(3);
  for (double start : {5.0, 2210.0, 100.0, 2359.0}) {
    for (int i = 0; i < 500; ++i) {
      const double moved = MutateParameterValue(3, start, 0, settings);
      ASSERT_TRUE(IsClockTime(moved)) << start << " -> " << moved;
      // The session spans midnight, so its valid times form two pieces, 2200 and later or 100 and
      // earlier.
      ASSERT_TRUE(moved >= 2200.0 || moved <= 100.0) << start << " -> " << moved;
    }
  }
}

TEST(ParameterValues, PointsAreWholeTicksOfTheMoneyRange) {
  GPSettings settings = MakeSettings();
  settings.PointValue = 50.0;
  settings.TickSize = 0.25;
  // Equal minimum and maximum leave one possible draw, so the results below need no seed.
  settings.StopSizeMin = settings.StopSizeMax = 500.0;
  settings.TargetSizeMin = settings.TargetSizeMax = 1000.0;
  settings.EntrySizeMin = settings.EntrySizeMax = 5.0;
  // With the exit flag set, money divided by point value gives 500 / 50 = 10 and 1000 / 50 = 20
  // points. With it clear, the entry size applies: 5 / 50 = 0.1, raised to one tick.
  EXPECT_EQ(RandomParameterValue(47, 0.0, 1, settings), 10.0);
  EXPECT_EQ(RandomParameterValue(48, 0.0, 1, settings), 20.0);
  EXPECT_EQ(RandomParameterValue(47, 0.0, 0, settings), 0.25);  // 0.1 points is less than a tick
  EXPECT_EQ(RoundUpToTick(10.1, 0.25), 10.25);
  EXPECT_EQ(RoundUpToTick(10.0, 0.25), 10.0);
  // A tick size of zero leaves the value as it is.
  EXPECT_EQ(RoundUpToTick(3.3, 0.0), 3.3);

  double lo = 0.0, hi = 0.0;
  GetValueRange(47, 0, settings, 0, 1.0, lo, hi);
  EXPECT_EQ(lo, 0.1);
  EXPECT_EQ(hi, 1.0);  // widened to the current value
  GetValueRange(47, 1, settings, 0, 10.0, lo, hi);
  EXPECT_EQ(lo, 10.0);
  EXPECT_EQ(hi, 10.0);
  // Passing 2 covers entry and exit sizes together, from 5 / 50 = 0.1 to 1000 / 50 = 20. Unlike a
  // draw, the lower bound is not rounded up to a tick.
  GetValueRange(48, 2, settings, 0, 10.0, lo, hi);
  EXPECT_EQ(lo, 0.1);
  EXPECT_EQ(hi, 20.0);
  settings.PointValue = 0.0;  // no point value: money counts as points
  EXPECT_EQ(RandomParameterValue(47, 0.0, 1, settings), 500.0);
}

TEST(ParameterValues, DrawsStayInTheirRanges) {
  GPSettings settings = MakeSettings(0, 1, {{60, -2.0, 3.0}});
  settings.PatternLookbackMin = 2;
  settings.PatternLookbackMax = 9;
  settings.IndShiftMin = 0;
  settings.IndShiftMax = 3;
  settings.ExitDiffMin = 1.0;
  settings.ExitDiffMax = 2.0;
  settings.EntryDiffMin = 5.0;
  settings.EntryDiffMax = 6.0;
  struct Case {
    GPValType valType;
    std::int32_t exitFlag;
    double lo, hi;
    bool whole;
  };
  // Value type 7 appears twice because the exit flag picks its range: EntryDiff when 0, ExitDiff
  // when 1.
  const Case cases[] = {
      {0, 0, 2, 9, true},      {1, 0, 1, 100, true},   {2, 0, 0, 6, true},       {4, 0, -5, 5, false},
      {5, 0, 5, 40, true},     {6, 0, 0, 100, true},   {7, 0, 5, 6, false},      {7, 1, 1, 2, false},
      {11, 0, 0, 1, true},     {15, 0, -50, 50, true}, {17, 0, -4, 4, false},    {20, 0, -200, 200, false},
      {21, 0, -100, 100, true}, {26, 0, 75, 125, false}, {30, 0, -10, 10, false}, {31, 0, -1, 1, false},
      {33, 0, 100, 100, true}, {39, 0, 0, 3, true},    {44, 0, 0, 25, false},    {45, 0, -4, 4, false},
      {46, 0, 1, 3, true},     {60, 0, -2, 3, false},
  };
  platform::SeedRand(5);
  for (const Case& c : cases) {
    // Starting each extreme at the opposite bound lets the draws pull it to where it belongs.
    double lowest = c.hi, highest = c.lo;
    for (int i = 0; i < 2000; ++i) {
      // The current value -999 lies outside every range listed, so a draw that merely handed it
      // back would fail.
      const double v = RandomParameterValue(c.valType, -999.0, c.exitFlag, settings);
      ASSERT_GE(v, c.lo) << c.valType;
      ASSERT_LE(v, c.hi) << c.valType;
      if (c.whole) {
        ASSERT_EQ(v, std::trunc(v)) << c.valType;
      }
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    if (c.whole) {
      EXPECT_EQ(lowest, c.lo) << c.valType;  // both ends are reached
      EXPECT_EQ(highest, c.hi) << c.valType;
    }
    // GetValueRange reports type 17 by size only, without the negative side that draws can reach,
    // and type 7 has two ranges.
    if (c.valType != 7 && c.valType != 17) {
      double lo = 0.0, hi = 0.0;
      GetValueRange(c.valType, 0, settings, 0, c.lo, lo, hi);
      EXPECT_EQ(lo, c.lo) << c.valType;
      EXPECT_EQ(hi, c.hi) << c.valType;
    }
  }
}

// A whole-number value is one draw of the rule over its range, from the
// thread's generator, whatever the settings make of the range.
TEST(ParameterValues, WholeValuesAreOneDrawOverTheirRange) {
  GPSettings settings = MakeSettings();
  settings.PatternLookbackMin = 3;
  settings.PatternLookbackMax = 12;
  settings.IndLookbackMin = 2;
  settings.IndLookbackMax = 250;
  settings.IndShiftMin = 0;
  settings.IndShiftMax = 7;
  struct Case {
    GPValType valType;
    int lo, hi;
  };
  for (const Case c : {Case{0, 3, 12}, Case{1, 2, 250}, Case{2, 0, 6}, Case{5, 5, 40}, Case{15, -50, 50},
                       Case{39, 0, 7}, Case{42, 3, 12}, Case{46, 1, 3}}) {
    const auto seed = static_cast<std::uint32_t>(c.valType + 1);
    platform::SeedRand(seed);
    std::vector<int> expected(500);
    for (int& v : expected) v = RandomInt(c.lo, c.hi);
    // The same seed replays the same sequence. A value that used up more or less than one draw
    // would put all later ones out of step.
    platform::SeedRand(seed);
    for (const int v : expected) ASSERT_EQ(RandomParameterValue(c.valType, 0.0, 0, settings), v) << c.valType;
  }
}

// Random growth draws look-backs and bar shifts inline: the same value from the
// same draw as RandomParameterValue, over ranges tabled or not, wide, negative or
// reversed.
TEST(ParameterValues, InlineLookbackAndShiftDrawsAreTheValueTypesDraws) {
  struct Range {
    int lo, hi;
  };
  for (const Range r : {Range{1, 20}, Range{1, 100}, Range{0, 127}, Range{2, 250}, Range{5, 5}, Range{-3, 4},
                        Range{9, 2}, Range{1, 5000}}) {
    GPSettings settings = MakeSettings();
    // All three value types get the same range, so one pair of bounds serves the whole inner loop.
    settings.PatternLookbackMin = settings.IndLookbackMin = settings.IndShiftMin = r.lo;
    settings.PatternLookbackMax = settings.IndLookbackMax = settings.IndShiftMax = r.hi;
    for (const GPValType valType : {kValPatternLookback, kValIndicatorLookback, kValBarShift}) {
      const auto seed = static_cast<std::uint32_t>(r.hi * 64 + valType);
      platform::SeedRand(seed);
      std::vector<double> expected(300);
      for (double& v : expected) v = RandomParameterValue(valType, 0.0, 0, settings);
      platform::SeedRand(seed);
      for (const double v : expected) {
        const int drawn = valType == kValBarShift ? RandomBarShift(settings) : RandomLookback(valType, settings);
        ASSERT_EQ(drawn, v) << valType << " over " << r.lo << ".." << r.hi;
      }
    }
  }
}

TEST(ParameterValues, ValueTypesWithoutARangeKeepTheCurrentValue) {
  const GPSettings settings = MakeSettings(0, 1, {{60, -2.0, 3.0}});
  // Only type 60 has a range in these settings; its neighbours 59 and 61 must not pick it up. The
  // reported range shrinks to the current value.
  for (GPValType valType : {8, 16, 59, 61, 5000}) {
    EXPECT_EQ(RandomParameterValue(valType, 7.5, 0, settings), 7.5) << valType;
    double lo = 0.0, hi = 0.0;
    GetValueRange(valType, 0, settings, 0, 7.5, lo, hi);
    EXPECT_EQ(lo, 7.5);
    EXPECT_EQ(hi, 7.5);
  }
}

TEST(ParameterValues, DeviationsByCodeType) {
  GPSettings settings = MakeSettings(2);
  std::set<double> seen;
  platform::SeedRand(9);
  for (int i = 0; i < 1000; ++i) seen.insert(RandomParameterValue(17, 0.0, 0, settings));
  // Zero is never drawn here, while both signs are.
  EXPECT_EQ(seen, (std::set<double>{-4, -3, -2, -1, 1, 2, 3, 4}));
  double lo = 0.0, hi = 0.0;
  GetValueRange(17, 0, settings, 0, 2.0, lo, hi);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 4.0);
  settings.CodeType = 4;
  GetValueRange(17, 0, settings, 0, 2.0, lo, hi);
  EXPECT_EQ(lo, 0.0);
}

TEST(ParameterValues, ExitBarsFitInASessionWhenEndOfDayIsRequired) {
  GPSettings settings = SessionSettings(9, 30, 16, 0, 30.0);
  settings.ExitBarsMin = 5;
  settings.ExitBarsMax = 50;
  settings.MustUseOrd[11] = 1;
  double lo = 0.0, hi = 0.0;
  GetValueRange(27, 0, settings, 0, 5.0, lo, hi);
  // 390 session minutes hold 13 bars of 30 minutes, which overrides ExitBarsMax.
  EXPECT_EQ(hi, 13.0);
  platform::SeedRand(2);
  for (int i = 0; i < 500; ++i) ASSERT_LE(RandomParameterValue(27, 0.0, 1, settings), 13.0);
  // Clearing the flag brings back 50, so the cap must be worked out per call and not written into
  // the settings.
  settings.MustUseOrd[11] = 0;
  GetValueRange(27, 0, settings, 0, 5.0, lo, hi);
  EXPECT_EQ(hi, 50.0);
}

}  // namespace
