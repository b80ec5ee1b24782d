/*
 * Picks a node type at random while working off a list of indicators that must appear.
 * ChooseNodeType offers its shuffled candidates one by one to TakeMustUseIndicator, which closes
 * an entry or accepts a node that could still carry an open one. List and count change together,
 * because the count alone decides whether the list is consulted.
 */
#include "rules/NodeTypeChoice.h"

#include <array>
#include <utility>

#include "core/RandomInt.h"
#include "platform/Random.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"

namespace {

// The position is the indicator index, so the order must match the type table; types 19 to 26
// share index 27 and are represented by 26.
constexpr std::array<GPNodeType, kIndicatorCount> kIndicatorNodeTypes = {
    7,  8,  57, 58, 47, 59, 46, 9,  48, 49, 10, 11, 55, 42, 43, 12, 13, 14, 53, 54, 56, 15,
    16, 38, 44, 45, 51, 26, 17, 18, 37, 62, 63, 64, 65, 66, 67, 68, 71, 73, 74, 75, 76, 77};

bool SharesReturnType(const GPNodeDesc& a, const GPNodeDesc& b) {
  for (GPValType v : a.possibleReturnTypes)
    if (b.possibleReturnTypes.Contains(v)) return true;
  return false;
}

}  // namespace

GPNodeType IndicatorNodeType(std::int32_t indicatorIndex) {
  if (indicatorIndex < 0 || indicatorIndex >= kIndicatorCount) return kNodeNone;
  return kIndicatorNodeTypes[static_cast<std::size_t>(indicatorIndex)];
}

GPNodeType ChooseNodeType(GPArrayF<GPNodeType>& candidates, GPArrayF<std::int32_t>& mustUse,
                          std::int32_t& openCount) {
  if (candidates.count < 1) return kNodeNone;
  if (openCount <= 0) return candidates[RandomInt(0, candidates.count - 1)];
  ShuffleInts(candidates.items, candidates.items + candidates.count);
  for (GPNodeType t : candidates)
    if (TakeMustUseIndicator(t, mustUse, openCount)) return t;
  return candidates[0];
}

std::int32_t TakeMustUseIndicator(GPNodeType type, GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount) {
  std::int32_t entry = -1;
  if (type >= kFirstCustomNodeType) {
    entry = kIndicatorCount + (type - kFirstCustomNodeType);
  } else if (type >= 0) {
    const std::int32_t index = IndicatorIndexOf(type);
    // And has index 47: without this test it would close entry 47, which belongs to the fourth
    // custom indicator (44 + 3).
    if (index < kIndicatorCount) entry = index;
  }
  if (entry >= 0 && entry < mustUse.count && mustUse[entry] != 0) {
    mustUse[entry] = 0;
    --openCount;
    return 1;
  }

  // A combining node can still carry an open indicator in one of its arguments.
  if (type < 0) return 0;
  const GPNodeDesc& desc = NodeDescOf(type);
  if (desc.returnType != kValVariable || desc.arity < 1) return 0;
  for (std::int32_t i = 0; i < kIndicatorCount && i < mustUse.count; ++i)
    if (mustUse[i] != 0 && SharesReturnType(NodeDescOf(kIndicatorNodeTypes[static_cast<std::size_t>(i)]), desc))
      return 1;
  return 0;
}
