/*
 * Checks how a strategy's rule trees are split into rows of variables and conditions, and that the
 * rows still stand for the same trees. A tree goes into a genome through LongStrategy,
 * ExtractCodeLogic fills a StatementList from it, and the rows are checked one by one or turned
 * back into a tree with BuildNodeTree. Operands name other rows by their index in the list, so the
 * order of the rows is part of what is tested. Extraction can also rewrite the genome's own tree:
 * one that starts with a Not is different afterwards.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "files/GPCodeDoc.h"
#include "files/StatementExtraction.h"
#include "files/tests/StatementFixture.h"
#include "genome/tests/GenomeFixture.h"

namespace {

using namespace files_test;
using genome_test::Types;

// Takes the genome by non-const reference because extraction may change its trees; the caller can
// look at the changed genome afterwards.
StatementList Extract(QWGenome& genome) {
  StatementList statements;
  ExtractCodeLogic(genome, statements);
  return statements;
}

// Works on a genome of its own, so a rewritten tree is lost here; tests that need it call Extract
// with their own genome.
StatementList ExtractTree(const RuleTree& tree, std::int32_t codeType = 0) {
  QWGenome genome = LongStrategy(tree);
  genome.CodeSettings.CodeType = codeType;
  return Extract(genome);
}

TEST(StatementExtraction, EntryTreeSplitsIntoVariablesAndConditionsThatBuildItBack) {
  QWGenome genome = LongStrategy(SampleEntryTree());
  const StatementList rows = Extract(genome);
  // The eleven nodes give two indicator variables, two comparisons and the And that joins them. A
  // row comes after the rows it names, while a plain Close or constant stays inside the comparison
  // as a node operand.
  ASSERT_EQ(rows.count, 5);

  // Var1 = SMA(Close, 20)
  EXPECT_EQ(rows[0].kind, kStmtVariable);
  EXPECT_FALSE(rows[0].HasOperator());
  EXPECT_EQ(rows[0].lhs.kind, kSpecNode);
  EXPECT_EQ(rows[0].lhs.nodeType, kSMA);
  EXPECT_EQ(rows[0].lhs.inputKind, kInputNode);
  EXPECT_EQ(rows[0].lhs.inputNodeType, kClose);
  EXPECT_EQ(rows[0].lhs.intParam1, 20);
  // Cond1 = Close > Var1
  EXPECT_EQ(rows[1].kind, kStmtCondition);
  EXPECT_EQ(rows[1].opNode.nodeType, kGreaterThan);
  EXPECT_EQ(rows[1].lhs.nodeType, kClose);
  // The index counts variables and conditions together: Var1 is row 0, Cond1 is row 1 and Var2 is
  // row 2.
  EXPECT_TRUE(rows[1].rhs == Ref(kSpecVariable, 0));
  // Var2 = RSI(Close, 14)
  EXPECT_EQ(rows[2].kind, kStmtVariable);
  EXPECT_EQ(rows[2].lhs.nodeType, kRSI);
  EXPECT_EQ(rows[2].lhs.inputNodeType, kClose);
  EXPECT_EQ(rows[2].lhs.intParam1, 14);
  // Cond2 = Var2 < 30
  EXPECT_EQ(rows[3].kind, kStmtCondition);
  EXPECT_EQ(rows[3].opNode.nodeType, kLessThan);
  EXPECT_TRUE(rows[3].lhs == Ref(kSpecVariable, 2));
  EXPECT_EQ(rows[3].rhs.nodeType, kConstant);
  EXPECT_EQ(rows[3].rhs.value, 30);
  // Cond3 = Cond1 And Cond2
  EXPECT_EQ(rows[4].kind, kStmtCondition);
  EXPECT_EQ(rows[4].opNode.nodeType, kAnd);
  EXPECT_TRUE(rows[4].lhs == Ref(kSpecCondition, 1));
  EXPECT_TRUE(rows[4].rhs == Ref(kSpecCondition, 3));
  for (const CodeLogic& row : rows) EXPECT_TRUE(row.text.empty());

  RuleTree built;
  rows[4].BuildNodeTree(rows, built);
  EXPECT_TRUE(built == SampleEntryTree()) << ::testing::PrintToString(Types(built));

  GPCodeDoc doc;
  doc.genome = genome;
  doc.statements = rows;
  doc.LocateTreeConditions();
  // This is the condition's number among the conditions, counted from 1, not its row: conditions
  // stand at rows 1, 3 and 4, so row 4 is number 3. The empty short tree gives 0.
  EXPECT_EQ(doc.longEntryCond, 3);
  EXPECT_EQ(doc.shortEntryCond, 0);
}

TEST(StatementExtraction, SidesAndExitOrdersDecideWhichTreesAreSplit) {
  QWGenome genome = LongStrategy(SampleEntryTree());
  genome.LongExitTree = MakeTree({{kClose}});
  EXPECT_EQ(Extract(genome).count, 5);  // no "Exit at Market": the exit tree is not in use

  genome.LongOrders.Add(genome_test::MakeOrder(kExitAtMarket));
  const StatementList withExit = Extract(genome);
  ASSERT_EQ(withExit.count, 6);
  // A lone Close is one variable.
  EXPECT_EQ(withExit[5].kind, kStmtVariable);
  EXPECT_EQ(withExit[5].lhs.nodeType, kClose);

  // LongStrategy sets the sides in both BuildSettings and CodeSettings; changing the one in
  // CodeSettings is enough to drop the long trees, entry and exit alike.
  genome.CodeSettings.MarketSides = 1;  // short only: no long tree
  EXPECT_EQ(Extract(genome).count, 0);
}

TEST(StatementExtraction, NotBecomesAComparisonWithOneInTheGenomeToo) {
  QWGenome genome = LongStrategy(MakeTree({{kNot}, {kCrossesAbove}, {kClose}, {kSMA}, {kClose},
                                           {kConstant, 10, SlotType(kSMA, 1)}}));
  const StatementList rows = Extract(genome);
  // Row 0 is the SMA variable, row 1 the cross and row 2 the rewritten Not, which compares row 1
  // with the constant 1.
  ASSERT_EQ(rows.count, 3);
  EXPECT_EQ(rows[1].kind, kStmtCondition);
  EXPECT_EQ(rows[1].opNode.nodeType, kCrossesAbove);
  EXPECT_EQ(rows[2].kind, kStmtCondition);
  EXPECT_EQ(rows[2].opNode.nodeType, kNotEquals);
  EXPECT_TRUE(rows[2].lhs == Ref(kSpecCondition, 1));
  EXPECT_EQ(rows[2].rhs.nodeType, kConstant);
  EXPECT_EQ(rows[2].rhs.value, 1.0);

  // The new constant is the second argument of NotEquals, so it comes after the whole subtree of
  // the first: six nodes become seven and the constant lands at index 6.
  EXPECT_EQ(Types(genome.LongEntryTree),
            (std::vector<GPNodeType>{kNotEquals, kCrossesAbove, kClose, kSMA, kClose, kConstant, kConstant}));
  EXPECT_EQ(genome.LongEntryTree[6].value, 1.0);
  EXPECT_EQ(genome.LongEntryTree[6].valType, kValBool);

  GPCodeDoc doc;
  doc.genome = genome;
  doc.statements = rows;
  doc.LocateTreeConditions();
  EXPECT_EQ(doc.longEntryCond, 2);
}

TEST(StatementExtraction, NotInsideARewrittenNotGetsAConditionOfItsOwn) {
  RuleTree tree = MakeTree({{kNot}, {kNot}, {kGreaterThan}, {kClose}, {kConstant, 5, ReturnType(kClose)}});
  std::int32_t count = tree.count;
  // The count is passed by reference and grows with the tree, here from 5 to 6. The outer Not is
  // rewritten in place and the one below it stays a Not node, which the split then has to handle
  // itself.
  PrepareTreeForExtract(count, tree);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(Types(tree), (std::vector<GPNodeType>{kNotEquals, kNot, kGreaterThan, kClose, kConstant, kConstant}));

  StatementList rows;
  SplitOutcome outcome;
  std::int32_t position = 0;
  SplitTreeIntoStatements(position, rows, outcome, count, tree, 0);
  // The position ends on the last node read, index 5 of six nodes, not one past it.
  EXPECT_EQ(position, 5);
  // Row 0 is Close > 5. Each Not then adds a comparison that names the row just before it.
  ASSERT_EQ(rows.count, 3);
  EXPECT_EQ(rows[1].opNode.nodeType, kNotEquals);  // the inner Not
  EXPECT_TRUE(rows[1].lhs == Ref(kSpecCondition, 0));
  EXPECT_EQ(rows[2].opNode.nodeType, kNotEquals);
  EXPECT_TRUE(rows[2].lhs == Ref(kSpecCondition, 1));
}

TEST(StatementExtraction, PriceOfAnotherSeriesIsAVariableWhereThePlatformNeedsOne) {
  const RuleTree tree =
      MakeTree({{kGreaterThan}, {kClose, 0, kValUndefined, 1}, {kConstant, 4000, ReturnType(kClose)}});
  struct Case {
    std::int32_t codeType;
    std::int32_t rows;
  };
  // Code types 0 and 2 leave the Data2 price inside the comparison, giving one row; 3, 4 and 8
  // move it to a variable first, giving two.
  for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{8, 2}}) {
    const StatementList rows = ExtractTree(tree, c.codeType);
    ASSERT_EQ(rows.count, c.rows) << "code type " << c.codeType;
    if (c.rows == 1) {
      EXPECT_EQ(rows[0].lhs.nodeType, kClose);
      EXPECT_EQ(rows[0].lhs.dataSeries, 1);
    } else {
      EXPECT_EQ(rows[0].kind, kStmtVariable);
      EXPECT_EQ(rows[0].lhs.dataSeries, 1);
      EXPECT_EQ(rows[1].lhs.kind, kSpecVariable);
      EXPECT_EQ(rows[1].lhs.stmtIndex, 0);
      EXPECT_EQ(StatementSeries(rows[1]), 0);  // Data2 against a constant of no series
    }
  }
}

TEST(StatementExtraction, ZeroIsAConstantAndAbsoluteValueRefersToItsDifference) {
  const RuleTree tree = MakeTree({{kGreaterThan}, {kAbsValue}, {kMinus}, {kClose}, {kSMA}, {kClose},
                                  {kConstant, 10, SlotType(kSMA, 1)}, {kZero}});
  const StatementList rows = ExtractTree(tree);
  // The rows are the SMA, the difference, its absolute value and the comparison. The absolute
  // value has a row of its own that refers to the difference and carries the absValue flag.
  ASSERT_EQ(rows.count, 4);
  EXPECT_EQ(rows[1].opNode.nodeType, kMinus);
  EXPECT_EQ(rows[1].kind, kStmtVariable);
  EXPECT_EQ(rows[2].absValue, 1);
  EXPECT_EQ(rows[2].kind, kStmtVariable);
  EXPECT_TRUE(rows[2].lhs == Ref(kSpecVariable, 1));
  EXPECT_TRUE(rows[3].lhs == Ref(kSpecVariable, 2));
  EXPECT_EQ(rows[3].rhs.kind, kSpecNode);
  // The Zero node does not survive as a type of its own: the operand is a Constant with value 0.
  EXPECT_EQ(rows[3].rhs.nodeType, kConstant);
  EXPECT_EQ(rows[3].rhs.value, 0.0);
}

// The last statement of a tree builds the tree back: series, shifts and the
// types of constants included.
TEST(StatementExtraction, LastStatementBuildsTheTreeBack) {
  const GPValType multiple = 7;
  const std::vector<RuleTree> trees = {
      SampleEntryTree(),
      // Average of the sum of two Data2 ranges: the sum is of Data2, so is its average.
      MakeTree({{kGreaterThan}, {kSMA, 0, 0, 1}, {kAdd, 0, 0, 1}, {kATR, 0, 0, 1}, {kConstant, 5, SlotType(kATR, 0)},
                {kATR, 0, 0, 1}, {kConstant, 10, SlotType(kATR, 0)}, {kConstant, 20, SlotType(kSMA, 1)},
                {kClose, 0, 0, 1}}),
      // The absolute value of a Data2 difference keeps its series.
      MakeTree({{kGreaterThan}, {kAbsValue, 0, 0, 1}, {kMinus, 0, 0, 1}, {kClose, 0, 0, 1}, {kOpen, 0, 0, 1},
                {kConstant, 2.5, ReturnType(kAbsValue)}}),
      // A multiple of a multiple of the range is still a price difference.
      MakeTree({{kGreaterThan}, {kMultiply}, {kMultiply}, {kATR}, {kConstant, 14, SlotType(kATR, 0)},
                {kConstant, 2.0, multiple}, {kConstant, 1.5, multiple}, {kATR}, {kConstant, 20, SlotType(kATR, 0)}}),
  };
  for (std::size_t i = 0; i < trees.size(); ++i) {
    // These two code types treat a bare Data2 price differently, so the trees are rebuilt both
    // from a price inside the comparison and from one held in a variable.
    for (std::int32_t codeType : {0, 3}) {
      QWGenome genome = LongStrategy(trees[i]);
      genome.CodeSettings.CodeType = codeType;
      const StatementList rows = Extract(genome);
      // Guards the index below: with no rows, count - 1 would be -1.
      ASSERT_GT(rows.count, 0);
      RuleTree built;
      rows[rows.count - 1].BuildNodeTree(rows, built);
      // Compared with the genome's tree as extraction left it, since that is the tree the rows
      // were made from.
      EXPECT_TRUE(built == genome.LongEntryTree) << "tree " << i << ", code type " << codeType;
    }
  }
}

// Extraction writes no numbers, so it has no reason to touch the process's
// locale, which other threads and the user's number formats share.
TEST(StatementExtraction, LeavesTheProcessLocaleAlone) {
  // A null locale asks for the current setting without changing it. The name is copied into a
  // string because a later setlocale call may overwrite the buffer it points to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  QWGenome genome = LongStrategy(SampleEntryTree());
  Extract(genome);
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

}  // namespace
