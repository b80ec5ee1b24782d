/*
 * Checks how strategy inputs are gathered from a rule tree and how a percentage moves them at
 * random. The variation tests seed the generator, apply one change to a fresh list per round and
 * compare the set of values reached with the exact set expected. The generator is shared state, so
 * each test that depends on its draws seeds it first. Collection needs the node table built before
 * the tree is made.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "data/GPSettings.h"
#include "genome/StratInput.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"

namespace {

using namespace genome_test;

TEST(StratInputTest, IndicatorLookbackMovesByAWholeNonZeroStepWithinItsRange) {
  GPSettings settings;
  settings.IndLookbackMin = 10;
  settings.IndLookbackMax = 30;
  std::set<double> seen;
  platform::SeedRand(5);
  for (int round = 0; round < 500; ++round) {
    // A new list per round keeps the steps from adding up, so each round starts again from 14.
    StratInputList list;
    list.Add(StratInput{kInputOrderNode2Length, 0, 1, kExitAtTargetPrice, 1, 14.0});
    list.VaryInput(0, 10.0, settings);
    seen.insert(list[0].value);
  }
  // The steps reached are -2, -1, +1 and +2; 14 itself is absent because a step of zero is not
  // allowed.
  EXPECT_EQ(seen, (std::set<double>{12, 13, 15, 16}));
}

TEST(StratInputTest, TimeInputMovesInWholeBarsOfTheSession) {
  GPSettings settings;
  settings.BarType = 0;
  settings.BarSize = 15;
  settings.SessionStart = platform::DateTime(2020, 1, 2, 9, 30, 0);
  settings.SessionEnd = platform::DateTime(2020, 1, 2, 16, 0, 0);
  settings.ComputeSessionLength();
  std::set<double> seen;
  platform::SeedRand(9);
  for (int round = 0; round < 500; ++round) {
    StratInputList list;
    list.Add(StratInput{kInputOrderExitTime, 0, 3, kExitAfterTime, 1, 1000.0});
    list.VaryInput(0, 10.0, settings);
    seen.insert(list[0].value);
  }
  // Values are clock times written as hours and minutes: one 15-minute bar before 1000 is 945, not
  // 985, and two bars before is 930.
  EXPECT_EQ(seen, (std::set<double>{930, 945, 1015, 1030}));
}

TEST(StratInputTest, ZeroPercentChangesNothing) {
  GPSettings settings;
  StratInputList list;
  list.Add(StratInput{kInputEntryConstant, 0, 6, kOrderUndefined, 3, 70.0});
  list.VaryInput(0, 0.0, settings);
  EXPECT_EQ(list[0].value, 70.0);
}

// A probability of 100 changes every input, also on the highest draw, and
// one of 0 none, also on the lowest.
TEST(StratInputTest, EveryInputChangesAtOneHundredPercentAndNoneAtZero) {
  GPSettings settings;
  settings.IndLookbackMin = 10;
  settings.IndLookbackMax = 30;
  // Tries seeds upwards until the first draw is the wanted one; the loop has no other way out.
  auto seedDrawingFirst = [](int draw) {
    std::uint32_t seed = 0;
    for (;; ++seed) {
      platform::SeedRand(seed);
      if (platform::Rand() == draw) return seed;
    }
  };
  for (const auto& [probability, draw] : {std::pair{100, platform::kRandMax}, std::pair{0, 0}}) {
    StratInputList list;
    list.Add(StratInput{kInputOrderNode2Length, 0, 1, kExitAtTargetPrice, 1, 14.0});
    // The search has already used up the draw, so the seed is set again to make it the next one.
    platform::SeedRand(seedDrawingFirst(draw));
    list.VaryInputs(probability, 10.0, settings);
    EXPECT_EQ(list[0].value != 14.0, probability == 100) << probability << "% on the draw " << draw;
  }
}

TEST(StratInputTest, TreeInputsListConstantsAndShiftsButNotFixedValues) {
  BuildDefaultTable();
  RuleTree tree = MakeTree({{kGreaterThan}, {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 70, 6}});
  tree[1].barShift = 2;
  tree[1].valType = kValUndefined;  // as random growth leaves an indicator node
  StratInputList list;
  list.CollectTreeInputs(tree, 0, false, false);
  // The three are the shift of 2 on the RSI, its length 14 and the level 70. The unshifted Close
  // adds nothing.
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(list[0].kind, kInputEntryShift);
  EXPECT_EQ(list[1].value, 14.0);
  EXPECT_EQ(list[2].value, 70.0);
  StratInputList mirrored;
  mirrored.CollectTreeInputs(tree, 1, false, true);  // only the oscillator level of a mirrored side
  ASSERT_EQ(mirrored.count, 1);
  EXPECT_EQ(mirrored[0].value, 70.0);
}

}  // namespace
