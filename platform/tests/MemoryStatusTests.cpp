/*
 * Turns meminfo text in kB into byte counts and a load percentage, from fixed samples and from the
 * running machine.
 */
#include "platform/MemoryStatus.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MemoryStatus, ParsesMemInfo) {
  const MemoryStatus s = ParseMemInfo(
      "MemTotal:       16000000 kB\nMemFree:         1000000 kB\nMemAvailable:    4000000 kB\n");
  EXPECT_TRUE(s.valid);
  EXPECT_EQ(s.totalPhysicalBytes, 16000000ull * 1024);
  EXPECT_EQ(s.availablePhysicalBytes, 4000000ull * 1024);
  // (16000000 - 4000000) / 16000000 is 75 percent in use.
  EXPECT_EQ(s.loadPercent, 75);

  // Without MemAvailable, free, buffers and cached add up: 10 + 20 + 10 = 40 of 1000 kB, so 96
  // percent is in use.
  const MemoryStatus old = ParseMemInfo("MemTotal: 1000 kB\nMemFree: 10 kB\nBuffers: 20 kB\nCached: 10 kB\n");
  EXPECT_EQ(old.availablePhysicalBytes, 40u * 1024);
  EXPECT_EQ(old.loadPercent, 96);

  EXPECT_FALSE(ParseMemInfo("").valid);
  EXPECT_FALSE(ParseMemInfo("MemTotal: 0 kB\nMemAvailable: 0 kB\n").valid);
  EXPECT_FALSE(ParseMemInfo("MemTotal: x kB\nMemAvailable: 1 kB\n").valid);
}

TEST(MemoryStatus, QueriesThisMachine) {
  const MemoryStatus s = QueryMemoryStatus();
  ASSERT_TRUE(s.valid);
  EXPECT_GT(s.totalPhysicalBytes, 0u);
  EXPECT_LE(s.availablePhysicalBytes, s.totalPhysicalBytes);
  EXPECT_GE(s.loadPercent, 0);
  EXPECT_LE(s.loadPercent, 100);
}
