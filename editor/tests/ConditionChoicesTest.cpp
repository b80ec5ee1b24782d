/*
 * Checks how the conditions of a statement list are offered for choice and how a choice's number
 * leads back to a row. Numbers count conditions only, from 1, and include invalid ones, while row
 * indexes count every statement from 0. Each test value comes from the one list built by
 * Statements().
 */
#include "editor/orders/ConditionChoices.h"

#include <gtest/gtest.h>

#include "files/CodeLogic.h"
#include "files/tests/StatementFixture.h"

namespace {

using namespace files_test;

void Add(StatementList& list, std::int32_t kind, const StmtSpecs& lhs, GPNodeType op, const StmtSpecs& rhs,
         const wchar_t* text) {
  CodeLogic row;
  row.kind = kind;
  row.lhs = lhs;
  row.rhs = rhs;
  row.opNode = Operator(op);
  row.text = text;
  list.Add(row);
  // Resolving takes the whole list, so it runs on the stored row after it has been added.
  list[list.count - 1].ResolveArgTypes(list);
}

// Condition1 is invalid (no left-hand side), Condition2 valid, with a variable between.
StatementList Statements() {
  StatementList list;
  Add(list, kStmtCondition, StmtSpecs(), kNone, StmtSpecs(), L"Cond1 = None");
  Add(list, kStmtVariable, NodeOperand(kClose), kNone, StmtSpecs(), L"Var1 = Close");
  Add(list, kStmtCondition, NodeOperand(kClose), kGreaterThan, NodeOperand(kOpen), L"Cond2 = Close > Open");
  return list;
}

TEST(ConditionChoices, ItemsStandForTheNumbersThatCountEveryCondition) {
  const StatementList list = Statements();
  const std::vector<ConditionChoice> choices = ConditionChoices(list);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].text, L"None (\"true\")");
  EXPECT_EQ(choices[1].text, L"Cond2 = Close > Open");
  EXPECT_EQ(choices[1].number, 2);  // not 1: the invalid condition still counts
  // Both values are 2 by coincidence of the list: condition number 2 sits at row index 2 because a
  // variable takes row 1.
  EXPECT_EQ(ConditionRow(list, choices[1].number), 2);
  EXPECT_EQ(ChoiceIndexOfNumber(choices, 2), 1);
  EXPECT_EQ(ChoiceIndexOfNumber(choices, 1), 0);  // an invalid condition shows as None
  EXPECT_EQ(ConditionRow(list, 3), -1);
  // Two conditions give a range of 0 to 2, with 0 left for no condition.
  EXPECT_EQ(ClampConditionNumber(list, 5), 2);
  EXPECT_EQ(ClampConditionNumber(list, -1), 0);
}

}  // namespace
