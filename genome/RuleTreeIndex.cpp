// Walking the prefix layout of a rule tree: subtree ends, depths, parents and
// siblings. Walks are iterative so that a damaged tree read from a file (a long
// chain of one-argument nodes) cannot exhaust the stack.

#include <algorithm>
#include <array>
#include <vector>

#include "genome/RuleTreeUtilities.h"

namespace {

std::int32_t ArgumentCount(const GPNode& node) { return std::max(node.arity, 0); }

bool InArray(std::int32_t i, const RuleTree& tree) { return i >= 0 && i < tree.capacity; }

// Start of argument k (0-based) of node p, or -1 when the subtrees before it run
// past the array.
std::int32_t ChildStart(std::int32_t p, std::int32_t k, const RuleTree& tree) {
  std::int32_t start = p + 1;
  for (std::int32_t j = 0; j < k && start >= 0; ++j) start = SubtreeEnd(start, tree);
  return start;
}

}  // namespace

bool IsConditionNode(const GPNode& node) {
  const std::int32_t index = node.Desc().indicatorIndex;
  return index == kIndexLogical || index == kIndexCrossing;
}

std::int32_t SubtreeEnd(std::int32_t s, const RuleTree& tree) {
  if (tree.count == 0) return 0;
  // `open` counts the subtrees begun but not yet walked.
  std::int32_t i = s;
  for (std::int64_t open = 1; open > 0; ++i) {
    if (!InArray(i, tree)) return -1;
    open += ArgumentCount(tree.items[i]) - 1;
  }
  return i;
}

std::int32_t SubtreeDepth(std::int32_t& index, const RuleTree& tree) {
  if (tree.count == 0) return 0;
  if (!InArray(index, tree)) return -1;
  // Arguments still to be walked, one entry per open level; the inline levels
  // cover every tree the operators make (depth 10 at most).
  std::array<std::int32_t, 32> inlineLevels{};
  std::vector<std::int32_t> deepLevels;
  std::int32_t levels = 0;
  auto pending = [&](std::int32_t level) -> std::int32_t& {
    return level < static_cast<std::int32_t>(inlineLevels.size()) ? inlineLevels[static_cast<std::size_t>(level)]
                                                                    : deepLevels[static_cast<std::size_t>(level) - inlineLevels.size()];
  };
  std::int32_t depth = 0;
  do {
    // A node at level `levels` (the number of its open ancestors).
    depth = std::max(depth, levels);
    const std::int32_t n = ArgumentCount(tree.items[index]);
    ++index;
    if (n > 0) {
      if (levels >= static_cast<std::int32_t>(inlineLevels.size())) deepLevels.push_back(0);
      pending(levels++) = n;
    } else {
      while (levels > 0 && --pending(levels - 1) == 0) {
        --levels;
        if (levels >= static_cast<std::int32_t>(inlineLevels.size())) deepLevels.pop_back();
      }
    }
    // Arguments that would start beyond the array are missing: the depth is
    // that of the nodes present.
  } while (levels > 0 && InArray(index, tree));
  return depth;
}

std::int32_t TreeDepth(const RuleTree& tree) {
  std::int32_t index = 0;
  return std::max(SubtreeDepth(index, tree), 0);
}

std::int32_t FindParentNode(std::int32_t c, const RuleTree& tree) {
  for (std::int32_t p = std::min(c, tree.capacity) - 1; p >= 0; --p) {
    const std::int32_t n = ArgumentCount(tree.items[p]);
    std::int32_t start = p + 1;
    for (std::int32_t k = 0; k < n && start >= 0 && start <= c; ++k) {
      if (start == c) return p;
      start = SubtreeEnd(start, tree);
    }
  }
  return -1;
}

std::int32_t FindSiblingStart(std::int32_t c, std::int32_t& position, const RuleTree& tree) {
  position = -1;
  const std::int32_t p = FindParentNode(c, tree);
  if (p < 0) return -1;
  const std::int32_t n = ArgumentCount(tree.items[p]);
  if (n < 2) return -1;
  std::int32_t k = 0;
  while (k < n && ChildStart(p, k, tree) != c) ++k;
  position = k == 0 ? 1 : k - 1;
  return ChildStart(p, position, tree);
}
