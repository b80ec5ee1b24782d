#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "data/GPMarkets.h"
#include "platform/Random.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomArgumentSteps.h"
#include "rules/RandomNode.h"
#include "testsupport/MarketsFixture.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;
using test_support::MakeMarkets;

constexpr std::int32_t kFutures = kSymbolFutures;

GPNode Typed(GPNodeType type, GPValType returnType, GPDataSeries series = 0, std::int32_t barShift = 0) {
  GPNode node;
  node.SetType(type);
  node.returnType = returnType;
  node.dataSeries = series;
  node.barShift = barShift;
  return node;
}

GPArrayF<GPNodeType> List(std::initializer_list<GPNodeType> types) { return rules_test::ArrayOf(types); }

class RandomNodeTest : public ::testing::Test {
 protected:
  void SetUp() override { Rebuild(MakeSettings()); }
  void TearDown() override { NodeDescTable.RemoveAll(); }

  void Rebuild(const GPSettings& settings) {
    settings_ = settings;
    RebuildTable(settings_);
    mustUse_ = settings_.MustUseInd;
    open_ = 0;
  }

  std::int32_t Condition(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depth, std::int32_t slot) {
    return RandomConditionNode(node, parent, sibling, depth, slot, 0, settings_, markets_, mustUse_, open_);
  }

  // Fills slot `slot` of `parent` from the given lists.
  GPNode Argument(GPNode& parent, const GPNode& sibling, std::int32_t slot, const GPArrayF<GPNodeType>& first,
                  const GPArrayF<GPNodeType>& further, const GPArrayF<GPNodeType>& partners) {
    GPNode node;
    node.RandomForArgument(parent, sibling, first, further, partners, slot, 0, settings_, markets_, mustUse_, open_);
    return node;
  }

  // Grows a tree below `parent` depth first, calling `visit` on each parent/child pair.
  void Grow(GPNode& parent, std::int32_t depthLeft, const std::function<void(const GPNode&, const GPNode&, int)>& visit) {
    GPNode sibling;
    for (std::int32_t slot = 0; slot < parent.arity; ++slot) {
      GPNode child;
      Condition(child, parent, sibling, depthLeft, slot);
      visit(parent, child, slot);
      if (child.nodeType != kNodeNone && child.arity > 0 && depthLeft > 0) Grow(child, depthLeft - 1, visit);
      sibling = child;
    }
  }

  GPSettings settings_;
  GPMarkets markets_ = MakeMarkets({{L"ES", 1, 0.0, 0, kFutures}});
  GPArrayF<std::int32_t> mustUse_;
  std::int32_t open_ = 0;
};

TEST_F(RandomNodeTest, RootConditionsByDepth) {
  const GPNode none;
  std::set<GPNodeType> shallow, deep;
  platform::SeedRand(1);
  for (int i = 0; i < 3000; ++i) {
    GPNode node, parent;
    Condition(node, parent, none, 1, 0);
    shallow.insert(node.nodeType);
    ASSERT_EQ(node.returnType, 11);
    Condition(node, parent, none, 2, 0);
    deep.insert(node.nodeType);
  }
  EXPECT_EQ(shallow, (std::set<GPNodeType>{2, 3, 4, 5, 6, 51, 52, 70}));
  EXPECT_EQ(deep, (std::set<GPNodeType>{0, 1, 2, 3, 4, 5, 6, 28, 51, 52, 70}));

  GPSettings settings = MakeSettings();
  settings.BuildSetInd[26] = 0;  // no crossing indicator
  Rebuild(settings);
  shallow.clear();
  for (int i = 0; i < 1000; ++i) {
    GPNode node, parent;
    Condition(node, parent, none, 1, 0);
    shallow.insert(node.nodeType);
  }
  EXPECT_EQ(shallow, (std::set<GPNodeType>{2, 3, 4, 5, 6, 70}));
}

// Each root draw maps to one type: the choices in their order, the crossings
// last and only when usable. Caught here: a reordered or miscounted list, which
// would change every tree grown after it while the sets of roots stay the same.
TEST_F(RandomNodeTest, RootConditionsFollowTheDrawInListOrder) {
  struct Case {
    std::int32_t depth;
    bool crossings;
    std::vector<GPNodeType> order;
  };
  const Case cases[] = {
      {1, true, {2, 70, 3, 4, 5, 6, 51, 52}},
      {1, false, {2, 70, 3, 4, 5, 6}},
      {2, true, {0, 1, 2, 70, 3, 4, 5, 6, 28, 51, 52}},
      {3, false, {0, 1, 2, 70, 3, 4, 5, 6, 28}},
  };
  const GPNode none;
  for (const Case& c : cases) {
    GPSettings settings = MakeSettings();
    if (!c.crossings) settings.BuildSetInd[26] = 0;
    Rebuild(settings);
    // Seeds spread over the state: the first draws of small seeds are all small.
    for (std::uint32_t i = 1; i <= 200; ++i) {
      const std::uint32_t seed = i * 2654435761u;
      platform::SeedRand(seed);
      const auto count = static_cast<std::int32_t>(c.order.size());
      const GPNodeType expected = c.order[static_cast<std::size_t>(RandomInt(0, count - 1))];
      const int after = platform::Rand();
      platform::SeedRand(seed);
      GPNode node, parent;
      Condition(node, parent, none, c.depth, 0);
      ASSERT_EQ(node.nodeType, expected) << "depth " << c.depth << ", crossings " << c.crossings << ", seed " << seed;
      ASSERT_EQ(platform::Rand(), after) << "one draw per root";
    }
  }
}

TEST_F(RandomNodeTest, GrownTreesAreWellTyped) {
  markets_ = MakeMarkets({{L"ES", 1, 0.0, 0, kFutures},
                          {L"ES", 1, 0.0, 1, kFutures},
                          {L"NQ", 1, 0.0, 2, kFutures},
                          {L"Equity", 1, 0.0, 0, kSymbolEquityCurve}});
  GPSettings settings = MakeSettings();
  settings.IndShiftProb = 30;
  Rebuild(settings);
  const GPNode none;
  int constantsUnderLogic = 0, children = 0, shifted = 0;
  std::set<GPDataSeries> series;
  platform::SeedRand(17);
  for (int tree = 0; tree < 400; ++tree) {
    GPNode root, parent;
    Condition(root, parent, none, 3, 0);
    Grow(root, 2, [&](const GPNode& p, const GPNode& child, int slot) {
      if (child.nodeType == kNodeNone) return;
      ++children;
      EXPECT_EQ(child.returnType, p.argTypes[slot]) << p.nodeType << " slot " << slot << " " << child.nodeType;
      if ((p.nodeType == kNodeAnd || p.nodeType == kNodeOr) && child.nodeType == kNodeConstant) ++constantsUnderLogic;
      if (child.nodeType == kNodeConstant && child.returnType == 1) {
        EXPECT_EQ(child.valType, 1);
        EXPECT_GE(child.value, settings_.IndLookbackMin);
        EXPECT_LE(child.value, settings_.IndLookbackMax);
      }
      if (child.barShift > 0) {
        ++shifted;
        EXPECT_TRUE(child.Desc().indicatorFlag);
      }
      series.insert(child.dataSeries);
    });
  }
  EXPECT_GT(children, 1000);
  EXPECT_EQ(constantsUnderLogic, 0);
  EXPECT_GT(shifted, 0);
  EXPECT_TRUE(series.contains(0) && series.contains(1) && series.contains(2));
}

TEST_F(RandomNodeTest, FirstOperandsOfPriceAndVolumeIndicatorsFallBack) {
  const GPArrayF<GPNodeType> empty;
  GPNode rsi = Typed(11, 6);
  std::set<GPNodeType> prices;
  platform::SeedRand(5);
  for (int i = 0; i < 400; ++i) {
    GPNode n = Argument(rsi, GPNode(), 0, empty, empty, empty);
    prices.insert(n.nodeType);
    ASSERT_EQ(n.returnType, 8);
  }
  EXPECT_EQ(prices, (std::set<GPNodeType>{19, 20, 21, 22}));  // RandomInt reaches both ends

  struct Case {
    std::int32_t barType;
    GPNodeType expected;
  };
  for (const Case& c : {Case{0, kNodeTicks}, Case{4, kNodeTicks}, Case{5, kNodeTicks}, Case{1, kNodeVolume},
                        Case{2, kNodeVolume}, Case{3, kNodeVolume}}) {
    settings_.BarType = c.barType;
    for (GPNodeType parentType : {44, 45}) {
      GPNode parent = Typed(parentType, parentType == 44 ? 23 : 24);
      EXPECT_EQ(Argument(parent, GPNode(), 0, empty, empty, empty).nodeType, c.expected) << c.barType;
    }
  }
}

TEST_F(RandomNodeTest, ASecondOperandNeverRepeatsTheFirst) {
  GPNode greater = Typed(3, 11);
  greater.argTypes[0] = 22;
  const GPNode trueRange = Typed(14, 22);
  const GPArrayF<GPNodeType> empty;
  settings_.IndShiftProb = 0;  // no shift could tell them apart
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(Argument(greater, trueRange, 1, empty, empty, List({14})).nodeType, kNodeNone);

  settings_.IndShiftProb = 1;  // a repeat is admitted and always shifted
  platform::SeedRand(9);
  for (int i = 0; i < 200; ++i) {
    const GPNode n = Argument(greater, trueRange, 1, empty, empty, List({14}));
    ASSERT_EQ(n.nodeType, 14);
    ASSERT_GE(n.barShift, settings_.IndShiftMin);
    ASSERT_LE(n.barShift, settings_.IndShiftMax);
  }
  const GPNode shiftedRange = Typed(14, 22, 0, 3);  // a shifted first operand may be repeated unshifted
  settings_.IndShiftProb = 0;
  EXPECT_EQ(Argument(greater, shiftedRange, 1, empty, empty, List({14})).barShift, 0);
}

TEST_F(RandomNodeTest, ZeroAndConstantAsSecondOperands) {
  const GPArrayF<GPNodeType> empty;
  // A comparison whose first operand has been chosen.
  auto comparison = [](GPNodeType type, GPValType firstType) {
    GPNode node = Typed(type, 11);
    node.argTypes[0] = firstType;
    return node;
  };
  GPNode parent = comparison(3, 4);
  EXPECT_EQ(Argument(parent, Typed(9, 4), 1, empty, empty, List({kNodeZero})).nodeType, kNodeZero);
  parent = comparison(3, 4);
  EXPECT_EQ(Argument(parent, Typed(kNodeConstant, 4), 1, empty, empty, List({kNodeZero})).nodeType, kNodeNone);
  parent = comparison(3, 6);
  EXPECT_EQ(Argument(parent, Typed(11, 6), 1, empty, empty, List({kNodeZero})).nodeType, kNodeNone);

  parent = comparison(kNodeAnd, 11);
  EXPECT_EQ(Argument(parent, Typed(2, 11), 1, empty, empty, List({kNodeConstant})).nodeType, kNodeNone);
  parent = comparison(3, 6);
  const GPNode constant = Argument(parent, Typed(11, 6), 1, empty, empty, List({kNodeConstant}));
  EXPECT_EQ(constant.nodeType, kNodeConstant);
  EXPECT_EQ(constant.valType, 6);
  EXPECT_GE(constant.value, 0.0);
  EXPECT_LE(constant.value, 100.0);
}

TEST_F(RandomNodeTest, CustomIndicatorsPartnerOnEqualRanges) {
  Rebuild(MakeSettings(0, 1, {{60, -1.0, 1.0}, {61, -1.0, 1.0}, {62, 0.0, 5.0}}));
  const GPArrayF<GPNodeType> empty;
  const GPNode first = Typed(96, 60);
  for (const auto& [candidate, expected] : {std::pair{97, 97}, std::pair{98, 28}, std::pair{99, 28}}) {
    GPNode parent = Typed(3, 11);
    parent.argTypes[0] = 60;
    const GPNode n = Argument(parent, first, 1, empty, empty, List({candidate}));
    EXPECT_EQ(n.nodeType, expected) << candidate;
    if (expected != kNodeNone) {
      EXPECT_EQ(n.returnType, 60);
      EXPECT_EQ(n.valType, 60);
    }
  }
}

TEST_F(RandomNodeTest, ParametersTakeConstantsOfTheirValueType) {
  const GPArrayF<GPNodeType> empty;
  GPNode sma = Typed(7, 8, 1);
  const GPNode n = Argument(sma, Typed(22, 8, 1), 1, empty, empty, empty);
  EXPECT_EQ(n.nodeType, kNodeConstant);
  EXPECT_EQ(n.returnType, 1);
  EXPECT_EQ(n.valType, 1);
  EXPECT_EQ(n.dataSeries, 1);  // the parent's
}

// Growth takes a later slot of a constant's value type without setting up a
// choice: the same constant, from the same draws, as the general choice makes,
// for every such slot of the table's types, with and without bar shifts.
TEST_F(RandomNodeTest, ConstantSlotsAreTakenAsByTheGeneralChoice) {
  const GPArrayF<GPNodeType> empty;
  const GPNode sibling = Typed(22, 8, 1);
  int slots = 0;
  for (const std::int32_t shiftProb : {0, 100}) {
    GPSettings settings = MakeSettings();
    settings.IndShiftProb = shiftProb;
    Rebuild(settings);
    for (GPNodeType type = 0; type < kFirstCustomNodeType; ++type) {
      const GPNodeDesc* desc = NodeDescTable.Find(type);
      if (desc == nullptr) continue;
      for (std::int32_t slot = 1; slot < desc->argTypes.count; ++slot) {
        if (!IsConstantValueType(desc->argTypes[slot])) continue;
        ++slots;
        const auto grow = [&](bool general) {
          platform::SeedRand(static_cast<std::uint32_t>(7 + type * 5 + slot));
          std::vector<double> drawn;
          for (int i = 0; i < 20; ++i) {
            GPNode parent = Typed(type, desc->returnType, 1);
            GPNode n;
            if (general) n = Argument(parent, sibling, slot, empty, empty, empty);
            else EXPECT_EQ(Condition(n, parent, sibling, 2, slot), 1);
            drawn.insert(drawn.end(), {static_cast<double>(n.nodeType), n.value, static_cast<double>(n.valType),
                                       static_cast<double>(n.returnType), static_cast<double>(n.dataSeries),
                                       static_cast<double>(n.barShift), static_cast<double>(n.arity),
                                       static_cast<double>(platform::Rand())});
          }
          return drawn;
        };
        EXPECT_EQ(grow(false), grow(true)) << "type " << type << ", slot " << slot << ", shift " << shiftProb;
      }
    }
  }
  EXPECT_GT(slots, 20);
}

TEST_F(RandomNodeTest, ConditionOperandsDrawAMarketOfASupportedBarType) {
  // Day Open reads a market on minute bars only.
  GPSettings settings = MakeSettings(0, 0);
  settings.BarSize = 5.0;
  Rebuild(settings);
  markets_ = MakeMarkets({{L"ES", 0, 0.0, 0, kFutures}, {L"ES", 1, 0.0, 1, kFutures}, {L"NQ", 0, 0.0, 2, kFutures}});
  GPNode greater = Typed(3, 11);
  const GPArrayF<GPNodeType> empty;
  std::set<GPDataSeries> series;
  platform::SeedRand(12);
  for (int i = 0; i < 300; ++i) series.insert(Argument(greater, GPNode(), 0, List({31}), empty, empty).dataSeries);
  EXPECT_EQ(series, (std::set<GPDataSeries>{0, 2}));
}

// With one market a condition operand takes that market's series, or the
// parent's where it may not read it, without counting the markets: the same
// series from the same draws as beside a market no operand reads (an equity curve).
TEST_F(RandomNodeTest, OneMarketConditionOperandsDrawAsBesideOthers) {
  GPSettings settings = MakeSettings(0, 0);
  settings.BarSize = 5.0;
  Rebuild(settings);
  const GPArrayF<GPNodeType> empty;
  struct Case {
    std::int32_t barType;
    GPDataSeries series;
    std::int32_t symbolType;
  };
  for (const Case c : {Case{0, 0, kFutures}, Case{1, 0, kFutures}, Case{0, 1, kFutures}, Case{1, 1, kFutures},
                       Case{0, 20, kFutures}, Case{0, 1, kSymbolEquityCurve}}) {
    const auto grow = [&](bool beside) {
      const test_support::MarketSpec market{L"ES", c.barType, 0.0, c.series, c.symbolType};
      markets_ = beside ? MakeMarkets({market, {L"Equity", 0, 0.0, 3, kSymbolEquityCurve}}) : MakeMarkets({market});
      platform::SeedRand(31);
      std::vector<int> drawn;
      for (int i = 0; i < 200; ++i) {
        GPNode greater = Typed(3, 11);
        const GPNode n = Argument(greater, GPNode(), 0, List({31, 19}), empty, empty);
        drawn.insert(drawn.end(), {n.nodeType, n.dataSeries, platform::Rand()});
      }
      return drawn;
    };
    EXPECT_EQ(grow(false), grow(true)) << "bar type " << c.barType << ", series " << c.series;
  }
}

// A choice that serves an open must-use indicator hands the lowered open count
// back to the caller, through the growth's entry and through the one given
// its own lists alike.
TEST_F(RandomNodeTest, EntriesHandBackTheOpenCount) {
  const GPNode none;
  const GPArrayF<GPNodeType> movingAverage = List({7});  // Simple Mov Ave, must-use entry 0
  for (const bool given : {false, true}) {
    int taken = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
      platform::SeedRand(seed);
      mustUse_.RemoveAll();
      for (std::int32_t i = 0; i < settings_.BuildSetInd.count; ++i) mustUse_.Add(i == 0 ? 1 : 0);
      open_ = 1;
      GPNode parent = Typed(2, kValBool);
      GPNode node;
      if (given) node = Argument(parent, none, 0, movingAverage, movingAverage, movingAverage);
      else Condition(node, parent, none, 2, 0);
      ASSERT_NE(node.nodeType, kNodeNone) << "seed " << seed << (given ? ", given lists" : "");
      EXPECT_EQ(open_, mustUse_[0]) << "seed " << seed << (given ? ", given lists" : "");
      taken += node.nodeType == 7 ? 1 : 0;
    }
    EXPECT_GT(taken, 0) << (given ? "given lists" : "growth");
  }
}

// A draw over n choices takes one step of the generator and gives what
// RandomInt(0, n - 1) gives, for a single choice too (where the rounding is
// skipped): every later draw of a growth stays the same.
TEST(DrawIndex, DrawsAsRandomIntOverTheChoices) {
  for (std::int32_t n : {1, 2, 3, 7, 100}) {
    const auto draws = [n](bool viaIndex) {
      platform::SeedRand(5);
      std::vector<int> drawn;
      for (int i = 0; i < 50; ++i) {
        drawn.push_back(viaIndex ? DrawIndex(n) : RandomInt(0, n - 1));
        drawn.push_back(platform::Rand());
      }
      return drawn;
    };
    EXPECT_EQ(draws(true), draws(false)) << n << " choices";
  }
}

// The value types a constant delivers, and no other: values past the table or
// below zero must not wrap onto a listed type's bit.
TEST(ConstantValueTypes, ExactlyTheListedOnes) {
  const std::set<GPValType> listed{0, 1, 7, 17, 18, 19, 27, 28, 29, 31, 32, 33, 35, 36, 37, 38, 39, 40, 41, 46, 47, 48};
  for (GPValType v = -200; v <= 300; ++v)
    EXPECT_EQ(IsConstantValueType(v), listed.count(v) == 1) << "value type " << v;
}

}  // namespace
