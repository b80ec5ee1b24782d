/*
 * Checks that settings survive being stored and loaded, that blocks of older layouts are converted
 * on load, and that damaged blocks are refused. Stored writes the newest layout, 50100, and Loaded
 * reads a block under a given version and demands that no byte is left over. Blocks of older
 * versions come from LegacySettingsBlock, where LegacyItems supplies values that today's settings
 * no longer hold or that are deliberately wrong. The last group calls UpgradeSettings directly to
 * check how the indicator arrays are brought to their present length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GPSettings.h"
#include "testsupport/LegacySettingsBlock.h"
#include "data/tests/SettingsFieldChanges.h"
#include "platform/Allocation.h"
#include "platform/Archive.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;
using Bytes = std::vector<std::uint8_t>;

// Takes a copy because Serialize also loads and so needs an object it can change, while callers
// pass const settings. The schema is set first, since the version decides which layout is written.
Bytes Stored(GPSettings s) {
  Archive ar = Archive::StoreToMemory();
  ar.SetSchema(50100);
  s.Serialize(ar);
  return ar.TakeBytes();
}

// Loads a block and expects it to be consumed whole.
GPSettings Loaded(const Bytes& bytes, int version) {
  Archive ar = Archive::LoadFromMemory(bytes);
  ar.SetSchema(version);
  GPSettings s;
  s.Serialize(ar);
  // A field skipped or read twice would leave bytes over or run out of them, so this catches
  // layout errors even when the values look right. The schema must also come back unchanged.
  EXPECT_EQ(ar.BytesLeft(), 0u) << "version " << version;
  EXPECT_EQ(ar.GetSchema(), version);
  return s;
}

// ASSERT_EQ needs a void function and leaves just this helper on failure, so the elements are not
// read when the counts differ, but the calling test goes on.
void ExpectOrderEntries(const GPArrayF<std::int32_t>& a, const std::vector<std::int32_t>& expected) {
  ASSERT_EQ(a.count, static_cast<std::int32_t>(expected.size()));
  for (std::int32_t i = 0; i < a.count; ++i) EXPECT_EQ(a[i], expected[i]) << "entry " << i;
}

TEST(GPSettingsArchive, DefaultAndFilledBlocksRoundTripByteForByte) {
  for (const GPSettings& original : {GPSettings(), FilledSettings(true)}) {
    const Bytes bytes = Stored(original);
    const GPSettings loaded = Loaded(bytes, 50100);
    // Equality allows small differences in some reals and leaves some fields out, so the bytes are
    // compared too. Storing the loaded settings again must reproduce the block exactly.
    EXPECT_TRUE(loaded == original);
    EXPECT_EQ(Stored(loaded), bytes);
  }
}

TEST(GPSettingsArchive, AStoredTickSizeAHairOffItsDecimalReadsAsTheDecimal) {
  GPSettings s;
  // The subtraction leaves a tiny rounding error, so the stored number is not the double nearest
  // 0.01. The exact comparison below passes only if loading snaps it to the decimal.
  s.TickSize = 3.12 - 3.11;
  EXPECT_EQ(Loaded(Stored(s), 50100).TickSize, 0.01);
}

// The block builder and Serialize must agree byte for byte at 50100. This ties the builder that
// the older-version tests depend on to the real writer.
TEST(GPSettingsArchive, TheNewestLayoutIsTheOneOlderProgramsExtendedStepByStep) {
  const GPSettings filled = FilledSettings(true);
  EXPECT_EQ(LegacySettingsBlock(50100, filled), Stored(filled));
}

TEST(GPSettingsArchive, FieldsThatAreNotWrittenLoadAsDefaults) {
  // The source holds other values, such as three markets and one report record, so the defaults
  // seen here show that these fields did not travel in the block.
  const GPSettings loaded = Loaded(Stored(FilledSettings(false)), 50100);
  EXPECT_EQ(loaded.NumMarkets, 0);
  EXPECT_EQ(loaded.SelectedMarket, -1);
  EXPECT_EQ(loaded.MarketsInUse.count, 0);
  EXPECT_EQ(loaded.ReportRecords.count, 0);
  EXPECT_EQ(loaded.SessionMinutes, 0);
  EXPECT_EQ(loaded.BarsPerSession, 0);
  EXPECT_EQ(loaded.DNNMode, 0);
  EXPECT_EQ(loaded.RunMode, 3);
  EXPECT_EQ(loaded.LegacyStartDate.GetStatus(), DateTime::Null);
  EXPECT_EQ(loaded.LegacyEndDate.GetStatus(), DateTime::Null);
}

TEST(GPSettingsArchive, IndicatorArraysAreWrittenWithOneEntryPerCustomIndicator) {
  GPSettings s;
  s.CustInds.Add(SampleCustInd(5));
  s.CustInds.Add(SampleCustInd(6));  // the arrays still hold 44 entries
  // Storing brings both arrays to 44 built-in entries plus one per custom indicator, 44 + 2 = 46.
  // Index 45 belongs to the second custom indicator and gets the fill values: 1 for build, 0 for
  // must-use.
  const GPSettings loaded = Loaded(Stored(s), 50100);
  ASSERT_EQ(loaded.BuildSetInd.count, 46);
  ASSERT_EQ(loaded.MustUseInd.count, 46);
  EXPECT_EQ(loaded.BuildSetInd[45], 1);
  EXPECT_EQ(loaded.MustUseInd[45], 0);
  EXPECT_TRUE(loaded.CustInds == s.CustInds);
}

// Every layout from the oldest on is read whole and keeps the values it carries.
TEST(GPSettingsArchive, EveryVersionReadsItsOwnLayout) {
  const GPSettings filled = FilledSettings(true);
  // Many entries are neighbours, such as 12020 and 12021, so both sides of a layout change are
  // read.
  const int versions[] = {10100, 11100, 11101, 12020, 12021, 12220, 12221, 12310, 12311, 13001, 13010, 13011,
                          14101, 15000, 15200, 15201, 16101, 16201, 16310, 16401, 17000, 17001, 17121, 17210,
                          17211, 20100, 20101, 22101, 25001, 30001, 31001, 41000, 41001, 42101, 47100, 47101};
  for (int v : versions) {
    const GPSettings s = Loaded(LegacySettingsBlock(v, filled), v);
    EXPECT_EQ(s.PopSize, 250) << v;
    EXPECT_EQ(s.MarketSides, 1) << v;
    EXPECT_EQ(s.DataFileName, filled.DataFileName) << v;
    EXPECT_EQ(s.ResetOnBuild, 0) << v;
    EXPECT_EQ(s.BarSize, 15.0) << v;
    // The conditions in this loop name the versions from which a field is checked against the
    // filled value; PopSize, BarSize and the others without one hold in the whole list.
    if (v >= 12311) { EXPECT_EQ(s.StartingEquity, 25000.0) << v; }
    if (v >= 15201) { EXPECT_EQ(s.MaxStartBarChange, 50) << v; }
    if (v >= 16101) {
      ASSERT_EQ(s.CustInds.count, 2) << v;
      EXPECT_EQ(s.CustInds[1].CodeStatement, L"MyInd(6, Close)") << v;
      EXPECT_EQ(s.CustInds[1].MaxLookback, v > 14100 ? 11 : 0) << v;
      EXPECT_EQ(s.CustInds[1].NumInputs, v > 24100 ? 1 : 0) << v;
    }
    if (v >= 17211) { EXPECT_EQ(s.TrainBars, 1500) << v; }
    if (v > 15000) { EXPECT_TRUE(s.TopConds == filled.TopConds) << v; }
    if (v >= 31001) { EXPECT_EQ(s.IdealATRLength, 20) << v; }
    if (v >= 42101) { EXPECT_EQ(s.LockNNIndicator, 1) << v; }
    // This and the next two lines also fix what an older block gives. For example, version 47100
    // yields 250 epochs, while 47101 carries the stored 300.
    EXPECT_EQ(s.DNNEpochs, v >= 47101 ? 300 : 250) << v;
    EXPECT_EQ(s.ExitDay, v >= 30001 ? 5 : 7) << v;
    EXPECT_EQ(s.UseOptimalBarSize, v >= 17121 ? 0 : 1) << v;
  }
  // From 47101 on a block carries what equality looks at, so the whole object is compared instead
  // of single fields.
  const GPSettings same = Loaded(LegacySettingsBlock(47101, filled), 47101);
  EXPECT_TRUE(same == filled);
}

// A missing flag does not fall back to the default of 1 here: a block of version 41000 must load
// as 0, and 41001 is the first to carry the value itself.
TEST(GPSettingsArchive, WellFormedEntriesIsOffInBlocksThatLackIt) {
  GPSettings s;  // on by default
  EXPECT_EQ(Loaded(LegacySettingsBlock(41000, s), 41000).WellFormedEntries, 0);
  EXPECT_EQ(Loaded(LegacySettingsBlock(41001, s), 41001).WellFormedEntries, 1);
}

TEST(GPSettingsArchive, OldestLayoutTurnsWeightsIntoObjectives) {
  GPSettings s;
  // These times sit on day 0, 1899-12-30. Loading moves them to 1900-01-01 and keeps the time of
  // day, so 9:30 stays 9:30.
  s.SessionStart = DateTime(1899, 12, 30, 9, 30, 0);
  s.SessionEnd = DateTime(1899, 12, 30, 16, 15, 0);
  s.BarSize = 5;
  s.DataFileName = L"SP.txt";
  LegacyItems x;
  // The position in this list becomes the metric and zero weights are dropped, so nine weights
  // give two objectives: metric 0 with weight 2.0 and metric 5 with weight 0.5. Their kinds
  // differ, 1 and 0.
  x.weights = {2.0, 0, 0, 0, 0, 0.5, 0, 0, 0};
  x.legacyInt = 1;
  const GPSettings loaded = Loaded(LegacySettingsBlock(10100, s, x), 10100);

  ASSERT_EQ(loaded.Objectives.count, 2);
  EXPECT_EQ(loaded.Objectives[0].Metric, 0);
  EXPECT_EQ(loaded.Objectives[0].Kind, 1);
  EXPECT_EQ(loaded.Objectives[0].Weight, 2.0);
  EXPECT_EQ(loaded.Objectives[1].Metric, 5);
  EXPECT_EQ(loaded.Objectives[1].Kind, 0);
  EXPECT_EQ(loaded.Objectives[1].Weight, 0.5);
  EXPECT_EQ(loaded.BuildConds.count, 0);
  // No split is carried over from this layout, so the whole range goes to training.
  EXPECT_EQ(loaded.TrainFraction, 1.0);
  EXPECT_EQ(loaded.TestFraction, 0.0);
  EXPECT_EQ(loaded.ValidateFraction, 0.0);
  EXPECT_EQ(loaded.SessionStart, DateTime(1900, 1, 1, 9, 30, 0));
  EXPECT_EQ(loaded.SessionEnd, DateTime(1900, 1, 1, 16, 15, 0));
  EXPECT_EQ(loaded.BarSize, 5.0);
  // The market list is derived from the data file name: a name gives one market, selected at index
  // 0. The second load below shows that an empty name gives no market and a selection of -1.
  EXPECT_EQ(loaded.NumMarkets, 1);
  EXPECT_EQ(loaded.SelectedMarket, 0);
  ASSERT_EQ(loaded.MarketsInUse.count, 1);
  EXPECT_EQ(loaded.MarketsInUse[0], 0);
  EXPECT_EQ(loaded.BuildSetInd.count, 44);
  EXPECT_EQ(loaded.MustUseOrd[11], 1);  // the old end-of-day flag
  EXPECT_EQ(loaded.BuildSetOrd[11], 1);
  EXPECT_EQ(loaded.BuildSetOrd[12], 0);
  EXPECT_EQ(loaded.ExitDiffMax, loaded.EntryDiffMax);

  s.DataFileName.clear();
  const GPSettings noFile = Loaded(LegacySettingsBlock(10100, s, x), 10100);
  EXPECT_EQ(noFile.NumMarkets, 0);
  EXPECT_EQ(noFile.SelectedMarket, -1);
  EXPECT_EQ(noFile.MarketsInUse.count, 0);
}

TEST(GPSettingsArchive, LegacyObjectiveRecordsBecomeObjectivesAndConditions) {
  LegacyItems x;
  // Nine records, one per metric, so a record's index becomes its metric. They start with the flag
  // in the last field off and therefore yield nothing until set below.
  x.objectives.assign(9, LegacyObjective{0.0, 0.0, 0, 0});
  x.objectives[0] = {3.0, 0.0, 1, 1};
  x.objectives[2] = {4.0, 0.0, 1, 0};   // flag off: nothing
  x.objectives[5] = {0.25, 0.0, 0, 1};
  // Kind 2 turns into a build condition instead of an objective, and its limit is the second
  // number, 0.9. Kinds 0 and 1 use the first number as a weight.
  x.objectives[6] = {0.0, 0.9, 2, 1};
  x.objectives[7] = {1.0, 1.0, 5, 1};   // unknown kind: nothing
  const GPSettings s = Loaded(LegacySettingsBlock(15000, GPSettings(), x), 15000);
  ASSERT_EQ(s.Objectives.count, 2);
  EXPECT_EQ(s.Objectives[0].Metric, 0);
  EXPECT_EQ(s.Objectives[0].Kind, 1);
  EXPECT_EQ(s.Objectives[0].Weight, 3.0);
  EXPECT_EQ(s.Objectives[1].Metric, 5);
  EXPECT_EQ(s.Objectives[1].Kind, 0);
  ASSERT_EQ(s.BuildConds.count, 1);
  EXPECT_EQ(s.BuildConds[0].Metric, 6);
  EXPECT_EQ(s.BuildConds[0].Segment, 0);
  EXPECT_EQ(s.BuildConds[0].Operator, 2);
  EXPECT_EQ(s.BuildConds[0].Value1, 0.9);
  EXPECT_EQ(s.BuildConds[0].Value2, 0.0);
}

TEST(GPSettingsArchive, FillBeyondLimitOfVersions15000To15200IsTheBidAskOption) {
  GPSettings s;
  s.FillBeyondLimit = 1;
  // The list brackets the affected range: 14101 and 15201 lie just outside it and keep
  // FillBeyondLimit. Inside it the stored value goes to UseBidAsk and FillBeyondLimit comes out as
  // 0.
  for (int v : {14101, 15000, 15100, 15200, 15201}) {
    const GPSettings loaded = Loaded(LegacySettingsBlock(v, s), v);
    const bool moved = v >= 15000 && v <= 15200;
    EXPECT_EQ(loaded.UseBidAsk, moved ? 1 : 0) << v;
    EXPECT_EQ(loaded.FillBeyondLimit, moved ? 0 : 1) << v;
  }
}

TEST(GPSettingsArchive, OldIndicatorAndOrderEntriesLandAtTheirNumbers) {
  LegacyItems x;
  // Must-use is set to 1 throughout because the fill for places without an old entry is 0, so a
  // misplaced entry shows.
  for (int i = 0; i < 24; ++i) {
    x.buildSetInd.push_back(i % 2);  // 0, 1, 0, 1...
    x.mustUseInd.push_back(1);
  }
  for (int i = 0; i < 11; ++i) {
    x.buildSetOrd.push_back(0);
    // Old order entry 6 lands at entry 8, because entries 6 and 7 of the present list have no old
    // counterpart. Old entries 6 to 10 therefore become 8 to 12.
    x.mustUseOrd.push_back(i == 6 ? 1 : 0);
  }
  x.legacyInt = 1;
  const GPSettings s = Loaded(LegacySettingsBlock(12000, GPSettings(), x), 12000);

  // Maps an old entry's index to its present number. Old entry 3, for example, goes to 6 and sets
  // BuildSetInd[6] to 1. Numbers missing from the table, such as 2, 3, 5 and 31 to 43, keep the
  // fill of 1 for build and 0 for must-use.
  const int places[24] = {0, 1, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
  ASSERT_EQ(s.BuildSetInd.count, 44);
  std::vector<int> expectBuild(44, 1), expectMust(44, 0);
  for (int i = 0; i < 24; ++i) {
    expectBuild[places[i]] = i % 2;
    expectMust[places[i]] = 1;
  }
  for (int i = 0; i < 44; ++i) {
    EXPECT_EQ(s.BuildSetInd[i], expectBuild[i]) << i;
    EXPECT_EQ(s.MustUseInd[i], expectMust[i]) << i;
  }
  // Entries 0-5 and 8-12 come from the file, the rest keep the fill; entry 11
  // then takes the old end-of-day flag.
  ExpectOrderEntries(s.BuildSetOrd, {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  ExpectOrderEntries(s.MustUseOrd, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST(GPSettingsArchive, OrderArraysLongerThan23AreReadWholeAndTrimmed) {
  GPSettings s;
  s.TestBars = 11;
  LegacyItems x;
  // The seven surplus entries hold 7 and 9, values that would stand out if kept. They must still
  // be read, or what follows the arrays would be taken from the wrong position.
  for (int i = 0; i < 30; ++i) {
    x.buildSetOrd.push_back(i < 23 ? i % 2 : 7);
    x.mustUseOrd.push_back(i < 23 ? 0 : 9);
  }
  const Bytes block = LegacySettingsBlock(50100, s, x);
  const GPSettings loaded = Loaded(block, 50100);
  ASSERT_EQ(loaded.BuildSetOrd.count, 23);
  ASSERT_EQ(loaded.MustUseOrd.count, 23);
  EXPECT_EQ(loaded.BuildSetOrd[22], 0);
  EXPECT_EQ(loaded.MustUseOrd[22], 0);
  EXPECT_EQ(loaded.TestBars, 11);
  EXPECT_TRUE(loaded.Objectives == s.Objectives);
  EXPECT_TRUE(loaded.DNNOptSettings.count == 1);

  // Old layouts: entries beyond the remap table are read and dropped as well.
  LegacyItems old;
  old.buildSetOrd.assign(14, 0);
  old.mustUseOrd.assign(14, 1);
  const GPSettings oldLoaded = Loaded(LegacySettingsBlock(11100, GPSettings(), old), 11100);
  ASSERT_EQ(oldLoaded.MustUseOrd.count, 23);
  // Entry 13 keeps the fill of 0 although the block held fourteen ones. Entry 12 gets its 1 from
  // old entry 10, the last one with a place.
  EXPECT_EQ(oldLoaded.MustUseOrd[13], 0);
  EXPECT_EQ(oldLoaded.MustUseOrd[12], 1);
}

// In the 12200 layout the end of the entry window also acts as the exit time, so loading switches
// ExitAtTime on and copies the time. Version 12311 no longer does this.
TEST(GPSettingsArchive, EntryWindowOfOldBlocksBecomesTheTimedExit) {
  GPSettings s;
  s.EntryWindow = 1;
  s.EntryEndTime = DateTime(1899, 12, 30, 15, 30, 0);
  const GPSettings loaded = Loaded(LegacySettingsBlock(12200, s), 12200);
  EXPECT_EQ(loaded.ExitAtTime, 1);
  EXPECT_EQ(loaded.ExitTime, s.EntryEndTime);
  EXPECT_EQ(Loaded(LegacySettingsBlock(12311, s), 12311).ExitAtTime, 0);
}

TEST(GPSettingsArchive, Version20100TakesTheOtherRangesFromTheOldOnes) {
  GPSettings s = FilledSettings(false);
  s.TrainFraction = 0.7;
  LegacyItems x;
  x.markets = {2, 0};
  const GPSettings loaded = Loaded(LegacySettingsBlock(20100, s, x), 20100);
  // The test share is what training leaves, 1 - 0.7, which is not exactly 0.3 in binary, hence the
  // comparison with tolerance.
  EXPECT_DOUBLE_EQ(loaded.TestFraction, 0.3);
  EXPECT_EQ(loaded.ValidateFraction, 0.0);
  // This layout has a single range where later ones have several. Exit ranges take the entry or
  // lookback values, target and entry sizes take the stop values, and the indicator shift takes
  // the pattern lookback.
  EXPECT_EQ(loaded.ExitDiffMin, s.EntryDiffMin);
  EXPECT_EQ(loaded.ExitDiffMax, s.EntryDiffMax);
  EXPECT_EQ(loaded.TargetSizeMin, s.StopSizeMin);
  EXPECT_EQ(loaded.TargetSizeMax, s.StopSizeMax);
  EXPECT_EQ(loaded.TargetPctMin, s.StopPctMin);
  EXPECT_EQ(loaded.TargetPctMax, s.StopPctMax);
  EXPECT_EQ(loaded.ExitBarsMin, s.IndLookbackMin);
  EXPECT_EQ(loaded.ExitBarsMax, s.IndLookbackMax);
  EXPECT_EQ(loaded.IndShiftMin, s.PatternLookbackMin);
  EXPECT_EQ(loaded.IndShiftMax, s.PatternLookbackMax);
  EXPECT_EQ(loaded.EntrySizeMin, s.StopSizeMin);
  EXPECT_EQ(loaded.EntrySizeMax, s.StopSizeMax);
  EXPECT_EQ(loaded.EntryPctMin, s.StopPctMin);
  EXPECT_EQ(loaded.EntryPctMax, s.StopPctMax);
  EXPECT_EQ(loaded.LegacyStartDate, DateTime(2001, 2, 3));
  EXPECT_EQ(loaded.NumMarkets, 3);
  ExpectOrderEntries(loaded.MarketsInUse, {2, 0});
  ASSERT_EQ(loaded.ReportRecords.count, 1);
  EXPECT_EQ(loaded.ReportRecords[0].Real1, 7.5);
  EXPECT_EQ(loaded.ReportRecords[0].Text1, L"first");
  EXPECT_EQ(loaded.ReportRecords[0].Text2, L"second");
  EXPECT_EQ(loaded.ReportRecords[0].Time3, DateTime(2003, 4, 5));

  // The same two-entry market list is passed, but this older layout yields a single market.
  const GPSettings early = Loaded(LegacySettingsBlock(13010, s, x), 13010);
  ExpectOrderEntries(early.MarketsInUse, {2});  // the selected market
}

// A damaged block throws and leaves the settings it was loaded into untouched.
class DamagedSettingsBlock : public ::testing::Test {
 protected:
  // Expects an ArchiveException, optionally with the given text in its message. An exception of
  // another type is not caught here and fails the test.
  void ExpectRejected(const Bytes& bytes, int version, const std::string& detail = {}) {
    // The target starts from known non-default values, so a partly applied load would show in the
    // comparison at the end.
    GPSettings target = FilledSettings(false);
    Archive ar = Archive::LoadFromMemory(bytes);
    ar.SetSchema(version);
    try {
      target.Serialize(ar);
      ADD_FAILURE() << "accepted a damaged block of " << bytes.size() << " bytes";
    } catch (const ArchiveException& e) {
      if (!detail.empty()) {
        EXPECT_NE(std::string(e.what()).find(detail), std::string::npos) << e.what();
      }
    }
    EXPECT_TRUE(target == FilledSettings(false));
    // Equality leaves the report records out, so they are checked separately.
    EXPECT_EQ(target.ReportRecords.count, 1);
  }
};

TEST_F(DamagedSettingsBlock, EveryTruncationIsRejected) {
  const Bytes full = Stored(FilledSettings(true));
  // The loop stops short of the full length, which would be a valid block, and starts with an
  // empty one.
  for (std::size_t cut = 0; cut < full.size(); ++cut) ExpectRejected(Bytes(full.begin(), full.begin() + cut), 50100);
  LegacyItems x;
  x.markets = {1};
  const Bytes old = LegacySettingsBlock(20100, FilledSettings(true), x);
  // Steps of seven bytes sample the older layout rather than trying each length.
  for (std::size_t cut = 0; cut < old.size(); cut += 7) ExpectRejected(Bytes(old.begin(), old.begin() + cut), 20100);
}

TEST_F(DamagedSettingsBlock, CountsBeyondTheDataLeftAreRejectedBeforeAnyAllocation) {
  // A count taken on trust would ask for a big block: record the largest request.
  std::size_t largest = 0;
  // Returning true makes an allocation fail. Requests of 1 MiB or more are refused, so a huge
  // count cannot tie up memory while the test runs, and the largest size seen is judged at the
  // end.
  platform::ScopedAllocationRule rule([&](std::int64_t, std::size_t bytes) {
    largest = std::max(largest, bytes);
    return bytes >= (1u << 20);
  });
  const GPSettings s = FilledSettings(true);
  // The three values stand for the largest 32-bit count, a modest count that still exceeds the
  // data left, and a negative one.
  for (std::int32_t bad : {0x7FFFFFFF, 1000, -1}) {
    LegacyItems x;
    x.buildSetIndCount = bad;
    ExpectRejected(LegacySettingsBlock(50100, s, x), 50100);
    LegacyItems y;
    y.objectivesCount = bad;
    ExpectRejected(LegacySettingsBlock(50100, s, y), 50100);
    // Objectives have a different record form in version 15000, so its count is tested there as
    // well.
    ExpectRejected(LegacySettingsBlock(15000, s, y), 15000);
    LegacyItems z;
    z.customCount = bad;
    ExpectRejected(LegacySettingsBlock(50100, s, z), 50100);
  }
  EXPECT_LT(largest, 4096u);
}

TEST_F(DamagedSettingsBlock, ArraysThatCannotBeAllocatedStopTheLoad) {
  LegacyItems x;
  // Fifty is a legal length that differs from the default 44, which lets the rule below pick out
  // these arrays by their element count.
  x.buildSetInd.assign(50, 1);
  x.mustUseInd.assign(50, 0);
  const Bytes block = LegacySettingsBlock(50100, GPSettings(), x);
  {
    platform::ScopedAllocationRule rule([](std::int64_t count, std::size_t) { return count == 50; });
    ExpectRejected(block, 50100, "Error allocating array BuildSetInd");
  }
  // With the rule out of scope the same block loads, so the rejection came from the failed
  // allocation and not from the data. The six entries beyond 44 are kept even without custom
  // indicators.
  const GPSettings loaded = Loaded(block, 50100);
  EXPECT_EQ(loaded.BuildSetInd.count, 50);
}

TEST(UpgradeSettings, MovesCustomEntriesBehindTheBuiltInIndicators) {
  GPSettings s;
  s.CustInds.Add(SampleCustInd(5));
  s.CustInds.Add(SampleCustInd(6));
  // 39 entries are 37 built-in ones plus two custom ones, while the present layout needs 44 + 2.
  // The values 100 + i and 200 + i let an entry be traced to its old place.
  s.BuildSetInd.SetSize(39);
  s.MustUseInd.SetSize(39);
  for (int i = 0; i < 39; ++i) {
    s.BuildSetInd[i] = 100 + i;
    s.MustUseInd[i] = 200 + i;
  }
  UpgradeSettings(s, 50100);
  ASSERT_EQ(s.BuildSetInd.count, 46);
  ASSERT_EQ(s.MustUseInd.count, 46);
  for (int i = 0; i < 46; ++i) {
    // Entries 0 to 36 stay, 37 to 43 are new and get the fill values, and the custom entries move
    // up by seven. Entry 44, for example, holds 100 + 44 - 7 = 137, which was at index 37.
    const int expectBuild = i <= 36 ? 100 + i : i <= 43 ? 1 : 100 + i - 7;
    const int expectMust = i <= 36 ? 200 + i : i <= 43 ? 0 : 200 + i - 7;
    EXPECT_EQ(s.BuildSetInd[i], expectBuild) << i;
    EXPECT_EQ(s.MustUseInd[i], expectMust) << i;
  }

  const GPSettings upgraded = s;
  // Upgrading must be repeatable: once the length matches, a second call may not shift the custom
  // entries again.
  UpgradeSettings(s, 50100);
  EXPECT_TRUE(s == upgraded);  // already in line: nothing changes
}

TEST(UpgradeSettings, FilesUpTo16310ResetIndicators31To37) {
  for (int version : {16310, 16311}) {
    GPSettings s;
    // The starting values are the opposite of what a reset writes, so touched entries stand out.
    // Version 16311, one past the limit, must leave the arrays alone.
    s.BuildSetInd.SetAll(0);
    s.MustUseInd.SetAll(1);
    UpgradeSettings(s, version);
    for (int i = 0; i < 44; ++i) {
      const bool reset = version <= 16310 && i >= 31 && i <= 37;
      EXPECT_EQ(s.BuildSetInd[i], reset ? 1 : 0) << version << " " << i;
      EXPECT_EQ(s.MustUseInd[i], reset ? 0 : 1) << version << " " << i;
    }
  }
}

TEST(UpgradeSettings, MoreCustomIndicatorsThanEntries) {
  GPSettings s;
  for (int k = 0; k < 3; ++k) s.CustInds.Add(SampleCustInd(k));
  // Two entries for three custom indicators leave none for the built-in ones. The two are taken as
  // custom entries and move to 44 and 45, the 44 in front are filled with 1, and the third custom
  // indicator gets 1 as well.
  s.BuildSetInd.SetSize(2);
  s.BuildSetInd[0] = 0;
  s.BuildSetInd[1] = 5;
  // An empty must-use array is legal too and comes out with 47 zeros, as the count at the end
  // confirms.
  s.MustUseInd.RemoveAll();
  UpgradeSettings(s, 50100);
  ASSERT_EQ(s.BuildSetInd.count, 47);
  ASSERT_EQ(s.MustUseInd.count, 47);
  for (int i = 0; i < 44; ++i) EXPECT_EQ(s.BuildSetInd[i], 1) << i;
  EXPECT_EQ(s.BuildSetInd[44], 0);
  EXPECT_EQ(s.BuildSetInd[45], 5);
  EXPECT_EQ(s.BuildSetInd[46], 1);
  EXPECT_EQ(s.CountMustUseIndicators(), 0);
}

}  // namespace
