#pragma once
// Feeds a loader damaged copies of a good record: cut at every kind of place and
// with flipped bits. A loader passes when it either reads the copy or throws
// ArchiveException, never crashes, and never asks for storage beyond what a
// record of that size could describe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Allocation.h"
#include "platform/Archive.h"

template <class Load>
void FuzzRecord(const std::vector<std::uint8_t>& good, int version, Load load, int cases, unsigned seed) {
  std::mt19937 random(seed);
  const std::size_t biggest = std::max<std::size_t>(std::size_t{1} << 20, good.size() * 256);
  for (int i = 0; i < cases; ++i) {
    std::vector<std::uint8_t> bytes = good;
    if (i % 2 == 0) {
      bytes.resize(std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(random));
    } else {
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(random);
        bytes[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      }
    }
    platform::Archive archive = platform::Archive::LoadFromMemory(std::move(bytes), L"fuzz");
    archive.SetSchema(version);
    platform::ScopedAllocationRule refuseHuge(platform::ScopedAllocationRule::RefuseAtLeast(biggest));
    try {
      load(archive);
    } catch (const platform::ArchiveException&) {
    }
  }
}
