/*
 * Checks how rule nodes compare, how many bars of look-back they report and where their
 * descriptors come from, and that equality carries over to trees and sets of trees. Tests that
 * need only values write the node fields directly; those about descriptors go through SetType or
 * InitType. SetType draws on the global NodeDescTable, so such a test first rebuilds the table
 * from settings, and the fixture empties it afterwards so that no table reaches the next test.
 */
#include <gtest/gtest.h>

#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using rules_test::MakeSettings;
using rules_test::RebuildTable;

class GPNodeTest : public ::testing::Test {
 protected:
  void TearDown() override { NodeDescTable.RemoveAll(); }
};

GPNode Constant(double value, GPValType valType = 1) {
  GPNode node;
  node.nodeType = kNodeConstant;
  node.value = value;
  node.valType = valType;
  return node;
}

RuleTree Tree(std::initializer_list<GPNode> nodes) {
  RuleTree tree;
  for (const GPNode& node : nodes) tree.Add(node);
  return tree;
}

TEST_F(GPNodeTest, TreeEquality) {
  GPNode sma;
  sma.nodeType = 7;
  sma.arity = 2;
  GPNode close;
  close.nodeType = 22;
  const RuleTree base = Tree({sma, close, Constant(1.0)});
  // Both offsets are exact in a double, so the two lines pin the bound: constants 2^-24 apart
  // still match, constants exactly 2^-23 apart do not.
  EXPECT_TRUE(base == Tree({sma, close, Constant(1.0 + 0x1p-24)}));
  EXPECT_FALSE(base == Tree({sma, close, Constant(1.0 + 0x1p-23)}));
  EXPECT_FALSE(base == Tree({sma, close, Constant(1.0, 0)}));
  // The value of a type 22 node does not take part in the comparison, so 42.0 against 0.0 still
  // gives equal trees.
  GPNode closeValued = close;
  closeValued.value = 42.0;
  EXPECT_TRUE(base == Tree({sma, closeValued, Constant(1.0)}));
  // The unary plus turns each lambda into a plain function pointer. Without it the four closures
  // would have four different types and the braced list would not compile.
  for (auto change : {+[](GPNode& n) { n.barShift = 1; }, +[](GPNode& n) { n.dataSeries = 1; },
                      +[](GPNode& n) { n.arity = 1; }, +[](GPNode& n) { n.nodeType = 19; }}) {
    GPNode other = close;
    change(other);
    EXPECT_FALSE(base == Tree({sma, other, Constant(1.0)}));
  }
  EXPECT_FALSE(base == Tree({sma, close}));
  EXPECT_TRUE(RuleTree() == RuleTree());
}

TEST_F(GPNodeTest, MaxBarsBack) {
  const GPSettings settings = MakeSettings(0, 1, {{8, 0, 0, L"MyInd", 30}});
  struct Case {
    GPNode node;
    GPNodeType parent;
    std::int32_t parentShift;
    std::int32_t expected;
  };
  GPNode congestion;
  congestion.nodeType = 73;
  congestion.barShift = 1;
  GPNode custom;
  custom.nodeType = 96;
  custom.barShift = 2;
  GPNode missingCustom = custom;
  missingCustom.nodeType = 97;
  GPNode close;
  close.nodeType = 22;
  close.barShift = 3;
  // A constant counts as a length according to its parent: 10 with a parent shift of 2 gives 10 -
  // 1 + 2 = 11 under type 7 but 10 + 1 + 2 = 13 under type 75, and under 47 only the shift is
  // left. Fractions are cut off (10.9 gives 10) and 3e300 stops at the largest 32-bit integer. The
  // custom indicator adds its 30 bars to its own shift of 2.
  const Case cases[] = {
      {Constant(10), 7, 2, 11},         {Constant(10), 75, 2, 13},  {Constant(2), 66, 2, 5},
      {Constant(10.9, 0), 11, 0, 10},   {Constant(10), 47, 4, 4},   {Constant(10), 62, 1, 14},
      {Constant(20, 33), 11, 1, 21},    {Constant(20, 7), 11, 1, 0}, {Constant(3e300), 11, 1, 2147483647},
      {congestion, 3, 0, 101},          {custom, 3, 0, 32},         {missingCustom, 3, 0, 0},
      {close, 44, 5, 5},                {close, 3, 5, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.node.MaxBarsBack(c.parent, c.parentShift, settings), c.expected)
        << c.node.nodeType << " value " << c.node.value << " under " << c.parent;
}

TEST_F(GPNodeTest, SetTypeTakesTheTableDescriptorAndClearsSeriesWhereNoneIsRead) {
  RebuildTable(MakeSettings());
  GPNode node;
  node.dataSeries = 3;
  node.value = 7.0;
  node.SetType(7);
  EXPECT_EQ(node.dataSeries, 3);
  EXPECT_EQ(node.arity, 2);
  EXPECT_EQ(node.argTypes.count, 2);
  EXPECT_EQ(node.value, 7.0);
  EXPECT_EQ(&node.Desc(), NodeDescTable.Find(7));
  node.SetType(18);
  EXPECT_EQ(node.dataSeries, 0);
  EXPECT_EQ(node.arity, 0);
  EXPECT_EQ(node.argTypes.count, 0);
}

TEST_F(GPNodeTest, DescriptorSurvivesARebuildAndIsSharedByCopies) {
  RebuildTable(MakeSettings(0));
  GPNode node;
  node.SetType(46);
  // The node must keep the descriptor it took under code type 0 alive although the table is built
  // anew; only another SetType call picks up the new return type, 26 instead of 9.
  RebuildTable(MakeSettings(2));
  EXPECT_EQ(node.Desc().codeText, L"Momentum(IndInput1, IndInput2)");
  EXPECT_EQ(node.Desc().returnType, 9);
  const RuleTree copy = Tree({node, node});
  EXPECT_EQ(&copy[0].Desc(), &node.Desc());
  node.SetType(46);
  EXPECT_EQ(node.Desc().returnType, 26);
  EXPECT_EQ(copy[1].Desc().returnType, 9);
}

TEST_F(GPNodeTest, InitTypeMakesAFreshNodeUnderTheDefaultSettings) {
  // The second pass has a table of code type 2 in place, which shows that InitType takes nothing
  // from it.
  for (bool withTable : {false, true}) {
    if (withTable) RebuildTable(MakeSettings(2));
    GPNode node;
    node.value = 3.0;
    node.valType = 8;
    node.barShift = 2;
    node.dataSeries = 1;
    node.InitType(53);
    EXPECT_EQ(node.nodeType, 53);
    EXPECT_EQ(node.arity, 2);
    EXPECT_EQ(node.returnType, 22);
    EXPECT_EQ(node.value, 0.0);
    EXPECT_EQ(node.valType, 14);
    EXPECT_EQ(node.barShift, 0);
    EXPECT_EQ(node.dataSeries, 0);
    EXPECT_EQ(node.Desc().codeText, L"StandardDev(IndInput1, IndInput2, 1)");  // default code type, not the table's
    EXPECT_TRUE(node.Desc().firstArgCands.Contains(22));
    node.InitType(kNodeNone);
    EXPECT_EQ(node.Desc().displayName, L"None");
    EXPECT_EQ(rules_test::Values(node.Desc().replacementCands), std::vector<GPNodeType>{28});
  }
  const GPNode fresh;
  EXPECT_EQ(fresh.nodeType, kNodeNone);
  EXPECT_EQ(fresh.returnType, kValUndefined);
  EXPECT_EQ(fresh.Desc().displayName, L"None");
}

TEST_F(GPNodeTest, TypesOutsideTheTableGetTheirOwnDescriptor) {
  RebuildTable(MakeSettings());
  GPNode node;
  node.SetType(97);  // no custom indicator 1
  EXPECT_EQ(node.Desc().codeText, L" undefined_custom_ind ");
  node.SetType(-5);
  EXPECT_EQ(node.Desc().displayName, L"None");
}

TEST(RuleTreeSetEquality, ConstantsWithin2PowMinus23) {
  auto makeSet = [](double constant) {
    RuleTreeSet set;
    RuleTree tree;
    GPNode node;
    node.nodeType = 27;
    node.value = constant;
    tree.Add(node);
    set.Add(tree);
    return set;
  };
  const double base = 1.0;
  EXPECT_TRUE(makeSet(base) == makeSet(base + 0x1p-24));
  EXPECT_FALSE(makeSet(base) == makeSet(base + 0x1p-23));
  EXPECT_TRUE(RuleTreeSet() == RuleTreeSet());
  RuleTreeSet other = makeSet(base);
  // Changes one field two levels down, so the set comparison has to reach the nodes of its trees.
  other[0][0].arity = 2;
  EXPECT_FALSE(makeSet(base) == other);
}

}  // namespace
