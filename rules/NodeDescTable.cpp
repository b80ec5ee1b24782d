/*
 * Builds the table of node descriptors by type and answers requests for types outside it. A
 * rebuild fills working descriptors, optionally restricts their argument types, derives the child
 * types, and only then puts each into the descriptor store, keeping the returned pointers. The
 * per-type facts are computed last, from the stored descriptors. Default descriptors, made on
 * first use, stand in as the reference table while the real one lacks the built-in types.
 */
#include "rules/NodeDescTable.h"

#include <algorithm>
#include <vector>

#include "data/GPSettings.h"
#include "rules/DefaultSettings.h"
#include "rules/NodeDescStore.h"
#include "rules/NodeTypeTable.h"

NodeDescTableType NodeDescTable;

namespace {

// Descriptors of the types 0 to 95 under the default node settings, filled but
// without candidate lists: what a node's own descriptor is measured against
// before any project has built the table.
class DefaultTypeDescs {
 public:
  // Both vectors get their full size here, before addresses are taken, so the pointers are not
  // broken by a reallocation.
  DefaultTypeDescs() : descs_(kFirstCustomNodeType), pointers_(kFirstCustomNodeType) {
    for (GPNodeType t = 0; t < kFirstCustomNodeType; ++t) {
      const auto i = static_cast<std::size_t>(t);
      descs_[i].SetType(t, kCurrentNodeSchema, 0, DefaultNodeSettings());
      pointers_[i] = &descs_[i];
    }
  }
  NodeDescView View() const { return pointers_; }

 private:
  std::vector<GPNodeDesc> descs_;
  std::vector<const GPNodeDesc*> pointers_;
};

const DefaultTypeDescs& DefaultDescs() {
  static const DefaultTypeDescs descs;
  return descs;
}

}  // namespace

void NodeDescTableType::Rebuild(std::int32_t schema, const GPSettings& settings, bool restrictArgTypes) {
  RemoveAll();
  const std::int32_t intraday = IsIntradayBarType(settings.BarType) ? 1 : 0;
  const GPNodeType end = kFirstCustomNodeType + settings.CustInds.count;

  // Filled in place, then stored. A type that cannot be added ends the table
  // there, so that every entry stays at the index of its type.
  GPArray<GPNodeDesc> fresh;
  fresh.Allocate(end);
  GPNodeDesc scratch;
  for (GPNodeType t = 0; t < end; ++t) {
    scratch.SetType(t, schema, intraday, settings);
    fresh.Add(scratch);
    if (fresh.count != t + 1) break;
  }
  GPArrayF<const GPNodeDesc*> view;
  view.Allocate(fresh.count);
  for (const GPNodeDesc& desc : fresh) view.Add(&desc);
  const GPNodeType built = view.count;
  // The view points at the elements of fresh, so the child-type loop sees the restrictions made
  // just before it. All types must be restricted before the first SetChildTypes, and fresh must
  // not grow from here on.
  const NodeDescView table(view.items, static_cast<std::size_t>(built));
  if (restrictArgTypes)
    for (GPNodeType t = 0; t < std::min(built, kFirstCustomNodeType); ++t) fresh[t].RestrictArgTypes(settings, table);
  for (GPNodeType t = 0; t < built; ++t) fresh[t].SetChildTypes(t, settings, table);

  descs_.Allocate(built);
  for (GPNodeType t = 0; t < built; ++t) {
    const GPNodeDesc* stored = StoreNodeDesc(fresh[t]);
    if (stored == nullptr) break;
    descs_.Add(stored);
    if (descs_.count != t + 1) break;
  }
  // Reached with fewer entries after a failed allocation in any of the steps above.
  if (descs_.count < end) descs_.error = 1;
  FillFacts();
}

void NodeDescTableType::FillFacts() {
  facts_.RemoveAll();
  facts_.Allocate(descs_.count);
  for (GPNodeType t = 0; t < descs_.count; ++t) {
    const GPNodeDesc* desc = descs_[t];
    NodeTypeFacts facts;
    for (GPValType v : desc->possibleReturnTypes) {
      if (v >= 0 && v < 64) facts.returnBits |= std::uint64_t{1} << v;
      else facts.returnsBeyondBits = true;
    }
    // Flags set at positions 0 and 2 give 1 + 4 = 5.
    for (std::size_t b = 0; b < desc->barTypeFlags.size(); ++b)
      if (desc->barTypeFlags[b] != 0) facts.barTypeBits |= static_cast<std::uint8_t>(1u << b);
    // Stays 0 for a type without arguments; otherwise 2 when the first listed type of the first
    // argument is kValBool, else 1.
    if (desc->arity > 0)
      facts.levelsNeeded = desc->firstArgTypes.count > 0 && desc->firstArgTypes[0] == kValBool ? 2 : 1;
    const std::int32_t slots = desc->argTypes.count;
    facts.slotsHeld = slots >= 0 && slots <= 4;
    if (facts.slotsHeld) std::copy(desc->argTypes.items, desc->argTypes.items + slots, facts.slotTypes);
    facts.slotCount = slots;
    facts.readsNoSeries = ReadsNoMarketSeries(t);
    facts.arity = desc->arity;
    facts.fixedValue = desc->fixedValue;
    facts.returnType = desc->returnType;
    facts_.Add(facts);
  }
  if (facts_.count < descs_.count) facts_.RemoveAll();  // no facts: every question goes to the descriptors
  // RemoveAll has already raised this once during a rebuild; raising it again marks the filled
  // table as different from the emptied one.
  ++generation_;
}

const GPNodeDesc* NoneNodeDesc() {
  static const GPNodeDesc none = [] {
    GPNodeDesc desc;
    desc.SetType(kNodeNone, kCurrentNodeSchema, 0, DefaultNodeSettings());
    desc.SetChildTypes(kNodeNone, DefaultNodeSettings(), DefaultDescs().View());
    return desc;
  }();
  return &none;
}

const GPNodeDesc* MakeDefaultNodeDesc(GPNodeType type) {
  if (type == kNodeNone) return NoneNodeDesc();
  // A table cut short below the 96 built-in types is passed over in favour of the defaults.
  const NodeDescView table =
      NodeDescTable.GetSize() >= kFirstCustomNodeType ? NodeDescTable.View() : DefaultDescs().View();
  GPNodeDesc desc;
  desc.SetType(type, kCurrentNodeSchema, 0, DefaultNodeSettings());
  desc.SetChildTypes(type, DefaultNodeSettings(), table);
  const GPNodeDesc* stored = StoreNodeDesc(desc);
  // Falling back to the static None descriptor keeps the result non-null when storing fails.
  return stored != nullptr ? stored : NoneNodeDesc();
}

const GPNodeDesc& NodeDescOutsideTable(GPNodeType type) { return *MakeDefaultNodeDesc(type); }
