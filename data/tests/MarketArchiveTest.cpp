/*
 * Checks how markets and market sets are written to an archive and read back under different
 * schema versions. The current layout is tested by round trips, while older layouts are built
 * field by field with ByteWriter and OlderRecord and then loaded under their own version.
 * SetSchema has to come before serializing, since that number picks the layout. The load helpers
 * also expect no bytes to be left over, so a field that goes unread shows even when the values
 * look right. A load that throws must leave the target set unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "core/OutputMessages.h"
#include "data/GPMarkets.h"
#include "data/MarketPricesArchive.h"
#include "data/tests/ArchiveBytes.h"
#include "data/tests/OlderSymbolRecord.h"
#include "platform/Paths.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/ScratchFolder.h"

namespace {

using platform::Archive;
using platform::DateTime;

Bytes StoredMarkets(GPMarkets& set, int version = 50100) {
  Archive ar = Archive::StoreToMemory();
  ar.SetSchema(version);
  GPArray<std::wstring> folders;
  set.SerializeMarkets(ar, folders);
  // Serializing must leave the archive's schema as it was, because anything that follows on the
  // same archive would otherwise be handled in another layout.
  EXPECT_EQ(ar.GetSchema(), version);
  return ar.TakeBytes();
}

GPMarkets LoadedMarkets(const Bytes& bytes, int version) {
  Archive ar = Archive::LoadFromMemory(bytes);
  ar.SetSchema(version);
  GPArray<std::wstring> folders;
  GPMarkets set;
  set.SerializeMarkets(ar, folders);
  EXPECT_EQ(ar.BytesLeft(), 0u) << version;
  EXPECT_EQ(ar.GetSchema(), version);
  return set;
}

// Loads one market with no set around it. The folders list works both ways: it gives places to
// look for the price file, and the folder of a file found elsewhere is added to it.
GPPrices LoadedMarket(const Bytes& bytes, int version, GPArray<std::wstring>& folders) {
  Archive ar = Archive::LoadFromMemory(bytes);
  ar.SetSchema(version);
  GPPrices market;
  market.stopRangeMin = 77;  // loading starts from Reset
  SerializeMarketPrices(market, ar, folders);
  EXPECT_EQ(ar.BytesLeft(), 0u) << version;
  EXPECT_EQ(ar.GetSchema(), version);
  return market;
}

// Stop, target and entry ranges all differ, and ownEntryRange is 0 while the other two own flags
// are 1, so a test can tell a range that was read from one that was copied.
MarketData FilledMarket(const wchar_t* symbol, std::int32_t used, std::int32_t series) {
  MarketData m;
  m.symbol.Symbol = symbol;
  m.symbol.FileName = std::wstring(symbol) + L".txt";
  // Stored session times are kept as times of day; an unset one would load as invalid.
  m.symbol.SessionStart = DateTime(1899, 12, 30, 9, 30, 0);
  m.symbol.SessionEnd = DateTime(1899, 12, 30, 16, 15, 0);
  CustInd indicator;
  indicator.CodeStatement = L"Osc(3)";
  m.symbol.CustInds.Add(indicator);
  m.startDate = DateTime(2019, 1, 2);
  m.endDate = DateTime(2020, 6, 30, 16, 0, 0);
  m.barType = kBarIntraday;
  m.barSize = 15;
  m.costs = 2.5;
  m.defaultRangeMin = 10;
  m.defaultRangeMax = 90;
  m.stopRangeMin = 100;
  m.stopRangeMax = 500;
  m.ownStopRange = 1;
  m.defaultRangeSet = 1;
  m.targetRangeMin = 200;
  m.targetRangeMax = 900;
  m.ownTargetRange = 1;
  m.entryRangeMin = 5;
  m.entryRangeMax = 50;
  m.ownEntryRange = 0;
  m.used = used;
  m.dataSeries = series;
  return m;
}

// The fields of a market record after its symbol record.
void MarketFields(ByteWriter& w, const GPPrices& m, bool withTargetAndEntry) {
  w.Int(m.startDate.GetStatus()).Dbl(m.startDate.Value()).Int(m.endDate.GetStatus()).Dbl(m.endDate.Value());
  w.Int(m.barType).Dbl(m.barSize).Dbl(m.costs).Dbl(m.defaultRangeMin).Dbl(m.defaultRangeMax);
  w.Dbl(m.stopRangeMin).Dbl(m.stopRangeMax).Int(m.ownStopRange).Int(m.defaultRangeSet);
  // Without these six fields the record ends at defaultRangeSet, and the loader has to fill them
  // from the stop range.
  if (withTargetAndEntry) {
    w.Dbl(m.targetRangeMin).Dbl(m.targetRangeMax).Int(m.ownTargetRange);
    w.Dbl(m.entryRangeMin).Dbl(m.entryRangeMax).Int(m.ownEntryRange);
  }
}

// ES and YM are used and NQ is not, so a list derived from the flags holds 0 and 2. The total of 7
// is the sum of 4 for training, 2 for test and 1 for validation.
GPMarkets FilledSet() {
  GPMarkets set = test_support::MarketSet(
      {FilledMarket(L"ES", 1, 0), FilledMarket(L"NQ", 0, 0), FilledMarket(L"YM", 1, 1)});
  set.startDate = DateTime(2019, 1, 2);
  set.endDate = DateTime(2020, 6, 30);
  set.selectedMarket = 2;
  set.idealTradesUsed = 1;
  set.idealTradesTraining = 4;
  set.idealTradesTest = 2;
  set.idealTradesValidation = 1;
  set.idealTradesTotal = 7;
  return set;
}

TEST(MarketArchive, EmptyAndFilledSetsRoundTripByteForByte) {
  GPMarkets empty;
  const Bytes emptyBytes = StoredMarkets(empty);
  EXPECT_EQ(emptyBytes.size(), 52u);
  GPMarkets loadedEmpty = LoadedMarkets(emptyBytes, 50100);
  EXPECT_TRUE(loadedEmpty == empty);
  // Comparing bytes also covers stored fields that operator== might leave out.
  EXPECT_EQ(StoredMarkets(loadedEmpty), emptyBytes);

  GPMarkets set = FilledSet();
  const Bytes bytes = StoredMarkets(set);
  GPMarkets loaded = LoadedMarkets(bytes, 50100);
  EXPECT_TRUE(loaded == set);
  EXPECT_EQ(loaded.idealTradesTotal, 7);
  EXPECT_EQ(loaded.idealTradesTraining, 4);
  EXPECT_EQ(loaded.markets[2].targetRangeMax, 900);
  EXPECT_EQ(loaded.markets[2].entryRangeMin, 5);
  EXPECT_EQ(StoredMarkets(loaded), bytes);
}

TEST(MarketArchive, TheMarketRecordFollowsItsSymbolRecord) {
  GPPrices m = FilledMarket(L"ES", 1, 0);
  ByteWriter w;
  // The expected bytes are the symbol's own stored record with the market fields right behind it,
  // so nothing may come between the two.
  w.Raw(Stored(SymbolData(m.symbol), 50100));
  MarketFields(w, m, true);
  Archive ar = Archive::StoreToMemory();
  ar.SetSchema(50100);
  GPArray<std::wstring> folders;
  SerializeMarketPrices(m, ar, folders);
  EXPECT_EQ(ar.TakeBytes(), w.bytes);

  // Under schema 10100 a market writes nothing at all.
  Archive none = Archive::StoreToMemory();
  none.SetSchema(10100);
  SerializeMarketPrices(m, none, folders);
  EXPECT_TRUE(none.TakeBytes().empty());
}

TEST(MarketArchive, RecordsWithoutTargetAndEntryRangesUseTheStopRange) {
  const GPPrices m = FilledMarket(L"ES", 1, 0);
  // The source has a target range of 200 to 900 and an entry range of 5 to 50, but neither reaches
  // the bytes, so both load as the stop range, 100 to 500. The own flag is copied along with it,
  // which turns ownEntryRange from 0 into 1.
  for (int version : {20100, 17211}) {
    ByteWriter w;
    w.Raw(OlderRecord(m.symbol, version, version));
    MarketFields(w, m, false);
    GPArray<std::wstring> folders;
    const GPPrices loaded = LoadedMarket(w.bytes, version, folders);
    EXPECT_EQ(loaded.symbol.Symbol, L"ES");
    EXPECT_EQ(loaded.barSize, 15);
    EXPECT_EQ(loaded.targetRangeMin, 100);
    EXPECT_EQ(loaded.targetRangeMax, 500);
    EXPECT_EQ(loaded.entryRangeMin, 100);
    EXPECT_EQ(loaded.entryRangeMax, 500);
    EXPECT_EQ(loaded.ownTargetRange, 1);
    EXPECT_EQ(loaded.ownEntryRange, 1);
    EXPECT_EQ(folders.count, 0);
  }

  // An unknown bar type code does not fail the load, unlike a bar size that is no size: 9 reads as
  // kBarUnknown.
  GPPrices bad = m;
  bad.barType = 9;
  ByteWriter w;
  w.Raw(Stored(SymbolData(bad.symbol), 50100));
  MarketFields(w, bad, true);
  GPArray<std::wstring> folders;
  EXPECT_EQ(LoadedMarket(w.bytes, 50100, folders).barType, kBarUnknown);
}

// Gives each test a scratch folder with a real ES.txt of two bars, because loading these old
// records looks for the price file on disk. Its bars at 09:30 on 2 January 2020 and 16:00 on 3
// January are the dates a market gets when its own range is unset.
class OldMarketRecord : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  std::wstring path;

  void SetUp() override {
    DiscardOutputMessages();
    std::ofstream(scratch.path() / "ES.txt", std::ios::binary)
        << "20200102,0930,1,2,0.5,1.5,10,20\n20200103,1600,1,2,0.5,1.5,10,20\n";
    path = platform::FromNativePath(scratch.path() / "ES.txt");
  }

  // Ends in a slash, the form in which the loader adds a found folder to the list.
  std::wstring Folder() const { return platform::FromNativePath(scratch.path()) + L"/"; }

  // Symbol, session, file dates, the market's dates and bar type, as the oldest layouts begin.
  ByteWriter Head() {
    ByteWriter w;
    w.Str(L"ES");
    // Only 09:30 survives the load: the symbol holds it as a time of day on 1899-12-30.
    w.Int(0).Dbl(DateTime(2003, 4, 5, 9, 30, 0).Value());  // a session start stored with a date
    w.Int(0).Dbl(DateTime(1899, 12, 30, 16, 0, 0).Value());
    for (int i = 0; i < 4; ++i) w.Int(DateTime::Null).Dbl(0.0);  // file dates and the market's range
    w.Int(kBarDaily);
    return w;
  }
};

TEST_F(OldMarketRecord, Version16000IsReadFieldByFieldAndFindsItsFileAgain) {
  ByteWriter w = Head();
  // The costs are stored once and load into both the market and its symbol. The bar type and size
  // likewise also describe the file.
  w.Int(1).Dbl(50.0).Dbl(4.5).Dbl(0.25).Str(path).Int(1);  // bar size, point value, costs, tick, file, volumes
  w.Int(1033).Dbl(0.5);                                        // locale, spread
  w.Int(8);
  for (std::int32_t label : {0, 1, 2, 3, 4, 5, 7, 42}) w.Int(label);
  w.Int(0);  // custom indicators
  GPArray<std::wstring> folders;
  const GPPrices m = LoadedMarket(w.bytes, 16000, folders);

  EXPECT_EQ(m.symbol.Symbol, L"ES");
  EXPECT_EQ(m.symbol.PointValue, 50.0);
  EXPECT_EQ(m.costs, 4.5);
  EXPECT_EQ(m.symbol.TradingCosts, 4.5);
  EXPECT_EQ(m.symbol.FileBarType, kBarDaily);
  EXPECT_EQ(m.symbol.FileBarSize, 1.0);
  EXPECT_EQ(m.symbol.BidAskSpread, 0.5);
  EXPECT_EQ(m.symbol.ColumnLabels[7], ColIgnore);  // an unknown label code
  EXPECT_EQ(m.symbol.SessionStart, DateTime(1899, 12, 30, 9, 30, 0));
  // No range fields before 16001: the defaults, and the target and entry ranges copy the stop range.
  EXPECT_EQ(m.defaultRangeMin, 100.0);
  EXPECT_EQ(m.defaultRangeMax, 1000.0);
  EXPECT_EQ(m.stopRangeMin, 0.0);
  EXPECT_EQ(m.targetRangeMax, 0.0);
  EXPECT_EQ(m.ownEntryRange, 0);
  // The file was found, its folder added, and the unset range taken from the file.
  ASSERT_EQ(folders.count, 1);
  EXPECT_EQ(folders[0], Folder());
  EXPECT_EQ(m.startDate, DateTime(2020, 1, 2, 9, 30, 0));
  EXPECT_EQ(m.endDate, DateTime(2020, 1, 3, 16, 0, 0));
}

TEST_F(OldMarketRecord, Version17000ReadsRangesAndVersion11000TheOldestLayout) {
  ByteWriter w = Head();
  // The stored folder is not where the file lies, so only the name ES.txt helps, and it is looked
  // up in the listed folders. The name has to be cut off at a backslash, whatever separator the
  // platform uses.
  w.Int(1).Dbl(50.0).Dbl(4.5).Dbl(0.25).Str(L"C:\\old\\ES.txt").Int(1).Int(1033).Dbl(0.5);
  w.Int(0).Int(0);                                     // no labels, no indicators
  w.Dbl(10).Dbl(20).Dbl(300).Dbl(600).Int(1).Int(1);  // default and stop ranges
  GPArray<std::wstring> folders;
  folders.Add(platform::FromNativePath(scratch.path()));
  GPPrices m = LoadedMarket(w.bytes, 17000, folders);
  EXPECT_EQ(m.symbol.FileName, path);  // found again by its bare name
  // The folder was listed without a closing slash and must not be added again with one.
  EXPECT_EQ(folders.count, 1);
  EXPECT_EQ(m.defaultRangeMax, 20);
  EXPECT_EQ(m.targetRangeMin, 300);
  EXPECT_EQ(m.entryRangeMax, 600);
  EXPECT_EQ(m.ownTargetRange, 1);

  // This layout ends at the file path, so locale, spread, labels, indicators and ranges are
  // absent. Bar size 5 serves the market and the file alike.
  ByteWriter oldest = Head();
  oldest.Int(5).Dbl(50.0).Dbl(4.5).Dbl(0.25).Str(path);  // 11100 and older: no volume flag
  GPArray<std::wstring> none;
  m = LoadedMarket(oldest.bytes, 11000, none);
  EXPECT_EQ(m.barSize, 5);
  EXPECT_EQ(m.symbol.FileBarSize, 5);
  EXPECT_EQ(m.symbol.TickSize, 0.25);
  ASSERT_EQ(none.count, 1);  // the found folder joins the list
  EXPECT_EQ(none[0], Folder());
}

TEST(MarketArchive, OlderSetsDeriveTheUsedList) {
  GPMarkets set = FilledSet();
  // Builds a set as older files hold it: count, markets, dates, selected market. At 30000 each
  // market carries its used flag and data series; at 24100 a list of used indices follows the set
  // instead, which the caller appends.
  auto olderSet = [&](int version, bool withUse) {
    ByteWriter w;
    w.Int(set.markets.count);
    for (const MarketData& m : set.markets) {
      w.Raw(OlderRecord(m.symbol, version, version));
      MarketFields(w, m, true);
      if (withUse) w.Int(m.used).Int(m.dataSeries);
    }
    w.Int(0).Dbl(set.startDate.Value()).Int(0).Dbl(set.endDate.Value()).Int(set.selectedMarket);
    return w;
  };

  const GPMarkets v30000 = LoadedMarkets(olderSet(30000, true).bytes, 30000);
  EXPECT_EQ(std::vector<std::int32_t>(v30000.included.begin(), v30000.included.end()),
            (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(v30000.idealTradesTotal, 0);
  EXPECT_EQ(v30000.markets[2].dataSeries, 1);

  ByteWriter v24100 = olderSet(24100, false);
  // The leading 3 is the length of the list. Dropping 7 leaves 2 and 1 in stored order, and the
  // used flags follow from them: NQ becomes used and ES unused, the reverse of the source set.
  v24100.Int(3).Int(2).Int(7).Int(1);  // index 7 lies outside the markets read
  const GPMarkets loaded = LoadedMarkets(v24100.bytes, 24100);
  EXPECT_EQ(std::vector<std::int32_t>(loaded.included.begin(), loaded.included.end()),
            (std::vector<std::int32_t>{2, 1}));  // as stored, not rebuilt
  EXPECT_EQ(loaded.markets[0].used, 0);
  EXPECT_EQ(loaded.markets[1].used, 1);
  EXPECT_EQ(loaded.markets[2].used, 1);
  EXPECT_EQ(loaded.markets[2].dataSeries, 0);
}

TEST(MarketArchive, BarSizeThatIsNoSizeFailsTheLoadAndLeavesTheSet) {
  // Storing accepts these sizes; it is the load that refuses them. The bad value sits in the
  // second market, so the target must stay unchanged even though the first market is sound.
  for (const double size : {std::nan(""), 1e300, -HUGE_VAL}) {
    SCOPED_TRACE(size);
    GPMarkets source = FilledSet();
    source.markets[1].barSize = size;
    const Bytes bytes = StoredMarkets(source);
    GPMarkets target = FilledSet();
    const GPMarkets before = target;
    Archive ar = Archive::LoadFromMemory(bytes);
    ar.SetSchema(50100);
    GPArray<std::wstring> folders;
    EXPECT_THROW(target.SerializeMarkets(ar, folders), platform::ArchiveException);
    EXPECT_TRUE(target == before);
  }
}

TEST(MarketArchive, ADamagedSetLeavesTheSetAsItWas) {
  GPMarkets source = FilledSet();
  Bytes bytes = StoredMarkets(source);
  GPMarkets target = FilledSet();
  // Makes the target differ from the source: if a broken load copied its fields across,
  // selectedMarket would turn back into 2.
  target.selectedMarket = 0;
  const GPMarkets before = target;

  // The first input lacks its last three bytes, so it breaks off only near the end. The second
  // starts with the integer 2147483647 and has three bytes behind it; a count that large has to
  // end in an ArchiveException, not in an attempt to make room for it.
  for (const Bytes& damaged : {Bytes(bytes.begin(), bytes.end() - 3), Bytes{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}}) {
    Archive ar = Archive::LoadFromMemory(damaged);
    ar.SetSchema(50100);
    GPArray<std::wstring> folders;
    EXPECT_THROW(target.SerializeMarkets(ar, folders), platform::ArchiveException);
    EXPECT_TRUE(target == before);
  }
}

}  // namespace
