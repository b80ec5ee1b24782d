/*
 * Checks the loading of older strategy and project records: position sizing, trading rules and
 * market lists. Each test writes a record field by field to an archive in memory, reopens it under
 * a chosen version and hands it to a reader. The write order is therefore the format under test,
 * and where a load succeeds no bytes may be left over, which shows that the reader took neither
 * too few fields nor a wrong width. Records that cannot be loaded must throw and leave the market
 * list empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "data/BarTypes.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/LegacyGenomeBlocks.h"
#include "platform/Archive.h"
#include "platform/DateTime.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;

// Writes a record with the archive's own writers and opens it for loading.
template <class Fill>
Archive Record(Fill fill, int version = 50100) {
  Archive out = Archive::StoreToMemory(L"record");
  fill(out);
  // The bytes move from the writing archive to the reading one, so a record is written completely
  // before any of it is read.
  Archive in = Archive::LoadFromMemory(out.TakeBytes(), L"record");
  // Set before the archive is returned, so a reader sees the version from its first field on.
  in.SetSchema(version);
  return in;
}

TEST(LegacySizing, StrategyFileBlockGoesToBothSettingsWithTheParameterInItsSlot) {
  struct Case {
    // The method picks the field the parameter goes to: 0 writes FixedSizeParam and cuts 100.7 to
    // 100.0, 2 writes EquityPctParam as it is. Method 9 writes neither, though SizingMethod still
    // takes the 9.
    std::int32_t method;
    double parameter;
    double fixed, equityPct;
  } cases[] = {
      {0, 100.7, 100.0, -1.0},  // shares are whole
      {2, 12.5, -1.0, 12.5},
      {9, 55.0, -1.0, -1.0},  // an unknown method stores no parameter
  };
  for (const Case& c : cases) {
    Archive in = Record([&](Archive& a) {
      // After method and parameter come a second double, then the round flag, increment, maximum,
      // minimum and the evolve option. The increment, maximum and minimum differ, so swapped
      // fields would show below.
      a << c.method << c.parameter << 3.0 << std::int32_t{0} << std::int32_t{5} << std::int32_t{900}
        << std::int32_t{2} << std::int32_t{0};
    });
    GPSettings build, strategy;
    // -1.0 marks both slots as untouched, so a parameter written to the wrong one is noticed.
    build.FixedSizeParam = strategy.FixedSizeParam = -1.0;
    build.EquityPctParam = strategy.EquityPctParam = -1.0;
    // The block is read once and applied to both settings, since a second read would start past
    // its end.
    ApplySizing(ReadStrategyFileSizing(in), {&build, &strategy});
    EXPECT_EQ(in.BytesLeft(), 0u);
    for (const GPSettings* s : {&build, &strategy}) {
      EXPECT_EQ(s->SizingMethod, c.method);
      EXPECT_EQ(s->FixedSizeParam, c.fixed) << c.method;
      EXPECT_EQ(s->EquityPctParam, c.equityPct) << c.method;
      EXPECT_EQ(s->RoundSize, 0);
      EXPECT_EQ(s->SizeIncrement, 5);
      EXPECT_EQ(s->MaxSize, 900);
      EXPECT_EQ(s->MinSize, 2);
      EXPECT_EQ(s->EvolveParamOnly, 0);
    }
  }
}

TEST(LegacySizing, ProjectFileBlockHoldsWhatItsVersionWrote) {
  struct Case {
    std::int32_t version;
    // The flags tell which parts a version wrote. They do not simply add up: the open-at-end value
    // is there at 13000 and 13010 but gone at 25000, and the option is absent at 25000 and present
    // at 25001.
    bool full, openAtEnd, minSize, option;
  } cases[] = {
      {12310, false, false, false, false}, {13000, true, true, false, false}, {13010, true, true, true, false},
      {25000, true, false, true, false},   {25001, true, false, true, true},  {47100, true, false, true, true},
  };
  for (const Case& c : cases) {
    Archive in = Record(
        [&](Archive& a) {
          // The writer follows the flags in file order. The minimum size and the option stand
          // outside the full block, as each has its own range of versions.
          if (c.full) {
            a << std::int32_t{3} << 0.02 << 9.0 << std::int32_t{0} << std::int32_t{10} << std::int32_t{500};
            if (c.openAtEnd) a << std::int32_t{1};
          }
          if (c.minSize) a << std::int32_t{4};
          if (c.option) a << std::int32_t{0};
        },
        c.version);
    const LegacySizing s = ReadProjectFileSizing(in, c.version);
    EXPECT_EQ(in.BytesLeft(), 0u) << c.version;
    // Parts a version did not write come back as defaults: method 0, parameter 1.0, maximum 100,
    // minimum 1, not open at end, evolving the parameter only. At 12310 nothing is written and all
    // six apply.
    EXPECT_EQ(s.method, c.full ? 3 : 0);
    EXPECT_EQ(s.parameter, c.full ? 0.02 : 1.0);
    EXPECT_EQ(s.maxSize, c.full ? 500 : 100);
    EXPECT_EQ(s.openAtEnd, c.openAtEnd ? 1 : 0);
    EXPECT_EQ(s.minSize, c.minSize ? 4 : 1);
    EXPECT_EQ(s.evolveParamOnly, c.option ? 0 : 1);
  }
}

TEST(LegacyTradingRules, StrategyFileRulesReachBothSettingsAndTheIntradayFlagPicksTheBarType) {
  for (std::int32_t intraday : {0, 1}) {
    const DateTime start(2020, 1, 1, 9, 30, 0), end(2020, 1, 1, 15, 0, 0), exit(2020, 1, 1, 15, 55, 0);
    Archive in = Record([&](Archive& a) {
      // The 2, 3 and 5 differ from the flags around them, so a reader that slips by one field
      // shows up in MarketSides, MaxEntriesPerDay or ExitDay.
      a << std::int32_t{2} << std::int32_t{1} << std::int32_t{1} << std::int32_t{3} << intraday << std::int32_t{1}
        << start << end << std::int32_t{1} << std::int32_t{1} << std::int32_t{1} << exit << std::int32_t{5};
    });
    GPSettings build, strategy;
    ReadStrategyFileTradingRules(in, {&build, &strategy});
    EXPECT_EQ(in.BytesLeft(), 0u);
    for (const GPSettings* s : {&build, &strategy}) {
      // The stored flag and the bar type run opposite ways: intraday 1 gives type 0, and 0 gives
      // type 1.
      EXPECT_EQ(s->BarType, intraday ? 0 : 1);
      EXPECT_EQ(s->MarketSides, 2);
      EXPECT_EQ(s->LongShortSymmetry, 1);
      EXPECT_EQ(s->MaxEntriesPerDay, 3);
      EXPECT_EQ(s->EntryStartTime.Value(), start.Value());
      EXPECT_EQ(s->EntryEndTime.Value(), end.Value());
      EXPECT_EQ(s->ExitTime.Value(), exit.Value());
      EXPECT_EQ(s->ExitDay, 5);
      EXPECT_EQ(s->WaitForExit, 1);
      EXPECT_EQ(s->StopsOnEntryBar, 1);
    }
  }
}

TEST(LegacyTradingRules, OlderProjectBlockReadsByVersionWithDefaultsForTheRest) {
  struct Case {
    std::int32_t version;
    int ints;   // int32 values present, each written as 1
    int dates;  // date-times present
    bool exitDay, codeType, stress, barSize, band, equity;
  } cases[] = {
      {11100, 0, 0, false, false, false, false, false, false},
      {12310, 3, 2, false, false, false, false, false, false},
      {14100, 4, 3, false, false, false, false, false, false},
      {30001, 5, 3, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    const DateTime when(2021, 3, 1, 10, 0, 0);
    Archive in = Record(
        [&](Archive& a) {
          // The version limits are exclusive and build on each other. Version 12310 passes the
          // first three, which gives three integers and two times, but not the fourth, so it has
          // no exit time.
          if (c.version > 11100) a << std::int32_t{1} << when << when;
          if (c.version > 12020) a << std::int32_t{1};
          if (c.version > 12220) a << std::int32_t{1};
          if (c.version > 12310) {
            a << std::int32_t{1} << when;
            if (c.exitDay) a << std::int32_t{3};
          }
          if (c.codeType) a << std::int32_t{4};
          if (c.stress) a << std::int32_t{1} << std::int32_t{200};
          if (c.barSize) a << std::int32_t{1} << std::int32_t{15};
          if (c.band) a << std::int32_t{1};
          if (c.equity) a << std::int32_t{1};
        },
        c.version);
    GPSettings build;
    // A value other than the default, so the 7 expected below proves that the reader resets the
    // exit day when the record has none.
    build.ExitDay = 2;
    OlderProjectFields fields;
    ReadOlderProjectBlock(in, c.version, build, fields);
    EXPECT_EQ(in.BytesLeft(), 0u) << c.version;
    EXPECT_EQ(build.EntryWindow, c.version > 11100 ? 1 : 0);
    // Times that the record lacks must come back as null, not as some valid date.
    EXPECT_EQ(build.EntryStartTime.GetStatus(), c.version > 11100 ? DateTime::Valid : DateTime::Null);
    EXPECT_EQ(build.ExitTime.GetStatus(), c.version > 12310 ? DateTime::Valid : DateTime::Null);
    EXPECT_EQ(build.ExitDay, c.exitDay ? 3 : 7);
    // Each field without data gets a default of its own: code type 10, 50 samples, bar size 0,
    // detailed equity off.
    EXPECT_EQ(fields.codeType, c.codeType ? 4 : 10);
    EXPECT_EQ(fields.sampleCount, c.stress ? 200 : 50);
    EXPECT_EQ(fields.optimalBarSize, c.barSize ? 15 : 0);
    EXPECT_EQ(build.PriceBandLimits, c.band ? 1 : 0);
    EXPECT_EQ(fields.detailedEquity, c.equity ? 1 : 0);
  }
}

TEST(LegacyMarketList, MarketsBecomeUsedEvaluationMarketsInOrder) {
  Archive in = Record(
      [](Archive& a) {
        a << std::int32_t{2};
        // Per market: bar size, bar type, file name, symbol, symbol type, data series. The file
        // name stands before the symbol, which the checks on the second market confirm.
        a << 5.0 << std::int32_t{0} << std::wstring(L"es5.txt") << std::wstring(L"ES") << std::int32_t{0}
          << std::int32_t{0};
        a << 1.0 << std::int32_t{1} << std::wstring(L"nq.txt") << std::wstring(L"NQ") << std::int32_t{0}
          << std::int32_t{1};
      },
      24101);
  GPMarkets markets;
  ReadLegacyMarketList(in, 24101, markets);
  EXPECT_EQ(in.BytesLeft(), 0u);
  ASSERT_EQ(markets.GetNumMarkets(), 2);
  EXPECT_EQ(markets.GetMarket(1).symbol.Symbol, L"NQ");
  EXPECT_EQ(markets.GetMarket(1).symbol.FileName, L"nq.txt");
  EXPECT_EQ(markets.GetMarket(1).dataSeries, 1);
  EXPECT_EQ(markets.GetMarket(0).barSize, 5.0);
  // The record stores no such flag; the reader sets it for the markets it loads.
  EXPECT_EQ(markets.GetMarket(0).used, 1);
}

TEST(LegacyMarketList, CodesAreBroughtIntoRangeAsInASymbolRecord) {
  Archive in = Record(
      [](Archive& a) {
        a << std::int32_t{1};
        // Both codes are out of range: 63488 as bar type and 99 as symbol type. They are replaced
        // by a known code and the load goes on, unlike a bad bar size, which throws.
        a << 5.0 << std::int32_t{63488} << std::wstring(L"es.txt") << std::wstring(L"ES") << std::int32_t{99}
          << std::int32_t{0};
      },
      24101);
  GPMarkets markets;
  ReadLegacyMarketList(in, 24101, markets);
  ASSERT_EQ(markets.GetNumMarkets(), 1);
  EXPECT_EQ(markets.GetMarket(0).symbol.SymbolType, kSymbolCustomIndicator);
  EXPECT_EQ(markets.GetMarket(0).symbol.FileBarType, kBarUnknown);
  // The bar type is kept twice, in the symbol and in the market, and both copies must hold the
  // corrected code.
  EXPECT_EQ(markets.GetMarket(0).barType, kBarUnknown);
}

TEST(LegacyMarketList, BarSizeThatIsNoSizeFailsAndLeavesTheMarkets) {
  // One value is not a number and the other is far too large for a bar size. The rest of the
  // record is well formed, so the size alone causes the exception.
  for (const double size : {std::nan(""), 1e300}) {
    Archive in = Record(
        [&](Archive& a) {
          a << std::int32_t{1};
          a << size << std::int32_t{0} << std::wstring(L"es.txt") << std::wstring(L"ES") << std::int32_t{0}
            << std::int32_t{0};
        },
        24101);
    GPMarkets markets;
    EXPECT_THROW(ReadLegacyMarketList(in, 24101, markets), ArchiveException) << size;
    EXPECT_EQ(markets.markets.GetSize(), 0);
  }
}

TEST(LegacyMarketList, CountBeyondTheDataFailsAndLeavesTheMarkets) {
  // A million markets are announced but only one double follows, so the reader runs out of data
  // and must not leave a partly filled list.
  Archive in = Record([](Archive& a) { a << std::int32_t{1000000} << 5.0; }, 20000);
  GPMarkets markets;
  EXPECT_THROW(ReadLegacyMarketList(in, 20000, markets), ArchiveException);
  EXPECT_EQ(markets.markets.GetSize(), 0);
}

}  // namespace
