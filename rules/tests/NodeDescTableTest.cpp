/*
 * Checks the descriptors that settings produce for each node type, both in the global table and in
 * a descriptor filled on its own. Tests of the table rebuild it from a settings object and then
 * index it by node type; the others call SetType on a local descriptor and leave the table alone.
 * The table is shared state: each rebuild replaces what the one before it put there, and the
 * fixture empties it after each test, so a test must rebuild before it reads. The last test
 * compares the table's quick lookups, and a node given a type, with those same descriptors.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/CodeTemplates.h"
#include "rules/GPNode.h"
#include "rules/NodeDescStore.h"
#include "rules/NodeDescTable.h"
#include "rules/RandomArgumentSteps.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;

class NodeDescTableTest : public ::testing::Test {
 protected:
  // The table outlives a single test, so without this the descriptors made for one test's settings
  // would still be in place when the next one starts.
  void TearDown() override { NodeDescTable.RemoveAll(); }
};

bool HoldsValue(const GPArrayF<GPValType>& list, GPValType v) { return list.Contains(v) != 0; }

TEST_F(NodeDescTableTest, CustomPlaceholderBecomesCustomValueTypesInListOrder) {
  // The three custom indicators follow the 96 built-in entries, so they become types 96, 97 and 98
  // and the size is 99. The one returning value type 11 must not end up behind 60 and 61 in the
  // lists read below.
  RebuildTable(MakeSettings(0, 1, {{60, -1.0, 1.0}, {61, 0.0, 5.0}, {11}}));
  ASSERT_EQ(NodeDescTable.GetSize(), 99);
  const GPNodeDesc& sma = NodeDescTable[7];
  ASSERT_GE(sma.possibleReturnTypes.count, 2);
  EXPECT_EQ(sma.possibleReturnTypes[sma.possibleReturnTypes.count - 2], 60);
  EXPECT_EQ(sma.possibleReturnTypes[sma.possibleReturnTypes.count - 1], 61);
  const GPNodeDesc& equals = NodeDescTable[2];
  EXPECT_EQ(equals.firstArgTypes[equals.firstArgTypes.count - 2], 60);
  EXPECT_EQ(equals.firstArgTypes[equals.firstArgTypes.count - 1], 61);
  EXPECT_EQ(NodeDescTable[98].returnType, 11);

  // With no custom indicators there is nothing to put in place of value type 16, so it must be
  // gone from both lists of every entry, not merely hidden behind others.
  RebuildTable(MakeSettings());
  ASSERT_EQ(NodeDescTable.GetSize(), 96);
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
    EXPECT_FALSE(HoldsValue(NodeDescTable[t].possibleReturnTypes, 16)) << t;
    EXPECT_FALSE(HoldsValue(NodeDescTable[t].firstArgTypes, 16)) << t;
  }
}

TEST_F(NodeDescTableTest, MetaTraderVariants) {
  RebuildTable(MakeSettings(2));
  EXPECT_EQ(NodeDescTable[46].returnType, 26);
  EXPECT_EQ(NodeDescTable[46].mirrorInput, 0);
  for (GPNodeType t : {9, 45, 51, 52, 59, 43, 48, 56, 58}) EXPECT_EQ(NodeDescTable[t].available, 0) << t;
  // These types keep a single choice for their first argument here, value type 8; a second entry
  // would let a rule hand them another series.
  for (GPNodeType t : {7, 8, 57, 62, 63, 64}) {
    EXPECT_EQ(NodeDescTable[t].firstArgTypes.count, 1) << t;
    EXPECT_EQ(NodeDescTable[t].firstArgTypes[0], 8) << t;
  }
  for (GPNodeType t : {15, 16}) {
    ASSERT_EQ(NodeDescTable[t].possibleReturnTypes.count, 2) << t;
    EXPECT_EQ(NodeDescTable[t].possibleReturnTypes[1], 10) << t;
  }
  // Code type 3 shares only four of the nine unavailable types above. Type 9 is available again,
  // so the two variants can't be treated as one.
  RebuildTable(MakeSettings(3));
  for (GPNodeType t : {43, 48, 56, 58}) EXPECT_EQ(NodeDescTable[t].available, 0) << t;
  EXPECT_EQ(NodeDescTable[9].available, 1);
  EXPECT_EQ(NodeDescTable[59].returnType, 30);
}

TEST_F(NodeDescTableTest, TicksIsUnavailableForEveryCodeType) {
  GPNodeDesc desc;
  // Runs one step past 0 to 10 at both ends, so codes outside that range are held to the same
  // answer.
  for (std::int32_t code = -1; code <= 11; ++code) {
    desc.SetType(50, kCurrentNodeSchema, 0, MakeSettings(code));
    EXPECT_EQ(desc.available, 0) << code;
  }
}

TEST_F(NodeDescTableTest, MultiChartsEqualsTradeStationAndOtherPlatformsTakeTheDefaultColumn) {
  const GPSettings custom0 = MakeSettings(0, 0, {{60, -1.0, 1.0, L"Osc(3)"}, {11, 0, 0, L"Flag"}});
  RebuildTable(custom0);
  // Holds copies, not references, because each rebuild in the loop below changes what the table
  // gives for an index.
  std::vector<GPNodeDesc> base;
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) base.push_back(NodeDescTable[t]);
  for (std::int32_t code : {9, 5, 6, 7, 10, 42}) {
    // Only the code type differs from the base settings, custom indicators included, so any
    // unequal descriptor must come from the code type.
    GPSettings settings = custom0;
    settings.CodeType = code;
    RebuildTable(settings);
    ASSERT_EQ(NodeDescTable.GetSize(), static_cast<std::int32_t>(base.size()));
    for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t)
      EXPECT_TRUE(NodeDescTable[t] == base[static_cast<std::size_t>(t)]) << code << " type " << t;
  }
}

TEST_F(NodeDescTableTest, OldFileVariants) {
  GPNodeDesc desc;
  const GPSettings settings = MakeSettings();
  // The second argument is a schema number. At 11000 type 44 takes no argument and its volume is
  // written into the code text; at 11001 it takes one of value type 10. Testing neighbouring
  // numbers pins the exact boundary.
  desc.SetType(44, 11000, 0, settings);
  EXPECT_EQ(desc.arity, 0);
  EXPECT_EQ(desc.argTypes.count, 0);
  EXPECT_EQ(desc.codeText, L"AccumDist(Volume)");
  desc.SetType(44, 11001, 0, settings);
  EXPECT_EQ(desc.arity, 1);
  ASSERT_EQ(desc.argTypes.count, 1);
  EXPECT_EQ(desc.argTypes[0], 10);
  desc.SetType(53, 14100, 0, settings);
  EXPECT_EQ(desc.arity, 3);
  ASSERT_EQ(desc.argTypes.count, 3);
  EXPECT_EQ(desc.argTypes[2], 18);
  EXPECT_EQ(desc.fixedValue, 1.0);
  // Going from three arguments to two on the same object also shows that the third argument type
  // and the fixed value of 1 are cleared.
  desc.SetType(53, 14101, 0, settings);
  EXPECT_EQ(desc.arity, 2);
  EXPECT_EQ(desc.argTypes.count, 2);
  EXPECT_EQ(desc.fixedValue, 0.0);
}

TEST_F(NodeDescTableTest, BarTypeFlags) {
  struct Case {
    GPNodeType type;
    // One flag for each bar type, at that bar type's index; the lookup test at the end reads the
    // same positions as bits of a bar type set.
    std::array<std::int32_t, 7> flags;
  };
  const Case cases[] = {
      {17, {1, 1, 0, 0, 1, 1, 0}}, {18, {1, 0, 0, 0, 1, 1, 0}}, {31, {1, 0, 0, 0, 1, 0, 0}},
      {35, {1, 0, 0, 0, 1, 0, 0}}, {50, {1, 0, 0, 0, 1, 1, 0}}, {7, {1, 1, 1, 1, 1, 1, 0}},
      {97, {1, 1, 1, 1, 1, 1, 0}}, {80, {1, 1, 1, 1, 1, 1, 0}},
  };
  GPNodeDesc desc;
  for (const Case& c : cases) {
    // Two custom indicators are supplied so that 97, the second custom type, exists when its flags
    // are read.
    desc.SetType(c.type, kCurrentNodeSchema, 0, MakeSettings(0, 1, {{8}, {8}}));
    EXPECT_EQ(desc.barTypeFlags, c.flags) << c.type;
  }
}

TEST_F(NodeDescTableTest, SpareAndMissingCustomTypes) {
  GPNodeDesc desc;
  const GPSettings settings = MakeSettings();
  // Two spare types inside the table's range and one below it must all give the same "None"
  // descriptor.
  for (GPNodeType t : {79, 95, -1}) {
    desc.SetType(t, kCurrentNodeSchema, 0, settings);
    EXPECT_EQ(desc.displayName, L"None") << t;
    EXPECT_EQ(desc.mirrorType, 28) << t;
    EXPECT_EQ(desc.returnType, 14) << t;
    EXPECT_EQ(desc.indicatorIndex, 49) << t;
  }
  // A type in the custom range with no indicator behind it differs from a spare one: it stays its
  // own mirror and carries a marker text as code.
  desc.SetType(97, kCurrentNodeSchema, 0, settings);
  EXPECT_EQ(desc.displayName, L"None");
  EXPECT_EQ(desc.codeText, L" undefined_custom_ind ");
  EXPECT_EQ(desc.mirrorType, 97);
  EXPECT_EQ(desc.indicatorIndex, 50);
  EXPECT_EQ(desc.indicatorFlag, 1);
}

TEST_F(NodeDescTableTest, CustomIndicatorCodeIsCheckedAndMadeForMetaTrader) {
  GPNodeDesc desc;
  // The name before the bracket becomes the quoted indicator name and the arguments follow it, so
  // MyInd(10, 20) turns into a call with 10, 20, then 0 and the shift. Code type 4 below keeps the
  // text as entered.
  desc.SetType(96, kCurrentNodeSchema, 0, MakeSettings(2, 1, {{8, 0, 0, L"MyInd(10, 20)"}}));
  EXPECT_EQ(desc.displayName, L"MyInd(10, 20)");
  EXPECT_EQ(desc.codeText, L"iCustom(NULL, 0, \"MyInd\", 10, 20, 0, IndShift)");
  desc.SetType(96, kCurrentNodeSchema, 0, MakeSettings(4, 1, {{8, 0, 0, L"MyInd(10, 20)"}}));
  EXPECT_EQ(desc.codeText, L"MyInd(10, 20)");
  for (std::int32_t code : {0, 2, 3, 4}) {
    // The text holds a second statement after a semicolon, which must never reach the generated
    // code; the marker replaces it under all four code types.
    desc.SetType(96, kCurrentNodeSchema, 0, MakeSettings(code, 1, {{8, 0, 0, L"X; Buy next bar at market;"}}));
    EXPECT_EQ(desc.codeText, L" undefined_custom_ind ") << code;
  }
}

TEST_F(NodeDescTableTest, RepeatedSetTypeLeavesNothingBehind) {
  const GPSettings settings = MakeSettings(2, 0, {{60, -1, 1}});
  for (GPNodeType t : {28, 7, 36, 53, 96}) {
    GPNodeDesc fresh;
    fresh.SetType(t, 14000, 1, settings);
    GPNodeDesc reused;
    for (GPNodeType before : {61, 62, 44, 96, 27}) {
      // The earlier type is set under another schema and another third argument, so a field that
      // the second SetType fails to reset would make the two objects unequal.
      reused.SetType(before, 11000, 0, settings);
      reused.SetType(t, 14000, 1, settings);
      EXPECT_TRUE(reused == fresh) << before << " then " << t;
    }
  }
}

TEST_F(NodeDescTableTest, RestrictArgTypesKeepsWhatTheBuildSetDelivers) {
  GPSettings settings = MakeSettings();
  // Entries are indexed by node type. With only type 27 switched on, the argument lists of type 7
  // shrink to value type 8.
  settings.BuildSetInd.SetAll(0);
  settings.BuildSetInd[27] = 1;  // price patterns only
  RebuildTable(settings);
  ASSERT_EQ(NodeDescTable[7].firstArgTypes.count, 1);
  EXPECT_EQ(NodeDescTable[7].firstArgTypes[0], 8);
  EXPECT_EQ(NodeDescTable[7].possibleReturnTypes.count, 1);
  // Constant value types always stay; single-entry lists are left alone.
  EXPECT_TRUE(NodeDescTable[27].possibleReturnTypes.Contains(18));
  EXPECT_FALSE(NodeDescTable[27].possibleReturnTypes.Contains(2));  // no "Day of Week" in the set
  EXPECT_EQ(NodeDescTable[37].firstArgTypes[0], 9);
}

TEST_F(NodeDescTableTest, RebuildsUnderUnchangedSettingsStoreNothingNew) {
  const GPSettings settings = MakeSettings(4, 0, {{60, -2, 2}});
  RebuildTable(settings);
  // Keeps addresses, not copies: the test is about getting the very same stored descriptors back,
  // which equal contents would not prove.
  std::vector<const GPNodeDesc*> first;
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) first.push_back(NodeDescTable.Find(t));
  RebuildTable(MakeSettings(2));
  // Counted once both settings have been built, so the two further rebuilds must find everything
  // already stored.
  const std::size_t stored = StoredNodeDescCount();
  RebuildTable(settings);
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t)
    EXPECT_EQ(NodeDescTable.Find(t), first[static_cast<std::size_t>(t)]) << t;
  RebuildTable(MakeSettings(2));
  EXPECT_EQ(StoredNodeDescCount(), stored);
}

TEST_F(NodeDescTableTest, RebuildKeepsEveryTypeAtItsIndexWhenMemoryRunsOut) {
  const GPSettings settings = MakeSettings();
  {
    // Refuses blocks of 50 or more descriptor pointers, and nothing else.
    platform::ScopedAllocationRule refuse([](std::int64_t count, std::size_t bytes) {
      // The byte count must match an array of pointers exactly, so other allocations of 50 or more
      // elements go through and the failure hits the table's own growth. The rule ends with the
      // inner block, before the checks.
      return count >= 50 && bytes == static_cast<std::size_t>(count) * sizeof(const GPNodeDesc*);
    });
    NodeDescTable.Rebuild(kCurrentNodeSchema, settings, true);
  }
  EXPECT_EQ(NodeDescTable.Error(), 1);
  // The rebuild must stop partway with a usable beginning, neither empty nor complete.
  ASSERT_GT(NodeDescTable.GetSize(), 0);
  ASSERT_LT(NodeDescTable.GetSize(), 96);
  // A skipped entry would move all later ones down by one, so each kept entry is compared with a
  // descriptor made separately for its index.
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
    GPNodeDesc expected;
    expected.SetType(t, kCurrentNodeSchema, 0, settings);
    EXPECT_EQ(NodeDescTable[t].displayName, expected.displayName) << t;
  }
  EXPECT_EQ(NodeDescTable.Find(NodeDescTable.GetSize()), nullptr);
}

// The random node choice, and a node given a type, ask the table's facts instead
// of the descriptors; they must answer alike after every rebuild, custom value
// types of 64 and above included.
TEST_F(NodeDescTableTest, FactsAnswerAsTheDescriptorsDo) {
  std::vector<rules_test::CustomSpec> customs;
  // Values 60 to 69 lie on both sides of 64, where a set held in one 64-bit word runs out of bits.
  for (GPValType v = 60; v < 70; ++v) customs.push_back({v, -1.0, 1.0});
  customs.push_back({11});
  const GPSettings withCustoms = [&] {
    GPSettings s = MakeSettings(0, 0);
    for (const auto& spec : customs) {
      // Builds a one-indicator settings object just to take its finished entry, and adds a build
      // set entry with it so the two lists grow together.
      GPSettings one = MakeSettings(0, 0, {spec});
      s.CustInds.Add(one.CustInds[0]);
      s.BuildSetInd.Add(1);
    }
    return s;
  }();
  for (const GPSettings& settings : {MakeSettings(), MakeSettings(2, 2), withCustoms}) {
    RebuildTable(settings);
    for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
      const GPNodeDesc& d = NodeDescTable[t];
      // Starts below zero and runs past the highest custom value, so values in no list must be
      // refused by the lookup as well.
      for (GPValType v = -1; v < 80; ++v)
        EXPECT_EQ(CanReturn(t, v), d.possibleReturnTypes.Contains(v) != 0) << t << " " << v;
      const bool connective = d.firstArgTypes.count > 0 && d.firstArgTypes[0] == kValBool;
      // A node without arguments ends a branch and needs 0 levels. One whose first argument is
      // true/false needs 2, because that child is expected to need a child of its own; the rest
      // need 1.
      const std::int32_t levels = d.arity <= 0 ? 0 : (connective ? 2 : 1);
      EXPECT_EQ(LevelsNeeded(t), levels) << t;
      for (std::int32_t b = 0; b < kBarTypeCount; ++b)
        EXPECT_EQ(SupportsAnyOf(t, BarTypeSet{1} << b), d.barTypeFlags[static_cast<std::size_t>(b)] != 0)
            << t << " " << b;
      EXPECT_TRUE(SupportsAnyOf(t, kAnyBarTypeAllowed)) << t;

      GPNode node;
      // Set to a non-zero value before SetType, so that the reset to 0 for types reading no market
      // series can be told from a field left alone.
      node.dataSeries = 3;
      node.SetType(t);
      // Compares addresses: the node must refer to the table's descriptor, not hold a copy.
      EXPECT_EQ(&node.Desc(), &d) << t;
      EXPECT_EQ(node.arity, d.arity) << t;
      ASSERT_EQ(node.argTypes.count, d.argTypes.count) << t;
      for (std::int32_t i = 0; i < d.argTypes.count; ++i) EXPECT_EQ(node.argTypes[i], d.argTypes[i]) << t;
      EXPECT_EQ(node.fixedValue, d.fixedValue) << t;
      EXPECT_EQ(node.dataSeries, ReadsNoMarketSeries(t) ? 0 : 3) << t;
    }
  }
}

}  // namespace
