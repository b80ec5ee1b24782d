/*
 * Computes a rule tree's look-back by walking its flat node list, where each node stands before
 * its arguments. The whole recursion shares one index, and each call leaves it at the next
 * sibling. Walk adds in 64 bits, and the public functions bring the result into the 32-bit range.
 */
#include "genome/MaxBarsBackOfTree.h"

#include <algorithm>
#include <limits>

#include "genome/RuleTreeUtilities.h"

namespace {

constexpr GPNodeType kRocketRSI = 75;
// Beyond this nesting (only a damaged file holds such trees) a subtree counts as
// needing nothing, so that the walk cannot exhaust the stack.
constexpr std::int32_t kMaxNesting = 4096;

std::int64_t Walk(std::int32_t& index, const RuleTree& tree, GPNodeType parentType, std::int32_t parentShift,
                  const GPSettings& settings, std::int32_t nesting) {
  // Also covers a list that ends too early: absent arguments count as 0.
  if (tree.count == 0 || index < 0 || index >= tree.count) return 0;
  if (nesting > kMaxNesting) {
    const std::int32_t end = SubtreeEnd(index, tree);
    // If no end beyond the index is found, the walk skips to the end of the list, so it still
    // moves forward.
    index = end > index ? end : tree.count;
    return 0;
  }
  const GPNode& node = tree.items[index++];
  const GPNodeType t = node.nodeType;
  const bool priceInput = node.Desc().priceInput != 0;
  const std::int64_t own = node.MaxBarsBack(parentType, parentShift, settings);
  const std::int32_t arity = node.arity;
  if (arity < 1 || arity > 4) return own;
  std::int64_t r[4] = {0, 0, 0, 0};
  for (std::int32_t k = 0; k < arity; ++k) r[k] = Walk(index, tree, t, node.barShift, settings, nesting + 1);
  switch (arity) {
    case 1:
      return priceInput && own > 0 ? r[0] + own : std::max(own, r[0]);
    case 2:
      // From two arguments on, own is not used; the length arrives through the later arguments. A
      // price input needing 5 bars and a second argument of 20 give 25.
      if (priceInput && r[0] > 0) return r[0] + r[1];
      return std::max(r[0], r[1]) + (node.Desc().indicatorIndex == kIndexCrossing ? 1 : 0);
    case 3:
      // Type 75 leaves its third argument out: 5, 20 and 30 give 25, where other types give 35.
      if (priceInput && r[0] > 0) return t == kRocketRSI ? r[0] + r[1] : r[0] + std::max(r[1], r[2]);
      return t == kRocketRSI ? std::max(r[0], r[1]) : std::max({r[0], r[1], r[2]});
    default:
      if (priceInput && r[0] > 0) return r[0] + std::max({r[1], r[2], r[3]});
      return std::max({r[0], r[1], r[2], r[3]});
  }
}

}  // namespace

std::int32_t MaxBarsBackOfTree(std::int32_t& index, const RuleTree& tree, GPNodeType parentType,
                               std::int32_t parentShift, const GPSettings& settings) {
  const std::int64_t bars = Walk(index, tree, parentType, parentShift, settings, 0);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(bars, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

std::int32_t MaxBarsBackOfTree(const RuleTree& tree, const GPSettings& settings) {
  std::int32_t index = 0;
  return MaxBarsBackOfTree(index, tree, kNodeNone, 0, settings);
}
