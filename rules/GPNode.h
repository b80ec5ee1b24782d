#pragma once
// One node of a rule tree: an operation of the rule language together with what
// makes this occurrence concrete (constant value, bar shift, data series, the
// value types of its argument slots). Rule trees are GPArray<GPNode> in prefix
// order: a node, then the subtrees of its arguments in slot order.
//
// A node points at the descriptor of its type, shared with the table that made
// it and with every copy of the node; it stays what it was when the type was set
// until the node is given another one.

#include <cstdint>
#include <memory>

#include "core/GPArray.h"
#include "platform/Serializable.h"
#include "rules/GPNodeDesc.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/RuleTypes.h"
#include "rules/SlotTypeList.h"

class GPMarkets;
class GPSettings;

class GPNode : public platform::Serializable {
 public:
  GPNodeType nodeType = kNodeNone;
  double value = 0.0;                        // a Constant's value
  GPValType valType = kValUndefined;         // what the value stands for
  std::int32_t arity = 0;                    // number of arguments
  std::int32_t schema = kCurrentNodeSchema;  // version of the node record
  GPValType returnType = kValUndefined;      // value type delivered to the parent's slot; not archived
  SlotTypeList argTypes;                     // value type each argument must deliver
  double fixedValue = 0.0;                   // given to a child constant in a slot of type 18 or 19
  std::int32_t barShift = 0;                 // bars back the series is taken; 0 = current bar
  GPDataSeries dataSeries = 0;               // 0 "Data1", k "Data" k + 1, 20 none in particular

  // A node of type 28 "None".
  GPNode() = default;
  static std::unique_ptr<platform::Serializable> CreateObject();

  // A fresh node of type t outside any project: its own descriptor under the
  // default node settings; arity, return type, argument types and fixed value from
  // it; value 0, value type 14, bar shift 0, data series 0.
  void InitType(GPNodeType type);
  // Gives the node type t with the table's descriptor: arity, argument types and
  // fixed value from it; the data series is cleared for types that read none.
  // Value, value type, return type and bar shift stay.
  void SetType(GPNodeType type) { SetType(type, NodeDescTable.FindFacts(type)); }
  // The same with the table's facts of the type (FindFacts) at hand.
  void SetType(GPNodeType type, const NodeTypeFacts* facts);

  // The descriptor of the node's type, as it was when the type was set.
  const GPNodeDesc& Desc() const { return *desc_; }
  // Replaces the descriptor only (the refresh after a table rebuild); a stored
  // descriptor (NodeDescTable, NoneNodeDesc, MakeDefaultNodeDesc), never null.
  void SetDescriptor(const GPNodeDesc* desc) { desc_ = desc; }

  // Fills this node, of type None, with a random node for argument `slot` of
  // `parent`, from the given candidate lists (the parent's first- and further-
  // argument candidates and the sibling's partners). See RandomConditionNode.
  // `levelsLeft` is how many levels the tree may still grow below this node:
  // candidates that need more are passed over while others remain.
  std::int32_t RandomForArgument(GPNode& parent, const GPNode& sibling, const GPArrayF<GPNodeType>& firstArgCands,
                                 const GPArrayF<GPNodeType>& furtherArgCands,
                                 const GPArrayF<GPNodeType>& partnerCands, std::int32_t slot, std::int32_t exitFlag,
                                 const GPSettings& settings, const GPMarkets& markets,
                                 GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount,
                                 std::int32_t levelsLeft = kAnyLevels);
  static constexpr std::int32_t kAnyLevels = 1 << 20;

  // Bars of history this node needs in the slot of a parent of the given type and
  // bar shift.
  std::int32_t MaxBarsBack(GPNodeType parentType, std::int32_t parentShift, const GPSettings& settings) const;

  // The node record; the archive's schema is the file version. Stores the current
  // layout; loads every older one, renumbering old node and value types.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "GPNode"; }

 private:
  void TakeSlotsFromDesc();
  void TakeSlots(std::int32_t typeArity, const GPValType* from, std::int32_t n, double fixed);

  const GPNodeDesc* desc_ = NoneNodeDesc();  // stored, never freed
};

// Inline: random growth sets the type of every node it makes.
inline void GPNode::TakeSlots(std::int32_t typeArity, const GPValType* from, std::int32_t n, double fixed) {
  arity = typeArity;
  // Copied slot by slot when they fit: a call to copy memory would cost more
  // than the few slots.
  switch (n) {
    case 4: argTypes.items[3] = from[3]; [[fallthrough]];
    case 3: argTypes.items[2] = from[2]; [[fallthrough]];
    case 2: argTypes.items[1] = from[1]; [[fallthrough]];
    case 1: argTypes.items[0] = from[0]; [[fallthrough]];
    case 0: argTypes.count = n; break;
    default: argTypes = Desc().argTypes; break;
  }
  fixedValue = fixed;
}

inline void GPNode::TakeSlotsFromDesc() {
  const GPNodeDesc& desc = Desc();
  TakeSlots(desc.arity, desc.argTypes.items, desc.argTypes.count, desc.fixedValue);
}

inline void GPNode::SetType(GPNodeType type, const NodeTypeFacts* facts) {
  nodeType = type;
  // A type of the table takes its slots from the table's facts, which lie
  // together, rather than from its descriptor.
  if (facts != nullptr && facts->slotsHeld) {
    desc_ = &NodeDescTable[type];
    TakeSlots(facts->arity, facts->slotTypes, facts->slotCount, facts->fixedValue);
    if (facts->readsNoSeries) dataSeries = 0;
    return;
  }
  // A type outside the table gets its own descriptor, as a fresh node would.
  desc_ = &NodeDescOf(type);
  TakeSlotsFromDesc();
  if (ReadsNoMarketSeries(type)) dataSeries = 0;
}

// Bars of history behind a constant n (a look-back, N or level) in an argument of
// the given node type, with the parent's bar shift added.
std::int64_t ConstantBarsBack(GPNodeType parentType, std::int64_t n, std::int64_t shift);

using RuleTree = GPArray<GPNode>;
using RuleTreeSet = GPArray<GPArray<GPNode>>;

// Tree equality: same node count and, position by position, Constants of the same
// value type whose values differ by less than 2^-23, other nodes of the same type,
// arity, bar shift and data series (their values are not compared).
bool operator==(const RuleTree& a, const RuleTree& b);

// Equality of a genome's set of rule trees: same tree and node counts, and node by
// node the same type, value type and arity, with constants closer than 2^-23.
bool operator==(const RuleTreeSet& a, const RuleTreeSet& b);
