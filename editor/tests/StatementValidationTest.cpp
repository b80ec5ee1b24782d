/*
 * Checks the verdict and the message lines that validation gives for a row of a statement list.
 * Rows go in through `Add`, which resolves operator types against the list so far, and `Lines`
 * then validates one row and collects what is reported. Problems in a row that is referred to come
 * before those of the row that refers to it, and the messages number variables and conditions
 * separately, from 1. Some tests alter rows after adding them, to reach states that adding in
 * order does not give.
 */
#include "editor/statements/StatementValidation.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/tests/StatementFixture.h"
#include "rules/ValueTypeNames.h"

namespace {

using namespace files_test;
using ::testing::ElementsAre;

CodeLogic Row(std::int32_t kind, const StmtSpecs& lhs, GPNodeType op = kNone, const StmtSpecs& rhs = StmtSpecs()) {
  CodeLogic row;
  row.kind = kind;
  row.lhs = lhs;
  row.rhs = rhs;
  row.opNode = Operator(op);
  return row;
}

// Adds the row with its operator's types resolved against the rows before it.
void Add(StatementList& list, CodeLogic row) {
  list.Add(row);
  // The types are resolved on the row inside the list, since that is the one validated later.
  list[list.count - 1].ResolveArgTypes(list);
}

StmtSpecs Indicator(GPNodeType type, GPNodeType input, std::int32_t length) {
  StmtSpecs spec = NodeOperand(type);
  spec.inputKind = kInputNode;
  spec.inputNodeType = input;
  spec.intParam1 = length;
  return spec;
}

// `valid` is for the tests that also need the verdict. The lines alone do not settle it, because a
// row can be invalid without producing one.
std::vector<std::wstring> Lines(const StatementList& list, std::int32_t row, bool* valid = nullptr) {
  std::vector<std::wstring> lines;
  const bool ok = ValidateStatement(row, list, lines);
  if (valid != nullptr) *valid = ok;
  return lines;
}

TEST(StatementValidation, InvalidVariableComesBeforeTheConditionBuiltOnIt) {
  StatementList list;
  Add(list, Row(kStmtVariable, StmtSpecs()));
  Add(list, Row(kStmtCondition, Ref(kSpecVariable, 0)));
  bool valid = true;
  const auto lines = Lines(list, 1, &valid);
  EXPECT_FALSE(valid);
  // An ASSERT ends the test here when lines are missing, because the checks below index into them.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], L"-- Error in Variable1 -- Left-hand side undefined. Left-hand side must not be \"None\".");
  EXPECT_EQ(lines[1], L"-- Error in Condition1 -- Left-hand side based on invalid variable.");
}

TEST(StatementValidation, ConditionOfAnAverageAloneGetsBothBooleanLines) {
  StatementList list;
  // Two rules fail at once: the condition as a whole gives no true or false, and neither does its
  // left side, which stands alone without an operator.
  Add(list, Row(kStmtCondition, Indicator(kSMA, kClose, 20)));
  EXPECT_THAT(Lines(list, 0),
              ElementsAre(L"-- Error in Condition1 -- Conditions must return boolean (true/false).",
                          L"-- Error in Condition1 -- Left-hand side must return boolean (true/false) for a "
                          L"condition when no operator is defined."));
}

TEST(StatementValidation, OperandProblemsEachGiveTheirLine) {
  struct Case {
    StmtSpecs lhs;
    GPNodeType op;
    StmtSpecs rhs;
    std::wstring line;
  };
  // The two operands fail in different ways: the first has no input set at all, while the second
  // has an indicator input whose type is `kNone`. Each has its own message.
  StmtSpecs noInput = NodeOperand(kSMA);
  StmtSpecs noneInput = Indicator(kSMA, kNone, 20);
  for (const Case& c : {
           Case{noInput, kGreaterThan, NodeOperand(kClose),
                L"Input to indicator of left-hand side undefined. Must not be \"None\"."},
           Case{NodeOperand(kClose), kGreaterThan, noneInput,
                L"Indicator chosen as input to indicator of right-hand side is undefined. Must not be \"None\"."},
           Case{NodeOperand(kClose), kGreaterThan, StmtSpecs(),
                L"Right-hand side undefined. Right-hand side must not be \"None\" when operator is present."},
           Case{NodeOperand(kNone), kNone, StmtSpecs(),
                L"Left-hand side undefined. Left-hand side must not be \"None\"."},
       }) {
    StatementList list;
    Add(list, Row(kStmtCondition, c.lhs, c.op, c.rhs));
    const auto lines = Lines(list, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], L"-- Error in Condition1 -- " + c.line);
  }
}

TEST(StatementValidation, PriceDifferencesOfBothKindsCompareWithoutMismatch) {
  StatementList list;
  Add(list, Row(kStmtVariable, NodeOperand(kClose), kMinus, NodeOperand(kOpen)));  // 9
  CodeLogic absolute = Row(kStmtVariable, NodeOperand(kClose), kMinus, NodeOperand(kOpen));
  absolute.absValue = 1;  // 22
  Add(list, absolute);
  // The absolute difference stands on the left and the plain one on the right, so the sides return
  // 22 and 9.
  Add(list, Row(kStmtCondition, Ref(kSpecVariable, 1), kGreaterThan, Ref(kSpecVariable, 0)));
  ASSERT_EQ(Ref(kSpecVariable, 0).GetValueType(list), 9);
  ASSERT_EQ(Ref(kSpecVariable, 1).GetValueType(list), 22);
  // The operator's types are set the opposite way round, 9 on the left and 22 on the right. That
  // neither side is reported shows that the two kinds stand in for each other.
  list[2].opNode.argTypes[0] = 9;  // the operator asks for the other kind on the left
  list[2].opNode.argTypes[1] = 22;
  bool valid = false;
  EXPECT_THAT(Lines(list, 2, &valid), ElementsAre());
  EXPECT_TRUE(valid);
}

TEST(StatementValidation, MismatchNamesBothTypesAndTheValidOnes) {
  StatementList list;
  Add(list, Row(kStmtCondition, Indicator(kRSI, kClose, 14), kGreaterThan, NodeOperand(kClose)));
  // Both operator types are set by hand to 8, which the message calls "Price Value", so that the
  // RSI on the left cannot match whatever the operator resolved to.
  list[0].opNode.argTypes[0] = 8;
  list[0].opNode.argTypes[1] = 8;
  const auto lines = Lines(list, 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], L"-- Error in Condition1 -- Return type of left-hand side (" +
                          ValueTypeShortName(NodeDescOf(kRSI).returnType) +
                          L") doesn't match operator input type (Price Value).");
  // The line with the valid types is expected only when the operator's description holds type
  // combinations. Only its beginning is compared, so the types listed may change without breaking
  // this test.
  if (list[0].opNode.Desc().valueCombinations.count > 0) {
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind(L"-- Error in Condition1 -- Valid types for left-hand side include: ", 0), 0u);
  }
}

TEST(StatementValidation, AbsoluteValueOnlyOfAPriceDifference) {
  StatementList list;
  Add(list, Row(kStmtVariable, NodeOperand(kClose), kMinus, NodeOperand(kOpen)));
  // This row has no operator of its own. It passes because the variable it refers to is the
  // difference C - O.
  CodeLogic chained = Row(kStmtVariable, Ref(kSpecVariable, 0));
  chained.absValue = 1;
  Add(list, chained);
  CodeLogic average = Row(kStmtVariable, Indicator(kSMA, kClose, 20));
  average.absValue = 1;
  Add(list, average);
  EXPECT_THAT(Lines(list, 1), ElementsAre());
  EXPECT_THAT(Lines(list, 2),
              ElementsAre(L"-- Error in Variable3 -- Absolute value can only be applied to a price difference."));
  EXPECT_EQ(list[2].absValue, 1);  // the flag stays for the user to see
  // The lookup follows row 1 to row 0 and gives that row's operator. Row 2 is an average without a
  // reference or a minus, so it gives `kNone`.
  EXPECT_EQ(ResolveReferenceType(list, 1), kMinus);
  EXPECT_EQ(ResolveReferenceType(list, 2), kNone);
}

TEST(StatementValidation, RowsReferringToThemselvesOrLaterAreInvalidWithoutRecursion) {
  StatementList list;
  Add(list, Row(kStmtCondition, Ref(kSpecCondition, 0)));
  Add(list, Row(kStmtCondition, Ref(kSpecCondition, 1), kAnd, Ref(kSpecCondition, 0)));
  list[0].lhs = Ref(kSpecCondition, 1);  // a file written elsewhere: 0 names 1, 1 names itself
  const auto lines = Lines(list, 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], L"-- Error in Condition2 -- Left-hand side based on invalid condition.");
  // This lookup has to end as well. Row 0 leads to row 1 and row 1 to itself, so following the
  // references without a check would never stop.
  EXPECT_EQ(ResolveReferenceType(list, 0), kNone);
}

TEST(StatementValidation, LongChainsOfSharedRowsAreCheckedOnce) {
  // Each row adds the row before it to itself: without keeping outcomes this
  // costs 2^80 checks.
  StatementList list;
  // The one fault sits at the bottom of the chain, so each later row is invalid through its
  // references and the walk from row 79 has to reach row 0.
  Add(list, Row(kStmtVariable, StmtSpecs()));
  for (std::int32_t row = 1; row < 80; ++row)
    Add(list, Row(kStmtVariable, Ref(kSpecVariable, row - 1), kAdd, Ref(kSpecVariable, row - 1)));
  StatementValidator validator(list);
  std::vector<std::wstring> lines;
  EXPECT_FALSE(validator.Validate(79, lines));
  EXPECT_EQ(lines.front(), L"-- Error in Variable1 -- Left-hand side undefined. Left-hand side must not be \"None\".");
  // Each row's lines come once: Variable1's first line is not repeated for
  // every path that leads to it.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.front()), 1);
  // The bound is 400 lines, which is an average of fewer than five for each of the 80 rows.
  EXPECT_LT(lines.size(), 80u * 5);
}

TEST(StatementValidation, RowNumbersAndOperandEquality) {
  StatementList list;
  Add(list, Row(kStmtVariable, NodeOperand(kClose)));
  Add(list, Row(kStmtCondition, NodeOperand(kClose)));
  Add(list, Row(kStmtCondition, NodeOperand(kClose)));
  // The counts include the row given: up to row 2 there are the conditions in rows 1 and 2. Row -1
  // comes before the list and counts nothing.
  EXPECT_EQ(CountConditionsUpTo(list, -1), 0);
  EXPECT_EQ(CountConditionsUpTo(list, 2), 2);
  EXPECT_EQ(CountVariablesUpTo(list, 2), 1);
  EXPECT_EQ(CountConditionsUpTo(list, 0), 0);

  StmtSpecs a = NodeOperand(kConstant, 0.5);
  StmtSpecs b = a;
  // Constants are compared with a tolerance: values about 1e-7 apart are equal, values 2e-7 apart
  // are not. The bar shift has no such margin, and a difference of 1 is enough.
  b.value += 1e-7;
  EXPECT_TRUE(IsEqual(a, b));
  b.value = a.value + 2e-7;
  EXPECT_FALSE(IsEqual(a, b));
  b = a;
  b.barShift = 1;
  EXPECT_FALSE(IsEqual(a, b));
}

TEST(StatementValidation, OtherKindsAreInvalidWithoutALine) {
  StatementList list;
  // Kind 7 is neither a variable nor a condition. The false result is the sole sign of the
  // failure, so a caller must not take an empty list of lines for a valid row.
  Add(list, Row(7, NodeOperand(kClose)));
  bool valid = true;
  EXPECT_THAT(Lines(list, 0, &valid), ElementsAre());
  EXPECT_FALSE(valid);
}

}  // namespace
