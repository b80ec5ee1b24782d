/*
 * Checks how a symbol record is written to an archive, read back, compared and copied. A test
 * typically takes a default record or SampleRecord, turns it into bytes with Stored and reads
 * those back through Loaded, which sets the schema before the record picks its layout. Tests that
 * expect the load to throw drive the archive themselves, because they must look at the record
 * after the exception. The byte layout itself is pinned once, by the default record written out
 * item by item.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/OutputMessages.h"
#include "data/SymbolData.h"
#include "data/tests/ArchiveBytes.h"
#include "data/tests/OlderSymbolRecord.h"
#include "platform/Archive.h"

namespace {

using platform::Archive;
using platform::DateTime;

// Reads one record from bytes under the given schema. The schema must be set before Serialize,
// since the layout read depends on it. Passing left lets a test prove that the record used up its
// bytes: a reader that skips an item at the end leaves some over. An exception from Serialize
// passes through to the test.
SymbolData Loaded(Bytes bytes, std::int32_t schema, std::uint64_t* left = nullptr) {
  Archive archive = Archive::LoadFromMemory(std::move(bytes));
  archive.SetSchema(schema);
  SymbolData record;
  record.Serialize(archive);
  EXPECT_EQ(archive.GetSchema(), schema);  // read, never consumed
  if (left != nullptr) *left = archive.BytesLeft();
  return record;
}

// Builds a futures record whose values differ from the defaults where a lost member would
// otherwise go unnoticed: bar type 0 against 1, locale 2057 against 1033, UseLocale 0 against 1,
// Reserved 7 against 1.
SymbolData SampleRecord() {
  SymbolData r;
  r.Symbol = L"ES";
  r.Description = L"E-mini S&P 500";
  r.SymbolType = kSymbolFutures;
  r.FileBarType = 0;
  r.FileBarSize = 5.0;
  // The date part is 30 December 1899 because loading moves session times to that day. With
  // another date the round trip would not give back an equal record.
  r.SessionStart = DateTime(1899, 12, 30, 9, 30, 0);
  r.SessionEnd = DateTime(1899, 12, 30, 16, 15, 0);
  r.FirstDate = DateTime(2010, 1, 4);
  r.LastDate = DateTime(2020, 12, 31);
  r.PointValue = 50.0;
  r.CostType = kCostPerTrade;
  r.TradingCosts = 12.5;
  r.TickSize = 0.25;
  r.FileName = L"ES.txt";
  r.SumTickVolumes = 0;
  // A new record already holds eight labels, so without this the Add calls would make sixteen.
  r.ColumnLabels.RemoveAll();
  for (ColLabels c : {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColVolume, ColIndicator})
    r.ColumnLabels.Add(c);
  CustInd ind;
  // Column 7 is the zero-based place of ColIndicator in the labels added above.
  ind.Column = 7;
  ind.CodeStatement = L"MyInd(14)";
  ind.ReturnType = 6;
  ind.MaxLookback = 14;
  ind.NumInputs = 1;
  ind.DataSeries = 1;
  r.CustInds.Add(ind);
  r.LocaleId = 2057;
  r.BidAskSpread = 0.25;
  r.PriceBandSize = 3.0;
  r.Format.DateOrder = 0;
  r.UseLocale = 0;
  r.TabDelimiter = 1;
  r.CommaDelimiter = 0;
  r.Reserved = 7;
  r.CategoryId = 2;
  r.SubcategoryId = 3;
  r.SymbolId = 4;
  return r;
}

// Every member, the library ids and the delimiters included (operator== skips them).
void ExpectSameMembers(const SymbolData& a, const SymbolData& b) {
  // Covers the members that operator== does look at. A new member that it skips needs a line of
  // its own below, or a load or copy that loses it would pass.
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.FirstDate, b.FirstDate);
  EXPECT_EQ(a.LastDate, b.LastDate);
  EXPECT_EQ(a.CostType, b.CostType);
  EXPECT_EQ(a.TabDelimiter, b.TabDelimiter);
  EXPECT_EQ(a.CommaDelimiter, b.CommaDelimiter);
  EXPECT_EQ(a.SpaceDelimiter, b.SpaceDelimiter);
  EXPECT_EQ(a.SemicolonDelimiter, b.SemicolonDelimiter);
  EXPECT_EQ(a.Reserved, b.Reserved);
  EXPECT_EQ(a.CategoryId, b.CategoryId);
  EXPECT_EQ(a.SubcategoryId, b.SubcategoryId);
  EXPECT_EQ(a.SymbolId, b.SymbolId);
  EXPECT_EQ(a.Format.DateOrder, b.Format.DateOrder);
}

TEST(SymbolData, Defaults) {
  const SymbolData r;
  EXPECT_EQ(r.Symbol, L"symbol");
  EXPECT_EQ(r.Description, L"undefined symbol");
  EXPECT_EQ(r.FileBarType, 1);
  // A new record has Null times. Loading turns a null session time into Invalid, so the two states
  // tell a fresh record from a loaded one.
  EXPECT_EQ(r.SessionStart.GetStatus(), DateTime::Null);
  EXPECT_EQ(r.LastDate.GetStatus(), DateTime::Null);
  EXPECT_EQ(r.PointValue, 1.0);
  // Stops the test here if the count is wrong, as the loop below indexes eight labels.
  ASSERT_EQ(r.ColumnLabels.count, 8);
  EXPECT_EQ(r.ColumnLabels.capacity, 8);
  const ColLabels expected[] = {ColDate, ColTime, ColOpen, ColHigh, ColLow, ColClose, ColUpTickVolume,
                                ColDownTickVolume};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.ColumnLabels[i], expected[i]);
  EXPECT_EQ(r.CustInds.count, 0);
  EXPECT_EQ(r.LocaleId, 1033);
  EXPECT_EQ(r.UseLocale, 1);
  EXPECT_EQ(r.CommaDelimiter, 1);
  EXPECT_EQ(r.Reserved, 1);
  EXPECT_EQ(r.Format.YearWindowStart, 1950);
  EXPECT_EQ(r.Format.DateOrder, 2);
}

// Pins the stored format item by item. A round trip alone would still pass if writing and reading
// changed in the same way, while files saved earlier would no longer load.
TEST(SymbolData, DefaultRecordBytes) {
  SymbolData r;
  Archive archive = Archive::StoreToMemory();
  archive.SetSchema(50100);
  r.Serialize(archive);

  ByteWriter w;
  w.Int(50100).Str(L"symbol").Str(L"undefined symbol").Int(0);
  // Each date-time is a status and a double, 12 bytes together; status 2 is Null.
  for (int i = 0; i < 4; ++i) w.Int(2).Dbl(0.0);  // four null date-times
  w.Int(1).Dbl(0.0).Dbl(1.0).Dbl(0.0).Dbl(0.0).Str(L"").Int(1).Int(1033).Dbl(0.0).Dbl(0.0);
  w.Int(8);
  for (int c : {0, 1, 2, 3, 4, 5, 7, 8}) w.Int(c);
  w.Int(0);  // no custom indicators
  // The nested data format starts with a 50100 of its own, apart from the one that opens the
  // record.
  w.Int(50100).Int(0).Int(1950).Int(2049).Int(0).Str(L"").Int(2).Int(0).Int(0).Int(0).Int(0).Str(L"");
  w.Int(0).Str(L"").Int(0).Str(L"").Int(0).Str(L"");  // the data format
  w.Int(1).Int(0);                                      // use locale, cost type
  w.Int(0).Int(1).Int(0).Int(0).Int(1).Int(0).Int(0).Int(0);
  EXPECT_EQ(archive.TakeBytes(), w.bytes);
}

TEST(SymbolData, RoundTripKeepsEveryMember) {
  SymbolData original = SampleRecord();
  // Starts at 1 so that the zero expected below must have come from the archive.
  std::uint64_t left = 1;
  const SymbolData back = Loaded(Stored(original, 50100), 50100, &left);
  EXPECT_EQ(left, 0u);
  ExpectSameMembers(back, original);
  ASSERT_EQ(back.CustInds.count, 1);
  EXPECT_EQ(back.CustInds[0].CodeStatement, L"MyInd(14)");
  EXPECT_EQ(back.CustInds[0].DataSeries, 1);
}

// A tick size found in decimal prices and stored a hair off its decimal value
// (as the step between them comes out in binary) reads as that decimal.
TEST(SymbolData, AStoredTickSizeAHairOffItsDecimalReadsAsTheDecimal) {
  // In binary 3.12 - 3.11 gives about 0.01000000000000023, and it must read as exactly 0.01. 0.25
  // is exact already, and 1.0 / 3 is near no short decimal, so it must come back unchanged: the
  // load may correct tiny errors but not round in general.
  for (const auto& [stored, read] : {std::pair{3.12 - 3.11, 0.01}, std::pair{0.25, 0.25}, std::pair{1.0 / 3, 1.0 / 3}}) {
    SymbolData r = SampleRecord();
    r.TickSize = stored;
    EXPECT_EQ(Loaded(Stored(r, 50100), 50100).TickSize, read) << stored;
  }
}

// Looking at the loaded record alone would not show which side filled in the name. The check on r
// shows that Serialize does it while storing, so it needs a record it may change.
TEST(SymbolData, EmptySymbolIsStoredAsSymbol) {
  SymbolData r;
  r.Symbol.clear();
  const SymbolData back = Loaded(Stored(r, 50100), 50100);
  EXPECT_EQ(back.Symbol, L"symbol");
  EXPECT_EQ(r.Symbol, L"symbol");  // storing changes the record itself
}

// Loads layouts that lack later members and expects the defaults in their place. The archive
// schema picks the layout first; under schema 50100 the version inside the record decides further.
// So 50100/24100 has the price band but no format, 50100/25000 adds the format, and 50100/50100
// adds the cost type.
TEST(SymbolData, OlderLayoutsReadOnlyWhatTheyHold) {
  SymbolData source = SampleRecord();
  source.CustInds.RemoveAll();
  const SymbolData defaults;
  struct Case {
    std::int32_t schema, recordVersion;
    bool band, format, costType;
  };
  for (const Case c : {Case{20100, 0, false, false, false}, Case{24100, 0, true, false, false},
                       Case{50100, 24100, true, false, false}, Case{50100, 25000, true, true, false},
                       Case{50100, 50100, true, true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.schema << "/" << c.recordVersion);
    std::uint64_t left = 1;
    const SymbolData back = Loaded(OlderRecord(source, c.schema, c.recordVersion), c.schema, &left);
    // Reading an item that the layout lacks would shift everything after it. The zero here and the
    // ids checked below, which come late in the record, would both show that.
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(back.Symbol, L"ES");
    EXPECT_EQ(back.PriceBandSize, c.band ? 3.0 : defaults.PriceBandSize);
    EXPECT_EQ(back.UseLocale, c.format ? 0 : defaults.UseLocale);
    EXPECT_EQ(back.Format.DateOrder, c.format ? 0 : defaults.Format.DateOrder);
    EXPECT_EQ(back.CostType, c.costType ? kCostPerTrade : defaults.CostType);
    // Present in every layout.
    EXPECT_EQ(back.TabDelimiter, 1);
    EXPECT_EQ(back.Reserved, 7);
    EXPECT_EQ(back.CategoryId, 2);
    EXPECT_EQ(back.SubcategoryId, 3);
    EXPECT_EQ(back.SymbolId, 4);
  }
}

// Out-of-range types go to the nearest end of their range: symbol type 7 becomes 4 and -1 becomes
// 0, bar type 9 becomes 6 and -2 becomes 0. Session times keep the time but lose the date, so 5
// March 2012 9:30 loads as 9:30 on 30 December 1899.
TEST(SymbolData, LoadingClampsTypesAndKeepsSessionTimesOfDay) {
  struct Case {
    std::int32_t storedType, loadedType, storedBar, loadedBar;
  };
  for (const Case c : {Case{7, 4, -2, 0}, Case{4, 4, 9, 6}, Case{-1, 0, 3, 3}}) {
    SymbolData r;
    r.SymbolType = c.storedType;
    r.FileBarType = c.storedBar;
    r.SessionStart = DateTime(2012, 3, 5, 9, 30, 0);
    const SymbolData back = Loaded(Stored(r, 50100), 50100);
    EXPECT_EQ(back.SymbolType, c.loadedType);
    EXPECT_EQ(back.FileBarType, c.loadedBar);
    EXPECT_EQ(back.SessionStart, DateTime(1899, 12, 30, 9, 30, 0));
    EXPECT_EQ(back.SessionStart.GetStatus(), DateTime::Valid);
    EXPECT_EQ(back.SessionEnd.GetStatus(), DateTime::Invalid);  // a null session end
  }
}

TEST(SymbolData, DamagedRecordComesBackWithDefaultsAndFailsTheLoad) {
  const Bytes full = Stored(SampleRecord(), 50100);
  // The cuts fall inside the leading four-byte version, in the middle, and one byte before the
  // end. Even the last, with nearly everything read, must leave nothing of the record behind.
  for (std::size_t cut : {std::size_t{3}, full.size() / 2, full.size() - 1}) {
    SCOPED_TRACE(cut);
    // Starts filled, so the defaults expected below show that a failed load resets the record
    // rather than leaving it alone.
    SymbolData back = SampleRecord();
    platform::Archive archive =
        platform::Archive::LoadFromMemory(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    archive.SetSchema(50100);
    EXPECT_THROW(back.Serialize(archive), platform::ArchiveException);
    EXPECT_EQ(back.Symbol, L"symbol");
    EXPECT_EQ(back.CustInds.count, 0);
    EXPECT_EQ(back.ColumnLabels.count, 8);
    // Invalid, not the Null of a new record: after a failed load the record is not quite the same
    // as a fresh one.
    EXPECT_EQ(back.SessionStart.GetStatus(), DateTime::Invalid);
  }
}

// NaN, infinity and huge sizes of either sign can be stored; it is the load that refuses them.
TEST(SymbolData, FileBarSizeThatIsNoSizeFailsTheLoad) {
  for (const double size : {std::nan(""), 1e300, -1e300, HUGE_VAL}) {
    SCOPED_TRACE(size);
    SymbolData r = SampleRecord();
    r.FileBarSize = size;
    SymbolData back;
    platform::Archive archive = platform::Archive::LoadFromMemory(Stored(r, 50100));
    archive.SetSchema(50100);
    EXPECT_THROW(back.Serialize(archive), platform::ArchiveException);
    EXPECT_EQ(back.FileBarSize, 0.0);
  }
  // An ordinary large size must still load, so the check may not be too strict.
  SymbolData r = SampleRecord();
  r.FileBarSize = 1440.0;
  EXPECT_EQ(Loaded(Stored(r, 50100), 50100).FileBarSize, 1440.0);
}

TEST(SymbolData, HugeCountsFailTheRecordWithoutAllocating) {
  SymbolData r;
  Bytes bytes = Stored(r, 50100);
  // The column count follows the fixed items: version, two strings, the type,
  // four date-times, bar type and five doubles, the file name, two ints, two doubles.
  const std::size_t columnCountAt = 4 + (4 + 12) + (4 + 32) + 4 + 48 + 4 + 32 + 4 + 4 + 4 + 8 + 8;
  // Guards the offset, which comes to 172. If the layout ahead of the count changes, the test
  // stops here instead of overwriting some other item. The comparison sees the low byte of the
  // count, which comes first.
  ASSERT_EQ(bytes[columnCountAt], 8);
  for (std::int32_t count : {0x7FFFFFFF, -5}) {
    std::memcpy(&bytes[columnCountAt], &count, 4);
    // Refuses allocations of 1 MiB or more while in scope, so the count has to be turned down
    // before an array is sized from it.
    platform::ScopedAllocationRule refuseBig(platform::ScopedAllocationRule::RefuseAtLeast(1 << 20));
    SymbolData back;
    platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
    archive.SetSchema(50100);
    EXPECT_THROW(back.Serialize(archive), platform::ArchiveException);
    EXPECT_EQ(back.ColumnLabels.count, 8);
    EXPECT_EQ(back.Description, L"undefined symbol");
  }
}

TEST(SymbolData, UnknownColumnLabelsAreIgnoredWithAMessage) {
  // Messages left by earlier tests would upset the count of one below.
  DiscardOutputMessages();
  SymbolData r;
  r.ColumnLabels[2] = static_cast<ColLabels>(42);
  r.ColumnLabels[3] = static_cast<ColLabels>(-1);
  const SymbolData back = Loaded(Stored(r, 50100), 50100);
  EXPECT_EQ(back.ColumnLabels[1], ColTime);
  EXPECT_EQ(back.ColumnLabels[2], ColIgnore);
  EXPECT_EQ(back.ColumnLabels[3], ColIgnore);
  std::vector<std::wstring> shown;
  DrainOutputMessages([&](const std::wstring& text) { shown.push_back(text); });
  // Two bad labels, one on each side of the valid range, give a single message for the record.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(L"symbol"), std::wstring::npos);
}

// Each case changes one copy of the sample and states whether the two still count as equal. The
// symbol type matters: the point value is ignored for equity curves and custom indicators but not
// for stocks. Text is compared by case, and tick sizes match within a tolerance between 1e-9 and
// 1e-6. LocaleId may differ here because the sample has UseLocale 0.
TEST(SymbolData, Equality) {
  struct Case {
    const char* what;
    std::int32_t type;
    std::function<void(SymbolData&)> change;
    bool equal;
  };
  const Case cases[] = {
      {"tick size 1e-9 apart", kSymbolStock, [](SymbolData& r) { r.TickSize += 1e-9; }, true},
      {"tick size 1e-6 apart", kSymbolStock, [](SymbolData& r) { r.TickSize += 1e-6; }, false},
      {"point value, equity curve", kSymbolEquityCurve, [](SymbolData& r) { r.PointValue = 9; }, true},
      {"point value, custom indicator", kSymbolCustomIndicator, [](SymbolData& r) { r.PointValue = 9; }, true},
      {"bar size, custom indicator", kSymbolCustomIndicator, [](SymbolData& r) { r.FileBarSize = 9; }, false},
      {"point value, stock", kSymbolStock, [](SymbolData& r) { r.PointValue = 9; }, false},
      {"symbol case", kSymbolStock, [](SymbolData& r) { r.Symbol = L"es"; }, false},
      {"column label", kSymbolEquityCurve, [](SymbolData& r) { r.ColumnLabels[7] = ColIgnore; }, false},
      {"delimiters, dates and ids", kSymbolStock,
       [](SymbolData& r) {
         r.SpaceDelimiter = 1;
         r.FirstDate = DateTime(2001, 1, 1);
         r.CategoryId = 9;
         r.SymbolId = 9;
       },
       true},
      {"locale id under a format", kSymbolStock, [](SymbolData& r) { r.LocaleId = 1031; }, true},
      {"unused custom separator", kSymbolStock, [](SymbolData& r) { r.Format.CustomDateSeparator = L"|"; }, true},
      {"used custom separator", kSymbolStock,
       [](SymbolData& r) {
         r.Format.DateSeparator = 5;
         r.Format.CustomDateSeparator = L"|";
       },
       false},
      {"indicator statement", kSymbolStock, [](SymbolData& r) { r.CustInds[0].CodeStatement = L"myind(14)"; },
       false},
      {"indicator values", kSymbolStock, [](SymbolData& r) { r.CustInds[0].RawValues.Add(1.0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SymbolData a = SampleRecord();
    // Set before the copy, so both sides have the same type and differ in the case's change alone.
    a.SymbolType = c.type;
    SymbolData b = a;
    c.change(b);
    EXPECT_EQ(a == b, c.equal);
  }
}

// An invalid session time equals nothing, not even its own copy, so such a record differs from an
// exact copy of itself. Equity curves still match.
TEST(SymbolData, InvalidSessionTimesMatchOnlyForEquityCurves) {
  SymbolData a;
  a.SessionStart = DateTime(0.0, DateTime::Invalid);
  const SymbolData b = a;
  EXPECT_FALSE(a == b);
  SymbolData c = a;
  c.SymbolType = kSymbolEquityCurve;
  SymbolData d = c;
  EXPECT_TRUE(c == d);
}

// Sets three copies side by side. Assignment takes everything, indicator values included.
// CopyDefinition takes the indicators without their values. CopyProperties leaves the target its
// own column layout, indicators, locale choice and ids.
TEST(SymbolData, Copies) {
  SymbolData source = SampleRecord();
  source.CustInds[0].RawValues.SetSize(1000);

  SymbolData full;
  full = source;
  ExpectSameMembers(full, source);
  EXPECT_EQ(full.CustInds[0].RawValues.count, 1000);

  SymbolData definition;
  definition.CopyDefinition(source);
  ExpectSameMembers(definition, source);
  ASSERT_EQ(definition.CustInds.count, 1);
  // Room for exactly one indicator, with no spare.
  EXPECT_EQ(definition.CustInds.capacity, 1);
  EXPECT_EQ(definition.CustInds[0].RawValues.count, 0);
  EXPECT_EQ(source.CustInds[0].RawValues.count, 1000);

  SymbolData properties;
  properties.CopyProperties(source);
  EXPECT_EQ(properties.Symbol, L"ES");
  EXPECT_EQ(properties.PriceBandSize, 3.0);
  EXPECT_EQ(properties.FirstDate, source.FirstDate);
  EXPECT_EQ(properties.ColumnLabels.count, 8);
  EXPECT_EQ(properties.ColumnLabels[6], ColUpTickVolume);  // layout stays
  EXPECT_EQ(properties.CustInds.count, 0);
  EXPECT_EQ(properties.UseLocale, 1);
  EXPECT_EQ(properties.SymbolId, 0);
}

}  // namespace
