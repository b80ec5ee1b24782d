/*
 * Checks the archive's stored form byte by byte, and checks that what it stores can be loaded
 * again. Most tests work in memory: they store values, take the bytes, and load either those or
 * hand-made ones that stand for older or damaged data. The last three use files and cover a
 * committed save, a save abandoned before Commit, and a missing file. The expected bytes fix the
 * format, so a change that breaks them also breaks the reading of files already saved.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/DateTime.h"
#include "testsupport/ScratchFolder.h"

namespace {

using platform::Archive;
using platform::ArchiveException;
using platform::DateTime;
using Bytes = std::vector<std::uint8_t>;

Bytes StoredString(const std::wstring& text) {
  Archive archive = Archive::StoreToMemory();
  archive.WriteString(text);
  return archive.TakeBytes();
}

std::wstring LoadedString(Bytes bytes) {
  Archive archive = Archive::LoadFromMemory(std::move(bytes));
  return archive.ReadString();
}

TEST(Archive, StringRecordLengthForms) {
  // FF FE FF marks 16-bit text, and the next byte counts UTF-16 units, not bytes.
  EXPECT_EQ(StoredString(L""), (Bytes{0xFF, 0xFE, 0xFF, 0x00}));
  EXPECT_EQ(StoredString(L"A"), (Bytes{0xFF, 0xFE, 0xFF, 0x01, 'A', 0}));

  const Bytes long300 = StoredString(std::wstring(300, L'x'));
  ASSERT_EQ(long300.size(), 6u + 600u);
  // An FF in the length byte announces a two-byte length, low byte first: 300 is 0x012C, stored as
  // 2C 01.
  EXPECT_EQ(Bytes(long300.begin(), long300.begin() + 6), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}));

  // 254 is the longest text with a one-byte length; 255 would look like the FF escape, so it
  // already needs the longer form.
  const Bytes len254 = StoredString(std::wstring(254, L'y'));
  EXPECT_EQ(len254[3], 0xFE);
  const Bytes len255 = StoredString(std::wstring(255, L'y'));
  EXPECT_EQ(Bytes(len255.begin(), len255.begin() + 6), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}));

  const Bytes huge = StoredString(std::wstring(0x10000, L'z'));
  // 65536 does not fit in two bytes, so FF FF there announces a four-byte length, 00 00 01 00.
  EXPECT_EQ(Bytes(huge.begin(), huge.begin() + 10), (Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}));
}

TEST(Archive, StringsRoundTripIncludingAstralCharacters) {
  // The lengths reach all three length forms, and the emoji takes two UTF-16 units but must come
  // back as one character.
  for (const std::wstring& text : {std::wstring(L""), std::wstring(L"ES #F"), std::wstring(L"Zürich €"),
                                   std::wstring(L"\U0001F600 smile"), std::wstring(300, L'q'),
                                   std::wstring(70000, L'r')}) {
    EXPECT_EQ(LoadedString(StoredString(text)), text);
  }
}

TEST(Archive, ReadsOlderEightBitStrings) {
  // Without the FF FE FF mark the length counts single bytes. The long form below is FF and then
  // 300 as 2C 01.
  EXPECT_EQ(LoadedString({0x03, 'A', 'B', 'C'}), L"ABC");
  EXPECT_EQ(LoadedString({0x01, 0x80}), L"\u20AC");  // Windows-1252 euro sign
  Bytes longForm{0xFF, 0x2C, 0x01};
  longForm.insert(longForm.end(), 300, 'a');
  EXPECT_EQ(LoadedString(longForm), std::wstring(300, L'a'));
}

TEST(Archive, StringLongerThanDataLeftFailsWithoutAllocating) {
  // The first record claims 5 characters and holds one; the second claims 0x7FFFFFFF units and
  // holds none.
  for (const Bytes& bytes : {Bytes{0x05, 'A'}, Bytes{0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}}) {
    try {
      LoadedString(bytes);
      ADD_FAILURE();
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile);
    }
  }
}

TEST(Archive, NumbersAreLittleEndianAndRoundTrip) {
  Archive store = Archive::StoreToMemory();
  store << std::int8_t{-2} << std::int16_t{0x1234} << std::int32_t{-1} << std::int64_t{0x0102030405060708}
        << 1.5f << 0.1;
  const Bytes bytes = store.TakeBytes();
  ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 8);
  // Byte 1 is the low half of the 16-bit value, after the one-byte -2. Byte 7 (1 + 2 + 4) starts
  // the 64-bit value, whose lowest byte is 08.
  EXPECT_EQ(bytes[1], 0x34);
  EXPECT_EQ(bytes[7], 0x08);

  Archive load = Archive::LoadFromMemory(bytes);
  std::int8_t a;
  std::int16_t b;
  std::int32_t c;
  std::int64_t d;
  float e;
  double f;
  load >> a >> b >> c >> d >> e >> f;
  EXPECT_EQ(a, -2);
  EXPECT_EQ(b, 0x1234);
  EXPECT_EQ(c, -1);
  EXPECT_EQ(d, 0x0102030405060708);
  EXPECT_EQ(e, 1.5f);
  EXPECT_EQ(f, 0.1);
  EXPECT_EQ(load.BytesLeft(), 0u);
  EXPECT_THROW(load.ReadInt8(), ArchiveException);
}

TEST(Archive, DateTimeIsStatusThenDouble) {
  Archive store = Archive::StoreToMemory();
  DateTime null = DateTime::MakeNull();
  store << DateTime(43831.0) << null;
  Bytes bytes = store.TakeBytes();
  // Each record is a 4-byte status and an 8-byte double, so the second one starts at byte 12,
  // where 2 is the null status.
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[12], 2);
  Archive load = Archive::LoadFromMemory(bytes);
  DateTime first = load.ReadDateTime();
  DateTime second = load.ReadDateTime();
  EXPECT_EQ(first.Value(), 43831.0);
  EXPECT_EQ(first.GetStatus(), DateTime::Valid);
  EXPECT_EQ(second.GetStatus(), DateTime::Null);

  // Status 7 is not a known one; it must load as Invalid rather than throw or be kept.
  Archive damaged = Archive::LoadFromMemory({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(damaged.ReadDateTime().GetStatus(), DateTime::Invalid);
}

TEST(Archive, SchemaIsSetByCallerAndReadWithoutConsuming) {
  Archive archive = Archive::StoreToMemory();
  EXPECT_EQ(archive.GetSchema(), -1);
  archive.SetSchema(50100);
  EXPECT_EQ(archive.GetSchema(), 50100);
  EXPECT_EQ(archive.GetSchema(), 50100);
}

TEST(Archive, RequireItemsBoundsCountsByBytesLeft) {
  Archive archive = Archive::LoadFromMemory(Bytes(16));
  // 4 items of 4 bytes use up the 16 bytes exactly and 5 would need 20. A negative count passes.
  // INT64_MAX items of 8 bytes exceed 64 bits when multiplied, and must still be refused.
  EXPECT_NO_THROW(archive.RequireItems(4, 4));
  EXPECT_NO_THROW(archive.RequireItems(-7, 4));
  EXPECT_THROW(archive.RequireItems(5, 4), ArchiveException);
  EXPECT_THROW(archive.RequireItems(INT64_MAX, 8), ArchiveException);
}

TEST(Archive, FileRoundTripAcrossBufferBoundaries) {
  ScratchFolder scratch;
  const auto path = scratch.path() / "data.bin";
  {
    Archive store = Archive::CreateForStore(path);
    store.SetSchema(50100);
    for (int i = 0; i < 100000; ++i) store.WriteInt32(i);
    store.WriteString(L"end");
    store.Commit();
  }
  Archive load = Archive::OpenForLoad(path);
  // The total leaves no room for the schema number: SetSchema writes nothing to the file.
  EXPECT_EQ(load.BytesLeft(), 400000u + 10u);  // "end" is 4 bytes of header + 3 UTF-16 units
  // ASSERT stops at the first wrong number instead of reporting up to 100000 of them.
  for (int i = 0; i < 100000; ++i) ASSERT_EQ(load.ReadInt32(), i);
  EXPECT_EQ(load.ReadString(), L"end");
  EXPECT_THROW(load.ReadInt8(), ArchiveException);
}

TEST(Archive, FailedSaveLeavesPreviousFileIntact) {
  ScratchFolder scratch;
  const auto& folder = scratch.path();
  const auto path = folder / "project.gpstrat";
  { std::ofstream(path) << "good"; }
  {
    Archive store = Archive::CreateForStore(path);
    store.WriteInt32(1);
    // destroyed without Commit, as when a save throws half-way
  }
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "good");
  // One entry in the folder means the abandoned save left no file of its own behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 1);
}

TEST(Archive, MissingFileNamesItself) {
  try {
    Archive::OpenForLoad("/nonexistent/varkel/file.gpstrat");
    // Reached only if opening did not throw; without it the test would pass silently.
    ADD_FAILURE();
  } catch (const ArchiveException& e) {
    EXPECT_EQ(e.cause(), ArchiveException::Cause::OpenFailed);
    EXPECT_EQ(e.fileName(), L"/nonexistent/varkel/file.gpstrat");
  }
}

}  // namespace
