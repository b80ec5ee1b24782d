/*
 * Compares operands field by field and sorts value types into whole-number and real-valued ones,
 * which decides whether a constant in a statement's tree takes an integer parameter or the
 * operand's shared real value.
 */
#include "files/StmtSpecs.h"

bool StmtSpecs::operator==(const StmtSpecs& other) const {
  return kind == other.kind && stmtIndex == other.stmtIndex && nodeType == other.nodeType &&
         inputKind == other.inputKind && inputStmtIndex == other.inputStmtIndex &&
         inputNodeType == other.inputNodeType && intParam1 == other.intParam1 && intParam2 == other.intParam2 &&
         value == other.value && barShift == other.barShift && dataSeries == other.dataSeries;
}

bool IsIntegerValueType(GPValType type) {
  switch (type) {
    case 0: case 1: case 2: case 3: case 11: case 27: case 33: case 39: case 42: case 43: case 46:
      return true;
    default:
      return false;
  }
}
