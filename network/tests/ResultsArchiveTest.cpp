/*
 * Checks the stored form of the results by writing them to memory and reading them back, by
 * building older and longer records by hand, and by cutting records short. The schema is set on
 * each archive before Serialize, since it decides whether metric values are expected. Failure
 * tests also compare the queued messages, so the queue is emptied around them.
 */
#include <gtest/gtest.h>

#include "network/PRResults.h"
#include "network/tests/NetworkTestSupport.h"
#include "platform/Archive.h"

namespace {

std::vector<std::uint8_t> Store(PRResults& results, int schema = 50100) {
  platform::Archive out = platform::Archive::StoreToMemory();
  out.SetSchema(schema);
  results.Serialize(out);
  return out.TakeBytes();
}

// Gives each metric its own value, segment * 100 + metric + 0.5, so that swapped fields or
// segments show up: segment 3, metric 19 holds 319.5.
PRResults Filled() {
  PRResults r;
  for (int s = 0; s < kPRSegments; ++s) {
    r.fitness[s] = -1.25f * s;
    for (int m = 0; m < kPRMetricCount; ++m) r.metrics[s].values[m] = s * 100 + m + 0.5;
    r.metrics[s].valid = s % 2;
  }
  // Unlike the 1 set by the constructor, so a loaded 0 must have come from the archive.
  r.resetFlag = 0;
  return r;
}

TEST(PRResultsArchive, RoundTripsByteForByte) {
  PRResults results = Filled();
  const std::vector<std::uint8_t> bytes = Store(results);
  // 16 bytes of fitness, 4 for the reset flag, four metric records of 168 bytes (count, 20
  // doubles, valid flag) and an empty price list's count of 4 make 696.
  EXPECT_EQ(bytes.size(), 4u * 4 + 4 + 4 * (4 + 20 * 8 + 4) + 4);

  platform::Archive in = platform::Archive::LoadFromMemory(bytes);
  in.SetSchema(50100);
  PRResults loaded;
  loaded.Serialize(in);
  // Storing the loaded object again compares all stored fields at once, including those not
  // checked one by one below.
  EXPECT_EQ(Store(loaded), bytes);
  EXPECT_EQ(loaded.metrics[3].values[19], 319.5);
  EXPECT_EQ(loaded.fitness[2], -2.5f);
  EXPECT_EQ(loaded.resetFlag, 0);
}

TEST(PRResultsArchive, PriceResultsKeepTheirMarketRecord) {
  PRResults results = Filled();
  PriceResults element;
  element.prices = nettest::MakeMarket({10.0, 11.0, 12.5}, 2);
  // Leaves the market record without its series, as Compute does before a price result is stored.
  element.prices.ClearSeries(1, 1);
  // Times of day are held on 30 December 1899, day zero of this date format.
  element.prices.symbol.SessionStart = platform::DateTime(1899, 12, 30, 9, 30, 0);
  element.prices.symbol.SessionEnd = platform::DateTime(1899, 12, 30, 16, 0, 0);
  element.dataSeries = 0;
  element.firstDate = platform::DateTime(45000.25);
  // Both prices are exact in a float, so the exact comparison after loading holds.
  for (float p : {10.5f, 11.25f}) element.predicted.Add(p);
  results.priceResults.Add(element);
  const std::vector<std::uint8_t> bytes = Store(results);

  platform::Archive in = platform::Archive::LoadFromMemory(bytes);
  in.SetSchema(50100);
  PRResults loaded;
  loaded.Serialize(in);
  ASSERT_EQ(loaded.priceResults.count, 1);
  const PriceResults& r = loaded.priceResults[0];
  EXPECT_EQ(r.prices.symbol.Symbol, L"ES");
  EXPECT_EQ(r.prices.symbol.TickSize, 0.25);
  EXPECT_EQ(r.firstDate, platform::DateTime(45000.25));
  ASSERT_EQ(r.predicted.count, 2);
  EXPECT_EQ(r.predicted[1], 11.25f);
  EXPECT_EQ(Store(loaded), bytes);
}

// Files before 47101 hold no metric values, but the fitness, the reset flag and
// the price results are read all the same.
TEST(PRResultsArchive, OldFilesHaveNoMetricValues) {
  platform::Archive out = platform::Archive::StoreToMemory();
  for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) out.WriteFloat(f);
  out.WriteInt32(0);
  out.WriteInt32(0);  // no price results
  platform::Archive in = platform::Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(47100);
  // Starts from a filled object, so the zero expected below shows that loading cleared the old
  // 103.5.
  PRResults loaded = Filled();
  loaded.Serialize(in);
  EXPECT_EQ(loaded.fitness[3], 4.0f);
  EXPECT_EQ(loaded.resetFlag, 0);
  EXPECT_EQ(loaded.metrics[1].values.count, kPRMetricCount);
  EXPECT_EQ(loaded.metrics[1].values[3], 0.0);
  // Nothing left over means the reader did not take the reset flag or the list count for metric
  // data.
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(PRResultsArchive, LongerMetricListsAreKept) {
  platform::Archive out = platform::Archive::StoreToMemory();
  // The record is a count, that many doubles and the valid flag. Two values more than
  // kPRMetricCount must be kept, or the flag would be read from the wrong place.
  out.WriteInt32(22);
  for (int m = 0; m < 22; ++m) out.WriteDouble(m);
  out.WriteInt32(1);
  platform::Archive in = platform::Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(50100);
  PRMetrics metrics;
  metrics.Serialize(in);
  EXPECT_EQ(metrics.values.count, 22);
  EXPECT_EQ(metrics.values[21], 21.0);
  EXPECT_EQ(metrics.valid, 1);
}

// A damaged record is reported by every level it passes and never read on from
// a misaligned position: the failure reaches the caller.
TEST(PRResultsArchive, DamagedRecordsAreReportedAndPassedOn) {
  PRResults results = Filled();
  std::vector<std::uint8_t> bytes = Store(results);
  struct Case {
    std::size_t keep;
    std::vector<std::wstring> texts;
  };
  // Ten bytes end inside the third fitness value, before any metrics, so one message is posted.
  // Thirty bytes go past the fitness (16), the flag (4) and the first metric count (4), so the
  // metrics record fails first and its message comes before the outer one.
  const Case cases[] = {
      {10, {L"Deep neural network results data not read. Incompatible file contents."}},
      {30, {L"Data not read. Incompatible file contents.",
            L"Deep neural network results data not read. Incompatible file contents."}},
  };
  for (const Case& c : cases) {
    // Drops texts left by earlier steps, which would otherwise be compared with this case's.
    nettest::TakeMessages();
    platform::Archive in =
        platform::Archive::LoadFromMemory(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.keep));
    in.SetSchema(50100);
    PRResults loaded;
    EXPECT_THROW(loaded.Serialize(in), platform::ArchiveException);
    EXPECT_EQ(nettest::TakeMessages(), c.texts);
  }

  // A count of values beyond the data left is refused before anything is sized by it.
  platform::Archive out = platform::Archive::StoreToMemory();
  out.WriteInt32(0x7fffffff);
  platform::Archive in = platform::Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(50100);
  PRMetrics metrics;
  EXPECT_THROW(metrics.Serialize(in), platform::ArchiveException);
  // Empties the queue so that this failure's message does not reach a later test.
  nettest::TakeMessages();
}

}  // namespace
