/*
 * Checks the settings object in memory: its defaults, copying and equality, and the methods that
 * derive or restrict fields. Most cases start from fresh settings, change a few fields, call one
 * method and look at the fields it should have written. Equality is checked field by field and at
 * its tolerances, since it leaves some fields out and other tests lean on it. The derived parts
 * are session length, the sizing parameter, the limits of a code type and the must-use count.
 */
#include <gtest/gtest.h>

#include "data/GPSettings.h"
#include "data/tests/SettingsFieldChanges.h"

namespace {

using platform::DateTime;

// Times of day sit on day 0, 1899-12-30, so the stored value is just the fraction of a day.
DateTime TimeOfDay(int h, int m, int s = 0) { return DateTime(1899, 12, 30, h, m, s); }

TEST(GPSettings, DefaultsOfTheListsAndRecords) {
  const GPSettings s;
  ASSERT_EQ(s.BuildSetInd.count, 44);
  ASSERT_EQ(s.MustUseInd.count, 44);
  ASSERT_EQ(s.BuildSetOrd.count, 23);
  ASSERT_EQ(s.MustUseOrd.count, 23);
  // Folds both flags into one number: 10 means build is 1 and must-use is 0. In the order list
  // below, entry 12 is the exception with both at 0.
  for (int i = 0; i < 44; ++i) EXPECT_EQ(s.BuildSetInd[i] * 10 + s.MustUseInd[i], 10) << i;
  for (int i = 0; i < 23; ++i) EXPECT_EQ(s.BuildSetOrd[i] * 10 + s.MustUseOrd[i], i == 12 ? 0 : 10) << i;

  ASSERT_EQ(s.Objectives.count, 4);
  const BuildObjective objectives[] = {{0, 1, 1.0}, {6, 1, 1.0}, {7, 1, 1.0}, {8, 0, 0.1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.Objectives[i].Metric, objectives[i].Metric);
    EXPECT_EQ(s.Objectives[i].Kind, objectives[i].Kind);
    EXPECT_EQ(s.Objectives[i].Weight, objectives[i].Weight);
  }
  ASSERT_EQ(s.BuildConds.count, 2);
  EXPECT_EQ(s.BuildConds[0].Metric, 6);
  EXPECT_EQ(s.BuildConds[0].Value1, 0.95);
  EXPECT_EQ(s.BuildConds[1].Metric, 7);
  EXPECT_EQ(s.BuildConds[1].Value1, 95.0);
  EXPECT_EQ(s.TopConds.count, 0);
  ASSERT_EQ(s.DNNOptSettings.count, 1);
  EXPECT_EQ(s.DNNOptSettings[0].Use, 1);
  EXPECT_EQ(s.DNNOptSettings[0].Weight, 1.0);
  EXPECT_EQ(s.SessionStart.GetStatus(), DateTime::Null);
  EXPECT_EQ(s.ExitTime.GetStatus(), DateTime::Null);
  EXPECT_EQ(s.SelectedMarket, -1);
  EXPECT_EQ(s.RunMode, 3);
  EXPECT_EQ(s.WellFormedEntries, 1);
}

TEST(GPSettings, SetDefaultsCopiesAndAssignmentGiveEqualSettings) {
  const GPSettings fresh;
  GPSettings reset = FilledSettings(false);
  // Guards the next check: if the filled settings equalled the defaults, SetDefaults could do
  // nothing and still pass.
  EXPECT_FALSE(reset == fresh);
  reset.SetDefaults();
  EXPECT_TRUE(reset == fresh);
  // Equality does not cover these two lists, so their clearing needs its own check.
  EXPECT_EQ(reset.MarketsInUse.count, 0);
  EXPECT_EQ(reset.ReportRecords.count, 0);

  const GPSettings filled = FilledSettings(false);
  GPSettings copy(filled);
  EXPECT_TRUE(copy == filled);
  GPSettings assigned;
  assigned = filled;
  EXPECT_TRUE(assigned == filled);
  // The fields left out of the comparison are copied as well.
  EXPECT_EQ(assigned.NumMarkets, 3);
  EXPECT_EQ(assigned.MarketsInUse.count, 1);
  EXPECT_EQ(assigned.ReportRecords.count, 1);
  EXPECT_EQ(assigned.ReportRecords[0].Text1, L"r");
  EXPECT_EQ(assigned.LegacyEndDate, DateTime(2002, 3, 4));
  EXPECT_EQ(assigned.CustInds[1].CodeStatement, L"MyInd(6, Close)");
}

TEST(GPSettings, EveryComparedFieldTakesPartInEquality) {
  const GPSettings defaults;
  // Applies one change at a time to fresh settings, so a field missing from the comparison is
  // reported by name. Fields marked as not compared must leave the objects equal, and both operand
  // orders have to agree.
  for (const SettingsFieldChange& change : AllSettingsFieldChanges()) {
    GPSettings s;
    change.apply(s);
    EXPECT_EQ(s == defaults, !change.compared) << change.name;
    EXPECT_EQ(defaults == s, !change.compared) << change.name;
  }
}

TEST(GPSettings, ComparisonTolerances) {
  const GPSettings base;
  struct Case {
    const char* what;
    void (*apply)(GPSettings&);
    bool equal;
  };
  // Tolerance depends on the field: TradingCosts and the weights accept 1e-8, while IdealMinProfit
  // and DNNMinPredChange must match exactly. The order of conditions counts as well.
  const Case cases[] = {
      {"real 1e-8 apart", [](GPSettings& s) { s.TradingCosts += 1e-8; }, true},
      {"real 1e-6 apart", [](GPSettings& s) { s.TradingCosts += 1e-6; }, false},
      {"exact real 1e-8 apart", [](GPSettings& s) { s.IdealMinProfit += 1e-8; }, false},
      {"exact DNN real 1e-12 apart", [](GPSettings& s) { s.DNNMinPredChange += 1e-12; }, false},
      {"objective weight 1e-8 apart", [](GPSettings& s) { s.Objectives[3].Weight += 1e-8; }, true},
      {"condition value 1e-6 apart", [](GPSettings& s) { s.BuildConds[0].Value1 += 1e-6; }, false},
      {"network weight 1e-8 apart", [](GPSettings& s) { s.DNNOptSettings[0].Weight += 1e-8; }, true},
      {"conditions reordered",
       [](GPSettings& s) { std::swap(s.BuildConds[0], s.BuildConds[1]); }, false},
      {"file name in other case", [](GPSettings& s) { s.DataFileName = L"A"; }, false},
  };
  for (const Case& c : cases) {
    GPSettings s;
    c.apply(s);
    EXPECT_EQ(s == base, c.equal) << c.what;
  }
}

TEST(GPSettings, DateTimesCompareWithinHalfASecondOrBothNull) {
  GPSettings a, b;
  a.SessionStart = TimeOfDay(9, 30);
  // 86400 seconds make a day, so this is 0.4 seconds later and still equal; 0.6 seconds below is
  // not.
  b.SessionStart = DateTime(a.SessionStart.Value() + 0.4 / 86400.0);
  EXPECT_TRUE(a == b);
  b.SessionStart = DateTime(a.SessionStart.Value() + 0.6 / 86400.0);
  EXPECT_FALSE(a == b);
  b.SessionStart = DateTime::MakeNull();
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(b == a);
  // Two invalid times are unequal even with the same stored value, unlike two null ones.
  a.SessionStart = DateTime(0.4, DateTime::Invalid);
  b.SessionStart = DateTime(0.4, DateTime::Invalid);
  EXPECT_FALSE(a == b);
}

TEST(GPSettings, SessionLength) {
  struct Case {
    DateTime start, end;
    int barType;
    double barSize;
    int minutes, bars;
  };
  // 23:00 to 2:00 wraps past midnight into 180 minutes, or 3 bars of 60. Equal start and end mean
  // a full day of 1440 minutes, and 1440 / 7 = 205.7 is cut to 205 bars.
  const Case cases[] = {
      {TimeOfDay(9, 30), TimeOfDay(16, 0), 0, 15.0, 390, 26},
      {TimeOfDay(23, 0), TimeOfDay(2, 0), 0, 60.0, 180, 3},
      {TimeOfDay(8, 0), TimeOfDay(8, 0), 0, 7.0, 1440, 205},
      {TimeOfDay(9, 30), TimeOfDay(16, 0), 1, 15.0, 390, -5},  // daily bars: bars kept
      {TimeOfDay(9, 30), TimeOfDay(16, 0), 0, 0.0, 390, -5},   // no bar size: bars kept
      {DateTime::MakeNull(), DateTime::MakeNull(), 0, 60.0, 1440, 24},  // session not set yet
  };
  for (const Case& c : cases) {
    GPSettings s;
    s.SessionStart = c.start;
    s.SessionEnd = c.end;
    s.BarType = c.barType;
    s.BarSize = c.barSize;
    // An impossible count as a marker: where it survives, the method left the field alone because
    // the bars are not type 0 or have no size.
    s.BarsPerSession = -5;
    s.ComputeSessionLength();
    EXPECT_EQ(s.SessionMinutes, c.minutes);
    EXPECT_EQ(s.BarsPerSession, c.bars);
    EXPECT_EQ(s.MustUseOrd[9], 0);
  }
}

TEST(GPSettings, SessionLengthUsesTheEntryWindowAndExitTimeAndForcesTheTimedExit) {
  GPSettings s;
  s.SessionStart = TimeOfDay(9, 30);
  s.SessionEnd = TimeOfDay(16, 0);
  s.EntryWindow = 1;
  // With the window and timed exit on, the session runs from 10:00 to 15:00, 300 minutes instead
  // of 390.
  s.EntryStartTime = TimeOfDay(10, 0);
  s.ExitAtTime = 1;
  s.ExitTime = TimeOfDay(15, 0);
  // Switched off beforehand to show that a timed exit turns order entry 9 back on and makes it
  // must-use.
  s.BuildSetOrd[9] = 0;
  s.ComputeSessionLength();
  EXPECT_EQ(s.SessionMinutes, 300);
  EXPECT_EQ(s.BuildSetOrd[9], 1);
  EXPECT_EQ(s.MustUseOrd[9], 1);
}

TEST(GPSettings, SizingParameterFollowsTheMethod) {
  GPSettings s;
  s.SizingMethod = 0;
  // Method 0 drops the fraction, so 2.7 is stored as 2.0; method 3 keeps it.
  s.SetSizingParameter(2.7);
  EXPECT_EQ(s.FixedSizeParam, 2.0);
  s.SizingMethod = 3;
  s.SetSizingParameter(2.7);
  EXPECT_EQ(s.FixedFracParam, 2.7);
  EXPECT_EQ(s.GetSizingParameter(), 2.7);
  s.SizingMethod = 6;
  const GPSettings before = s;
  // Method 6 has no parameter to set, so the call changes nothing. Reading then gives 2.0, the
  // value FixedSizeParam still holds from the first step.
  s.SetSizingParameter(9.0);
  EXPECT_TRUE(s == before);
  EXPECT_EQ(s.GetSizingParameter(), 2.0);
  // Indexed by sizing method. Slot 0 keeps the numbering aligned, but the loop starts at 1 because
  // method 0 would cut off the added half.
  const double GPSettings::*fields[] = {&GPSettings::FixedSizeParam, &GPSettings::ConstValueParam,
                                        &GPSettings::EquityPctParam, &GPSettings::FixedFracParam,
                                        &GPSettings::FixedRatioParam, &GPSettings::EquityPerShareParam};
  for (int method = 1; method <= 5; ++method) {
    GPSettings t;
    t.SizingMethod = method;
    t.SetSizingParameter(method + 0.5);
    EXPECT_EQ(t.*fields[method], method + 0.5);
    EXPECT_EQ(t.GetSizingParameter(), method + 0.5);
  }
}

TEST(GPSettings, CodeTypeLimits) {
  struct Case {
    int codeType, barType, marketSides;
    int expectSides, expectNested, expectWait;
    bool order11Off, order22Off;
  };
  const Case cases[] = {
      {2, 1, 2, 2, 0, 0, true, true},     // MQL4
      {3, 1, 2, 0, 1, 1, true, true},     // AFL, long/short becomes long only
      {3, 1, 1, 1, 1, 1, true, true},     // AFL, short only stays
      {8, 0, 2, 2, 1, 0, false, true},    // NinjaTrader 8, minute bars
      {4, 5, 2, 2, 1, 0, false, true},    // NinjaTrader 7, range bars
      {8, 1, 2, 2, 1, 0, true, true},     // NinjaTrader 8, daily bars
      {0, 1, 2, 2, 1, 0, false, false},   // TradeStation
  };
  for (const Case& c : cases) {
    GPSettings s;
    s.CodeType = c.codeType;
    s.BarType = c.barType;
    s.MarketSides = c.marketSides;
    s.WaitForExit = 0;
    // Both entries start as must-use, so a limit has to clear the build and must-use flags to
    // count as off.
    s.MustUseOrd[11] = s.MustUseOrd[22] = 1;
    s.ApplyCodeTypeLimits();
    EXPECT_EQ(s.MarketSides, c.expectSides) << c.codeType;
    EXPECT_EQ(s.NestedIndicators, c.expectNested) << c.codeType;
    EXPECT_EQ(s.WaitForExit, c.expectWait) << c.codeType;
    EXPECT_EQ(s.BuildSetOrd[11] == 0 && s.MustUseOrd[11] == 0, c.order11Off) << c.codeType;
    EXPECT_EQ(s.BuildSetOrd[22] == 0 && s.MustUseOrd[22] == 0, c.order22Off) << c.codeType;
    // The default training share leaves a test segment, so this option stays on for the code types
    // listed.
    EXPECT_EQ(s.SaveBestTestGen, 1);
  }
}

TEST(GPSettings, NoTestSegmentTurnsOffSavingTheBestTestGeneration) {
  for (int codeType = 0; codeType <= 10; ++codeType) {
    GPSettings s;
    s.CodeType = codeType;
    // Training takes the whole range, leaving no test generation to save; this must hold for code
    // types 0 to 10 alike.
    s.TrainFraction = 1.0;
    s.ApplyCodeTypeLimits();
    EXPECT_EQ(s.SaveBestTestGen, 0) << codeType;
  }
}

TEST(GPSettings, CountsMustUseIndicatorsOverTheWholeArray) {
  GPSettings s;
  EXPECT_EQ(s.CountMustUseIndicators(), 0);
  s.MustUseInd.SetSize(46);
  for (auto& flag : s.MustUseInd) flag = 0;  // SetSize leaves new elements unset
  s.MustUseInd[0] = 1;
  // A flag counts when it is nonzero, so -1 is included, and so is entry 45, which lies beyond the
  // 44 built-in ones.
  s.MustUseInd[43] = -1;
  s.MustUseInd[45] = 1;
  EXPECT_EQ(s.CountMustUseIndicators(), 3);
}

}  // namespace
