#include "core/RandomInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/Random.h"

namespace {

std::map<int, int> Counts(int a, int b, int draws) {
  std::map<int, int> counts;
  for (int i = 0; i < draws; ++i) ++counts[RandomInt(a, b)];
  return counts;
}

TEST(RandomInt, FollowsTheRoundingRuleOnTheThreadsGenerator) {
  // Seed 1 draws 41, 18467, 6334: x = -0.486, 5.699, 1.626 over 0..10.
  platform::SeedRand(1);
  EXPECT_EQ((std::vector<int>{RandomInt(0, 10), RandomInt(0, 10), RandomInt(0, 10)}), (std::vector<int>{0, 6, 2}));
  // Below zero the same draws land on the range moved down: -5..5 gives 0-5, 6-5, 2-5.
  platform::SeedRand(1);
  EXPECT_EQ((std::vector<int>{RandomInt(-5, 5), RandomInt(-5, 5), RandomInt(-5, 5)}), (std::vector<int>{-5, 1, -3}));
}

// The rounding rule written out with the maths library's trunc, floor and ceil.
std::int64_t RuleOfDraw(int r, std::int64_t a, std::int64_t b) {
  const double lo = static_cast<double>(a) - 0.5;
  const double x = r / 32767.0 * ((static_cast<double>(b) + 0.499999) - lo) + lo;
  if (static_cast<std::int64_t>((x - std::trunc(x)) * 10.0) >= 5)
    return std::max(std::min(static_cast<std::int64_t>(std::ceil(x)), b), a);
  return std::min(std::max(static_cast<std::int64_t>(std::floor(x)), a), b);
}

TEST(RandomInt, EveryDrawGivesTheValueOfTheRoundingRule) {
  struct Range {
    int a, b;
  };
  // Narrow and wide ranges, ranges far from zero, below zero and reversed ones
  // (whose x falls below zero, where truncating and flooring differ).
  for (const Range range : {Range{0, 1}, Range{0, 10}, Range{2, 7}, Range{0, 999}, Range{-5, 5}, Range{5, -100},
                            Range{-2, -6}, Range{1000000, 1000123}, Range{0, INT_MAX}, Range{INT_MIN, INT_MAX}}) {
    // 300000 draws meet every one of the generator's 32768 values several times.
    platform::SeedRand(11);
    std::vector<int> draws(300000);
    for (int& r : draws) r = platform::Rand();
    platform::SeedRand(11);
    const std::int64_t shift = range.a < 0 ? range.a : 0;
    for (const int r : draws) {
      const std::int64_t expected = RuleOfDraw(r, range.a - shift, std::int64_t{range.b} - shift) + shift;
      ASSERT_EQ(RandomInt(range.a, range.b), expected) << "draw " << r << " over " << range.a << ".." << range.b;
    }
  }
}

// The seed after which the generator's next draw is r: the step is
// state * 214013 + 2531011 (mod 2^32) and the draw its bits 16 to 30.
std::uint32_t SeedBeforeDraw(int r) {
  std::uint32_t inverse = 214013u;  // Newton's iteration for the inverse of an odd number mod 2^32
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  return ((static_cast<std::uint32_t>(r) << 16) - 2531011u) * inverse;
}

// The division of a draw by 32767 is taken without dividing: for each of the
// generator's values the fraction must be the quotient, bit for bit.
TEST(RandomInt, DrawFractionIsTheQuotientForEveryDraw) {
  volatile double divisor = 32767.0;  // divided at run time
  for (int r = 0; r <= platform::kRandMax; ++r)
    ASSERT_EQ(core_detail::UnitFraction(r), r / divisor) << "draw " << r;
}

// The small ranges random growth draws from (candidate picks, percentages),
// every draw of the generator against the rule.
TEST(RandomInt, EverySmallRangeFollowsTheRuleForEveryDraw) {
  std::vector<std::pair<int, int>> ranges;
  // From 0 and from 1 the narrow ranges are looked up: every one of them and the
  // first ones past the table.
  for (int b = 0; b < 160; ++b) ranges.emplace_back(0, b);
  for (int b = 1; b < 160; ++b) ranges.emplace_back(1, b);
  for (const auto& range : {std::pair{1, 100}, std::pair{19, 22}, std::pair{2, 50}, std::pair{5, 40}})
    ranges.push_back(range);
  for (int r = 0; r <= platform::kRandMax; ++r) {
    for (const auto& [a, b] : ranges) {
      platform::SeedRand(SeedBeforeDraw(r));
      ASSERT_EQ(RandomInt(a, b), RuleOfDraw(r, a, b)) << "draw " << r << " over " << a << ".." << b;
    }
  }
  platform::SeedRand(SeedBeforeDraw(12345));
  EXPECT_EQ(platform::Rand(), 12345);
}

TEST(RandomInt, SingleValueRangeAndReversedRange) {
  platform::SeedRand(7);
  for (int i = 0; i < 200; ++i) {
    ASSERT_EQ(RandomInt(3, 3), 3);
    ASSERT_EQ(RandomInt(-4, -4), -4);
    const int reversed = RandomInt(-2, -6);
    ASSERT_TRUE(reversed == -2 || reversed == -6) << reversed;
  }
}

TEST(RandomInt, EveryValueEquallyLikelyOnBothSidesOfZero) {
  struct Range {
    int a, b;
  };
  for (const Range range : {Range{0, 1}, Range{-1, 1}, Range{-3, 0}, Range{-10, 10}, Range{2, 7}}) {
    platform::SeedRand(2024);
    const int values = range.b - range.a + 1;
    const int draws = 6000 * values;
    const auto counts = Counts(range.a, range.b, draws);
    ASSERT_EQ(static_cast<int>(counts.size()), values) << range.a << ".." << range.b;
    EXPECT_EQ(counts.begin()->first, range.a);
    EXPECT_EQ(counts.rbegin()->first, range.b);
    for (const auto& [value, count] : counts) {
      // 6000 expected each; the old rule gave -1..1 shares of 50/17/33 %.
      EXPECT_NEAR(count, 6000, 400) << "value " << value << " of " << range.a << ".." << range.b;
    }
  }
}

TEST(RandomInt, ExtremeRangesStayInside) {
  platform::SeedRand(99);
  for (int i = 0; i < 1000; ++i) {
    const int wide = RandomInt(INT_MIN, INT_MAX);
    (void)wide;  // any int is inside; the sanitizer build checks the arithmetic
    const int low = RandomInt(INT_MIN, INT_MIN + 2);
    ASSERT_GE(low, INT_MIN);
    ASSERT_LE(low, INT_MIN + 2);
    const int high = RandomInt(INT_MAX - 2, INT_MAX);
    ASSERT_GE(high, INT_MAX - 2);
  }
}

TEST(Modulo, TruncatingRemainderWithTheSignOfA) {
  struct Case {
    int a, b, expected;
  };
  for (const Case c : {Case{7, 3, 1}, Case{-7, 3, -1}, Case{7, -3, 1}, Case{-7, -3, -1}, Case{6, 3, 0},
                       Case{5, 0, 0}, Case{INT_MIN, -1, 0}, Case{INT_MIN, 7, INT_MIN % 7}})
    EXPECT_EQ(Modulo(c.a, c.b), c.expected) << c.a << " % " << c.b;
}

}  // namespace
