// Removing and replacing index ranges of a rule tree in place. Nodes move by
// assignment, which copies their own fields and their descriptor pointer.

#include <algorithm>

#include "core/RandomInt.h"
#include "genome/RuleTreeUtilities.h"

namespace {

// Deletes nodes first..last (inside the nodes), moving the later ones down.
void RemoveRange(std::int32_t first, std::int32_t last, RuleTree& tree) {
  const std::int32_t removed = last - first + 1;
  for (std::int32_t i = last + 1; i < tree.count; ++i) tree.items[i - removed] = tree.items[i];
  tree.count = std::max(tree.count - removed, 0);
}

}  // namespace

void RemoveSubtreeAndParent(std::int32_t first, std::int32_t last, RuleTree& tree) {
  if (last <= first || first < 0 || last >= tree.count) return;
  RemoveRange(first, last, tree);
  const std::int32_t parent = FindParentNode(first, tree);
  if (parent >= 0) RemoveRange(parent, parent, tree);
}

void ReplaceNodeRange(std::int32_t start, std::int32_t length, RuleTree& tree, const RuleTree& replacement) {
  if (&replacement == &tree) {  // the moves below would overwrite the nodes being inserted
    const RuleTree copy = replacement;
    if (copy.error == 0) ReplaceNodeRange(start, length, tree, copy);
    return;
  }
  if (start < 0 || start > tree.count) return;
  const std::int32_t end = std::min(tree.count, start + std::max(length, 0));
  const std::int32_t removed = std::max(end - start, 0);
  const std::int32_t added = std::max(replacement.count, 0);
  const std::int32_t newCount = tree.count - removed + added;
  // Grow first, so that a refused allocation leaves the tree as it was.
  if (newCount > tree.capacity) {
    const std::int32_t oldCount = tree.count;
    tree.SetSize(newCount);
    if (tree.capacity < newCount) return;
    tree.count = oldCount;
  }
  if (removed > 0) {
    for (std::int32_t i = end; i < tree.count; ++i) tree.items[i - removed] = tree.items[i];
    tree.count -= removed;
  }
  tree.count += added;
  for (std::int32_t i = tree.count - 1; i >= start + added; --i) tree.items[i] = tree.items[i - added];
  for (std::int32_t i = 0; i < added; ++i) tree.items[start + i] = replacement.items[i];
}

void RandomConditionSubtree(const RuleTree& tree, std::int32_t& start, std::int32_t& last, std::int32_t& nodeCount) {
  const std::int32_t n = tree.count;
  const std::int32_t r = n >= 3 ? RandomInt(1, n - 2) : 0;
  std::int32_t chosen = -1;
  for (std::int32_t i = r; i >= 1 && chosen < 0; --i)
    if (IsConditionNode(tree.items[i])) chosen = i;
  for (std::int32_t i = r; i < n && chosen < 0; ++i)
    if (IsConditionNode(tree.items[i])) chosen = i;
  start = std::max(chosen, 0);
  const std::int32_t end = SubtreeEnd(start, tree);
  last = end - 1;
  nodeCount = end - start;
}
