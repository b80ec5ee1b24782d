#include <algorithm>
#include <iterator>

#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/LookbackDraws.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/ParameterValues.h"
#include "rules/PreparedNodes.h"
#include "rules/RandomArgumentSteps.h"
#include "rules/RandomNode.h"

namespace {

constexpr GPNodeType kCrossesAbove = 51, kCrossesBelow = 52;

bool CrossingsUsable(const GPSettings& settings) {
  const bool inBuildSet = kIndexCrossing < settings.BuildSetInd.count && settings.BuildSetInd[kIndexCrossing] != 0;
  return inBuildSet && NodeDescOf(kCrossesAbove).available != 0 && NodeDescOf(kCrossesBelow).available != 0;
}

// The root of a tree: a comparison, or with room for two more levels a logical
// combination (or no condition at all).
std::int32_t RandomRootCondition(GPNode& node, std::int32_t depthLeft, const GPSettings& settings) {
  // The list is one of the two below, without its last two entries (the
  // crossings) when they are not usable; the pick is read from it without a
  // test of which part it fell in, which no predictor could guess.
  static constexpr GPNodeType kWithRoom[] = {0, 1, 2, 70, 3, 4, 5, 6, 28, kCrossesAbove, kCrossesBelow};
  static constexpr GPNodeType kComparisons[] = {2, 70, 3, 4, 5, 6, kCrossesAbove, kCrossesBelow};
  const bool room = depthLeft >= 2;
  const GPNodeType* const list = room ? kWithRoom : kComparisons;
  const auto fullCount = static_cast<std::int32_t>(room ? std::size(kWithRoom) : std::size(kComparisons));
  const std::int32_t count = fullCount - (CrossingsUsable(settings) ? 0 : 2);
  const std::int32_t pick = RandomInt(0, count - 1);
  const GPNodeType type = list[pick];
  if (const GPNode* prepared = PreparedNode(type)) {
    node = *prepared;
  } else {
    node = FreshNoneNode();
    node.SetType(type);
    node.returnType = node.Desc().returnType;
  }
  return node.nodeType != kNodeNone ? 1 : 0;
}

// A slot of a value type a constant may deliver takes a constant, of the slot's
// type and the parent's series. Inline: about a fifth of the nodes growth makes.
[[gnu::always_inline]] inline void ChooseConstantArgument(ArgumentChoice& c, GPValType slotType) {
  c.SetNodeType(kNodeConstant);
  c.node.returnType = slotType;
  c.node.dataSeries = c.parent.dataSeries;
}

// The value of a constant node of value type `type` (its return type).
[[gnu::always_inline]] inline void DrawConstantValue(GPNode& node, GPValType type, const GPNode& parent,
                                                     std::int32_t exitFlag, const GPSettings& settings) {
  node.valType = type;
  // Look-backs are most constants: drawn here without the call.
  if (type == 18 || type == 19) node.value = parent.fixedValue;
  else if (IsLookbackType(type)) node.value = RandomLookback(type, settings);
  else node.value = RandomParameterValue(type, node.value, exitFlag, settings);
}

// The bar shift of a node whose type may carry one: drawn with the shift
// probability, or always when `markShift`.
[[gnu::always_inline]] inline void DrawBarShift(GPNode& node, bool markShift, const GPSettings& settings) {
  if (node.Desc().indicatorFlag) {
    const std::int32_t draw = RandomInt(1, 100);
    if (draw <= settings.IndShiftProb || markShift)
      node.barShift = RandomBarShift(settings);
  }
}

// The choice for argument `c.slot` of the parent, by the kind of slot, then the
// node's own value and bar shift.
// Inline into both callers: growth calls it for every node it makes.
[[gnu::always_inline]] inline std::int32_t ChooseArgument(ArgumentChoice& c) {
  GPNode& node = c.node;
  GPNode& parent = c.parent;
  const std::int32_t slot = c.slot;
  if (slot < 0 || slot >= parent.argTypes.count) {  // the parent has no such argument
    c.SetNone();
    return 0;
  }
  const GPValType slotType = c.SlotType();
  if (slot == 0) {
    if (parent.Desc().passThrough) ChoosePassThroughArgument(c);
    else ChooseFirstArgument(c);
  } else if (slotType == kValVariable && !c.ParentHasCombinations()) {
    parent.argTypes[slot] = parent.argTypes[slot - 1];  // the operands of a comparison share one type
    ChooseRepeatedArgument(c, true);
  } else if (slotType == parent.argTypes[slot - 1] && !IsConstantValueType(slotType)) {
    ChooseRepeatedArgument(c, false);
  } else if (slotType == kValVariable) {
    ChooseArithmeticArgument(c);
  } else if (IsConstantValueType(slotType)) {
    ChooseConstantArgument(c, slotType);
  } else {
    ChooseOtherArgument(c);
  }

  const GPSettings& settings = c.settings;
  if (node.nodeType == kNodeConstant) DrawConstantValue(node, node.returnType, parent, c.growth.exitFlag, settings);
  else if (node.nodeType >= kFirstCustomNodeType) node.valType = node.returnType;
  DrawBarShift(node, c.markShift, settings);
  return node.nodeType != kNodeNone ? 1 : 0;
}

}  // namespace

std::int32_t RandomArgumentNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                std::int32_t slot, GrowthContext& growth) {
  // A later slot of a constant's value type is told apart first by ChooseArgument
  // too (the tests before it fail for such a type); its constant needs none of
  // what a choice is set up with, so it is taken here, without the set-up.
  if (slot > 0 && slot < parent.argTypes.count && IsConstantValueType(parent.argTypes[slot])) {
    const GPValType slotType = parent.argTypes[slot];
    SetFreshNodeType(node, kNodeConstant);
    node.returnType = slotType;
    node.dataSeries = parent.dataSeries;
    DrawConstantValue(node, slotType, parent, growth.exitFlag, growth.settings);
    DrawBarShift(node, false, growth.settings);
    return 1;
  }
  const std::int32_t levelsLeft = std::max(depthLeft, 0);
  ArgumentChoice c{node, parent, sibling, nullptr, depthLeft <= 0, slot, levelsLeft, growth, true};
  return ChooseArgument(c);
}

std::int32_t RandomConditionNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                 std::int32_t slot, GrowthContext& growth) {
  if (parent.nodeType == kNodeNone) return RandomRootCondition(node, depthLeft, growth.settings);
  return RandomArgumentNode(node, parent, sibling, depthLeft, slot, growth);
}

std::int32_t RandomConditionNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                 std::int32_t slot, std::int32_t exitFlag, const GPSettings& settings,
                                 const GPMarkets& markets, GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount) {
  GrowthContext growth{settings, markets, mustUse, openCount, exitFlag};
  const std::int32_t result = RandomConditionNode(node, parent, sibling, depthLeft, slot, growth);
  openCount = growth.openCount;
  return result;
}

std::int32_t RandomRootConditionNode(GPNode& node, std::int32_t depthLeft, const GPSettings& settings) {
  return RandomRootCondition(node, depthLeft, settings);
}

std::int32_t GPNode::RandomForArgument(GPNode& parent, const GPNode& sibling,
                                       const GPArrayF<GPNodeType>& firstArgCands,
                                       const GPArrayF<GPNodeType>& furtherArgCands,
                                       const GPArrayF<GPNodeType>& partnerCands, std::int32_t slot,
                                       std::int32_t exitFlag, const GPSettings& settings, const GPMarkets& markets,
                                       GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount,
                                       std::int32_t levelsLeft) {
  const CandidateLists lists{firstArgCands, furtherArgCands, partnerCands};
  GrowthContext growth{settings, markets, mustUse, openCount, exitFlag};
  ArgumentChoice c{*this, parent, sibling, &lists, false, slot, levelsLeft, growth};
  const std::int32_t result = ChooseArgument(c);
  openCount = growth.openCount;
  return result;
}
