/*
 * Checks how the exit orders of a strategy are drawn, mutated, completed and thinned out. Each
 * order list holds the entry at index 0 and the exits behind it. OnlyOrders narrows the settings
 * to a few exit types, and the tests then run an operator over many seeds and check rules that
 * must hold for each draw. The rules concern families of exits that exclude each other, must-use
 * types, and the closing and risk exits that completion supplies.
 */
#include <gtest/gtest.h>

#include <array>

#include "data/GPSettings.h"
#include "genome/ExitOrderRules.h"
#include "genome/RandomOrders.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"

namespace {

// Turns off the types from 3 up and then turns on those in buildSet; types 18 to 21 and those
// below 3 keep their default flags. mustUse does not add a type to the build set, so callers name
// such a type in both lists.
GPSettings OnlyOrders(std::initializer_list<GPOrderType> buildSet, std::initializer_list<GPOrderType> mustUse = {}) {
  GPSettings settings;
  for (GPOrderType t = 3; t < kOrderTypeCount; ++t)
    if (t != 18 && t != 19 && t != 20 && t != 21) settings.BuildSetOrd[t] = 0;
  for (GPOrderType t : buildSet) settings.BuildSetOrd[t] = 1;
  for (GPOrderType t : mustUse) settings.MustUseOrd[t] = 1;
  return settings;
}

std::int32_t CountOfType(const OrderList& orders, GPOrderType type) {
  std::int32_t n = 0;
  for (const GPOrder& o : orders) n += o.type == type ? 1 : 0;
  return n;
}

class OrderOperatorsTest : public ::testing::Test {
 protected:
  // The node descriptor table must exist before orders are made; it is built once, and later calls
  // do nothing.
  void SetUp() override { genome_test::BuildDefaultTable(); }
};

TEST_F(OrderOperatorsTest, TwoMustUseStopsGiveExactlyOneOfThem) {
  const GPSettings settings = OnlyOrders({6, 7, 13}, {6, 7});
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    OrderList orders;
    ASSERT_EQ(CreateRandomOrders(orders, kSideLong, settings), 1);
    // Both stops are must-use, but they belong to one family, so exactly one may stay.
    EXPECT_EQ(CountOfType(orders, 6) + CountOfType(orders, 7), 1) << "seed " << seed;
    // Starts at 2 because order 0 is the entry and order 1 the first exit. The strict comparison
    // rules out repeated types as well as a wrong order.
    for (std::int32_t i = 2; i < orders.count; ++i) EXPECT_LT(orders[i - 1].type, orders[i].type);
  }
}

TEST_F(OrderOperatorsTest, ExitAfterTimeIsNeverMadeOnDailyBars) {
  GPSettings settings = OnlyOrders({9});
  // The only exit on offer cannot be used with bar type 1, so the entry stays alone in the list.
  settings.BarType = 1;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    platform::SeedRand(seed);
    OrderList orders;
    ASSERT_EQ(CreateRandomOrders(orders, kSideShort, settings), 1);
    ASSERT_EQ(orders.count, 1) << "seed " << seed;
    EXPECT_EQ(orders[0].side, kSideShort);
  }
}

TEST_F(OrderOperatorsTest, RandomSetsKeepOneExitPerFamilyAndAClosingExit) {
  const GPSettings settings;
  for (std::uint32_t seed = 1; seed <= 500; ++seed) {
    platform::SeedRand(seed);
    OrderList orders;
    ASSERT_EQ(CreateRandomOrders(orders, kSideLong, settings), 1);
    EXPECT_LE(CountOfType(orders, 6) + CountOfType(orders, 7) + CountOfType(orders, 8), 1);
    EXPECT_LE(CountOfType(orders, 3) + CountOfType(orders, 13) + CountOfType(orders, 14), 1);
    EXPECT_LE(CountOfType(orders, 4) + CountOfType(orders, 15), 1);
    // The entry and at least one exit.
    EXPECT_GE(orders.count, 2) << "seed " << seed;
    // With the last argument 0 the mutation may do more than change values, so the family limits
    // are checked again.
    MutateOrders(orders, kSideLong, settings, 0);
    EXPECT_LE(CountOfType(orders, 6) + CountOfType(orders, 7) + CountOfType(orders, 8), 1);
    EXPECT_LE(CountOfType(orders, 3) + CountOfType(orders, 13) + CountOfType(orders, 14), 1);
  }
}

TEST_F(OrderOperatorsTest, ValuesOnlyOrderMutationKeepsTypes) {
  GPSettings settings;
  settings.MutationPct = 100.0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    platform::SeedRand(seed);
    OrderList orders;
    ASSERT_EQ(CreateRandomOrders(orders, kSideLong, settings), 1);
    // Taken before the mutation, because MutateOrders changes the list in place.
    const OrderList before = orders;
    MutateOrders(orders, kSideLong, settings, 1);
    ASSERT_EQ(orders.count, before.count);
    for (std::int32_t i = 0; i < orders.count; ++i) {
      EXPECT_EQ(orders[i].type, before[i].type);
      EXPECT_EQ(orders[i].node1.nodeType, before[i].node1.nodeType);
      EXPECT_EQ(orders[i].node2.nodeType, before[i].node2.nodeType);
    }
  }
}

TEST_F(OrderOperatorsTest, LockedExitConditionsNeverBringInExitAtMarket) {
  GPSettings settings = OnlyOrders({10, 13, 6});
  settings.MutationPct = 100.0;
  settings.LockLongExitConds = 1;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    platform::SeedRand(seed);
    OrderList orders;
    // The list is made by hand so that it starts without an order of type 10, although the build
    // set allows it; one found at the end can only come from MutateOrders.
    orders.Add(GPOrder());
    orders[0].CreateRandomEntry(settings, 0);
    for (GPOrderType t : {13, 6}) {  // a closing and a risk exit: completion adds nothing
      GPOrder exit;
      exit.CreateRandomExit(t, settings, 0);
      orders.Add(exit);
    }
    MutateOrders(orders, kSideLong, settings, 0);
    EXPECT_EQ(CountOfType(orders, 10), 0) << "seed " << seed;
  }
}

TEST_F(OrderOperatorsTest, KeepOneOfGroupPrefersTheMustUseType) {
  std::int32_t keptFirst = 0;
  for (std::uint32_t seed = 1; seed <= 400; ++seed) {
    platform::SeedRand(seed);
    // Indexed by order type; a 1 marks a type that is still chosen.
    std::array<std::int32_t, kOrderTypeCount> flags{};
    flags[6] = flags[8] = 1;
    KeepOneOfGroup(flags.data(), kProtectiveStopTypes, 3, OnlyOrders({6, 8}, {8}));
    EXPECT_EQ(flags[6], 0);
    EXPECT_EQ(flags[8], 1);
    flags = {};
    flags[6] = flags[8] = 1;
    // Without a must-use type the choice between 6 and 8 is drawn at random.
    KeepOneOfGroup(flags.data(), kProtectiveStopTypes, 3, OnlyOrders({6, 8}));
    ASSERT_EQ(flags[6] + flags[8], 1);
    keptFirst += flags[6];
  }
  // An even choice over 400 seeds keeps type 6 about 200 times, with a standard deviation of 10,
  // so the limits lie five deviations away on either side. The seeds are fixed, so the count
  // repeats from run to run.
  EXPECT_GT(keptFirst, 150);
  EXPECT_LT(keptFirst, 250);
}

TEST_F(OrderOperatorsTest, CompletionAddsTheMissingClosingAndRiskExits) {
  const GPSettings settings = OnlyOrders({13, 6});
  OrderList orders;
  orders.Add(GPOrder());
  orders[0].CreateRandomEntry(settings, 0);
  // The entry is alone, so both kinds are missing: the closing exit 13 is added first and the risk
  // exit 6 after it.
  CompleteExitOrders(orders, kSideLong, settings);
  ASSERT_EQ(orders.count, 3);
  EXPECT_EQ(orders[1].type, 13);
  EXPECT_EQ(orders[2].type, 6);

  OrderList atMarket;
  atMarket.Add(orders[0]);
  GPOrder exit;
  // An exit of type 10 leaves nothing to complete, so neither 13 nor 6 is added although both are
  // in the build set.
  exit.CreateRandomExit(10, settings, 0);
  atMarket.Add(exit);
  CompleteExitOrders(atMarket, kSideLong, settings);
  EXPECT_EQ(atMarket.count, 2);
}

TEST_F(OrderOperatorsTest, KeepOneOrderOfGroupRemovesAllButTheMustUseStop) {
  OrderList orders;
  orders.Add(GPOrder());
  for (GPOrderType t : {6, 7}) {
    GPOrder stop;
    stop.type = t;
    orders.Add(stop);
  }
  KeepOneOrderOfGroup(orders, kProtectiveStopTypes, 3, OnlyOrders({6, 7}, {7}));
  ASSERT_EQ(orders.count, 2);
  EXPECT_EQ(orders[1].type, 7);
}

TEST_F(OrderOperatorsTest, AtrLengthsFollowTheFirstAtrOrder) {
  OrderList orders;
  orders.Add(GPOrder());
  for (std::int32_t length : {14, 20, 5}) {
    GPOrder order;
    // The length 20 goes into another order type, so the test covers a list of mixed ATR orders.
    // The first one, at index 1, sets the length 14 for the rest.
    order.type = length == 20 ? kTrailingStopATR : kExitAtTargetPrice;
    order.node2.nodeType = 13;
    order.node2.param1 = length;
    orders.Add(order);
  }
  UnifyATRLengths(orders);
  for (std::int32_t i = 1; i < orders.count; ++i) EXPECT_EQ(orders[i].node2.param1, 14);
}

}  // namespace
