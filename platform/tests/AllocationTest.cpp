#include "platform/Allocation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// A record with initial values, as date-times are: its blocks are built in place.
struct Stamp {
  double value = 1.5;
  std::int32_t status = 7;
};

// Throws from the constructor of the element numbered `throwAt` (from 1).
struct Fragile {
  static inline int built = 0;
  static inline int throwAt = 0;
  int value;
  Fragile() : value(3) {
    if (++built == throwAt) throw 1;
  }
};

}  // namespace

TEST(AllocateBlock, RecordsWithInitialValuesHaveThemInSmallAndLargeBlocks) {
  // Large blocks take the prepared path; memory given back and taken again must
  // still be built, not assumed to come fresh from the system as zeros.
  for (const std::int64_t n : {std::int64_t{1}, std::int64_t{100}, std::int64_t{1} << 20}) {
    for (int round = 0; round < 2; ++round) {
      Stamp* block = platform::AllocateBlock<Stamp>(n);
      ASSERT_NE(block, nullptr) << n;
      std::int64_t wrong = 0;
      for (std::int64_t i = 0; i < n; ++i) wrong += block[i].value != 1.5 || block[i].status != 7 ? 1 : 0;
      EXPECT_EQ(wrong, 0) << n << " round " << round;
      std::memset(static_cast<void*>(block), 0xAB, sizeof(Stamp) * static_cast<std::size_t>(n));
      platform::ReleaseBlock(block);
    }
  }
}

TEST(AllocateBlock, AThrowingConstructorOrARefusalGivesNoBlock) {
  Fragile::built = 0;
  Fragile::throwAt = 5;
  EXPECT_EQ(platform::AllocateBlock<Fragile>(10), nullptr);
  Fragile::throwAt = 0;
  Fragile* block = platform::AllocateBlock<Fragile>(10);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[9].value, 3);
  platform::ReleaseBlock(block);

  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAtLeast(1 << 20));
  EXPECT_EQ(platform::AllocateBlock<Stamp>(std::int64_t{1} << 20), nullptr);
  Stamp* small = platform::AllocateBlock<Stamp>(4);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small[3].status, 7);
  platform::ReleaseBlock(small);
}
