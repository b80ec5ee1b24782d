/*
 * Checks statements on their own, without extraction: their stored form, the trees and value types
 * they give, and the limits on references between rows. Operands made with NodeOperand or Ref are
 * put into a CodeLogic, which is added to a StatementList so that others can name it by row.
 * BuildNodeTree and GetValueType then follow those row numbers through the list, which therefore
 * has to be passed along with the statement. The later tests give them lists with self-references,
 * cycles, missing rows and heavy sharing, where the walk must still end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "files/CodeLogic.h"
#include "files/StmtSpecs.h"
#include "files/tests/StatementFixture.h"
#include "platform/Archive.h"

namespace {

using namespace files_test;
using genome_test::Types;
using platform::Archive;

// The schema has to be set before Serialize runs, and a test that loads these bytes sets the same
// one on its archive. The record is not const because the same Serialize both stores and loads.
std::vector<std::uint8_t> Store(platform::Serializable& record) {
  Archive out = Archive::StoreToMemory(L"t");
  out.SetSchema(kProgramVersion);
  record.Serialize(out);
  return out.TakeBytes();
}

// The whole byte sequence is compared, so a changed default, field size or field order that alters
// the record shows up here.
TEST(StmtSpecs, DefaultRecordIsTheFortyEightBytesOfTheDefaults) {
  StmtSpecs spec;
  const std::vector<std::uint8_t> expected = {
      0x03, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x1c, 0, 0, 0, 0x03, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x1c, 0, 0, 0,
      0,    0, 0, 0, 0,    0,    0,    0,    0,    0, 0, 0, 0,    0, 0, 0, 0,    0,    0,    0,    0,    0, 0, 0};
  EXPECT_EQ(Store(spec), expected);
}

TEST(CodeLogic, RecordRoundTripsEveryField) {
  CodeLogic statement;
  statement.kind = kStmtVariable;
  statement.lhs = NodeOperand(kSMA);
  statement.lhs.inputKind = kInputNode;
  statement.lhs.inputNodeType = kClose;
  statement.lhs.intParam1 = 20;
  statement.lhs.barShift = 2;
  statement.lhs.dataSeries = 1;
  statement.rhs = NodeOperand(kConstant, 2.5);
  statement.opNode = Operator(kMinus);
  statement.opNode.returnType = 9;
  statement.absValue = 1;
  statement.text = L"Var1 = Average(Close, 20)";
  const std::vector<std::uint8_t> bytes = Store(statement);

  Archive in = Archive::LoadFromMemory(bytes, L"t");
  in.SetSchema(kProgramVersion);
  CodeLogic loaded;
  loaded.Serialize(in);
  // Nothing may be left over: a field stored but not loaded would leave bytes behind.
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(loaded.kind, kStmtVariable);
  EXPECT_TRUE(loaded.lhs == statement.lhs);
  EXPECT_TRUE(loaded.rhs == statement.rhs);
  EXPECT_EQ(loaded.opNode.nodeType, kMinus);
  EXPECT_EQ(loaded.opNode.returnType, 9);  // stored after the node, which does not hold it
  EXPECT_EQ(loaded.absValue, 1);
  EXPECT_EQ(loaded.text, statement.text);
  // Storing the loaded record again also covers stored fields that are not compared by name above.
  EXPECT_EQ(Store(loaded), bytes);
}

TEST(CodeLogic, ResetGivesAFreshStatementOfTheKind) {
  CodeLogic statement;
  statement.lhs = NodeOperand(kClose);
  statement.opNode = Operator(kGreaterThan);
  statement.absValue = 1;
  statement.text = L"x";
  // The fields set above differ from their defaults, so anything Reset failed to clear would show
  // below.
  statement.Reset(kStmtVariable);
  EXPECT_EQ(statement.kind, kStmtVariable);
  EXPECT_TRUE(statement.lhs == StmtSpecs());
  EXPECT_TRUE(statement.rhs == StmtSpecs());
  EXPECT_EQ(statement.opNode.nodeType, kNone);
  EXPECT_FALSE(statement.HasOperator());
  EXPECT_EQ(statement.absValue, 0);
  EXPECT_TRUE(statement.text.empty());
}

TEST(StatementTrees, DefaultStatementBuildsNothingAndIsUndefinedWhereReferenced) {
  StatementList list;
  list.Add(CodeLogic());
  RuleTree tree;
  list[0].BuildNodeTree(list, tree);
  EXPECT_EQ(tree.count, 0);
  // The kind of the reference decides when the row itself is empty: named as a variable it has no
  // type, named as a condition it is still a boolean.
  EXPECT_EQ(Ref(kSpecVariable, 0).GetValueType(list), kValUndefined);
  EXPECT_EQ(Ref(kSpecCondition, 0).GetValueType(list), kValBool);
  EXPECT_EQ(StmtSpecs().GetValueType(list), kValUndefined);
}

TEST(StatementTrees, ConstantOperandTakesTheOperatorsArgumentType) {
  StatementList list;
  CodeLogic statement;
  statement.kind = kStmtVariable;
  statement.lhs = NodeOperand(kClose);
  statement.rhs = NodeOperand(kConstant, 2.5);
  statement.opNode = Operator(kMinus);
  // Works out the types from the operands: Close gives both arguments of the minus type 8 and the
  // result type 9. The constant has no type of its own and takes that of its argument slot, as the
  // tree below shows.
  statement.ResolveArgTypes(list);
  EXPECT_EQ(statement.opNode.argTypes[0], 8);
  EXPECT_EQ(statement.opNode.argTypes[1], 8);
  EXPECT_EQ(statement.opNode.returnType, 9);

  RuleTree constantOnly;
  NodeOperand(kConstant, 2.5).BuildSubtree(list, constantOnly);
  ASSERT_EQ(constantOnly.count, 1);
  EXPECT_EQ(constantOnly[0].valType, kValVariable);  // open until the tree around it is typed

  RuleTree tree;
  statement.BuildNodeTree(list, tree);
  ASSERT_EQ(Types(tree), (std::vector<GPNodeType>{kMinus, kClose, kConstant}));
  EXPECT_EQ(tree[2].value, 2.5);
  EXPECT_EQ(tree[2].valType, 8);
}

TEST(StatementTrees, IndicatorOperandBuildsItsInputAndParameters) {
  StatementList list;
  StmtSpecs rsi = NodeOperand(kRSI);
  rsi.inputKind = kInputNode;
  rsi.inputNodeType = kClose;
  rsi.intParam1 = 14;
  rsi.dataSeries = 1;
  rsi.barShift = 3;
  RuleTree tree;
  rsi.BuildSubtree(list, tree);
  // Nodes are laid out with the operator or indicator first and its arguments after it in order:
  // RSI, then its input Close, then the period 14.
  ASSERT_EQ(Types(tree), (std::vector<GPNodeType>{kRSI, kClose, kConstant}));
  EXPECT_EQ(tree[0].barShift, 3);
  EXPECT_EQ(tree[0].dataSeries, 1);
  EXPECT_EQ(tree[1].dataSeries, 1);  // the input reads the operand's series
  EXPECT_EQ(tree[2].value, 14);
  EXPECT_EQ(tree[2].valType, SlotType(kRSI, 1));

  // A constant in place of the input: every argument is a constant.
  rsi.inputNodeType = kConstant;
  rsi.value = 0.5;
  // The tree still holds the three nodes of the first build; three nodes again, not six, show that
  // BuildSubtree replaces the contents instead of appending.
  rsi.BuildSubtree(list, tree);
  ASSERT_EQ(Types(tree), (std::vector<GPNodeType>{kRSI, kConstant, kConstant}));
}

TEST(StatementTrees, AbsoluteValueWrapsTheStatementAndIsAPriceDifference) {
  StatementList list;
  CodeLogic difference;
  difference.kind = kStmtVariable;
  difference.lhs = NodeOperand(kClose);
  difference.rhs = NodeOperand(kConstant, 1.0);
  difference.opNode = Operator(kMinus);
  difference.absValue = 1;
  list.Add(difference);
  RuleTree tree;
  list[0].BuildNodeTree(list, tree);
  // The flag puts one AbsValue node in front of the statement's own three nodes.
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kAbsValue, kMinus, kClose, kConstant}));
  // 22 is a value type here and has nothing to do with the node type kClose, which happens to have
  // the same number.
  EXPECT_EQ(Ref(kSpecVariable, 0).GetValueType(list), 22);
}

TEST(StatementTrees, ReferenceThroughStatementsWithoutOperatorReachesTheFirstOperand) {
  StatementList list;
  CodeLogic first;
  first.kind = kStmtVariable;
  first.lhs = NodeOperand(kClose);
  list.Add(first);
  CodeLogic second;
  second.kind = kStmtVariable;
  second.lhs = Ref(kSpecVariable, 0);
  list.Add(second);
  EXPECT_EQ(Ref(kSpecVariable, 1).GetValueType(list), ReturnType(kClose));
  RuleTree tree;
  list[1].BuildNodeTree(list, tree);
  // Rows without an operator add no node of their own, so following row 1 to row 0 ends in a
  // single Close.
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kClose}));
}

// A list damaged in memory (a statement naming itself, two naming each other, a
// row past the end) still gives an answer instead of recursing without end.
TEST(StatementTrees, BrokenReferencesStandForNothing) {
  // Row 0 names itself on the left and row 1 on the right, row 1 names row 0 back, and row 2 names
  // a row that does not exist.
  StatementList list;
  CodeLogic self;
  self.lhs = Ref(kSpecCondition, 0);
  self.rhs = Ref(kSpecVariable, 1);
  self.opNode = Operator(kGreaterThan);
  list.Add(self);
  CodeLogic other;
  other.kind = kStmtVariable;
  other.lhs = Ref(kSpecVariable, 0);
  list.Add(other);
  CodeLogic past;
  past.lhs = Ref(kSpecVariable, 99);
  list.Add(past);

  RuleTree tree;
  list[0].BuildNodeTree(list, tree);
  // Operands that cannot be followed add no nodes, which leaves the operator alone without its
  // arguments.
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kGreaterThan}));
  // Row 1 leads to row 0, whose operator settles the type, so the broken operands do not matter
  // here.
  EXPECT_EQ(Ref(kSpecVariable, 1).GetValueType(list), ReturnType(kGreaterThan));
  list[2].BuildNodeTree(list, tree);
  // The one node from the build before is gone too: a statement that builds nothing leaves an
  // empty tree.
  EXPECT_EQ(tree.count, 0);
  EXPECT_FALSE(ReferencesPointBack(list[0], 0));
  EXPECT_FALSE(ReferencesPointBack(list[2], 2));
}

// Each row naming the one before twice doubles the tree; the walk stops long
// before that exhausts memory or time.
TEST(StatementTrees, RowsNamingTheSameRowsOverAndOverStayBounded) {
  StatementList list;
  CodeLogic leaf;
  leaf.lhs = NodeOperand(kConstant, 1.0);
  list.Add(leaf);
  // Without a limit row n would build 2^(n+1) - 1 nodes: 3 for row 1, 1023 for row 9 and about
  // 1.8e19 for row 63.
  for (std::int32_t row = 1; row < 64; ++row) {
    CodeLogic both;
    both.lhs = Ref(kSpecCondition, row - 1);
    both.rhs = Ref(kSpecCondition, row - 1);
    both.opNode = Operator(kAnd);
    list.Add(both);
  }
  RuleTree tree;
  list[63].BuildNodeTree(list, tree);
  // The lower bound keeps the limit from cutting off trees of ordinary size, the upper one keeps
  // the cost small.
  EXPECT_GT(tree.count, 1000);
  EXPECT_LT(tree.count, 1000000);
}

TEST(StatementTrees, ReferencesPointBackOnlyToEarlierRows) {
  CodeLogic statement;
  statement.lhs = Ref(kSpecVariable, 1);
  statement.rhs = Ref(kSpecVariable, 5);  // no operator: the right operand is never read
  EXPECT_TRUE(ReferencesPointBack(statement, 2));
  // The second argument is the row the statement stands in. A reference must be to a smaller row,
  // so row 1 naming row 1 is refused.
  EXPECT_FALSE(ReferencesPointBack(statement, 1));
  statement.opNode = Operator(kGreaterThan);
  EXPECT_FALSE(ReferencesPointBack(statement, 2));
  statement.rhs = NodeOperand(kSMA);
  statement.rhs.inputKind = kInputVariable;
  // The input of an indicator is held to the same rule: row 2 would name itself, -1 is no row, and
  // 0 is an earlier one.
  statement.rhs.inputStmtIndex = 2;
  EXPECT_FALSE(ReferencesPointBack(statement, 2));
  statement.rhs.inputStmtIndex = -1;
  EXPECT_FALSE(ReferencesPointBack(statement, 2));
  statement.rhs.inputStmtIndex = 0;
  EXPECT_TRUE(ReferencesPointBack(statement, 2));
}

}  // namespace
