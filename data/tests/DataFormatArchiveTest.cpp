/*
 * Exercises how a DataFormat is stored in and loaded from an archive: the exact byte layout, round
 * trips, the version gate, a record followed by other data, truncated input and a real file.
 * Serialize works in both directions, depending on whether the archive stores or loads, and the
 * schema must be set on the archive before it is called. Store and Load wrap these steps, Unusual
 * supplies a record far from the defaults, and ExpectSame compares field by field.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/DataFormat.h"
#include "platform/Archive.h"
#include "testsupport/ScratchFolder.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using Bytes = std::vector<std::uint8_t>;

Bytes Store(DataFormat& format) {
  Archive archive = Archive::StoreToMemory();
  archive.SetSchema(DataFormat::kArchiveVersion);
  format.Serialize(archive);
  return archive.TakeBytes();
}

DataFormat Load(Bytes bytes, int schema) {
  Archive archive = Archive::LoadFromMemory(std::move(bytes));
  archive.SetSchema(schema);
  DataFormat format;
  format.Serialize(archive);
  EXPECT_EQ(archive.GetSchema(), schema);  // left set for what follows
  return format;
}

// Differs from the defaults in each field that ExpectSame compares, so a field that is skipped in
// storing or loading shows up. A new field belongs in both functions.
DataFormat Unusual() {
  DataFormat f;
  f.TwoDigitYear = 1;
  f.YearWindowStart = 1980;
  f.YearWindowEnd = 2079;
  f.DateSeparator = 5;
  f.CustomDateSeparator = L"·";
  f.DateOrder = 4;
  f.NoTimeSeparator = 1;
  f.TimeWithSeconds = 1;
  f.TwelveHour = 1;
  f.AmSymbol = 2;
  f.CustomAmSymbol = L"vorm.";
  f.PmSymbol = 2;
  f.CustomPmSymbol = std::wstring(300, L'p');  // the longer length form
  f.DecimalSymbol = 3;
  f.CustomDecimalSymbol = L"\U0001F4B2";  // a surrogate pair in the file
  f.NegativeSymbol = 2;
  f.CustomNegativeSymbol = L"CR";
  return f;
}

void ExpectSame(const DataFormat& a, const DataFormat& b) {
  EXPECT_EQ(a.TwoDigitYear, b.TwoDigitYear);
  EXPECT_EQ(a.YearWindowStart, b.YearWindowStart);
  EXPECT_EQ(a.YearWindowEnd, b.YearWindowEnd);
  EXPECT_EQ(a.DateSeparator, b.DateSeparator);
  EXPECT_EQ(a.CustomDateSeparator, b.CustomDateSeparator);
  EXPECT_EQ(a.DateOrder, b.DateOrder);
  EXPECT_EQ(a.NoTimeSeparator, b.NoTimeSeparator);
  EXPECT_EQ(a.TimeWithSeconds, b.TimeWithSeconds);
  EXPECT_EQ(a.TwelveHour, b.TwelveHour);
  EXPECT_EQ(a.AmSymbol, b.AmSymbol);
  EXPECT_EQ(a.CustomAmSymbol, b.CustomAmSymbol);
  EXPECT_EQ(a.PmSymbol, b.PmSymbol);
  EXPECT_EQ(a.CustomPmSymbol, b.CustomPmSymbol);
  EXPECT_EQ(a.DecimalSymbol, b.DecimalSymbol);
  EXPECT_EQ(a.CustomDecimalSymbol, b.CustomDecimalSymbol);
  EXPECT_EQ(a.NegativeSymbol, b.NegativeSymbol);
  EXPECT_EQ(a.CustomNegativeSymbol, b.CustomNegativeSymbol);
}

// Appends the lowest byte first, as the archive does: 50100 is 0xC3B4 and becomes B4 C3 00 00.
void AppendInt(Bytes& bytes, std::int32_t v) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

TEST(DataFormatArchive, DefaultRecordLayout) {
  // An empty string is a three-byte tag followed by a one-byte length of zero.
  const Bytes emptyString = {0xFF, 0xFE, 0xFF, 0x00};
  Bytes expected;
  // The version comes first, then TwoDigitYear, the year window 1950 to 2049 and DateSeparator,
  // with the custom separator string after them.
  for (std::int32_t v : {50100, 0, 1950, 2049, 0}) AppendInt(expected, v);
  expected.insert(expected.end(), emptyString.begin(), emptyString.end());
  // DateOrder is 2 by default; NoTimeSeparator, TimeWithSeconds, TwelveHour and AmSymbol follow as
  // zeros.
  for (std::int32_t v : {2, 0, 0, 0, 0}) AppendInt(expected, v);
  for (int i = 0; i < 3; ++i) {  // custom AM, PM, decimal strings, each before a choice
    expected.insert(expected.end(), emptyString.begin(), emptyString.end());
    AppendInt(expected, 0);
  }
  expected.insert(expected.end(), emptyString.begin(), emptyString.end());

  DataFormat defaults;
  const Bytes bytes = Store(defaults);
  EXPECT_EQ(bytes, expected);
  DataFormat back = Load(bytes, 50100);
  ExpectSame(back, defaults);
}

TEST(DataFormatArchive, RoundTripsByteForByte) {
  DataFormat original = Unusual();
  const Bytes bytes = Store(original);
  DataFormat back = Load(bytes, 50100);
  ExpectSame(back, original);
  EXPECT_EQ(Store(back), bytes);
}

TEST(DataFormatArchive, VersionGate) {
  DataFormat original = Unusual();
  const Bytes bytes = Store(original);
  // Files up to 24100 hold no format: nothing is read, the record keeps its values.
  for (int schema : {24100, 20000, -1}) {
    Archive archive = Archive::LoadFromMemory(bytes);
    archive.SetSchema(schema);
    DataFormat format;
    format.Serialize(archive);
    ExpectSame(format, DataFormat());
    EXPECT_EQ(archive.BytesLeft(), bytes.size());
  }
  // 24101 is the first version that holds a format, directly above the 24100 refused in the loop.
  ExpectSame(Load(bytes, 24101), original);
}

TEST(DataFormatArchive, NestedRecordLeavesTheRestOfTheFile) {
  DataFormat original = Unusual();
  Archive out = Archive::StoreToMemory();
  out.SetSchema(50100);
  original.Serialize(out);
  // This int stands for whatever follows the record in a larger file. It reads back as 77 only if
  // loading consumed exactly the record's bytes.
  out.WriteInt32(77);
  Archive in = Archive::LoadFromMemory(out.TakeBytes());
  in.SetSchema(50100);
  DataFormat back;
  back.Serialize(in);
  EXPECT_EQ(in.ReadInt32(), 77);
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(DataFormatArchive, TruncatedRecordThrowsAndKeepsTheRecord) {
  DataFormat original = Unusual();
  const Bytes bytes = Store(original);
  // Tries each length up to 120 bytes, then goes on in steps of 97, which still cuts several times
  // into the 300-character string without running every length.
  for (std::size_t n = 0; n < bytes.size(); n += (n < 120 ? 1 : 97)) {
    Archive archive = Archive::LoadFromMemory(Bytes(bytes.begin(), bytes.begin() + n));
    archive.SetSchema(50100);
    DataFormat format;
    // 5 is neither the default 2 nor the stored 4. Finding it unchanged shows that a load which
    // throws part way has not touched the record.
    format.DateOrder = 5;
    EXPECT_THROW(format.Serialize(archive), ArchiveException) << n << " bytes";
    DataFormat expected;
    expected.DateOrder = 5;
    ExpectSame(format, expected);
  }
}

TEST(DataFormatArchive, DataFormatFileRoundTrip) {
  ScratchFolder scratch;
  const auto path = scratch.path() / "DataFormatSettings.datafmt";
  DataFormat original = Unusual();
  {
    Archive archive = Archive::CreateForStore(path);
    archive.SetSchema(DataFormat::kArchiveVersion);
    original.Serialize(archive);
    // Commit completes the file, and the end of the scope closes the archive before the same path
    // is opened for loading.
    archive.Commit();
  }
  Archive archive = Archive::OpenForLoad(path);
  archive.SetSchema(DataFormat::kArchiveVersion);
  DataFormat back;
  back.Serialize(archive);
  ExpectSame(back, original);
  EXPECT_EQ(archive.BytesLeft(), 0u);
}

}  // namespace
