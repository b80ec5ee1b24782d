#pragma once
// Nodes as random growth first makes them, one per type of the descriptor
// table: a fresh None node given the type (GPNode::SetType) and its descriptor's
// return type. Growth sets a type on every node it makes; copying a prepared
// node costs less than working the type's slots out on the node each time.

#include <cstdint>

#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"
#include "rules/RuleTypes.h"

// What InitType(None) makes of a node.
const GPNode& FreshNoneNode();

namespace prepared_detail {

// One thread's prepared nodes for one table generation.
struct PreparedNodes {
  const GPNode* nodes = nullptr;
  std::int32_t count = 0;
  // The table generation prepared for (with no nodes when memory ran out); before
  // any, one the table never reaches: one compare tells whether the nodes serve.
  std::uint64_t readyFor = ~std::uint64_t{0};
};

extern thread_local constinit PreparedNodes threadNodes;
// Prepares this thread's nodes for the current table (none when memory runs out).
const PreparedNodes& Prepare();

}  // namespace prepared_detail

// This thread's prepared node of type t, or null where the table's facts do not
// tell it (the caller then sets the type on a fresh None node itself).
inline const GPNode* PreparedNode(GPNodeType t) {
  using namespace prepared_detail;
  const PreparedNodes* kept = &threadNodes;
  if (kept->readyFor != NodeDescTable.Generation()) kept = &Prepare();
  // Negative types fail the one compare as large unsigned ones.
  return static_cast<std::uint32_t>(t) < static_cast<std::uint32_t>(kept->count) ? &kept->nodes[t] : nullptr;
}
