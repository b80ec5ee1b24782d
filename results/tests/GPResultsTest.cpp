/*
 * Checks the results record that wraps a full group of metric sets with fitness values, a
 * significance and flags. The tests fill a sample in which each set differs, then reset, copy or
 * store it and see which parts change and which stay. Old layouts are written by hand around the
 * version that added the equity curve flag. Shortened input must raise an exception and also leave
 * one message in the shared output queue, which is why the queue is emptied around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "platform/Archive.h"
#include "results/GPResults.h"
#include "results/MetricIds.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

// Emptying the message queue both before and after a test keeps messages from passing between
// tests, since the queue outlives any one of them. The static helpers build, store and drain
// without using state of the test object.
class GPResultsTest : public ::testing::Test {
 protected:
  void SetUp() override { DiscardOutputMessages(); }
  void TearDown() override { DiscardOutputMessages(); }

  static std::vector<std::wstring> Messages() {
    std::vector<std::wstring> shown;
    // Collects the waiting texts in the order the drain hands them over, so a test can compare the
    // whole list and notice an extra message as well as a missing one.
    DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
    return shown;
  }

  static GPResults Sample() {
    GPResults r;
    r.fitness = {0.5, 0.25, 0.125, 0.75};
    r.significance = 97.5;
    r.onBuildMarkets = 0;
    r.keepEquityCurve = 1;
    for (std::int32_t set = 0; set < kResultSetCount; ++set) {
      CMetric& m = r.metrics[set];
      // The + 1 keeps the first set from being zero, which a reset record would also show. The
      // last set, index 5, gets 6000, the number the round-trip test looks for.
      m.values[MetricNetProfit] = 1000.0 * (set + 1);
      m.startDate = DateTime(2020, 1, 2);
      m.tradeCount = set;
      m.hasResults = 1;
      m.dayCount = 10 + set;
      TradeData t;
      t.symbol = SymbolName(L"ES");
      t.netProfit = 10.0f * set;
      m.trades.Add(t);
    }
    // Only this set gets an equity point, so the other sets also exercise an empty point list when
    // the record is stored.
    r.metrics[ResultAllSegs].equityPoints.Add({100000.0f, DateTime(2020, 1, 2)});
    return r;
  }

  static std::vector<std::uint8_t> Store(GPResults& r) {
    Archive archive = Archive::StoreToMemory();
    archive.SetSchema(50100);
    r.Serialize(archive);
    return archive.TakeBytes();
  }
};

TEST_F(GPResultsTest, NewAndResetRecords) {
  const GPResults fresh;
  EXPECT_EQ(fresh.significance, -1.0);
  EXPECT_EQ(fresh.onBuildMarkets, 1);
  EXPECT_EQ(fresh.keepEquityCurve, 0);
  EXPECT_EQ(fresh.fitness[3], 0.0);
  EXPECT_EQ(fresh.curvePoints.growBy, 25);
  EXPECT_EQ(fresh.metrics[5].values.count, kMetricCount);

  GPResults r = Sample();
  // Gives the working values something other than their defaults, so that the zeros expected after
  // Reset prove it cleared them. At 12 and 3, the two amounts cannot cancel out in the summed
  // check.
  r.hasCurveMarkets = 1;
  r.runEquity = 12.0;
  r.aveLossPerUnit = 3.0;
  r.curvePoints.Add({5.0f, DateTime(2020, 1, 2)});
  r.Reset(0);
  EXPECT_EQ(r.runEquity + r.aveLossPerUnit, 0.0);  // a run without bars leaves none of the last run's
  EXPECT_EQ(r.fitness[1], 0.25);  // kept with a zero flag
  EXPECT_EQ(r.significance, -1.0);
  EXPECT_EQ(r.onBuildMarkets, 1);
  EXPECT_EQ(r.keepEquityCurve + r.hasCurveMarkets, 0);
  EXPECT_EQ(r.metrics[2].trades.count, 0);
  EXPECT_EQ(r.metrics[2].values[MetricNetProfit], 0.0);
  EXPECT_EQ(r.curvePoints.count, 1);  // not touched
  // The flag decides only the fitness values here: 0 above left fitness[1] at 0.25, and 1 clears
  // it.
  r.Reset(1);
  EXPECT_EQ(r.fitness[1], 0.0);
}

TEST_F(GPResultsTest, CopyingTakesTheSetsButNotTheWorkingValues) {
  GPResults source = Sample();
  source.hasCurveMarkets = 1;
  source.curveTotal = 9.0;
  source.curvePoints.Add({1.0f, DateTime(2020, 1, 2)});

  GPResults target;
  // Two points against the source's one, and a runEquity the source lacks, let the checks below
  // tell values that were kept from values that were copied.
  target.curvePoints.Add({2.0f, DateTime(2021, 1, 2)});
  target.curvePoints.Add({3.0f, DateTime(2021, 1, 3)});
  target.runEquity = 77.0;
  target = source;
  EXPECT_EQ(target.fitness[3], 0.75);
  EXPECT_EQ(target.significance, 97.5);
  EXPECT_EQ(target.onBuildMarkets, 0);
  EXPECT_EQ(target.keepEquityCurve, 1);
  for (std::int32_t set = 0; set < kResultSetCount; ++set) {
    ASSERT_EQ(target.metrics[set].trades.count, 1);
    EXPECT_EQ(target.metrics[set].trades[0].netProfit, 10.0f * set);
    EXPECT_EQ(target.metrics[set].dayCount, 10 + set);
  }
  EXPECT_EQ(target.metrics[ResultAllSegs].equityPoints.count, 1);
  EXPECT_EQ(target.curvePoints.count, 2);
  EXPECT_EQ(target.runEquity, 77.0);
  EXPECT_EQ(target.hasCurveMarkets, 0);

  // A copy-constructed record has no earlier working values to keep, so its curve list starts
  // empty although the source holds a point.
  const GPResults constructed(source);
  EXPECT_EQ(constructed.metrics[4].trades[0].symbol, L"ES");
  EXPECT_EQ(constructed.curvePoints.count, 0);
}

TEST_F(GPResultsTest, RoundTripAtTheCurrentVersion) {
  GPResults original = Sample();
  const std::vector<std::uint8_t> bytes = Store(original);
  Archive archive = Archive::LoadFromMemory(bytes);
  archive.SetSchema(50100);
  GPResults back;
  back.Serialize(archive);
  EXPECT_EQ(archive.BytesLeft(), 0u);
  // Storing the loaded record again must give the same bytes, which covers every stored field
  // without naming each one.
  EXPECT_EQ(Store(back), bytes);
  EXPECT_EQ(back.significance, 97.5);
  EXPECT_EQ(back.metrics[5].values[MetricNetProfit], 6000.0);
}

// A results record of a file of the given version holding six empty metric sets.
std::vector<std::uint8_t> OldResults(int version, bool withKeepFlag) {
  Archive archive = Archive::StoreToMemory();
  for (double f : {1.0, 2.0, 3.0, 4.0}) archive.WriteDouble(f);
  archive.WriteDouble(99.0);
  archive.WriteInt32(0);  // onBuildMarkets
  if (withKeepFlag) archive.WriteInt32(1);
  for (int set = 0; set < kResultSetCount; ++set) {
    archive.WriteInt32(1);
    // One value per set, equal to the set's index, so that after loading metrics[5].values[0] must
    // be 5.0. A reader that lost its place in an earlier set would not find it there.
    archive.WriteDouble(set);
    archive.WriteDateTime(DateTime(2010, 1, 4));
    archive.WriteDateTime(DateTime(2010, 6, 30));
    archive.WriteDouble(0);
    archive.WriteInt32(0);
    archive.WriteInt32(0);
    archive.WriteInt32(0);  // day count
    archive.WriteInt32(0);  // trades
    if (version > 23100) archive.WriteInt32(0);  // points
  }
  return archive.TakeBytes();
}

TEST_F(GPResultsTest, TheEquityCurveFlagIsStoredAfterVersion23100) {
  // One int32 more in the record itself, one point count more in each metric set.
  EXPECT_EQ(OldResults(23101, true).size() - OldResults(23100, false).size(), 4u + 6 * 4u);
  // These are the last version without the flag and the first with it. Taking the flag for granted
  // in 23100 would shift all later reads by four bytes, which the last set's value and the
  // leftover check both reveal.
  for (int version : {23100, 23101}) {
    const bool flag = version > 23100;
    const std::vector<std::uint8_t> bytes = OldResults(version, flag);
    Archive archive = Archive::LoadFromMemory(bytes);
    archive.SetSchema(version);
    GPResults r;
    r.Serialize(archive);
    EXPECT_EQ(archive.BytesLeft(), 0u) << version;
    EXPECT_EQ(r.keepEquityCurve, flag ? 1 : 0);
    EXPECT_EQ(r.fitness[3], 4.0);
    EXPECT_EQ(r.onBuildMarkets, 0);
    EXPECT_EQ(r.metrics[5].values[0], 5.0);
  }
}

TEST_F(GPResultsTest, AnUnreadableRecordReportsAndFailsTheLoad) {
  GPResults original = Sample();
  std::vector<std::uint8_t> bytes = Store(original);
  // The cuts run from three bytes in to one byte short of the end, so the input ends at different
  // depths: in the record's own fields, within the metric sets, and at its very last field.
  for (std::size_t cut : {std::size_t{3}, std::size_t{60}, bytes.size() / 2, bytes.size() - 1}) {
    DiscardOutputMessages();
    Archive archive = Archive::LoadFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
    archive.SetSchema(50100);
    // The target starts out filled, as when a load replaces results already in memory.
    GPResults r = Sample();
    try {
      r.Serialize(archive);
      ADD_FAILURE() << "cut at " << cut << ": the load went on";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile);
      EXPECT_NE(std::string(e.what()).find("Results data not read. Incompatible file contents."), std::string::npos);
    }
    // Comparing the whole list demands exactly one message per failed load, even when the failure
    // arose inside a nested metric set.
    EXPECT_EQ(Messages(), std::vector<std::wstring>{L"Results data not read. Incompatible file contents."});
  }
}

}  // namespace
