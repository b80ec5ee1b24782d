#pragma once
// Rule trees written as node lists for the genome tests, over a descriptor table
// built from default settings.

#include <initializer_list>
#include <vector>

#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"

namespace genome_test {

// Node types named in the tests.
enum : GPNodeType {
  kAnd = 0,
  kGreaterThan = 3,
  kLessThan = 4,
  kSMA = 7,
  kRSI = 11,
  kADX = 12,
  kATR = 13,
  kLowest = 15,
  kHighest = 16,
  kHigh = 20,
  kLow = 21,
  kClose = 22,
  kConstant = 27,
  kCrossesAbove = 51,
};

struct NodeSpec {
  GPNodeType type;
  double value = 0.0;
  GPValType valType = kValUndefined;
  GPDataSeries series = 0;
};

inline void BuildDefaultTable() {
  static const bool built = [] {
    NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
    return true;
  }();
  (void)built;
}

inline GPNode MakeNode(const NodeSpec& spec) {
  GPNode node;
  node.SetType(spec.type);
  node.value = spec.value;
  node.valType = spec.type == kConstant ? spec.valType : node.Desc().returnType;
  node.dataSeries = spec.series;
  return node;
}

// A tree sized exactly to its nodes, as the operators make them.
inline RuleTree MakeTree(std::initializer_list<NodeSpec> specs) {
  BuildDefaultTable();
  RuleTree tree;
  tree.SetSize(static_cast<std::int32_t>(specs.size()));
  std::int32_t i = 0;
  for (const NodeSpec& spec : specs) tree[i++] = MakeNode(spec);
  return tree;
}

inline std::vector<GPNodeType> Types(const RuleTree& tree) {
  std::vector<GPNodeType> types;
  for (const GPNode& node : tree) types.push_back(node.nodeType);
  return types;
}

inline std::vector<double> Values(const RuleTree& tree) {
  std::vector<double> values;
  for (const GPNode& node : tree) values.push_back(node.value);
  return values;
}

// And(Greater Than(Close, Simple Mov Ave(Close, 10)), Less Than(RSI(Close, 14), 70)).
inline RuleTree MakeSampleTree() {
  return MakeTree({{kAnd}, {kGreaterThan}, {kClose}, {kSMA}, {kClose}, {kConstant, 10, 1}, {kLessThan},
                   {kRSI}, {kClose}, {kConstant, 14, 1}, {kConstant, 70, 6}});
}

}  // namespace genome_test
