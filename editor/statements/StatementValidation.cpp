/*
 * Decides whether statement rows are valid and gathers the messages that say why not. Check goes
 * through a row's operands, the types its operator expects, the boolean result of a condition and
 * the use of the absolute value. For a row that an operand refers to, it goes through
 * ReferenceValid, which calls Check again for that earlier row. What is found is kept per row as
 * an ordered list of steps, each a message line or a link to an invalid row, and Emit later
 * unfolds the links into lines.
 */
#include "editor/statements/StatementValidation.h"

#include <algorithm>
#include <cmath>

#include "platform/WideString.h"
#include "rules/NodeDescTable.h"
#include "rules/ValueTypeNames.h"

namespace {

constexpr GPNodeType kNodeMinus = 36;
constexpr GPNodeType kNodeAbsValue = 37;
constexpr GPValType kValPriceDiff = 9;
constexpr GPValType kValPriceDiff2 = 22;

// The two types are interchangeable when an operand is compared with the type its operator
// expects.
bool IsPriceDifference(GPValType type) { return type == kValPriceDiff || type == kValPriceDiff2; }

// The texts of one side of a row.
struct SideTexts {
  // Serves two cases: an operand of kind kSpecNone, and a node operand whose node type is
  // kNodeNone.
  const wchar_t* undefined;
  const wchar_t* invalidCondition;
  const wchar_t* invalidVariable;
  // For an input of kind kInputNone; inputNone below is for an input that is a node of type
  // kNodeNone.
  const wchar_t* inputUndefined;
  const wchar_t* inputCondition;
  const wchar_t* inputVariable;
  const wchar_t* inputNone;
};

constexpr SideTexts kLeft{
    L"Left-hand side undefined. Left-hand side must not be \"None\".",
    L"Left-hand side based on invalid condition.",
    L"Left-hand side based on invalid variable.",
    L"Input to indicator of left-hand side undefined. Must not be \"None\".",
    L"Condition chosen as input to indicator of left-hand side is invalid.",
    L"Variable chosen as input to indicator of left-hand side is invalid.",
    L"Indicator chosen as input to indicator of left-hand side is undefined. Must not be \"None\".",
};

constexpr SideTexts kRight{
    L"Right-hand side undefined. Right-hand side must not be \"None\" when operator is present.",
    L"Right-hand side based on invalid condition.",
    L"Right-hand side based on invalid variable.",
    L"Input to indicator of right-hand side undefined. Must not be \"None\".",
    L"Condition chosen as input to indicator of right-hand side is invalid.",
    L"Variable chosen as input to indicator of right-hand side is invalid.",
    L"Indicator chosen as input to indicator of right-hand side is undefined. Must not be \"None\".",
};

std::int32_t CountKindUpTo(const StatementList& statements, std::int32_t n, std::int32_t kind) {
  std::int32_t count = 0;
  // Row n counts itself, which makes the first row of a kind number 1. An n past the end gives the
  // count for the whole list.
  for (std::int32_t i = 0; i <= n && i < statements.count; ++i)
    if (statements[i].kind == kind) ++count;
  return count;
}

bool Contains(const GPArrayF<GPValType>& list, GPValType type) {
  for (std::int32_t i = 0; i < list.count; ++i)
    if (list[i] == type) return true;
  return false;
}

}  // namespace

std::int32_t CountConditionsUpTo(const StatementList& statements, std::int32_t n) {
  return CountKindUpTo(statements, n, kStmtCondition);
}

std::int32_t CountVariablesUpTo(const StatementList& statements, std::int32_t n) {
  return CountKindUpTo(statements, n, kStmtVariable);
}

GPNodeType ResolveReferenceType(const StatementList& statements, std::int32_t row) {
  // Example: row 3 has no operator and refers to row 1, whose operator is a minus, so the answer
  // for row 3 is the minus type. The bounds are tested on each round, so a negative reference ends
  // the walk with kNodeNone. Right-hand sides play no part.
  while (row >= 0 && row < statements.count) {
    const CodeLogic& statement = statements[row];
    if (statement.HasOperator()) return statement.opNode.nodeType;
    const StmtSpecs& lhs = statement.lhs;
    if (lhs.kind != kSpecVariable && lhs.kind != kSpecCondition) return kNodeNone;
    // Only earlier rows are followed, so a chain written elsewhere cannot loop.
    if (lhs.stmtIndex >= row) return kNodeNone;
    row = lhs.stmtIndex;
  }
  return kNodeNone;
}

bool IsEqual(const StmtSpecs& a, const StmtSpecs& b) {
  // Applies to the value alone; the other members must match exactly. A NaN value makes two specs
  // unequal, even a spec and itself, because the comparison is then false.
  constexpr double kTolerance = 1.1920928955078125e-07;
  return a.kind == b.kind && a.stmtIndex == b.stmtIndex && a.nodeType == b.nodeType && a.inputKind == b.inputKind &&
         a.inputStmtIndex == b.inputStmtIndex && a.inputNodeType == b.inputNodeType && a.intParam1 == b.intParam1 &&
         a.intParam2 == b.intParam2 && std::fabs(a.value - b.value) < kTolerance && a.barShift == b.barShift &&
         a.dataSeries == b.dataSeries;
}

// Keeps a reference, so the list must outlive the validator. One unchecked outcome is made per row
// present now; max turns a negative count into 0 before the conversion to an unsigned size.
StatementValidator::StatementValidator(const StatementList& statements)
    : statements_(statements), outcomes_(static_cast<std::size_t>(std::max(statements.count, 0))) {}

bool StatementValidator::IsValid(std::int32_t row) { return Check(row).valid; }

bool StatementValidator::Validate(std::int32_t row, std::vector<std::wstring>& messages) {
  // Has to run before Emit, which only reads steps and checks nothing itself. For a row outside
  // the list the result is false and no line is added.
  const bool valid = Check(row).valid;
  if (row >= 0 && row < statements_.count) {
    // Fresh for each call, so asking about two rows that share an invalid row writes its lines in
    // both answers.
    std::vector<bool> emitted(outcomes_.size(), false);
    Emit(row, emitted, messages);
  }
  return valid;
}

void StatementValidator::Emit(std::int32_t row, std::vector<bool>& emitted,
                              std::vector<std::wstring>& messages) const {
  // Marking the row keeps shared lines from repeating. If row 3 builds on invalid rows 1 and 2,
  // and row 2 on row 1, the lines of row 1 appear when row 3 first leads there and are skipped
  // under row 2. The recursion ends because links point only to earlier rows.
  emitted[static_cast<std::size_t>(row)] = true;
  for (const Step& step : outcomes_[static_cast<std::size_t>(row)].steps) {
    if (step.dependency < 0) messages.push_back(step.line);
    else if (!emitted[static_cast<std::size_t>(step.dependency)]) Emit(step.dependency, emitted, messages);
  }
}

bool StatementValidator::ReferenceValid(std::int32_t from, std::int32_t row, Outcome& outcome) {
  // This test bounds the recursion: a nested Check is always for a smaller row number. No link is
  // recorded here, so a self-reference or forward reference yields just the caller's own line.
  if (row < 0 || row >= from) return false;
  if (Check(row).valid) return true;
  // Recorded before the caller adds its own message, which puts the lines of the invalid row ahead
  // of the line that blames it.
  outcome.steps.push_back(Step{{}, row});
  return false;
}

void StatementValidator::CheckOperand(std::int32_t row, const StmtSpecs& operand, bool left, Outcome& outcome,
                                      const std::wstring& header) {
  const SideTexts& texts = left ? kLeft : kRight;
  // A dependency of -1 marks the step as a line of this row, which is how Emit tells it from a
  // link.
  auto fail = [&](const wchar_t* sentence) {
    outcome.steps.push_back(Step{header + sentence, -1});
    outcome.valid = false;
  };
  switch (operand.kind) {
    case kSpecNone:
      fail(texts.undefined);
      return;
    case kSpecCondition:
      if (!ReferenceValid(row, operand.stmtIndex, outcome)) fail(texts.invalidCondition);
      return;
    case kSpecVariable:
      if (!ReferenceValid(row, operand.stmtIndex, outcome)) fail(texts.invalidVariable);
      return;
    case kSpecNode:
      break;
    default:
      return;
  }
  if (operand.nodeType == kNodeNone) {
    fail(texts.undefined);
    return;
  }
  // A node without arguments takes no input, so whatever its input fields hold is not looked at.
  if (NodeDescOf(operand.nodeType).arity <= 0) return;
  switch (operand.inputKind) {
    case kInputNone:
      fail(texts.inputUndefined);
      break;
    case kInputCondition:
      if (!ReferenceValid(row, operand.inputStmtIndex, outcome)) fail(texts.inputCondition);
      break;
    case kInputVariable:
      if (!ReferenceValid(row, operand.inputStmtIndex, outcome)) fail(texts.inputVariable);
      break;
    case kInputNode:
      // Only kNodeNone is refused, so a constant is accepted as an input node.
      if (operand.inputNodeType == kNodeNone) fail(texts.inputNone);
      break;
    default:
      break;
  }
}

const StatementValidator::Outcome& StatementValidator::Check(std::int32_t row) {
  // Shared answer for row numbers outside the list; it has no steps, and outcomes_ is not indexed
  // with such a number.
  static const Outcome kInvalid{true, false, {}};
  if (row < 0 || row >= statements_.count) return kInvalid;
  Outcome& outcome = outcomes_[static_cast<std::size_t>(row)];
  if (outcome.checked) return outcome;
  // Set before the work is done. That is sound because the nested checks go to earlier rows only,
  // so none of them can read this outcome half filled.
  outcome.checked = true;

  const CodeLogic& statement = statements_[row];
  if (statement.kind != kStmtVariable && statement.kind != kStmtCondition) {
    outcome.valid = false;
    return outcome;
  }
  const bool condition = statement.kind == kStmtCondition;
  const std::wstring header =
      condition ? platform::FormatW(L"-- Error in Condition%d -- ", CountConditionsUpTo(statements_, row))
                : platform::FormatW(L"-- Error in Variable%d -- ", CountVariablesUpTo(statements_, row));
  auto fail = [&](const std::wstring& sentence) {
    outcome.steps.push_back(Step{header + sentence, -1});
    outcome.valid = false;
  };

  // The steps below may check earlier rows, which never moves this row's outcome.
  CheckOperand(row, statement.lhs, true, outcome, header);
  // Without an operator the right-hand operand is ignored, and values left over in it cannot make
  // the row invalid.
  const bool hasOperator = statement.HasOperator();
  if (hasOperator) CheckOperand(row, statement.rhs, false, outcome, header);

  const GPValType leftType = statement.lhs.GetValueType(statements_);
  // A side of kind kSpecNone already has its own line, so the type comparison is dropped for both
  // sides instead of adding a message about a type that side does not have.
  if (hasOperator && statement.lhs.kind != kSpecNone && statement.rhs.kind != kSpecNone) {
    const GPValType rightType = statement.rhs.GetValueType(statements_);
    const SlotTypeList& args = statement.opNode.argTypes;
    const GPValType a0 = args.count > 0 ? args[0] : kValUndefined;
    const GPValType a1 = args.count > 1 ? args[1] : kValUndefined;
    const GPArrayF<ValSet>& combinations = statement.opNode.Desc().valueCombinations;
    // kValVariable on either side fits everything, and the two price-difference types fit each
    // other: kValPriceDiff2 where kValPriceDiff is expected passes, while kValBool there is a
    // mismatch.
    auto mismatch = [](GPValType type, GPValType expected) {
      return expected != kValVariable && type != kValVariable && type != expected &&
             !(IsPriceDifference(type) && IsPriceDifference(expected));
    };
    // Both lists follow the order of the operator's combinations, so the nth type for the left
    // side and the nth for the right belong together.
    auto validTypes = [&](bool first) {
      std::wstring list;
      for (std::int32_t i = 0; i < combinations.count; ++i) {
        if (i > 0) list += L", ";
        list += ValueTypeShortName(first ? combinations[i].first : combinations[i].second);
      }
      return list;
    };
    if (mismatch(leftType, a0)) {
      fail(L"Return type of left-hand side (" + ValueTypeShortName(leftType) + L") doesn't match operator input type (" +
           ValueTypeShortName(a0) + L").");
      if (combinations.count > 0) fail(L"Valid types for left-hand side include: " + validTypes(true));
    }
    if (mismatch(rightType, a1)) {
      fail(L"Return type of right-hand side (" + ValueTypeShortName(rightType) +
           L") doesn't match operator input type (" + ValueTypeShortName(a1) + L").");
      if (combinations.count > 0) fail(L"Valid types for right-hand side include: " + validTypes(false));
    }
  }

  const GPNodeDesc& absDesc = NodeDescOf(kNodeAbsValue);
  if (condition) {
    // The outermost step decides the type: the absolute value if it is on, else the operator, else
    // the left side alone. With the absolute value on, the operator's return type no longer counts
    // here.
    const GPValType result = statement.absValue != 0 ? absDesc.returnType
                             : hasOperator          ? statement.opNode.returnType
                                                    : leftType;
    if (result != kValBool) fail(L"Conditions must return boolean (true/false).");
    // Points at the left side as the cause. A row with neither operator nor absolute value whose
    // left side is not boolean therefore gets both lines.
    if (!hasOperator && leftType != kValBool)
      fail(L"Left-hand side must return boolean (true/false) for a condition when no operator is defined.");
  } else if (statement.absValue != 0) {
    // A variable's absolute value is accepted in two ways: the value comes from a minus, or its
    // type is a price difference. The type is looked at only when the first way fails.
    bool allowed = false;
    GPValType type = kValUndefined;
    if (!hasOperator) {
      const StmtSpecs& lhs = statement.lhs;
      const bool reference = lhs.kind == kSpecVariable || lhs.kind == kSpecCondition;
      // Example: Var1 in row 0 is a subtraction and row 1 is just Var1 with the absolute value on.
      // The chain from row 0 ends in kNodeMinus, so row 1 is accepted whatever its value type.
      if (reference && lhs.stmtIndex < row && ResolveReferenceType(statements_, lhs.stmtIndex) == kNodeMinus)
        allowed = true;
      else type = leftType;
    } else if (statement.opNode.nodeType == kNodeMinus) {
      allowed = true;
    } else {
      type = statement.opNode.returnType;
    }
    if (!allowed) {
      const GPValType priceDiff = absDesc.argTypes.count > 0 ? absDesc.argTypes[0] : kValPriceDiff;
      const GPNodeType opType = hasOperator ? statement.opNode.nodeType : kNodeNone;
      // Besides an exact match, an open type passes if the operator lists the price difference
      // among its possible results. The type compared with is the first argument type of the
      // absolute value node; kValPriceDiff steps in only when that node lists none.
      allowed = type == priceDiff ||
                (type == kValVariable && Contains(NodeDescOf(opType).possibleReturnTypes, priceDiff));
    }
    if (!allowed) fail(L"Absolute value can only be applied to a price difference.");
  }
  return outcome;
}

bool ValidateStatement(std::int32_t row, const StatementList& statements, std::vector<std::wstring>& messages) {
  // Checks run on demand, so this covers the row and the earlier rows it leads to, not the whole
  // list. For several rows of an unchanged list, one shared validator saves repeating them.
  StatementValidator validator(statements);
  return validator.Validate(row, messages);
}
