/*
 * Checks how a node type is picked from a candidate list while must-use indicators still wait for
 * a place. The fixture builds the node table from its settings and keeps one flag per indicator in
 * mustUse_, with the number of open flags in open_. Both go into ChooseNodeType and
 * TakeMustUseIndicator, which lower them together when an indicator is used. The random tests seed
 * the generator first so that their picks repeat.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Random.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeChoice.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;

class NodeTypeChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = MakeSettings(0, 1, {{8, 0.0, 0.0}});
    RebuildTable(settings_);
  }
  // The table outlives the fixture, so it is emptied here to keep its rows from the next test.
  void TearDown() override { NodeDescTable.RemoveAll(); }

  // A working must-use list with the given entries open.
  void Open(std::initializer_list<std::int32_t> entries) {
    mustUse_.RemoveAll();
    for (std::int32_t i = 0; i < settings_.BuildSetInd.count; ++i) mustUse_.Add(0);
    for (std::int32_t e : entries) mustUse_[e] = 1;
    // Counts the arguments, not the flags: naming an entry twice would leave open_ at 2 with one
    // flag set.
    open_ = static_cast<std::int32_t>(entries.size());
  }

  static GPArrayF<GPNodeType> List(std::initializer_list<GPNodeType> types) { return rules_test::ArrayOf(types); }

  GPSettings settings_;
  GPArrayF<std::int32_t> mustUse_;
  std::int32_t open_ = 0;
};

TEST_F(NodeTypeChoiceTest, UniformWhileNothingIsOpen) {
  Open({});
  platform::SeedRand(1);
  std::map<GPNodeType, int> counts;
  for (int i = 0; i < 6000; ++i) {
    GPArrayF<GPNodeType> list = List({7, 7, 8});
    ++counts[ChooseNodeType(list, mustUse_, open_)];
  }
  // Three slots share 6000 draws, about 2000 each, and type 7 fills two of them.
  EXPECT_NEAR(counts[7], 4000, 200);  // duplicates count
  EXPECT_NEAR(counts[8], 2000, 200);
  GPArrayF<GPNodeType> empty;
  EXPECT_EQ(ChooseNodeType(empty, mustUse_, open_), kNodeNone);
}

TEST_F(NodeTypeChoiceTest, OpenIndicatorsArePreferredAndClosed) {
  platform::SeedRand(2);
  for (int i = 0; i < 200; ++i) {
    // The pick closes the entry, so it is opened again every round; otherwise later rounds would
    // have nothing to prefer.
    Open({0});  // Simple Mov Ave
    GPArrayF<GPNodeType> list = List({22, 13, 7, 11, 19});
    ASSERT_EQ(ChooseNodeType(list, mustUse_, open_), 7);
    ASSERT_EQ(mustUse_[0], 0);
    ASSERT_EQ(open_, 0);
  }
  Open({44});  // the custom indicator
  GPArrayF<GPNodeType> list = List({22, 96});
  EXPECT_EQ(ChooseNodeType(list, mustUse_, open_), 96);
  EXPECT_EQ(open_, 0);
}

TEST_F(NodeTypeChoiceTest, CombiningNodesServeButLeaveTheEntryOpen) {
  platform::SeedRand(3);
  for (int i = 0; i < 200; ++i) {
    Open({6});  // Momentum, value type 9, which "Minus" can deliver
    GPArrayF<GPNodeType> list = List({19, 36, 22});
    ASSERT_EQ(ChooseNodeType(list, mustUse_, open_), 36);
    ASSERT_EQ(mustUse_[6], 1);
    ASSERT_EQ(open_, 1);
  }
  Open({11});  // RSI (value type 6): nothing here serves it, the pick is any
  std::map<GPNodeType, int> counts;
  for (int i = 0; i < 600; ++i) {
    GPArrayF<GPNodeType> list = List({19, 36, 22});
    ++counts[ChooseNodeType(list, mustUse_, open_)];
  }
  EXPECT_EQ(counts.size(), 3u);
  EXPECT_EQ(open_, 1);
}

TEST_F(NodeTypeChoiceTest, TakeMustUseIndicator) {
  Open({26, 44});
  EXPECT_EQ(TakeMustUseIndicator(22, mustUse_, open_), 0);
  // Type 51 uses up entry 26 and type 96 entry 44, taking open_ from 2 to 0; the calls that return
  // 0 must not lower it.
  EXPECT_EQ(TakeMustUseIndicator(51, mustUse_, open_), 1);  // "Crosses Above" is indicator 26
  EXPECT_EQ(TakeMustUseIndicator(52, mustUse_, open_), 0);  // already used
  EXPECT_EQ(TakeMustUseIndicator(97, mustUse_, open_), 0);  // no such custom indicator
  EXPECT_EQ(TakeMustUseIndicator(96, mustUse_, open_), 1);
  EXPECT_EQ(open_, 0);
  EXPECT_EQ(IndicatorNodeType(43), 77);
  EXPECT_EQ(IndicatorNodeType(44), kNodeNone);
}

}  // namespace
