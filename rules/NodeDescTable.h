#pragma once
// The descriptors of all node types under the settings of the open document,
// indexed by node type. Nodes point at the descriptor of their type; descriptors
// never change once stored (see NodeDescStore), so copying a tree copies no
// descriptor and a node keeps its descriptor across later rebuilds until its
// genome refreshes it.
//
// Rebuilds happen on the user-interface thread, never during a run; the run's
// threads read the table without a lock.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNodeDesc.h"

// What the random node choice asks of a node type over and over, answered once
// per rebuild from the type's descriptor in the table.
struct NodeTypeFacts {
  std::uint64_t returnBits = 0;     // bit v: v is a possible return type (v below 64)
  bool returnsBeyondBits = false;   // a possible return type of 64 or above: ask the descriptor
  std::int8_t levelsNeeded = 0;     // see LevelsNeeded
  std::uint8_t barTypeBits = 0;     // bit b: usable with bar type b
  // What a node takes when it is given the type (GPNode::SetType), kept here
  // beside the other facts so that setting a type reads no descriptor. Held
  // only for a descriptor of at most four argument slots.
  bool slotsHeld = false;
  bool readsNoSeries = false;       // ReadsNoMarketSeries
  std::int32_t arity = 0;
  std::int32_t slotCount = 0;
  GPValType slotTypes[4] = {};
  double fixedValue = 0.0;
  GPValType returnType = kValUndefined;
};

class NodeDescTableType {
 public:
  // Number of descriptors: 96 + the number of custom indicators after a rebuild.
  std::int32_t GetSize() const { return descs_.count; }
  // Set when the table could not grow; it then holds the types below GetSize().
  std::int32_t Error() const { return descs_.error; }

  // The descriptor of type t, 0 <= t < GetSize(); no bound check.
  const GPNodeDesc& operator[](GPNodeType t) const { return *descs_[t]; }
  // The descriptor of type t, or null when the table holds none.
  const GPNodeDesc* Find(GPNodeType t) const { return t >= 0 && t < descs_.count ? descs_[t] : nullptr; }
  // The facts of type t, or null when the table holds none.
  const NodeTypeFacts* FindFacts(GPNodeType t) const {
    return t >= 0 && t < facts_.count && t < descs_.count ? &facts_[t] : nullptr;
  }
  // The descriptors by type, for the candidate-list steps.
  NodeDescView View() const { return NodeDescView(descs_.items, static_cast<std::size_t>(descs_.count)); }

  // Fills the table for the nodes of a file of version `schema` under the given
  // settings: every type's descriptor, then (for a project) the cut of the value
  // types to the build set, then the candidate lists.
  void Rebuild(std::int32_t schema, const GPSettings& settings, bool restrictArgTypes);
  void RemoveAll() {
    descs_.RemoveAll();
    facts_.RemoveAll();
    ++generation_;
  }
  // Changes whenever the table does, so that what a thread derived from it can
  // tell that it is out of date.
  std::uint64_t Generation() const { return generation_; }

 private:
  void FillFacts();

  GPArrayF<const GPNodeDesc*> descs_;
  GPArrayF<NodeTypeFacts> facts_;
  std::uint64_t generation_ = 0;
};

extern NodeDescTableType NodeDescTable;

// The "None" descriptor of every new node.
const GPNodeDesc* NoneNodeDesc();

// A node's own descriptor for type t outside any project: filled under the
// default node settings, its candidate lists taken against the table (or, while
// the table is not built, against the default descriptors). Never null.
const GPNodeDesc* MakeDefaultNodeDesc(GPNodeType type);

// The default descriptor of a type the table holds none of.
const GPNodeDesc& NodeDescOutsideTable(GPNodeType type);

// The table's descriptor of type t, or its default descriptor when the table
// holds none.
inline const GPNodeDesc& NodeDescOf(GPNodeType type) {
  const GPNodeDesc* desc = NodeDescTable.Find(type);
  return desc != nullptr ? *desc : NodeDescOutsideTable(type);
}
