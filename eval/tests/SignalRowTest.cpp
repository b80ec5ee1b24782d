#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "eval/WalkBarReads.h"

namespace {

// A signal row read with one compare (its count first made not below 0)
// answers as the two-sided read does at every bar, before 0 and past the
// count too, for a row with items, a row of no items and rows whose count is
// negative.
TEST(SignalRow, TheOneCompareReadAnswersAsTheTwoSidedRead) {
  const std::int32_t items[] = {1, 0, 1, 1};
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct Row {
    const std::int32_t* items;
    std::int32_t count;
  };
  const Row rows[] = {{items, 4}, {items, 1}, {items, 0}, {items, -1}, {items, kMin}, {nullptr, 0}};
  const std::int32_t bars[] = {kMin, -2, -1, 0, 1, 2, 3, 4, 5, kMax};
  for (const Row& r : rows) {
    SignalRow row;
    row.items = r.items;
    row.count = r.count;
    const SignalRow counted = row.Counted();
    EXPECT_GE(counted.count, 0);
    for (const std::int32_t bar : bars) EXPECT_EQ(counted.AtCounted(bar), row.At(bar)) << r.count << " " << bar;
  }
}

}  // namespace
