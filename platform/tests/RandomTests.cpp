/*
 * Checks the seeded generator, whose state belongs to the calling thread, and that a crypto seed
 * can be had.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Thread.h"

namespace platform {
namespace {

std::vector<int> Draw(int n) {
  std::vector<int> values;
  for (int i = 0; i < n; ++i) values.push_back(Rand());
  return values;
}

TEST(Random, SeedOneGivesTheClassicSequence) {
  SeedRand(1);
  // The first values of the Microsoft C runtime's rand after srand(1).
  EXPECT_EQ(Draw(3), (std::vector<int>{41, 18467, 6334}));
  SeedRand(1);
  EXPECT_EQ(Draw(3), (std::vector<int>{41, 18467, 6334}));
}

TEST(Random, StateIsPerThread) {
  SeedRand(12345);
  const std::vector<int> reference = Draw(500);
  for (int v : reference) {
    ASSERT_GE(v, 0);
    ASSERT_LE(v, kRandMax);
  }

  // Puts this thread back at the start of the reference sequence; a state shared with the two
  // threads below would disturb it.
  SeedRand(12345);
  std::vector<int> fresh, seeded;
  Thread unseeded([&] { fresh = Draw(3); });
  Thread sameSeed([&] {
    SeedRand(12345);
    seeded = Draw(500);
  });
  const std::vector<int> mine = Draw(500);  // interleaves with the other threads
  // The vectors are read after both joins, when no thread writes them any more.
  unseeded.Join();
  sameSeed.Join();
  EXPECT_EQ(fresh, (std::vector<int>{41, 18467, 6334})) << "a new thread starts at seed 1";
  EXPECT_EQ(seeded, reference);
  EXPECT_EQ(mine, reference);
}

TEST(Random, CryptoSeedIsAvailable) { EXPECT_TRUE(CryptoSeed().has_value()); }

}  // namespace
}  // namespace platform
