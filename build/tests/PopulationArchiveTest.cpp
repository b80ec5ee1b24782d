/*
 * Checks the stored form of a population byte by byte, across schema versions and with damaged
 * input. Stored and Load run SerializePopulation over memory archives, while the byte helpers read
 * fixed offsets or assemble older records by hand. Round trips store the loaded population again
 * and compare the bytes, so a field lost on the way shows up. Several targets hold values before
 * the load, because loading must replace or clear them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "build/PopulationArchive.h"
#include "core/OutputMessages.h"
#include "data/GPMarkets.h"
#include "testsupport/LegacySettingsBlock.h"
#include "platform/Archive.h"
#include "testsupport/ArchiveFuzz.h"

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The schema has to be set before serialising, since it decides the layout, and must still be the
// same afterwards. The population isn't const because one function both stores and loads.
Bytes Stored(GPPopulation& p) {
  Archive out = Archive::StoreToMemory(L"p.gpstrat");
  out.SetSchema(50100);
  SerializePopulation(p, out, nullptr);
  EXPECT_EQ(out.GetSchema(), 50100);
  return out.TakeBytes();
}

void Load(GPPopulation& p, Bytes bytes, int version) {
  Archive in = Archive::LoadFromMemory(std::move(bytes), L"p.gpstrat");
  in.SetSchema(version);
  SerializePopulation(p, in, nullptr);
  // Every byte must be used up: a version gate that skips a field would leave some over even if
  // the fields checked look right.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(in.GetSchema(), version);
}

// Copying the bytes avoids reading through a pointer that may be misaligned. The caller keeps the
// offset plus 8 within the record.
double DoubleAt(const Bytes& b, std::size_t at) {
  double d;
  std::memcpy(&d, b.data() + at, sizeof d);
  return d;
}

std::int32_t IntAt(const Bytes& b, std::size_t at) {
  std::int32_t i;
  std::memcpy(&i, b.data() + at, sizeof i);
  return i;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

Bytes IntBytes(std::initializer_list<std::int32_t> values) {
  Archive out = Archive::StoreToMemory();
  for (std::int32_t v : values) out.WriteInt32(v);
  return out.TakeBytes();
}

// 32 bytes: 12 for the time, 12 for the date and 4 for each count.
Bytes BuildFields() {  // time, date, generation and rebuild counts
  Archive out = Archive::StoreToMemory();
  out.WriteInt32(0);
  out.WriteDouble(0.5);
  out.WriteDateTime(DateTime(2010, 5, 6));
  out.WriteInt32(7);
  out.WriteInt32(2);
  return out.TakeBytes();
}

TEST(PopulationArchive, AnEmptyPopulationIs76BytesAndLoadsBackEmpty) {
  GPPopulation empty;
  const Bytes bytes = Stored(empty);
  // 4 bytes for the member count, 32 for the build fields, 20 for five history counts, 8 for the
  // objective and condition counts, 8 for the best score and 4 for dnnBuild.
  ASSERT_EQ(bytes.size(), 76u);
  EXPECT_EQ(IntAt(bytes, 4), DateTime::Null);   // build time
  EXPECT_EQ(IntAt(bytes, 16), DateTime::Null);  // build date

  GPPopulation back;
  // Values that the empty record has to wipe out.
  back.meanTestFitness.Add(1.0);
  back.norm.bestScore = 3.0;
  back.dnnBuild = 1;
  Load(back, bytes, 50100);
  EXPECT_EQ(back.members.count, 0);
  EXPECT_EQ(back.meanTestFitness.count, 0);
  EXPECT_EQ(back.norm.bestScore, 0.0);
  EXPECT_EQ(back.dnnBuild, 0);
  EXPECT_EQ(back.buildTime.GetStatus(), platform::DateTimeSpan::Null);
  EXPECT_EQ(Stored(back), bytes);
}

TEST(PopulationArchive, ObjectiveRangesAreStoredInterleavedAndRestored) {
  GPPopulation p;
  p.buildTime = platform::DateTimeSpan(0.25);
  p.buildDate = DateTime(2024, 3, 4);
  p.generationCount = 12;
  p.rebuildCount = 1;
  for (double v : {0.1, 0.2}) p.meanTrainFitness.Add(v);
  p.topTestMetric.Add(9.0);
  for (double v : {1.0, 2.0, 3.0}) p.norm.objectiveMin.Add(v);
  for (double v : {10.0, 20.0, 30.0}) p.norm.objectiveMax.Add(v);
  for (double v : {0.5, 0.75}) p.norm.conditionMaxShortfall.Add(v);
  p.norm.bestScore = 4.5;
  p.dnnBuild = 1;
  const Bytes bytes = Stored(p);
  // Adds three history values, three pairs of minimum and maximum, and two shortfalls: 76 + 24 +
  // 48 + 16 = 164 bytes.
  ASSERT_EQ(bytes.size(), 76u + 3 * 8 + 6 * 8 + 2 * 8);
  // After the five history counts and values: counts, best score, then min/max pairs.
  const std::size_t ranges = 4 + 12 + 12 + 4 + 4 + 20 + 3 * 8 + 4 + 4 + 8;
  // The ranges start at offset 96. The best score takes the 8 bytes before them, so the objective
  // count is at 80 and the condition count at 84.
  EXPECT_EQ(IntAt(bytes, ranges - 16), 3);
  EXPECT_EQ(IntAt(bytes, ranges - 12), 2);
  const double expected[] = {1.0, 10.0, 2.0, 20.0, 3.0, 30.0, 0.5, 0.75};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(DoubleAt(bytes, ranges + 8 * i), expected[i]) << i;

  GPPopulation back;
  Load(back, bytes, 50100);
  EXPECT_EQ(back.generationCount, 12);
  EXPECT_EQ(back.rebuildCount, 1);
  EXPECT_EQ(back.buildDate, DateTime(2024, 3, 4));
  EXPECT_EQ(back.buildTime.Value(), 0.25);
  // Stops the test here if the count is wrong, as the next lines index into the arrays.
  ASSERT_EQ(back.norm.objectiveMax.count, 3);
  EXPECT_EQ(back.norm.objectiveMin[2], 3.0);
  EXPECT_EQ(back.norm.objectiveMax[1], 20.0);
  EXPECT_EQ(back.norm.conditionMaxShortfall[1], 0.75);
  EXPECT_EQ(back.norm.bestScore, 4.5);
  EXPECT_EQ(back.meanTrainFitness.count, 2);
  EXPECT_EQ(back.topTestMetric[0], 9.0);
  EXPECT_EQ(back.dnnBuild, 1);
  EXPECT_EQ(Stored(back), bytes);
}

// Files up to 47100 keep the population's settings (and from 20101 its markets)
// after the members; up to 17210 there is no history.
TEST(PopulationArchive, OlderLayoutsReadTheirSettingsMarketsAndHistoryGates) {
  GPSettings settings;
  GPMarkets markets;
  // 17210 is the last version without history and has no markets either; the other two have both,
  // and 47100 is the last with settings in this place.
  for (int v : {17210, 40100, 47100}) {
    Bytes bytes = IntBytes({0});
    Append(bytes, LegacySettingsBlock(v, settings));
    if (v > 20100) {
      Archive out = Archive::StoreToMemory();
      // The markets must be written in the layout of the version under test.
      out.SetSchema(v);
      GPArray<std::wstring> folders;
      markets.SerializeMarkets(out, folders);
      Append(bytes, out.TakeBytes());
    }
    Append(bytes, BuildFields());
    if (v > 17210) {
      // Five history counts, of which only the first, the mean training fitness, has a value.
      Append(bytes, IntBytes({1, 0, 0, 0, 0}));
      Archive out = Archive::StoreToMemory();
      out.WriteDouble(0.3);  // the history value
      out.WriteInt32(1);     // one objective, no conditions
      out.WriteInt32(0);
      out.WriteDouble(2.0);  // best score
      out.WriteDouble(-1.0);  // the objective's range
      out.WriteDouble(1.0);
      Append(bytes, out.TakeBytes());
    }
    GPPopulation p;
    // These versions don't store the flag, so loading must put it back to 0.
    p.dnnBuild = 1;
    Load(p, bytes, v);
    EXPECT_EQ(p.generationCount, 7) << v;
    EXPECT_EQ(p.dnnBuild, 0) << v;
    EXPECT_EQ(p.meanTrainFitness.count, v > 17210 ? 1 : 0) << v;
    EXPECT_EQ(p.norm.bestScore, v > 17210 ? 2.0 : 0.0) << v;
    EXPECT_EQ(p.norm.objectiveMax.count, v > 17210 ? 1 : 0) << v;
  }
}

TEST(PopulationArchive, FilesBelow12311HoldNothingAfterTheMembers) {
  GPPopulation p;
  p.generationCount = 5;
  // The whole record is a member count of 0.
  Load(p, IntBytes({0}), 12310);
  EXPECT_EQ(p.generationCount, 0);
  // Unlike the empty population of the current schema, whose time is stored as null, this one gets
  // a valid time and a zero date.
  EXPECT_EQ(p.buildTime.GetStatus(), platform::DateTimeSpan::Valid);
  EXPECT_EQ(p.buildDate, DateTime(0.0));
}

TEST(PopulationArchive, ADamagedMemberFailsTheLoadWithTheMessage) {
  GPPopulation p;
  p.members.SetSize(2);
  Bytes bytes = Stored(p);
  // With two members of equal size M the record has 2M + 76 bytes. Half of it is M + 38, and the
  // second member starts at M + 4, so the cut falls 34 bytes into it.
  bytes.resize(bytes.size() / 2);  // inside the second member
  // Empties the queue first, so that a message from an earlier test can't satisfy the search
  // below.
  DiscardOutputMessages();
  GPPopulation back;
  Archive in = Archive::LoadFromMemory(bytes, L"p.gpstrat");
  in.SetSchema(50100);
  EXPECT_THROW(SerializePopulation(back, in, nullptr), ArchiveException);
  bool posted = false;
  DrainOutputMessages([&](const std::wstring& text) {
    if (text == L"Population data not read. Incompatible file contents.") posted = true;
  });
  EXPECT_TRUE(posted);
}

TEST(PopulationArchive, HugeCountsFailBeforeAnythingIsSized) {
  for (const Bytes& bytes : {IntBytes({0x7fffffff}), [] {
         GPPopulation p;
         Bytes b = Stored(p);
         // Offset 36 follows the 4 bytes of the member count and the 32 of the build fields. The
         // bytes are the largest positive 32-bit integer in little-endian order.
         std::memcpy(b.data() + 36, "\xff\xff\xff\x7f", 4);  // first history count
         return b;
       }()}) {
    GPPopulation p;
    Archive in = Archive::LoadFromMemory(bytes, L"p.gpstrat");
    in.SetSchema(50100);
    // Refuses allocations of 1 MiB or more during the load; that many doubles would need about 16
    // GiB.
    platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAtLeast(1 << 20));
    EXPECT_THROW(SerializePopulation(p, in, nullptr), ArchiveException);
  }
}

TEST(PopulationArchive, DamagedRecordsFailCleanly) {
  GPPopulation p;
  p.members.SetSize(3);
  for (double v : {1.0, 2.0}) p.meanTestFitness.Add(v);
  // Minima and maxima are stored as pairs under one count, so both arrays must grow together.
  for (double v : {1.0, 2.0}) p.norm.objectiveMin.Add(v), p.norm.objectiveMax.Add(v + 1);
  p.norm.conditionMaxShortfall.Add(0.5);
  DiscardOutputMessages();
  FuzzRecord(Stored(p), 50100, [](Archive& in) {
    // A fresh population for each damaged record, so nothing half-loaded carries over.
    GPPopulation back;
    SerializePopulation(back, in, nullptr);
  }, 400, 30);
  DiscardOutputMessages();
}

TEST(PopulationArchive, SwappingExchangesTheStoredStateOnly) {
  GPPopulation a, b;
  a.members.SetSize(2);
  a.generationCount = 3;
  a.meanTrainFitness.Add(1.0);
  a.norm.bestScore = 2.0;
  // Set on the other side, so the swap is seen to work in both directions.
  b.dnnBuild = 1;
  SwapArchivedState(a, b);
  EXPECT_EQ(a.members.count, 0);
  EXPECT_EQ(b.members.count, 2);
  EXPECT_EQ(b.generationCount, 3);
  EXPECT_EQ(b.meanTrainFitness.count, 1);
  EXPECT_EQ(b.norm.bestScore, 2.0);
  EXPECT_EQ(a.dnnBuild, 1);
}

}  // namespace
