/*
 * Checks the model behind the input choices of one operand in a condition row. An OperandInputs
 * object is built from the rows, a row number and a node type, and takes its starting values from
 * the stored operand. The Choose and Set methods change only the object and clamp what they are
 * given; Apply then writes to the row and marks the document, but only if something differs.
 */
#include "editor/conditions/OperandInputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "editor/document/EditorDocument.h"
#include "files/tests/StatementFixture.h"

namespace {

using namespace files_test;
using ::testing::ElementsAre;

// Keeps the order of the entries, so a position in the result equals the position ChooseInput
// takes.
std::vector<std::wstring> Names(const OperandInputs& inputs) {
  std::vector<std::wstring> names;
  for (const auto& entry : inputs.entries) names.push_back(entry.name);
  return names;
}

class OperandInputsTest : public ::testing::Test {
 protected:
  // Row 0 is a variable on Close, shown as Var1; row 1 is the empty row whose operand the tests
  // edit.
  void SetUp() override {
    genome_test::BuildDefaultTable();
    CodeLogic variable;
    variable.Reset(kStmtVariable);
    variable.lhs = NodeOperand(kClose);
    rows().Add(variable);
    rows().Add(CodeLogic());
    document.modified = false;
  }
  StatementList& rows() { return document.doc.statements; }
  EditorDocument document;
};

TEST_F(OperandInputsTest, AVariableInputOffersVariablesAboveThenPricesAndVolume) {
  OperandInputs sma(rows(), 1, 0, kSMA);  // its first argument is of the input's own type
  EXPECT_TRUE(sma.showInput);
  EXPECT_EQ(sma.inputLabel, L"First Input:");
  const auto names = Names(sma);
  // One variable, eight prices and volume make ten entries.
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], L"Var1");
  EXPECT_EQ(names[1], NodeDescOf(19).displayName);
  EXPECT_EQ(names[8], NodeDescOf(34).displayName);
  EXPECT_EQ(names[9], NodeDescOf(kNodeVolume).displayName);
  // Position 0 is Var1, so the first price series is at 1.
  EXPECT_EQ(sma.selected, 1) << "a fresh operand preselects the first series";
  EXPECT_EQ(sma.inputNodeType, 19);
  EXPECT_EQ(sma.length1Label, L"Lookback Length:");
  EXPECT_TRUE(sma.valueLabel.empty());

  // Nothing above the first row.
  OperandInputs first(rows(), 0, 0, kSMA);
  // Row 0 has no variable above it, which leaves the eight prices and volume.
  EXPECT_EQ(first.entries.size(), 9u);
}

TEST_F(OperandInputsTest, ClampsAndPivotLimit) {
  OperandInputs pivot(rows(), 1, 0, 77);
  // Node type 77 allows a length of 1 to 3, so 5 is cut to 3 and 0 raised to 1.
  EXPECT_EQ(pivot.maxLength1, 3);
  pivot.SetLength1(5);
  EXPECT_EQ(pivot.length1, 3);
  pivot.SetLength1(0);
  EXPECT_EQ(pivot.length1, 1);
  OperandInputs sma(rows(), 1, 0, kSMA);
  sma.SetLength1(-4);
  EXPECT_EQ(sma.length1, 1);
  // An SMA has no such small limit and keeps 500, but the lower bound of 1 still holds.
  sma.SetLength1(500);
  EXPECT_EQ(sma.length1, 500);
  sma.SetShift(-2);
  EXPECT_EQ(sma.shift, 0);
  // There are 20 data series numbered from 0, so 40 is held to the last, 19.
  sma.SetDataSeries(40);
  EXPECT_EQ(sma.dataSeries, 19);
  // The number at the start of the text is used and the rest ignored; a text without one gives 0.
  sma.SetValueText(L"1.5abc");
  EXPECT_DOUBLE_EQ(sma.value, 1.5);
  sma.SetValueText(L"abc");
  EXPECT_DOUBLE_EQ(sma.value, 0.0);
}

TEST_F(OperandInputsTest, OkStoresOnlyAChange) {
  rows()[1].lhs = NodeOperand(kSMA);
  OperandInputs unchanged(rows(), 1, 0, kSMA);
  unchanged.ChooseInput(0);
  unchanged.ChooseInput(unchanged.selected);
  OperandInputs sma(rows(), 1, 0, kSMA);
  // Var1 takes position 0 and the prices start at 1, which puts Close at 4.
  sma.ChooseInput(4);  // Close
  sma.SetLength1(20);
  EXPECT_TRUE(sma.Apply(document));
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(rows()[1].lhs.inputKind, kInputNode);
  EXPECT_EQ(rows()[1].lhs.inputNodeType, kClose);
  EXPECT_EQ(rows()[1].lhs.intParam1, 20);
  document.modified = false;
  // A new object reads the row as it was just stored, so applying it finds no difference.
  OperandInputs again(rows(), 1, 0, kSMA);
  EXPECT_EQ(again.selected, 4);
  EXPECT_FALSE(again.Apply(document));
  EXPECT_FALSE(document.modified);

  // A variable is remembered by its row number, not by a node type.
  sma.ChooseInput(0);
  EXPECT_EQ(sma.inputKind, kInputVariable);
  EXPECT_EQ(sma.inputRow, 0);
  const std::vector<std::wstring> series = DataSeriesNames();
  EXPECT_THAT(std::vector<std::wstring>(series.begin(), series.begin() + 2), ElementsAre(L"Primary", L"Data2"));
  EXPECT_EQ(DataSeriesNames().size(), 20u);
  // The text carries no padding zeros.
  EXPECT_EQ(ConstantValueText(0.5), L"0.5");
}

}  // namespace
