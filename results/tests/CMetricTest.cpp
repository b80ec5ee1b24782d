/*
 * Checks that a metric record survives storing, loading, copying and resetting, in the current
 * file form and in older ones. Current-version tests fill a record, store it to memory, load it
 * back and compare bytes, while old-version tests build their input by hand with a small writer
 * that picks price widths and trade fields by version number. The load helper also requires the
 * reader to use up its input, so a field read at the wrong width or left out shows there. Failure
 * tests feed impossible counts or refuse memory and look at the exception raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Allocation.h"
#include "platform/Archive.h"
#include "results/CMetric.h"
#include "results/MetricIds.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

// The argument tells trades apart: n = 0 gives a closed long trade, n = 1 an open short one
// entered a day later. The round-trip test relies on the trade at index 1 being the open one.
TradeData SampleTrade(int n) {
  TradeData t;
  t.netProfit = 250.5f + n;
  t.costs = 12.25f;
  t.risk = 80.0f;
  t.direction = n % 2;
  t.entryPrice = 1234.25f;
  t.exitPrice = 1240.75f;
  t.stopPrice = 1220.0f;
  t.entrySignalPrice = 1234.0f;
  t.exitSignalPrice = 1241.0f;
  t.entryDate = DateTime(2023, 5, 1 + n, 9, 30, 0);
  t.exitDate = DateTime(2023, 5, 2 + n, 16, 0, 0);
  t.entryOrderType = 0;
  t.exitOrderType = 6;
  t.quantity = 3.0f;
  t.entryBar = 17;  // memory only
  t.adverseExcursion = -40.0f;
  t.symbol = SymbolName(L"ES");
  t.isOpen = n == 1;
  t.marketIndex = n;
  return t;
}

CMetric SampleMetric() {
  CMetric m;
  // Each slot gets its own value, so a shifted or swapped slot shows up: slot 10 holds 15.0 and
  // slot 115 holds 172.5.
  for (std::int32_t i = 0; i < kMetricCount; ++i) m.values[i] = i * 1.5;
  m.startDate = DateTime(2020, 1, 2);
  m.endDate = DateTime(2023, 12, 29);
  m.startEquity = 100000.0;
  m.trades.Add(SampleTrade(0));
  m.trades.Add(SampleTrade(1));
  m.equityPoints.Add({100000.0f, DateTime(2020, 1, 2)});
  m.equityPoints.Add({100250.5f, DateTime(2020, 1, 3)});
  m.tradeCount = 2;
  m.hasResults = 1;
  m.dayCount = 1458;
  return m;
}

// Takes the record by non-const reference because one Serialize method both reads and writes.
std::vector<std::uint8_t> Store(CMetric& m) {
  Archive archive = Archive::StoreToMemory();
  archive.SetSchema(50100);
  m.Serialize(archive);
  return archive.TakeBytes();
}

// Loads and checks that the reader took exactly the bytes given.
CMetric Load(std::vector<std::uint8_t> bytes, int version) {
  Archive archive = Archive::LoadFromMemory(std::move(bytes));
  // Must come before Serialize, which chooses the layout to read from this number.
  archive.SetSchema(version);
  CMetric m;
  m.Serialize(archive);
  EXPECT_EQ(archive.BytesLeft(), 0u) << "version " << version;
  return m;
}

// Writes the stored form of an older file version, field by field.
class OldFile {
 public:
  // The version decides how wide Price writes and which groups Trade adds. Other fields that
  // depend on the version are up to the calling test, which chains the writers in file order.
  explicit OldFile(int version) : version_(version) {}
  OldFile& Int(std::int32_t v) { a_.WriteInt32(v); return *this; }
  OldFile& Double(double v) { a_.WriteDouble(v); return *this; }
  OldFile& Price(double v) {  // doubles up to 4.71.00, floats after
    if (version_ <= 47100) a_.WriteDouble(v); else a_.WriteFloat(static_cast<float>(v));
    return *this;
  }
  OldFile& Date(const DateTime& d) { a_.WriteDateTime(d); return *this; }
  OldFile& Text(const wchar_t* s) { a_.WriteString(s); return *this; }
  // Writes the count and then first, first + 1 and so on. With first = 0 each slot holds its own
  // index; Values(2, -1.0) writes -1 and 0.
  OldFile& Values(std::int32_t n, double first) {
    Int(n);
    for (std::int32_t i = 0; i < n; ++i) Double(first + i);
    return *this;
  }
  // A trade as the version stores it: prices 1.1 .. 1.5 in field order.
  OldFile& Trade() {
    // The groups are cumulative, in file order. Version 13000 writes this line and the quantity
    // group but no symbol or market index; version 15000 adds those, and only versions after 15200
    // add the last two prices.
    Date(DateTime(2001, 2, 3)).Price(1.1).Date(DateTime(2001, 2, 5)).Price(1.2).Price(1.3).Int(1).Price(1.4).Price(1.5);
    if (version_ > 12310) Price(7).Price(2.5).Int(1).Int(5);
    if (version_ > 13010) Text(L"CL").Int(1).Int(3);
    if (version_ > 15200) Price(1.6).Price(1.7);
    return *this;
  }
  std::vector<std::uint8_t> Bytes() { return a_.TakeBytes(); }

 private:
  int version_;
  Archive a_ = Archive::StoreToMemory();
};

// Mirrors OldFile::Trade: a field the version holds must have the value written there, any other
// its default. Quantity is the odd one, as it falls back to 1 and not to a new trade's 0. A change
// to the numbers in Trade needs the same change here.
void ExpectOldTrade(const TradeData& t, int version) {
  EXPECT_FLOAT_EQ(t.entryPrice, 1.1f);
  EXPECT_FLOAT_EQ(t.risk, 1.5f);
  EXPECT_EQ(t.direction, 1);
  EXPECT_EQ(t.exitDate, DateTime(2001, 2, 5));
  EXPECT_FLOAT_EQ(t.quantity, version > 12310 ? 7.0f : 1.0f);
  EXPECT_EQ(t.exitOrderType, version > 12310 ? 5 : 12);
  EXPECT_EQ(t.symbol, version > 13010 ? L"CL" : L"");
  EXPECT_EQ(t.marketIndex, version > 13010 ? 3 : 0);
  EXPECT_FLOAT_EQ(t.exitSignalPrice, version > 15200 ? 1.7f : 0.0f);
}

TEST(CMetric, NewAndResetRecordsHold116ZeroValuesAndNothingElse) {
  CMetric m = SampleMetric();
  // A new record's dates are Valid, as endDate shows below, so a Null status after the reset can
  // only be the one set here.
  m.startDate.SetStatus(DateTime::Null);
  m.Reset();
  ASSERT_EQ(m.values.count, kMetricCount);
  for (double v : m.values) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(m.trades.count, 0);
  EXPECT_EQ(m.equityPoints.count, 0);
  EXPECT_EQ(m.startDate.Value(), 0.0);
  EXPECT_EQ(m.startDate.GetStatus(), DateTime::Null);  // the status survives a reset
  EXPECT_EQ(m.tradeCount + m.hasResults + m.dayCount, 0);
  EXPECT_EQ(m.startEquity, 0.0);
  const CMetric fresh;
  EXPECT_EQ(fresh.values.count, kMetricCount);
  EXPECT_EQ(fresh.endDate.GetStatus(), DateTime::Valid);
}

TEST(CMetric, ResetWithoutStorageLeavesTheValuesEmptyAndFlagged) {
  CMetric m;
  // The rule starts after m has been built with its values, so the empty list seen below comes
  // from Reset and not from a constructor that got no memory.
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  m.Reset();
  EXPECT_EQ(m.values.count, 0);
  EXPECT_EQ(m.values.capacity, 0);
  EXPECT_EQ(m.values.error, 1);
}

TEST(CMetric, CurrentVersionRoundTripIsByteIdentical) {
  CMetric original = SampleMetric();
  const std::vector<std::uint8_t> bytes = Store(original);
  CMetric back = Load(bytes, 50100);
  // Equal bytes cover the stored fields in one go, but a field that both directions skip would
  // also pass. The single checks below catch that, and show that memory-only fields come back as
  // defaults.
  EXPECT_EQ(Store(back), bytes);
  ASSERT_EQ(back.trades.count, 2);
  const TradeData& t = back.trades[1];
  EXPECT_EQ(t.symbol, L"ES");
  EXPECT_EQ(t.isOpen, 1);
  EXPECT_FLOAT_EQ(t.exitSignalPrice, 1241.0f);
  EXPECT_EQ(t.entryDate, DateTime(2023, 5, 2, 9, 30, 0));
  EXPECT_EQ(t.entryBar, 0);  // bars and excursions are not stored
  EXPECT_EQ(t.adverseExcursion, 0.0f);
  EXPECT_EQ(back.dayCount, 1458);
  EXPECT_EQ(back.equityPoints.count, 2);
  EXPECT_EQ(back.values[115], 115 * 1.5);
}

TEST(CMetric, ATradeSymbolIsStoredAsItsTextAndReadBackAsTheSameName) {
  const std::wstring name = L"Euro FX futures, back-adjusted continuous contract";
  CMetric original = SampleMetric();
  original.trades[1].symbol = SymbolName(name);
  const std::vector<std::uint8_t> bytes = Store(original);
  Archive text = Archive::StoreToMemory();
  // Same schema as in Store, so that the name is encoded alike and its bytes can be searched for
  // inside the stored record.
  text.SetSchema(50100);
  text << name;
  const std::vector<std::uint8_t> nameBytes = text.TakeBytes();
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), nameBytes.begin(), nameBytes.end()), bytes.end());
  CMetric back = Load(bytes, 50100);
  ASSERT_EQ(back.trades.count, 2);
  EXPECT_EQ(back.trades[1].symbol, SymbolName(name));
  EXPECT_EQ(back.trades[1].symbol.Text(), name);
  EXPECT_EQ(back.trades[0].symbol, SymbolName(L"ES"));
  EXPECT_EQ(Store(back), bytes);
}

TEST(CMetric, NoPointsStoresACountOfZero) {
  CMetric m;
  // An empty record still stores its full value list and both list counts, 984 bytes in all by the
  // sum below.
  const std::vector<std::uint8_t> bytes = Store(m);
  // 116 values, two dates, equity, three ints, two zero counts.
  EXPECT_EQ(bytes.size(), 4 + 116 * 8 + 2 * 12 + 8 + 3 * 4 + 4 + 4u);
  EXPECT_EQ(Load(bytes, 50100).equityPoints.count, 0);
}

TEST(CMetric, Version15000KeepsOpenProfitApart) {
  OldFile file(15000);
  // The values start at 100.0, so net profit in slot 0 is 100; with the separate open profit of 25
  // that makes the total of 125 expected below.
  file.Values(116, 100.0).Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(50000);
  file.Int(9).Int(1).Double(25.0);  // trade count, has results, open profit
  file.Int(1).Trade();
  CMetric m = Load(file.Bytes(), 15000);
  EXPECT_EQ(m.values[MetricOpenProfit], 25.0);
  EXPECT_EQ(m.values[MetricTotalNetProfit], 125.0);  // open profit + net profit
  EXPECT_EQ(m.tradeCount, 9);
  EXPECT_EQ(m.startEquity, 50000.0);
  EXPECT_EQ(m.dayCount, 0);
  ASSERT_EQ(m.trades.count, 1);
  ExpectOldTrade(m.trades[0], 15000);
}

TEST(CMetric, OldVersionsCountTheTradesReadAndSkipTheirBlock) {
  // 12000 lies before the dates and starting equity were stored, 13000 has them, and 13010 is the
  // last version whose trades carry no symbol or market index.
  for (int version : {12000, 13000, 13010}) {
    OldFile file(version);
    file.Values(100, 0.0);  // value 1 ("No. Trades") is 1
    if (version > 12310) file.Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(50000);
    // The block is a count followed by that many doubles. Its count of 3 differs from the two
    // trades after it, so a reader that took the trade count from the wrong place would report 3.
    file.Int(3).Double(9).Double(9).Double(9);  // the block that is dropped
    file.Int(2).Trade().Trade();
    CMetric m = Load(file.Bytes(), version);
    EXPECT_EQ(m.tradeCount, 2) << version;
    EXPECT_EQ(m.hasResults, 1) << version;
    ASSERT_EQ(m.values.count, kMetricCount);
    // The file holds 100 values, so slot 99 is the last one filled and slots 100 to 115 must stay
    // zero.
    EXPECT_EQ(m.values[99], 99.0);
    EXPECT_EQ(m.values[100], 0.0);
    EXPECT_EQ(m.values[115], 0.0);
    EXPECT_EQ(m.startEquity, version > 12310 ? 50000.0 : 0.0);
    ASSERT_EQ(m.trades.count, 2);
    ExpectOldTrade(m.trades[1], version);
  }
}

TEST(CMetric, NoTradesInTheOldestFilesMeansNoResults) {
  OldFile file(13000);
  // Starting at -1.0 puts 0 into slot 1, the number of trades, from which this version derives
  // hasResults. The two zeros at the end are the empty dropped block and the empty trade list.
  file.Values(2, -1.0).Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(0).Int(0).Int(0);
  CMetric m = Load(file.Bytes(), 13000);
  EXPECT_EQ(m.hasResults, 0);  // value 1 is 0
}

TEST(CMetric, VersionsUpTo10100HoldNothing) {
  // With no input at all, any read would raise, so this passes only if Serialize returns before
  // touching the archive. The value list must still have its full length.
  CMetric m = Load({}, 10100);
  EXPECT_EQ(m.values.count, kMetricCount);
}

TEST(CMetric, PricesAreDoublesUpTo47100) {
  // 47100 and 47101 stand on either side of the change from double to float prices. The writer
  // switches at the same version, and a reader that switched elsewhere would misread the prices or
  // leave bytes over.
  for (int version : {17001, 40000, 47100, 47101}) {
    OldFile file(version);
    file.Values(116, 0).Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(50000).Int(1).Int(1).Int(200);
    file.Int(1).Trade();
    // The equity points come after the trades and exist only in versions above 23100, so for 17001
    // the record ends with its last trade.
    if (version > 23100) file.Int(1).Price(1.1).Date(DateTime(2010, 1, 4));
    CMetric m = Load(file.Bytes(), version);
    EXPECT_EQ(m.dayCount, 200);
    ASSERT_EQ(m.trades.count, 1);
    ExpectOldTrade(m.trades[0], version);
    ASSERT_EQ(m.equityPoints.count, version > 23100 ? 1 : 0);
    if (version > 23100) {
      EXPECT_FLOAT_EQ(m.equityPoints[0].value, 1.1f);
    }
  }
}

// Everything up to the trade count of a current-version record.
OldFile CurrentHead() {
  OldFile file(50100);
  // The final 1, 1 and 200 are the stored tradeCount, hasResults and dayCount. They are plain
  // fields, separate from the list count that a test appends next.
  file.Values(116, 0).Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(50000).Int(1).Int(1).Int(200);
  return file;
}

TEST(CMetric, CountsBeyondTheDataLeftFailBeforeAnyStorageIsTaken) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ArchiveException::Cause cause;
  };
  const Case cases[] = {
      {"values", OldFile(50100).Int(0x7FFFFFFF).Bytes(), ArchiveException::Cause::EndOfFile},
      {"negative values", OldFile(50100).Int(-1).Bytes(), ArchiveException::Cause::BadData},
      {"trades", CurrentHead().Int(100000000).Trade().Bytes(), ArchiveException::Cause::EndOfFile},
      {"negative trades", CurrentHead().Int(-5).Bytes(), ArchiveException::Cause::BadData},
      {"points", CurrentHead().Int(0).Int(50000000).Bytes(), ArchiveException::Cause::EndOfFile},
      {"truncated trade", CurrentHead().Int(2).Trade().Bytes(), ArchiveException::Cause::EndOfFile},
  };
  for (const Case& c : cases) {
    Archive archive = Archive::LoadFromMemory(c.bytes);
    archive.SetSchema(50100);
    CMetric m;
    // Refuses blocks of 1 MiB or more. A reader that reserved room for 100000000 trades first
    // would meet a refusal, which StorageRefusedWhileReadingRaises shows as ReadFailed, and not
    // the EndOfFile expected here. Negative counts are told apart from oversized ones by BadData.
    platform::ScopedAllocationRule small(platform::ScopedAllocationRule::RefuseAtLeast(1 << 20));
    try {
      m.Serialize(archive);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), c.cause) << c.what;
    }
  }
  // The legacy block's count is bounded the same way.
  OldFile legacy(13000);
  // The 60000000 is the length of the old block that version 13000 skips, with nothing behind it.
  // Skipping must check the length against the remaining bytes just as reading does.
  legacy.Values(116, 0).Date(DateTime(2010, 1, 4)).Date(DateTime(2010, 6, 30)).Double(0).Int(60000000);
  Archive archive = Archive::LoadFromMemory(legacy.Bytes());
  archive.SetSchema(13000);
  CMetric m;
  EXPECT_THROW(m.Serialize(archive), ArchiveException);
}

TEST(CMetric, StorageRefusedWhileReadingRaises) {
  CMetric original = SampleMetric();
  const std::vector<std::uint8_t> bytes = Store(original);
  Archive archive = Archive::LoadFromMemory(bytes);
  archive.SetSchema(50100);
  // Built before the rule below, so that the constructor's own value block does not use up the one
  // request that is granted.
  CMetric m;
  // The reset's values are granted; the trade list is refused.
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAfter(1));
  try {
    m.Serialize(archive);
    ADD_FAILURE() << "no exception";
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.cause(), ArchiveException::Cause::ReadFailed);
  }
}

TEST(CMetric, CopiesOwnTheirTrades) {
  CMetric original = SampleMetric();
  CMetric copy;
  copy = original;
  // Changing a trade and then emptying the source would show through in the copy if the two shared
  // a block.
  original.trades[0].symbol = SymbolName(L"NQ");
  original.Reset();
  ASSERT_EQ(copy.trades.count, 2);
  EXPECT_EQ(copy.trades[0].symbol, L"ES");
  EXPECT_EQ(copy.equityPoints.count, 2);
  EXPECT_EQ(copy.values[10], 15.0);
}

}  // namespace

// A copy holds the same record whether or not the target's blocks are reused:
// a target large enough keeps its blocks, a fresh one gets just the contents.
TEST(CMetric, CopiesKeepTheTargetsBlocksWhenLargeEnough) {
  CMetric source = SampleMetric();
  const std::vector<std::uint8_t> expected = Store(source);

  CMetric roomy;
  // Room for 40 entries is more than the two trades and two points of the source, so the
  // assignment has no need to replace either block; the saved pointers prove that it did not.
  roomy.trades.Allocate(40);
  roomy.equityPoints.Allocate(40);
  const TradeData* tradeBlock = roomy.trades.items;
  const DateValue* pointBlock = roomy.equityPoints.items;
  roomy = source;
  EXPECT_EQ(roomy.trades.items, tradeBlock);
  EXPECT_EQ(roomy.equityPoints.items, pointBlock);
  // Storing compares contents only: the spare capacity of a reused block must not show in the
  // bytes.
  EXPECT_EQ(Store(roomy), expected);

  CMetric fresh;
  fresh = source;
  EXPECT_EQ(Store(fresh), expected);
  const CMetric constructed(source);
  CMetric again = constructed;
  EXPECT_EQ(Store(again), expected);

  // Copying a shorter record over a longer one leaves exactly the shorter one.
  CMetric shorter;
  shorter.trades.Add(SampleTrade(7));
  roomy = shorter;
  EXPECT_EQ(roomy.trades.count, 1);
  EXPECT_EQ(roomy.equityPoints.count, 0);
  EXPECT_EQ(Store(roomy), Store(shorter));
}
