/*
 * Checks the percentages that decide how often each mutation type is picked: their set-up, random
 * adaptation, normalisation to a sum of 100 and the draw itself. Adaptation and set-up both end
 * with a sum of 100, and the draw relies on this by laying the rates end to end as slices from 0
 * to 100. Fixed seeds make the random tests repeatable.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "genome/MutationRates.h"
#include "platform/Allocation.h"
#include "platform/Random.h"

namespace {

GPArrayF<double> Rates(std::initializer_list<double> values) {
  GPArrayF<double> rates;
  for (double v : values) rates.Add(v);
  return rates;
}

double Sum(const GPArrayF<double>& rates) { return std::accumulate(rates.begin(), rates.end(), 0.0); }

TEST(NormalizeMutationRates, SharesExcessAndShortfallAndAlwaysReaches100) {
  struct Case {
    std::vector<double> in;
    std::vector<double> out;
  };
  // The difference to 100 is shared equally, and what an entry cannot give without going below 0
  // falls on those after it. In {5, 0, 100, 5} the excess of 10 asks 2.5 of each; the 0 gives
  // nothing, so the last two give 1.25 more each, while the first loses just 2.5.
  const Case cases[] = {
      {{20, 20, 20, 20, 20, 10}, {55.0 / 3, 55.0 / 3, 55.0 / 3, 55.0 / 3, 55.0 / 3, 25.0 / 3}},
      {{1, 50, 50, 5, 5, 9}, {0, 46.2, 46.2, 1.2, 1.2, 5.2}},
      {{10, 10, 10, 10, 10, 10}, {50.0 / 3, 50.0 / 3, 50.0 / 3, 50.0 / 3, 50.0 / 3, 50.0 / 3}},
      // One pass alone would stop at 41.67 each (sum 125).
      {{50, 50, 50, 0, 0, 0}, {100.0 / 3, 100.0 / 3, 100.0 / 3, 0, 0, 0}},
      {{99, 0, 0}, {99 + 1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{5, 0, 100, 5}, {2.5, 0, 96.25, 1.25}},
      {{16.5, 16.5, 16.5, 16.5, 16.5, 17.5}, {16.5, 16.5, 16.5, 16.5, 16.5, 17.5}},
  };
  for (const Case& c : cases) {
    GPArrayF<double> rates;
    for (double v : c.in) rates.Add(v);
    NormalizeMutationRates(rates);
    ASSERT_EQ(rates.count, static_cast<std::int32_t>(c.out.size()));
    for (std::int32_t i = 0; i < rates.count; ++i) EXPECT_NEAR(rates[i], c.out[i], 1e-9) << "entry " << i;
    EXPECT_NEAR(Sum(rates), 100.0, 1e-9);
  }
  // No entries means nothing to share the missing 100 among, and the array must stay empty.
  GPArrayF<double> empty;
  NormalizeMutationRates(empty);
  EXPECT_EQ(empty.count, 0);
}

TEST(AdaptMutationRates, StepsStayBoundedAndTheSumStays100) {
  platform::SeedRand(11);
  for (int round = 0; round < 300; ++round) {
    // The 2 is smaller than the largest step, so the lower bound of 0 is really put to the test.
    GPArrayF<double> rates = Rates({2, 40, 20, 18, 10, 10});
    AdaptMutationRates(rates, 100.0);
    for (double r : rates) {
      EXPECT_GE(r, 0.0);
      EXPECT_LE(r, 100.0);
    }
    EXPECT_NEAR(Sum(rates), 100.0, 1e-9);
  }
  // Without normalisation each entry moves at most 5 times about 1.995; the
  // normalisation then shifts all alike, so spreads change by at most twice that.
  platform::SeedRand(12);
  for (int round = 0; round < 300; ++round) {
    GPArrayF<double> rates = Rates({30, 30, 10, 10, 10, 10});
    AdaptMutationRates(rates, 100.0);
    EXPECT_LE(std::abs((rates[0] - rates[2]) - 20.0), 2 * 9.98);
  }
}

TEST(AdaptMutationRates, ZeroPercentOnlyNormalises) {
  platform::SeedRand(3);
  GPArrayF<double> rates = Rates({20, 20, 20, 20, 20, 10});
  AdaptMutationRates(rates, 0.0);  // a first draw of exactly 0 is the only way to move
  EXPECT_NEAR(Sum(rates), 100.0, 1e-9);
}

TEST(InitMutationRates, SixPerturbedRatesSumming100) {
  platform::SeedRand(5);
  GPArrayF<double> rates;
  InitMutationRates(rates);
  ASSERT_EQ(rates.count, kMutationTypeCount);
  EXPECT_NEAR(Sum(rates), 100.0, 1e-9);
  // Equal rates would also sum to 100, so this shows that the random change took place.
  bool allEqual = true;
  for (double r : rates) allEqual = allEqual && r == rates[0];
  EXPECT_FALSE(allEqual);

  // The array still holds six rates here; a refused allocation must empty it and set the error
  // flag, not leave the old rates in place.
  platform::ScopedAllocationRule refuse(platform::ScopedAllocationRule::RefuseAll());
  InitMutationRates(rates);
  EXPECT_EQ(rates.count, 0);
  EXPECT_EQ(rates.error, 1);
}

TEST(RouletteMutationType, PicksTheSliceOfTheDraw) {
  // The slices end at 10, 30, 60, 80, 90 and 100. A draw on a border belongs to the next slice, so
  // 10 gives type 1 and 60 gives type 3, while 100 has no next slice and stays with the last type,
  // 5.
  const GPArrayF<double> rates = Rates({10, 20, 30, 20, 10, 10});
  const std::pair<double, std::int32_t> draws[] = {{0, 0},  {9.99, 0}, {10, 1},  {29.9, 1}, {30, 2},  {59.9, 2},
                                                   {60, 3}, {70, 3},   {79.99, 3}, {80, 4}, {89.9, 4}, {90, 5},
                                                   {100, 5}};
  for (auto [g, type] : draws) EXPECT_EQ(RouletteMutationType(rates, g), type) << g;
  EXPECT_EQ(RouletteMutationType(GPArrayF<double>(), 50.0), 0);
}

}  // namespace
