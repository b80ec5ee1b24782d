/*
 * Drives the conditions table without a window: the tests build rows of variables and conditions,
 * then call the functions behind its cells, buttons and dialogs. Rows refer to each other by index
 * in the statement list, so many checks follow what happens to those indexes when rows are
 * deleted, point forward or lie out of range. Add() builds a row the way the table expects it,
 * resolved and described, and a message box handler answers questions with the fixture's `answer`.
 * Series numbers are stored from 0 and shown from 1.
 */
#include "editor/conditions/ConditionsTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/document/EditorDocument.h"
#include "editor/statements/StatementValidation.h"
#include "files/tests/StatementFixture.h"
#include "platform/UserPrompts.h"

namespace {

using namespace files_test;
using ::testing::ElementsAre;

class ConditionsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    genome_test::BuildDefaultTable();
    document.doc.statements.RemoveAll();
    document.modified = false;
    // The handler records each question and returns `answer`, so a test can play both Yes and No.
    // It captures this fixture, which is why TearDown has to remove it.
    platform::SetMessageBoxHandler([this](std::wstring_view, std::wstring_view text, int) {
      asked.emplace_back(text);
      return answer;
    });
  }
  void TearDown() override { platform::SetMessageBoxHandler({}); }

  StatementList& rows() { return document.doc.statements; }
  // The row goes into the list first, because both later steps work on the stored row:
  // ResolveArgTypes looks at the list and DescribeRow takes an index. Rows that others refer to
  // should be added before them.
  void Add(std::int32_t kind, const StmtSpecs& lhs, GPNodeType op = kNone, const StmtSpecs& rhs = StmtSpecs()) {
    CodeLogic row;
    row.kind = kind;
    row.lhs = lhs;
    row.rhs = rhs;
    row.opNode = Operator(op);
    rows().Add(row);
    rows()[rows().count - 1].ResolveArgTypes(rows());
    DescribeRow(document, rows().count - 1);
  }
  static StmtSpecs Price(GPNodeType type, GPDataSeries series = 0) {
    StmtSpecs spec = NodeOperand(type);
    spec.dataSeries = series;
    return spec;
  }
  // A 20-period SMA of Close. The input is held as a node type inside the operand and not as a
  // separate row, so nothing else in the list is referenced.
  static StmtSpecs Average(GPDataSeries series = 0) {
    StmtSpecs spec = NodeOperand(kSMA);
    spec.inputKind = kInputNode;
    spec.inputNodeType = kClose;
    spec.intParam1 = 20;
    spec.dataSeries = series;
    return spec;
  }

  EditorDocument document;
  std::vector<std::wstring> asked;
  int answer = platform::kIdYes;
};

TEST_F(ConditionsTableTest, AnEmptyTableShowsOneInvalidConditionWithNoneOperands) {
  EXPECT_TRUE(EnsureDefaultRow(document));
  // Filling an empty table with its starting row does not count as an edit, so closing straight
  // afterwards has nothing to save.
  EXPECT_FALSE(document.modified);
  ASSERT_EQ(rows().count, 1);
  EXPECT_EQ(RowName(rows(), 0), L"Cond1");
  const auto choices = TableChoices(rows(), document.doc.genome.CodeSettings);
  EXPECT_EQ(OperandCellText(choices, rows()[0].lhs), L"None");
  EXPECT_EQ(OperatorCellText(rows()[0]), L"None");
  EXPECT_EQ(rows()[0].text, L"Invalid");
  // Index 5 is past the single row, and the preview falls back to an existing row's text. Only an
  // empty list gives the "No preview" text, as checked below.
  EXPECT_EQ(PreviewText(rows(), 5), L"Invalid");
  EXPECT_FALSE(EnsureDefaultRow(document));
  rows().RemoveAll();
  EXPECT_EQ(PreviewText(rows(), 0), L"No preview available");
}

TEST_F(ConditionsTableTest, OffersOnlyRowsAboveAndTheOperatorsOfTheRowsKind) {
  Add(kStmtVariable, Price(kClose), kMinus, Price(kOpen));
  Add(kStmtCondition, Price(kClose), kGreaterThan, Ref(kSpecVariable, 0));
  Add(kStmtVariable, Average());
  const auto choices = TableChoices(rows(), document.doc.genome.CodeSettings);
  // The choices hold all three rows plus 59 node types, 62 in total. OperandOffers then narrows
  // them for one row: row 0 has no rows above and starts at None, while row 2 is offered Var1 and
  // Cond1 first.
  EXPECT_EQ(choices.size(), 3u + OperandNodeTypes().size());
  EXPECT_EQ(OperandNodeTypes().size(), 59u);
  EXPECT_EQ(OperandOffers(choices, 0).front(), L"None");
  const std::vector<std::wstring> offers = OperandOffers(choices, 2);
  EXPECT_THAT(std::vector<std::wstring>(offers.begin(), offers.begin() + 3), ElementsAre(L"Var1", L"Cond1", L"None"));
  EXPECT_EQ(OperandCellText(choices, rows()[1].rhs), L"Var1");
  // Names are numbered per kind. One variable and one condition lie above row 2, so it would
  // become Var2 or Cond2.
  EXPECT_THAT(RowTypeOffers(rows(), 2), ElementsAre(L"Var2", L"Cond2"));

  std::vector<std::wstring> condition;
  for (const auto& choice : OperatorChoices(kStmtCondition)) condition.push_back(choice.name);
  EXPECT_THAT(condition, ElementsAre(L"None", L"And", L"Or", L" = ", L" != ", L" < ", L" <= ", L" > ", L" >= ",
                                     L"CrossAbove", L"CrossBelow"));
  std::vector<std::wstring> variable;
  for (const auto& choice : OperatorChoices(kStmtVariable)) variable.push_back(choice.name);
  EXPECT_THAT(variable, ElementsAre(L"None", L" - ", L" + ", L" * "));

  // A condition turned into a variable keeps its operator, which the variable's cell cannot show.
  EXPECT_TRUE(ChooseRowType(rows()[1], L"Var2"));
  EXPECT_EQ(rows()[1].opNode.nodeType, kGreaterThan);
  EXPECT_EQ(OperatorCellText(rows()[1]), L"None");
}

TEST_F(ConditionsTableTest, EditingTheLastRowAppendsARowAndMarksModified) {
  EnsureDefaultRow(document);
  StmtSpecs before;
  const auto choices = TableChoices(rows(), document.doc.genome.CodeSettings);
  // The third argument picks the side, 0 for lhs and 1 for rhs. The result tells the caller which
  // dialog to open next, and `before` is kept to see whether the operand really changed.
  EXPECT_EQ(ChooseOperand(rows(), 0, 0, L"Close", choices, before), OperandDialog::kInputs);
  rows()[0].lhs.nodeType = kClose;  // the inputs dialog's OK
  EXPECT_FALSE(IsEqual(before, rows()[0].lhs));
  // Row 0 is the last row, so the change adds an empty row below it and the count goes from 1 to
  // 2.
  ApplyRowChange(document, 0);
  EXPECT_EQ(rows().count, 2);
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(RowName(rows(), 1), L"Cond2");

  // Choosing the same node type again asks nothing; a Constant asks its value.
  EXPECT_EQ(ChooseOperand(rows(), 0, 0, L"Close", choices, before), OperandDialog::kNone);
  EXPECT_EQ(ChooseOperand(rows(), 0, 1, L"Constant", choices, before), OperandDialog::kConstant);
  EXPECT_EQ(rows()[0].rhs.nodeType, kConstant);
  EXPECT_EQ(rows()[0].rhs.inputKind, kInputNone);
  // An unknown name empties the operand.
  ChooseOperand(rows(), 0, 1, L"no such thing", choices, before);
  EXPECT_EQ(rows()[0].rhs.kind, kSpecNone);
}

TEST_F(ConditionsTableTest, AbsoluteValueOnlyOnAPriceDifference) {
  Add(kStmtVariable, Price(kClose), kMinus, Price(kOpen));
  Add(kStmtVariable, Ref(kSpecVariable, 0));
  Add(kStmtVariable, Average());
  Add(kStmtCondition, Price(kClose), kGreaterThan, Price(kOpen));
  EXPECT_EQ(ToggleAbsValue(rows(), rows()[0]), AbsToggle::kSet);
  EXPECT_EQ(ToggleAbsValue(rows(), rows()[0]), AbsToggle::kCleared);
  // The toggle follows the reference: Var2 has no difference of its own, but its single operand is
  // Var1, which is one.
  EXPECT_EQ(ToggleAbsValue(rows(), rows()[1]), AbsToggle::kSet) << "Var2 = Var1 = Close - Open";
  EXPECT_EQ(ToggleAbsValue(rows(), rows()[2]), AbsToggle::kRefused);
  EXPECT_EQ(rows()[2].absValue, 0);
  // A condition gives kNothing, even with two prices as operands. That differs from kRefused,
  // which answers a variable that is not a price difference.
  EXPECT_EQ(ToggleAbsValue(rows(), rows()[3]), AbsToggle::kNothing);
}

TEST_F(ConditionsTableTest, DeletingAReferencedRowAsksThenRenumbers) {
  Add(kStmtVariable, Price(kClose), kMinus, Price(kOpen));        // 0 Var1
  Add(kStmtVariable, Average());                                  // 1 Var2
  Add(kStmtCondition, Ref(kSpecVariable, 0), kGreaterThan, Ref(kSpecVariable, 1));  // 2 Cond1
  StmtSpecs input = NodeOperand(kSMA);
  input.inputKind = kInputVariable;
  input.inputStmtIndex = 1;
  Add(kStmtVariable, input);                                       // 3 Var3 = SMA(Var2)

  answer = platform::kIdNo;
  // Row 1 is used by Cond1 and by Var3, but the question is asked once. With No, all four rows
  // stay and the document is not marked modified.
  EXPECT_FALSE(DeleteRows(document, {1}));
  EXPECT_EQ(rows().count, 4);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Selected element is referenced by another element. Deleting it will invalidate the other "
                      L"element. Continue? This cannot be undone.");
  EXPECT_FALSE(document.modified);

  answer = platform::kIdYes;
  EXPECT_TRUE(DeleteRows(document, {1}));
  ASSERT_EQ(rows().count, 3);
  // Cond1 has moved from row 2 to row 1. Its reference to row 0 lies above the deleted row and
  // keeps its index, while the one to the deleted row is emptied and set to -1.
  EXPECT_EQ(rows()[1].lhs.stmtIndex, 0);
  EXPECT_EQ(rows()[1].rhs.kind, kSpecNone);
  EXPECT_EQ(rows()[1].rhs.stmtIndex, -1);
  // The SMA that took the deleted Var2 as its input loses that input but stays as a row.
  EXPECT_EQ(rows()[2].lhs.inputKind, kInputNone);
  EXPECT_TRUE(document.modified);
  std::vector<std::wstring> lines;
  EXPECT_FALSE(ValidateStatement(1, rows(), lines));

  // References to rows below a deleted one move up; several rows go bottom up.
  Add(kStmtCondition, Ref(kSpecCondition, 1));  // 3
  Add(kStmtCondition, Ref(kSpecCondition, 3));  // 4
  asked.clear();
  // Row 2 goes first: row 4 becomes row 3 and its reference 3 becomes 2. Removing row 0 then turns
  // references 1 and 2 into 0 and 1. Working top down, index 2 would name a different row after
  // the first removal.
  EXPECT_TRUE(DeleteRows(document, {0, 2}));
  ASSERT_EQ(rows().count, 3);
  EXPECT_EQ(rows()[1].lhs.stmtIndex, 0);
  EXPECT_EQ(rows()[2].lhs.stmtIndex, 1);
}

TEST_F(ConditionsTableTest, RowsResolveTheSeriesTheyStandFor) {
  Add(kStmtCondition, Average(2), kGreaterThan, Price(kClose, 2));  // both sides Data3
  Add(kStmtCondition, Average(1), kGreaterThan, NodeOperand(kConstant, 5));  // constant is seriesless
  Add(kStmtCondition, Average(1), kGreaterThan, Price(kClose, 3));  // undecided -> primary
  Add(kStmtCondition, Ref(kSpecCondition, 0), kAnd, Ref(kSpecCondition, 1));  // 2 vs 1 -> primary
  Add(kStmtCondition, Ref(kSpecCondition, 0), kAnd, Ref(kSpecCondition, 0));
  // The result is stored in each row's opNode. Rows 3 and 4 take their series from the rows they
  // refer to: 2 and 1 disagree and give 0, while row 0 used twice gives 2.
  ResolveAllDataSeries(rows());
  EXPECT_EQ(rows()[0].opNode.dataSeries, 2);
  EXPECT_EQ(rows()[1].opNode.dataSeries, 1);
  EXPECT_EQ(rows()[2].opNode.dataSeries, 0);
  EXPECT_EQ(rows()[3].opNode.dataSeries, 0);
  EXPECT_EQ(rows()[4].opNode.dataSeries, 2);

  // A reference to the row itself or a later one (a file written elsewhere) is not followed.
  rows()[0].lhs = Ref(kSpecCondition, 4);
  ResolveAllDataSeries(rows());
  EXPECT_EQ(rows()[0].opNode.dataSeries, 0);
}

TEST_F(ConditionsTableTest, IndexesFromAFileAreCheckedBeforeUse) {
  // The list has one row, so 57 and -3 both lie outside it. Every call below has to cope with them
  // without reading past the list.
  Add(kStmtCondition, Ref(kSpecCondition, 57), kGreaterThan, Ref(kSpecVariable, -3));
  const auto choices = TableChoices(rows(), document.doc.genome.CodeSettings);
  EXPECT_EQ(OperandCellText(choices, rows()[0].lhs), L"None");
  EXPECT_EQ(OperandCellText(choices, rows()[0].rhs), L"None");
  EXPECT_FALSE(IsReferencedLater(rows(), 0));
  ResolveAllDataSeries(rows());
  EXPECT_EQ(rows()[0].text, L"Invalid");
  EXPECT_EQ(PreviewText(rows(), -5), L"Invalid");
}

TEST_F(ConditionsTableTest, OperatorChoiceAndExplainErrors) {
  Add(kStmtCondition, Price(kClose), kNone);
  // The return value says whether the operator changed: picking the same one again gives false,
  // and an unknown name gives true because it resets the operator to kNone.
  EXPECT_TRUE(ChooseOperator(rows()[0], L" > "));
  EXPECT_EQ(rows()[0].opNode.nodeType, kGreaterThan);
  EXPECT_FALSE(ChooseOperator(rows()[0], L" > "));
  EXPECT_TRUE(ChooseOperator(rows()[0], L"no such"));
  EXPECT_EQ(rows()[0].opNode.nodeType, kNone);
  rows()[0].rhs = Price(kOpen);
  ChooseOperator(rows()[0], L" > ");
  // Add() resolved the row while its right side was still empty, so the types have to be resolved
  // again after the direct edits.
  rows()[0].ResolveArgTypes(rows());
  EXPECT_THAT(ExplainRowErrors(rows(), 0), ElementsAre(L"No errors found. Selected condition is valid."));
  EXPECT_TRUE(ExplainRowErrors(rows(), 7).empty());
  EXPECT_EQ(MissingSeriesText(2), L"Please enter the symbol information for data series 3");
}

TEST_F(ConditionsTableTest, DataSeriesIsDefinedByAUsedMarket) {
  GPMarkets markets;
  MarketData market;
  market.used = 1;
  market.dataSeries = 1;
  markets.markets.Add(market);
  market.dataSeries = 4;
  markets.markets.Add(market);
  // `included` holds indexes into `markets`, not series numbers. Entry 0 names the market on
  // series 1; the market on series 4 is flagged as used but has no entry, so it does not count.
  markets.included.Add(0);
  EXPECT_TRUE(HasDataSeries(markets, 1));
  EXPECT_FALSE(HasDataSeries(markets, 4)) << "not in the index list of used markets";
  // Series 0 gets no special treatment here: without a market for it, it is undefined like the
  // others.
  EXPECT_FALSE(HasDataSeries(markets, 0));
}

}  // namespace
