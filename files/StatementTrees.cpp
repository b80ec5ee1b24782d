// Statements back into rule trees: the value type of an operand, the tree of an
// operand and of a whole statement, and the value-type pass over the result.
//
// References are followed recursively. Every list the program makes refers only
// to earlier rows, and a reference is followed only that way, so no walk goes
// round in a circle. The limits below keep a list damaged in memory, or one
// whose statements name the same rows over and over, from exhausting the stack
// or the time: past them a reference stands for nothing.

#include <algorithm>
#include <functional>
#include <limits>

#include "files/CodeLogic.h"
#include "files/StmtSpecs.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeAbsValue = 37;
constexpr std::int32_t kIndexArithmeticGroup = kIndexArithmetic;
// With "Variable", the argument type that leaves a one-argument node's child untyped.
constexpr GPValType kValLeftOpen = 28;
// Far beyond the depth and size of any rule tree, far below what the stack and
// the user's patience hold.
constexpr std::int32_t kMaxReferenceDepth = 1000;
constexpr std::int64_t kMaxStatementVisits = 10000;
// Above every row: what the statement a walk starts from may refer to.
constexpr std::int32_t kAnyRow = std::numeric_limits<std::int32_t>::max();

// One walk through the list from one statement.
struct Walk {
  const StatementList& statements;
  std::int64_t visits = 0;
};

// Statement `row` when a statement above row `below` may follow a reference to it.
const CodeLogic* Referenced(Walk& walk, std::int32_t row, std::int32_t below, std::int32_t depth) {
  if (row < 0 || row >= walk.statements.count || row >= below) return nullptr;
  if (depth >= kMaxReferenceDepth || ++walk.visits > kMaxStatementVisits) return nullptr;
  return &walk.statements[row];
}

GPValType ArgType(const GPArrayF<GPValType>& types, std::int32_t i) {
  return i >= 0 && i < types.count ? types[i] : kValUndefined;
}

GPValType SlotType(const SlotTypeList& types, std::int32_t i) {
  return i >= 0 && i < types.count ? types[i] : kValUndefined;
}

GPValType OperandValueType(const StmtSpecs& operand, Walk& walk, std::int32_t below, std::int32_t depth);

GPValType StatementValueType(Walk& walk, std::int32_t row, std::int32_t below, std::int32_t depth) {
  const CodeLogic* statement = Referenced(walk, row, below, depth);
  if (statement == nullptr) return kValUndefined;
  if (statement->absValue != 0) return NodeDescOf(kNodeAbsValue).returnType;
  if (statement->HasOperator()) return statement->opNode.returnType;
  return OperandValueType(statement->lhs, walk, row, depth + 1);
}

GPValType OperandValueType(const StmtSpecs& operand, Walk& walk, std::int32_t below, std::int32_t depth) {
  switch (operand.kind) {
    case kSpecCondition:
      return kValBool;
    case kSpecVariable:
      return StatementValueType(walk, operand.stmtIndex, below, depth);
    case kSpecNode: {
      const GPNodeDesc& desc = NodeDescOf(operand.nodeType);
      if (desc.returnType != kValVariable || desc.passThrough == 0) return desc.returnType;
      switch (operand.inputKind) {
        case kInputNode:
          return NodeDescOf(operand.inputNodeType).returnType;
        case kInputVariable:
        case kInputCondition:
          return StatementValueType(walk, operand.inputStmtIndex, below, depth);
        default:
          return kValUndefined;
      }
    }
    default:
      return kValUndefined;
  }
}

// A node of the given type as the descriptor table sets it up.
GPNode TableNode(GPNodeType type) {
  GPNode node;
  node.SetType(type);
  node.returnType = node.Desc().returnType;
  return node;
}

void AppendAll(RuleTree& tree, const RuleTree& nodes) {
  for (const GPNode& node : nodes) tree.Add(node);
}

void BuildStatementTree(Walk& walk, std::int32_t row, std::int32_t below, std::int32_t depth, RuleTree& tree);

void BuildOperandTree(const StmtSpecs& operand, Walk& walk, std::int32_t below, std::int32_t depth,
                      RuleTree& tree) {
  tree.RemoveAll();
  if (operand.kind == kSpecVariable || operand.kind == kSpecCondition) {
    BuildStatementTree(walk, operand.stmtIndex, below, depth, tree);
    return;
  }
  if (operand.kind != kSpecNode) return;

  GPNode node = TableNode(operand.nodeType);
  node.barShift = operand.barShift;
  node.dataSeries = operand.dataSeries;
  if (operand.nodeType == kNodeConstant) {
    node.value = operand.value;
    node.valType = kValVariable;
  }
  tree.Add(node);
  if (tree.count == 0) return;
  const GPNodeDesc& desc = node.Desc();

  std::int32_t firstOpen = 0;  // the first argument still to be made a constant
  if (desc.arity >= 1) {
    if (operand.inputKind == kInputVariable || operand.inputKind == kInputCondition) {
      RuleTree input;
      BuildStatementTree(walk, operand.inputStmtIndex, below, depth, input);
      AppendAll(tree, input);
      if (input.count > 0) {
        const GPValType inputType = input[0].returnType;
        if (tree[0].returnType == kValVariable && desc.passThrough != 0) tree[0].returnType = inputType;
        if (ArgType(desc.argTypes, 0) == kValVariable && tree[0].argTypes.count > 0) tree[0].argTypes[0] = inputType;
      }
      firstOpen = 1;
    } else if (operand.inputKind == kInputNode && operand.inputNodeType != kNodeConstant) {
      GPNode input = TableNode(operand.inputNodeType);
      input.dataSeries = operand.dataSeries;
      tree.Add(input);
      firstOpen = 1;
    }
  }

  std::int32_t integerArgs = 0;
  for (std::int32_t i = firstOpen; i < desc.arity; ++i) {
    const GPValType type = ArgType(desc.argTypes, i);
    GPNode constant = TableNode(kNodeConstant);
    constant.returnType = type;
    constant.valType = type;
    if (i < tree[0].argTypes.count) tree[0].argTypes[i] = type;
    if (!IsIntegerValueType(type)) {
      constant.value = operand.value;
    } else if (++integerArgs <= 2) {
      constant.value = integerArgs == 1 ? operand.intParam1 : operand.intParam2;
    } else {
      constant.valType = kValUndefined;  // a node has room for two whole-number parameters
    }
    tree.Add(constant);
  }
}

// `row` is the statement's own row (kAnyRow for one that need not be in the list).
void BuildTreeOf(const CodeLogic& statement, Walk& walk, std::int32_t row, std::int32_t depth, RuleTree& tree) {
  tree.RemoveAll();
  RuleTree left, right;
  BuildOperandTree(statement.lhs, walk, row, depth + 1, left);
  if (statement.HasOperator()) BuildOperandTree(statement.rhs, walk, row, depth + 1, right);

  std::int32_t size = left.count;
  if (statement.absValue != 0) size += right.count + 2;
  else if (statement.HasOperator()) size += right.count + 1;
  tree.Allocate(size);
  if (statement.absValue != 0) {
    GPNode abs = TableNode(kNodeAbsValue);
    abs.dataSeries = statement.opNode.dataSeries;
    tree.Add(abs);
  }
  if (statement.HasOperator()) tree.Add(statement.opNode);
  AppendAll(tree, left);
  AppendAll(tree, right);

  std::int32_t position = 0;
  ResolveTreeTypes(position, kValUndefined, tree);
}

void BuildStatementTree(Walk& walk, std::int32_t row, std::int32_t below, std::int32_t depth, RuleTree& tree) {
  tree.RemoveAll();
  if (const CodeLogic* statement = Referenced(walk, row, below, depth)) BuildTreeOf(*statement, walk, row, depth, tree);
}

// The first combination with the given second type and result.
const ValSet* CombinationBySecond(const GPNodeDesc& desc, GPValType second, GPValType result) {
  for (const ValSet& set : desc.valueCombinations)
    if (set.second == second && set.result == result) return &set;
  return nullptr;
}

const ValSet* CombinationByFirst(const GPNodeDesc& desc, GPValType first, GPValType result) {
  for (const ValSet& set : desc.valueCombinations)
    if (set.first == first && set.result == result) return &set;
  return nullptr;
}

// Leaves `position` on the last node of the subtree that starts there, without
// visiting it.
void SkipSubtree(std::int32_t& position, const RuleTree& tree) {
  std::int32_t open = 1;
  while (open > 0 && position < tree.count) {
    open += std::max(tree[position].arity, 0) - 1;
    if (open > 0) ++position;
  }
  position = std::min(position, tree.count - 1);
}

}  // namespace

GPValType StmtSpecs::GetValueType(const StatementList& statements) const {
  Walk walk{statements};
  return OperandValueType(*this, walk, kAnyRow, 0);
}

void StmtSpecs::BuildSubtree(const StatementList& statements, RuleTree& tree) const {
  Walk walk{statements};
  BuildOperandTree(*this, walk, kAnyRow, 0, tree);
}

void CodeLogic::BuildNodeTree(const StatementList& statements, RuleTree& tree) const {
  Walk walk{statements};
  // A statement of the list refers to earlier rows only; one held apart may refer to any.
  const std::less<const CodeLogic*> before;
  const bool inList = !before(this, statements.begin()) && before(this, statements.end());
  const std::int32_t row = inList ? static_cast<std::int32_t>(this - statements.begin()) : kAnyRow;
  BuildTreeOf(*this, walk, row, 0, tree);
}

void ResolveTreeTypes(std::int32_t& position, GPValType expected, RuleTree& tree) {
  if (position < 0 || position >= tree.count) return;
  const std::int32_t at = position;
  switch (tree[at].arity) {
    case 0: {
      GPNode& node = tree[at];
      if (node.nodeType != kNodeConstant) return;
      if (node.valType == kValVariable || node.valType == kValUndefined) node.valType = expected;
      if (node.returnType == kValVariable) node.returnType = expected;
      return;
    }
    case 1: {
      const GPValType t = SlotType(tree[at].argTypes, 0);
      ++position;
      if (position >= tree.count) return;
      // An argument whose type the node leaves open is not typed from here; its
      // subtree is passed over so that the node's siblings are visited in place.
      if (t == kValVariable || t == kValLeftOpen) {
        SkipSubtree(position, tree);
        return;
      }
      ResolveTreeTypes(position, t, tree);
      return;
    }
    case 2: {
      const GPNodeDesc& desc = tree[at].Desc();
      GPValType g = SlotType(tree[at].argTypes, 0);
      const GPValType h = SlotType(tree[at].argTypes, 1);
      const GPValType f = tree[at].returnType;
      const bool sameType = g == kValVariable && h == kValVariable && desc.indicatorIndex != kIndexArithmeticGroup;
      if (sameType || g == kValVariable) {
        if (const ValSet* set = CombinationBySecond(desc, h, f)) {
          g = set->first;
          if (tree[at].argTypes.count > 0) tree[at].argTypes[0] = g;
        }
      }
      const std::int32_t first = ++position;
      if (first >= tree.count) return;
      ResolveTreeTypes(position, g, tree);
      const GPValType m = tree[first].returnType;
      if (tree[at].argTypes.count > 0) tree[at].argTypes[0] = m;
      if (f == kValVariable && desc.passThrough != 0) tree[at].returnType = m;

      GPValType secondExpected = h;
      if (sameType && m != kValVariable && m != kValUndefined) {
        secondExpected = m;
      } else if (h == kValVariable) {
        if (const ValSet* set = CombinationByFirst(desc, m, f)) {
          secondExpected = set->second;
          if (tree[at].argTypes.count > 1) tree[at].argTypes[1] = secondExpected;
        }
      }
      const std::int32_t second = ++position;
      if (second >= tree.count) return;
      ResolveTreeTypes(position, secondExpected, tree);
      if (tree[at].argTypes.count > 1) tree[at].argTypes[1] = tree[second].returnType;
      return;
    }
    case 3:
    case 4: {
      const GPNodeDesc& desc = tree[at].Desc();
      const std::int32_t arity = tree[at].arity;
      const std::int32_t first = ++position;
      if (first >= tree.count) return;
      ResolveTreeTypes(position, SlotType(tree[at].argTypes, 0), tree);
      const GPValType m = tree[first].returnType;
      if (tree[at].argTypes.count > 0) tree[at].argTypes[0] = m;
      if (tree[at].returnType == kValVariable && desc.passThrough != 0) tree[at].returnType = m;
      for (std::int32_t i = 1; i < arity; ++i) {
        if (++position >= tree.count) return;
        ResolveTreeTypes(position, SlotType(tree[at].argTypes, i), tree);
      }
      return;
    }
    default:
      return;  // no node has more than four arguments
  }
}
