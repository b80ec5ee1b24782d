#pragma once
// One statement of a strategy's statement list: a variable (numeric result) or
// a condition (Boolean result), made of a left operand, optionally an operator
// with a right operand, and optionally the absolute value of the whole. A
// statement's row is its index in the list; variables and conditions are each
// numbered from 1 in list order ("Var1", "Cond1"). References hold rows and point
// to earlier rows only.

#include <cstdint>
#include <memory>
#include <string>

#include "files/StmtSpecs.h"
#include "platform/Serializable.h"
#include "rules/GPNode.h"

enum StmtKind : std::int32_t {
  kStmtVariable = 0,
  kStmtCondition = 1,
};

class CodeLogic : public platform::Serializable {
 public:
  std::int32_t kind = kStmtCondition;
  StmtSpecs lhs;
  StmtSpecs rhs;       // used only when there is an operator
  GPNode opNode;       // type 28: no operator
  std::int32_t absValue = 0;  // non-zero: the value is the absolute value of the expression
  std::wstring text;   // display text, written by the editor program

  CodeLogic();

  // A fresh statement of the given kind: default operands, no operator, no
  // absolute value, no text.
  void Reset(std::int32_t newKind);

  bool HasOperator() const { return opNode.nodeType != kNodeNone; }

  // The whole statement as a prefix-ordered rule tree with its value types
  // resolved; the tree is emptied first.
  void BuildNodeTree(const StatementList& statements, RuleTree& tree) const;

  // The operator's argument types and return type from the value types of the
  // operands; nothing without an operator.
  void ResolveArgTypes(const StatementList& statements);

  // kind, lhs, rhs, absValue, text, the operator node's record, then the
  // operator's return type again (the node record does not hold it).
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "CodeLogic"; }
};

// The value-type pass over a tree that CodeLogic::BuildNodeTree runs: visits the
// node at `position` with the type its parent expects there and leaves
// `position` on the last node of that node's subtree.
void ResolveTreeTypes(std::int32_t& position, GPValType expected, RuleTree& tree);

// The series a reference to this statement stands for: its left operand's data
// series when it has no operator or both operands share one, otherwise 0.
GPDataSeries StatementSeries(const CodeLogic& statement);

// 1 when every reference of the statement at `row` (its operands', and the
// inputs of its node operands) names an earlier row; a reference to itself or
// to a later row could not be followed without end.
bool ReferencesPointBack(const CodeLogic& statement, std::int32_t row);

