/*
 * Sets up and resets single statements, and answers what a caller following references between
 * statements needs to know: the data series a statement stands for and whether its references lead
 * only to earlier rows.
 */
#include "files/CodeLogic.h"

CodeLogic::CodeLogic() { opNode.InitType(kNodeNone); }

void CodeLogic::Reset(std::int32_t newKind) {
  kind = newKind;
  lhs = StmtSpecs();
  rhs = StmtSpecs();
  opNode.InitType(kNodeNone);
  absValue = 0;
  text.clear();
}

GPDataSeries StatementSeries(const CodeLogic& statement) {
  if (!statement.HasOperator() || statement.lhs.dataSeries == statement.rhs.dataSeries)
    return statement.lhs.dataSeries;
  return 0;
}

namespace {

// A node operand refers to a row only through its input; operands without a reference pass. For
// row 2, indices 0 and 1 pass, while 2 and -1 fail.
bool OperandPointsBack(const StmtSpecs& operand, std::int32_t row) {
  auto earlier = [row](std::int32_t index) { return index >= 0 && index < row; };
  if (operand.kind == kSpecVariable || operand.kind == kSpecCondition) return earlier(operand.stmtIndex);
  if (operand.kind == kSpecNode && (operand.inputKind == kInputVariable || operand.inputKind == kInputCondition))
    return earlier(operand.inputStmtIndex);
  return true;
}

}  // namespace

bool ReferencesPointBack(const CodeLogic& statement, std::int32_t row) {
  // The right operand is read only with an operator; a stale one without is harmless.
  return OperandPointsBack(statement.lhs, row) && (!statement.HasOperator() || OperandPointsBack(statement.rhs, row));
}
