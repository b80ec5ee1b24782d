/*
 * Checks the text that a row of a statement list is given for different code types. A test builds
 * its rows, and `TextOf` sets the shared node table up for one code type, describes the whole list
 * and returns the text of one row. The table has to be rebuilt before the rows are described,
 * because the same rows read differently from one code type to the next.
 */
#include "editor/statements/StatementText.h"

#include <gtest/gtest.h>

#include "data/GPMarkets.h"
#include "files/tests/StatementFixture.h"
#include "testsupport/RuleTestSettings.h"

namespace {

using namespace files_test;

class StatementTextTest : public ::testing::Test {
 protected:
  // The node table is shared by the whole program, so it goes back to default settings here.
  // Otherwise the code type of the last test would leak into the next.
  void TearDown() override { NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true); }

  std::wstring TextOf(std::int32_t codeType, const StatementList& rows, std::int32_t row) {
    NodeDescTable.Rebuild(kCurrentNodeSchema, rules_test::MakeSettings(codeType), false);
    // The texts are written into the list that is described, so a copy keeps the caller's rows
    // unchanged for the next code type.
    StatementList copy = rows;
    DescribeStatements(codeType, copy, markets);
    return copy[row].text;
  }

  static CodeLogic Row(std::int32_t kind, const StmtSpecs& lhs, GPNodeType op = kNone,
                       const StmtSpecs& rhs = StmtSpecs()) {
    CodeLogic row;
    row.kind = kind;
    row.lhs = lhs;
    row.rhs = rhs;
    row.opNode = Operator(op);
    return row;
  }
  static StmtSpecs Average(std::int32_t series) {
    StmtSpecs spec = NodeOperand(kSMA);
    spec.inputKind = kInputNode;
    spec.inputNodeType = kClose;
    spec.intParam1 = 20;
    spec.dataSeries = series;
    return spec;
  }

  GPMarkets markets;
};

TEST_F(StatementTextTest, ConstantsAndReferencesAreShortAndInvalidRowsSayItPlainly) {
  StatementList rows;
  rows.Add(Row(kStmtVariable, NodeOperand(kConstant, 0.5)));
  rows.Add(Row(kStmtVariable, NodeOperand(kClose), kMinus, Ref(kSpecVariable, 0)));
  rows.Add(Row(kStmtCondition, StmtSpecs()));
  rows[1].ResolveArgTypes(rows);
  EXPECT_EQ(TextOf(0, rows, 0), L"0.5");
  const std::wstring difference = TextOf(0, rows, 1);
  // References count from 0 while the names in the text count from 1, so a reference to variable 0
  // reads "Var1".
  EXPECT_NE(difference.find(L"Var1"), std::wstring::npos) << difference;
  EXPECT_EQ(difference.find(L"0.5"), std::wstring::npos) << difference;  // named, never expanded
  EXPECT_EQ(TextOf(0, rows, 2), L"Invalid");
}

TEST_F(StatementTextTest, EasyLanguageNamesTheSecondSeries) {
  StatementList rows;
  rows.Add(Row(kStmtVariable, Average(1)));
  rows.Add(Row(kStmtVariable, Average(0)));
  // Series 1 is the second series and reads "Data2". Series 0 gets no suffix, as the next check
  // shows.
  EXPECT_EQ(TextOf(0, rows, 0), L"Average(C, 20) of Data2");
  EXPECT_EQ(TextOf(0, rows, 1), L"Average(C, 20)");
  EXPECT_EQ(TextOf(9, rows, 0), L"Average(C, 20) of Data2");
}

TEST_F(StatementTextTest, NinjaScriptTextsCarryNoBackAdjust) {
  StatementList rows;
  StmtSpecs shifted = NodeOperand(kClose);
  shifted.barShift = 2;
  rows.Add(Row(kStmtVariable, Average(0)));
  rows.Add(Row(kStmtCondition, NodeOperand(kClose), kGreaterThan, shifted));
  rows[1].ResolveArgTypes(rows);
  for (std::int32_t codeType : {4, 8}) {
    for (std::int32_t row : {0, 1}) {
      const std::wstring text = TextOf(codeType, rows, row);
      EXPECT_EQ(text.find(L"BTAdjust"), std::wstring::npos) << text;
      EXPECT_NE(text, L"Invalid");
    }
  }
  // `rfind` with position 0 matches only at the start, so the text may go on after this call.
  EXPECT_EQ(TextOf(8, rows, 0).rfind(L"SMA(Close, 20)", 0), 0u) << TextOf(8, rows, 0);
}

TEST_F(StatementTextTest, AbsoluteValueWrapsTheWholeRow) {
  StatementList rows;
  rows.Add(Row(kStmtVariable, NodeOperand(kClose), kMinus, NodeOperand(kOpen)));
  rows[0].ResolveArgTypes(rows);
  rows[0].absValue = 1;
  // The wrap goes around the operator and both operands, not around the left one alone.
  EXPECT_EQ(TextOf(0, rows, 0), L"AbsValue(C - O)");
}

}  // namespace
