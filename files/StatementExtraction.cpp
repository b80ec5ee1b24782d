/*
 * Turns rule trees, held as flat arrays with each parent before its children, into statements
 * whose operands name earlier rows. ExtractCodeLogic picks the trees in use, has their Not nodes
 * rewritten in place and runs a Splitter over each one. The recursion shares a single position,
 * which moves forward through the array, and a single SplitOutcome, through which a subtree tells
 * its parent whether to fold it into an operand or refer to its row. All trees append to the same
 * list, so row numbers run on from one tree to the next.
 */
#include "files/StatementExtraction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "genome/OrderListQueries.h"
#include "genome/QWGenome.h"
#include "genome/RuleTreeUtilities.h"
#include "rules/NodeDescTable.h"

namespace {

constexpr GPNodeType kNodeEquals = 2;
constexpr GPNodeType kNodeAbsValue = 37;
constexpr GPNodeType kNodeNotEquals = 70;
constexpr GPDataSeries kNoParticularSeries = 20;
// Deeper than any tree the program grows; a deeper one comes from a damaged file
// and is left out rather than split on an exhausted stack.
constexpr std::int32_t kMaxSplitDepth = 1000;

// Relies on the node types from kNodeOpen to kNodeClose being consecutive numbers.
bool IsPriceLeaf(GPNodeType type) {
  return (type >= kNodeOpen && type <= kNodeClose) || type == kNodeVolume;
}

// AmiBroker and NinjaTrader write a price of another series as a variable.
bool WritesSeriesPricesApart(std::int32_t codeType) { return codeType == 3 || codeType == 4 || codeType == 8; }

// Constants and custom nodes can differ in type from node to node, so for them the node's own
// valType counts as well as the descriptor.
bool DeliversBool(const GPNode& node) {
  if (NodeDescOf(node.nodeType).returnType == kValBool) return true;
  return (node.nodeType == kNodeConstant || node.nodeType >= kFirstCustomNodeType) && node.valType == kValBool;
}

// The value is copied for constants only; on other nodes that field is left for a parameter taken
// from a child.
StmtSpecs NodeOperand(const GPNode& node) {
  StmtSpecs spec;
  spec.kind = kSpecNode;
  spec.nodeType = node.nodeType;
  if (node.nodeType == kNodeConstant) spec.value = node.value;
  spec.barShift = node.barShift;
  spec.dataSeries = node.dataSeries;
  return spec;
}

// A plain Zero stands as the constant 0.
StmtSpecs PlainOperand(const GPNode& node) {
  if (node.nodeType != kNodeZero) return NodeOperand(node);
  StmtSpecs spec;
  spec.kind = kSpecNode;
  spec.nodeType = kNodeConstant;
  return spec;
}

StmtSpecs ConstantOne() {
  StmtSpecs spec;
  spec.kind = kSpecNode;
  spec.nodeType = kNodeConstant;
  spec.value = 1.0;
  return spec;
}

// Toward zero, within the 32-bit range (a damaged strategy may hold any double).
std::int32_t WholePart(double value) {
  // NaN has to be caught first: clamp would let it through, and converting it to an integer is
  // undefined. Otherwise -2.7 gives -2 and 5e9 gives 2147483647.
  if (std::isnan(value)) return 0;
  constexpr double kLimit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
}

// A node operand being filled from its children.
struct OperandBuilder {
  StmtSpecs spec;
  // A flag rather than a test of intParam1 for 0, because 0 can itself be a parameter.
  bool intParam1Taken = false;

  explicit OperandBuilder(const GPNode& node) : spec(NodeOperand(node)) {}

  // A plain Constant child's value as a parameter; any other plain child gives none.
  void AddConstantParameter(const GPNode& child) {
    if (child.nodeType != kNodeConstant) return;
    // The child's value type picks the field, and order picks between the integer ones: integers
    // 14 and 3 and a real 2.5 give intParam1 = 14, intParam2 = 3 and value = 2.5.
    if (!IsIntegerValueType(child.valType)) {
      spec.value = child.value;
    } else if (!intParam1Taken) {
      spec.intParam1 = WholePart(child.value);
      intParam1Taken = true;
    } else {
      spec.intParam2 = WholePart(child.value);
    }
  }
};

// Serves one call on one tree. It holds references to the list, the outcome and the tree, which
// must outlive it, and it changes the first two but not the tree.
class Splitter {
 public:
  Splitter(StatementList& statements, SplitOutcome& outcome, std::int32_t nodeCount, const RuleTree& tree,
           std::int32_t codeType)
      : statements_(statements), out_(outcome), count_(nodeCount), tree_(tree), codeType_(codeType) {}

  // On entry `position` is the subtree's root, on return its last node. `parent` is the index of
  // the node that takes the subtree as an argument, -1 for none; it matters only for deciding
  // whether a leaf is plain. A position outside the tree returns with the outcome unchanged.
  void Split(std::int32_t& position, std::int32_t parent) {
    if (count_ <= 0) {
      out_.isVariable = 0;
      return;
    }
    if (position < 0 || position >= count_ || position >= tree_.count) return;
    const GPNode& node = tree_[position];
    switch (node.arity) {
      case 0: return SplitLeaf(position, parent);
      case 1: return SplitUnary(position);
      case 2: return SplitBinary(position);
      case 3:
      case 4: return SplitIndicator(position);
      default: return;  // no node has more arguments
    }
  }

 private:
  // A copy of the outcome after one child, needed because splitting the next sibling overwrites
  // the shared one.
  struct Child {
    std::int32_t at = 0;
    bool plain = false;
    bool variable = false;
    std::int32_t row = 0;
  };

  // Stepping forward once reaches the next child, since the position rests on the parent or on the
  // last node of the previous sibling. If node 0 has children at 1 and 3, and node 1 has a child
  // at 2, the first call returns at = 1 and leaves the position on 2; the second returns at = 3.
  Child SplitChild(std::int32_t& position, std::int32_t parent) {
    Child child;
    child.at = ++position;
    Split(position, parent);
    child.plain = out_.isPlain != 0;
    child.variable = out_.isVariable != 0;
    child.row = out_.lastIndex;
    return child;
  }

  const GPNode& NodeAt(std::int32_t i) const { return tree_[i]; }

  // Only for a child that is not plain: a plain one adds no statement, so its row is that of some
  // earlier statement.
  StmtSpecs Reference(const Child& child) const {
    StmtSpecs spec;
    spec.kind = child.variable ? kSpecVariable : kSpecCondition;
    spec.stmtIndex = child.row;
    return spec;
  }

  // A row outside the list counts as series 0, which IsPlainLeaf also takes as no series of its
  // own.
  GPDataSeries SeriesOf(std::int32_t row) const {
    return row >= 0 && row < statements_.count ? StatementSeries(statements_[row]) : 0;
  }

  // An operand of a comparison or arithmetic statement. A reference carries the
  // series of the statement it names, as under Not and Absolute Value, so that a
  // statement over two Data2 values is itself of Data2 for whatever takes it as
  // input.
  StmtSpecs OperandOf(const Child& child) const {
    if (child.plain) return PlainOperand(NodeAt(child.at));
    StmtSpecs spec = Reference(child);
    spec.dataSeries = SeriesOf(child.row);
    return spec;
  }

  // The input of `owner`'s operand from its first child.
  void TakeInput(OperandBuilder& operand, const GPNode& owner, const Child& child) const {
    // A plain input is recorded by its node type, plus its value if it is a constant, and the
    // operand keeps the owner's series. An input from a row replaces that series when the owner
    // works on prices.
    if (child.plain) {
      operand.spec.inputKind = kInputNode;
      operand.spec.inputNodeType = NodeAt(child.at).nodeType;
      operand.AddConstantParameter(NodeAt(child.at));
      return;
    }
    operand.spec.inputKind = kInputVariable;
    operand.spec.inputStmtIndex = child.row;
    if (NodeDescOf(owner.nodeType).priceInput != 0) operand.spec.dataSeries = SeriesOf(child.row);
  }

  // Every new row goes through here, which keeps lastIndex on the newest statement and isVariable
  // in step with its kind.
  void Append(CodeLogic& statement) {
    statements_.Add(statement);
    out_.lastIndex = statements_.count - 1;
    out_.isPlain = 0;
    out_.isVariable = statement.kind == kStmtVariable ? 1 : 0;
  }

  void AppendOperand(std::int32_t kind, const StmtSpecs& lhs) {
    CodeLogic statement;
    statement.Reset(kind);
    statement.lhs = lhs;
    Append(statement);
  }

  bool IsPlainLeaf(const GPNode& leaf, std::int32_t parent) const {
    const GPNodeDesc& desc = NodeDescOf(leaf.nodeType);
    // Tested before the node type, so a leaf whose descriptor marks it as an indicator gets a
    // statement of its own once it is shifted back by a bar or more.
    if (leaf.barShift > 0 && desc.indicatorFlag != 0) return false;
    switch (leaf.nodeType) {
      case kNodeConstant: case kNodeNone: case kNodeZero: case kNodeTicks:
        return true;
      default:
        break;
    }
    if (!IsPriceLeaf(leaf.nodeType)) return false;
    const bool parentTakesSeries = parent >= 0 && NodeDescOf(NodeAt(parent).nodeType).priceInput != 0;
    // Series 0 and 20 both count as no other series. With codeType 8 an unshifted Close of series
    // 2 under an addition gets its own variable, but stays plain under a node that takes a price
    // input; with codeType 1 it is plain in both places.
    const bool ownSeries = leaf.dataSeries != 0 && leaf.dataSeries != kNoParticularSeries;
    return !(WritesSeriesPricesApart(codeType_) && ownSeries && !parentTakesSeries);
  }

  void SplitLeaf(std::int32_t position, std::int32_t parent) {
    const GPNode& leaf = NodeAt(position);
    const GPNodeDesc& desc = NodeDescOf(leaf.nodeType);
    const bool comparison = desc.indicatorIndex == kIndexLogical || desc.returnType == kValBool;
    // A tree of one leaf has no parent to fold it into, so even a constant becomes a statement
    // here; otherwise the tree would leave no row.
    if (position == 0) {
      const bool boolValued = (leaf.nodeType == kNodeConstant || leaf.nodeType >= kFirstCustomNodeType) &&
                              leaf.valType == kValBool;
      AppendOperand(comparison || boolValued ? kStmtCondition : kStmtVariable, NodeOperand(leaf));
      return;
    }
    if (IsPlainLeaf(leaf, parent)) {
      out_.isPlain = 1;
      return;
    }
    // Custom indicators are variables here, whatever they return.
    const bool condition = leaf.nodeType < kFirstCustomNodeType && comparison;
    AppendOperand(condition ? kStmtCondition : kStmtVariable, NodeOperand(leaf));
  }

  void SplitUnary(std::int32_t& position) {
    // Kept because SplitChild moves `position` on to the end of the operand.
    const std::int32_t at = position;
    const GPNode& unary = NodeAt(at);
    const Child child = SplitChild(position, at);
    const GPNode& operandNode = NodeAt(child.at);

    // A count of 2 means the tree is just this node and its leaf. The comparison then holds the
    // leaf itself instead of a row: Not x becomes x Not Equals 1, and another Boolean node f
    // becomes f(x) Equals 1.
    if (count_ == 2 && DeliversBool(unary)) {
      CodeLogic statement;
      statement.Reset(kStmtCondition);
      if (unary.nodeType == kNodeNot) {
        statement.lhs = NodeOperand(operandNode);
        statement.opNode = OperatorNode(kNodeNotEquals);
      } else {
        OperandBuilder operand(unary);
        operand.spec.inputKind = kInputNode;
        operand.spec.inputNodeType = operandNode.nodeType;
        operand.AddConstantParameter(operandNode);
        statement.lhs = operand.spec;
        statement.opNode = OperatorNode(kNodeEquals);
      }
      statement.rhs = ConstantOne();
      Append(statement);
      return;
    }
    // PrepareTreeForExtract skips a Not inside the operand of another Not, so such a node still
    // arrives here and gets the same comparison with 1.
    if (unary.nodeType == kNodeNot) {
      CodeLogic statement;
      statement.Reset(kStmtCondition);
      // A Boolean constant under a Not has no statement to refer to: it stands as itself.
      if (child.plain) {
        statement.lhs = PlainOperand(operandNode);
      } else {
        statement.lhs = Reference(child);
        statement.lhs.dataSeries = SeriesOf(child.row);
      }
      statement.rhs = ConstantOne();
      statement.opNode = OperatorNode(kNodeNotEquals);
      Append(statement);
      return;
    }
    if (DeliversBool(unary)) {
      out_.isPlain = 0;
      return;
    }
    // Absolute value is a flag on a variable statement with a left operand only, not an operator
    // between two operands.
    if (unary.nodeType == kNodeAbsValue) {
      CodeLogic statement;
      statement.Reset(kStmtVariable);
      statement.absValue = 1;
      // The Absolute Value node is rebuilt with the operator's series: keep its own there.
      statement.opNode.dataSeries = unary.dataSeries;
      if (child.plain) {
        statement.lhs = PlainOperand(operandNode);
      } else {
        statement.lhs.kind = kSpecVariable;
        statement.lhs.stmtIndex = child.row;
        statement.lhs.dataSeries = SeriesOf(child.row);
      }
      Append(statement);
      return;
    }
    OperandBuilder operand(unary);
    TakeInput(operand, unary, child);
    AppendOperand(kStmtVariable, operand.spec);
  }

  void SplitBinary(std::int32_t& position) {
    const std::int32_t at = position;
    const GPNode& binary = NodeAt(at);
    // The order matters: the first operand has to be passed before the position can reach the
    // second, and its rows come first in the list.
    const Child first = SplitChild(position, at);
    const Child second = SplitChild(position, at);
    const GPNodeDesc& desc = NodeDescOf(binary.nodeType);
    const std::int32_t group = desc.indicatorIndex;

    if (group == kIndexCrossing || group == kIndexLogical || group == kIndexArithmetic) {
      CodeLogic statement;
      statement.Reset(group == kIndexArithmetic ? kStmtVariable : kStmtCondition);
      statement.opNode = binary;
      // Filled in before the types are resolved, because ResolveArgTypes compares the return type
      // with the descriptor's value combinations.
      if (statement.opNode.returnType == kValVariable || statement.opNode.returnType == kValUndefined)
        statement.opNode.returnType = desc.returnType;
      statement.lhs = OperandOf(first);
      statement.rhs = OperandOf(second);
      // Needs both operands in place and the rows they name already in the list, and has to run
      // before the statement is added, since it changes this local one.
      statement.ResolveArgTypes(statements_);
      Append(statement);
      return;
    }
    // An indicator of two arguments: its input, then a constant parameter.
    OperandBuilder operand(binary);
    if (first.plain) {
      TakeInput(operand, binary, first);
    } else {
      // Unlike TakeInput, this records whether the row is a condition or a variable, so a
      // two-argument indicator can have a condition as its input.
      operand.spec.inputKind = first.variable ? kInputVariable : kInputCondition;
      operand.spec.inputStmtIndex = first.row;
      if (first.variable && desc.priceInput != 0) operand.spec.dataSeries = SeriesOf(first.row);
    }
    if (second.plain) operand.AddConstantParameter(NodeAt(second.at));
    AppendOperand(kStmtVariable, operand.spec);
  }

  void SplitIndicator(std::int32_t& position) {
    const std::int32_t at = position;
    const GPNode& indicator = NodeAt(at);
    const std::int32_t arity = indicator.arity;
    OperandBuilder operand(indicator);
    const Child first = SplitChild(position, at);
    TakeInput(operand, indicator, first);
    for (std::int32_t i = 1; i < arity; ++i) {
      // Each later argument is split even if nothing is taken from it, because that is what moves
      // the position past it. For an arity of 3 over Close, integer 14 and real 2.5, the operand
      // ends with input Close, intParam1 = 14 and value = 2.5.
      const Child later = SplitChild(position, at);
      // The rule language gives later arguments constants only.
      if (later.plain) operand.AddConstantParameter(NodeAt(later.at));
    }
    AppendOperand(kStmtVariable, operand.spec);
  }

  // Statements built with this skip ResolveArgTypes, so the return type is taken from the
  // descriptor here.
  static GPNode OperatorNode(GPNodeType type) {
    GPNode node;
    node.SetType(type);
    node.returnType = node.Desc().returnType;
    return node;
  }

  StatementList& statements_;
  SplitOutcome& out_;
  // The caller's node count, kept beside the tree's own: Split stops at whichever is smaller.
  std::int32_t count_;
  const RuleTree& tree_;
  std::int32_t codeType_;
};

}  // namespace

// Works in place from front to back. For a Not at 0 over a leaf at 1 the operand ends at 2, the
// array becomes Not Equals, leaf, 1, and the scan goes on at 3.
void PrepareTreeForExtract(std::int32_t& nodeCount, RuleTree& tree) {
  GPNode one;
  one.InitType(kNodeConstant);
  one.value = 1.0;
  // Typed as Boolean so that the comparison is between two values of the same type.
  one.valType = kValBool;

  std::int32_t i = 0;
  while (i < nodeCount && i < tree.count) {
    if (tree[i].nodeType != kNodeNot) {
      ++i;
      continue;
    }
    const std::int32_t end = SubtreeEnd(i + 1, tree);
    // Gives up on the whole scan: this Not and those after it stay as they are.
    if (end < 0 || end > tree.count) return;  // the operand runs past the tree
    tree[i].InitType(kNodeNotEquals);
    if (tree.InsertAt(end - 1, one) < 0) return;  // the tree could not grow
    ++nodeCount;
    i = end + 1;
  }
}

void SplitTreeIntoStatements(std::int32_t& position, StatementList& statements, SplitOutcome& outcome,
                             std::int32_t nodeCount, const RuleTree& tree, std::int32_t codeType) {
  Splitter(statements, outcome, nodeCount, tree, codeType).Split(position, -1);
}

void ExtractCodeLogic(QWGenome& genome, StatementList& statements) {
  const GPSettings& settings = genome.CodeSettings;
  // 0 means long only, 1 short only and 2 both; any other value extracts no entry or exit tree.
  const std::int32_t side = settings.MarketSides;
  const bool longSide = side == 0 || side == 2;
  const bool shortSide = side == 1 || side == 2;
  SplitOutcome outcome;

  auto extract = [&](RuleTree& tree) {
    // The depth is checked before anything is rewritten, so a tree that is left out also stays
    // unchanged.
    if (tree.count <= 0 || TreeDepth(tree) > kMaxSplitDepth) return;
    std::int32_t nodeCount = tree.count;
    PrepareTreeForExtract(nodeCount, tree);
    // Starts at 0 for each tree, while the statement list and the outcome carry over.
    std::int32_t position = 0;
    SplitTreeIntoStatements(position, statements, outcome, nodeCount, tree, settings.CodeType);
  };
  // The order of these calls fixes the order of the rows: both entries, then both exits, then the
  // network inputs.
  if (longSide) extract(genome.LongEntryTree);
  if (shortSide) extract(genome.ShortEntryTree);
  if (longSide && FindOrderOfType(kExitAtMarket, genome.LongOrders) >= 0) extract(genome.LongExitTree);
  if (shortSide && FindOrderOfType(kExitAtMarket, genome.ShortOrders) >= 0) extract(genome.ShortExitTree);
  if (settings.UseNNIndicator != 0 || settings.IncludeDNN != 0)
    for (RuleTree& tree : genome.NNInputTrees) extract(tree);
}
