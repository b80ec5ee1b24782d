#pragma once
// One node of a rule tree. Rule trees are GPArray<GPNode> in prefix order.

#include <cstdint>

#include "core/GPArray.h"

struct GPNode {
  std::int32_t nodeType = 28;  // "None"
  double value = 0.0;
  std::int32_t valType = 14;   // "None"
  std::int32_t arity = 0;
  std::int32_t dataSeries = 0;
};

using RuleTree = GPArray<GPNode>;
using RuleTreeSet = GPArray<GPArray<GPNode>>;

// Equality of a genome's set of rule trees: same tree and node counts, and node by
// node the same type, value type and arity, with constants closer than 2^-23.
bool operator==(const RuleTreeSet& a, const RuleTreeSet& b);
