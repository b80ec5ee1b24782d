#pragma once
// One operand of a strategy statement: nothing, a reference to an earlier
// statement of the list, or a node (an indicator with its input and parameters,
// a price, a constant). Statements and their operands show a strategy's rule
// trees as a numbered list of variables and conditions, and turn back into the
// trees (CodeLogic::BuildNodeTree).

#include <cstdint>
#include <memory>

#include "core/GPArray.h"
#include "platform/Serializable.h"
#include "rules/GPNode.h"

class CodeLogic;
using StatementList = GPArray<CodeLogic>;

// What an operand is.
enum StmtSpecKind : std::int32_t {
  kSpecVariable = 0,   // the value of variable statement `stmtIndex`
  kSpecCondition = 1,  // the value of condition statement `stmtIndex`
  kSpecNode = 2,       // a node built from `nodeType`, its input and its parameters
  kSpecNone = 3,       // no operand ("None")
};

// What feeds the first argument of an operand's node.
enum StmtInputKind : std::int32_t {
  kInputVariable = 0,   // variable statement `inputStmtIndex`
  kInputCondition = 1,  // condition statement `inputStmtIndex`
  kInputNode = 2,       // a node of type `inputNodeType`
  kInputNone = 3,       // nothing
};

// Bytes of the operand record.
inline constexpr std::size_t kStmtSpecsRecordBytes = 48;

class StmtSpecs : public platform::Serializable {
 public:
  std::int32_t kind = kSpecNone;
  std::int32_t stmtIndex = -1;               // kinds 0 and 1: row of the referenced statement
  GPNodeType nodeType = kNodeNone;           // kind 2; 27 makes the operand a constant
  std::int32_t inputKind = kInputNone;       // kind 2: what feeds the node's first argument
  std::int32_t inputStmtIndex = -1;          // inputKind 0 or 1: row of the feeding statement
  GPNodeType inputNodeType = kNodeNone;      // inputKind 2: the input node's type (27: a constant parameter)
  std::int32_t intParam1 = 0;                // the node's first integer-valued parameter
  std::int32_t intParam2 = 0;                // its second
  double value = 0.0;                        // a constant's value and every real-valued parameter
  std::int32_t barShift = 0;
  GPDataSeries dataSeries = 0;

  // The value type the operand delivers: 11 for a condition reference, 14 for
  // none or an unknown kind; references are followed to the statement they name.
  GPValType GetValueType(const StatementList& statements) const;

  // The operand as a prefix-ordered rule tree; the tree is emptied first. A
  // reference to a row outside the list, or from a statement to itself or a later
  // row, stands for nothing (an empty tree, value type 14).
  void BuildSubtree(const StatementList& statements, RuleTree& tree) const;

  // The 48-byte record: the eleven fields in order.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "StmtSpecs"; }

  bool operator==(const StmtSpecs& other) const;
};

// Look-back lengths, day of week, time of day, Boolean, bars to exit, maximum
// look-back, indicator shift, consecutive bars, congestion count and pivot level
// hold whole numbers; every other value type is real-valued.
bool IsIntegerValueType(GPValType type);
