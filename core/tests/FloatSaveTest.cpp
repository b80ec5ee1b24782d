/*
 * Checks the saved form of FloatSave, an int32 count followed by the floats, through archives held
 * in memory. Store and Load make the round trips, while CountThenFloats writes the bytes by hand
 * so that a test can make the count disagree with the data.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/FloatSave.h"
#include "platform/Archive.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

std::vector<std::uint8_t> Store(FloatSave& save) {
  Archive archive = Archive::StoreToMemory();
  save.Serialize(archive);
  return archive.TakeBytes();
}

FloatSave Load(std::vector<std::uint8_t> bytes) {
  Archive archive = Archive::LoadFromMemory(std::move(bytes));
  FloatSave save;
  save.Serialize(archive);
  return save;
}

std::vector<std::uint8_t> CountThenFloats(std::int32_t count, int floats) {
  Archive archive = Archive::StoreToMemory();
  archive.WriteInt32(count);
  for (int i = 0; i < floats; ++i) archive.WriteFloat(static_cast<float>(i));
  return archive.TakeBytes();
}

TEST(FloatSave, StoresCountThenValues) {
  FloatSave save;
  save.values.Add(1.5f);
  EXPECT_EQ(Store(save), (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0xC0, 0x3F}));
  FloatSave empty;
  EXPECT_EQ(Store(empty), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(Load(Store(empty)).values.count, 0);
}

TEST(FloatSave, NanAndInfinityRoundTripBitForBit) {
  FloatSave save;
  // A NaN with payload bits; NaN never compares equal to itself, so the check below compares bit
  // patterns.
  const float nan = std::bit_cast<float>(0x7FC01234u);
  save.values.Add(nan);
  save.values.Add(-std::numeric_limits<float>::infinity());
  FloatSave back = Load(Store(save));
  ASSERT_EQ(back.values.count, 2);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.values[0]), 0x7FC01234u);
  EXPECT_TRUE(std::isinf(back.values[1]));
}

TEST(FloatSave, LoadingReplacesExistingValues) {
  FloatSave save;
  for (int i = 0; i < 4; ++i) save.values.Add(9.0f);
  Archive archive = Archive::LoadFromMemory(CountThenFloats(2, 2));
  save.Serialize(archive);
  ASSERT_EQ(save.values.count, 2);
  // CountThenFloats writes each float's own index, so 1 here shows that the old 9 is gone.
  EXPECT_EQ(save.values[1], 1.0f);
}

TEST(FloatSave, NegativeCountLoadsEmptyAndLeavesRestUnread) {
  Archive archive = Archive::LoadFromMemory(CountThenFloats(-3, 2));
  FloatSave save;
  save.Serialize(archive);
  EXPECT_EQ(save.values.count, 0);
  // The two floats of 4 bytes each are still there: only the count was read.
  EXPECT_EQ(archive.BytesLeft(), 8u);
}

TEST(FloatSave, ShortOrHugeCountRaisesEndOfFileWithoutSizingStorage) {
  const int failuresBefore = GPArrayFErrorCount.load();
  // 10 is one more than the 9 floats present; the other is the largest int32.
  for (std::int32_t count : {10, 0x7FFFFFFF}) {
    try {
      Load(CountThenFloats(count, 9));
      ADD_FAILURE() << "count " << count << " loaded";
    } catch (const ArchiveException& e) {
      EXPECT_EQ(e.cause(), ArchiveException::Cause::EndOfFile);
    }
  }
  // A refused storage request would have raised this counter, so the huge count was turned down
  // before the array was sized.
  EXPECT_EQ(GPArrayFErrorCount.load(), failuresBefore);
}

}  // namespace
