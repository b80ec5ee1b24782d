// Crossover of rule trees at condition nodes and of order lists at cut points.

#include <algorithm>
#include <vector>

#include "core/OutputMessages.h"
#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/Crossover.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/TreeMutation.h"
#include "results/BuildRetErr.h"

namespace {

// A subtree as a run of neighbouring nodes, with `last` inclusive. The defaults describe the empty
// subtree: last is start - 1 and size is 0.
struct Point {
  std::int32_t start = 0;
  std::int32_t last = -1;
  std::int32_t size = 0;
};

Point RandomPoint(const RuleTree& tree) {
  Point p;
  RandomConditionSubtree(tree, p.start, p.last, p.size);
  return p;
}

std::vector<std::int32_t> ConditionPositions(const RuleTree& tree) {
  std::vector<std::int32_t> positions;
  for (std::int32_t i = 0; i < tree.count; ++i)
    if (IsConditionNode(tree[i])) positions.push_back(i);
  return positions;
}

// Both bounds are inclusive and are held within the tree. An empty range, such as 0 to -1 for the
// nodes before the root, finds nothing.
bool OccursIn(const RuleTree& tree, GPNodeType type, std::int32_t first, std::int32_t last) {
  for (std::int32_t i = std::max(first, 0); i <= last && i < tree.count; ++i)
    if (tree[i].nodeType == type) return true;
  return false;
}

// `base` with the subtree at `at` replaced by the subtree of `donor` at `from`;
// with an empty donor subtree the chosen subtree leaves with its parent. False
// when the child cannot be allocated (it is then empty with its error flag).
bool Splice(const RuleTree& base, const Point& at, const RuleTree& donor, const Point& from, RuleTree& child) {
  // Emptied first, because the early returns of true below hand the child back as an empty tree.
  child.RemoveAll();
  if (at.size >= 1 && from.size == 0) {
    if (FindParentNode(at.start, base) < 0) return true;  // the root takes the whole tree
    child = base;
    if (child.error != 0) return false;
    RemoveSubtreeAndParent(at.start, at.last, child);
    if (child.count == 0) child.RemoveAll();
    return true;
  }
  // With 9 nodes in base, 3 leaving and 5 coming from the donor, the child has 9 - 3 + 5 = 11.
  // Zero means that nothing is left to build, which counts as success.
  const std::int32_t n = base.count - at.size + from.size;
  if (n <= 0) return true;
  child.Allocate(n);
  if (child.error != 0) return false;
  // Prefix, donor subtree and suffix are copied in this order, which keeps the node order valid
  // because a subtree occupies consecutive positions.
  for (std::int32_t i = 0; i < at.start; ++i) child.Add(base[i]);
  for (std::int32_t i = from.start; i < from.start + from.size; ++i) child.Add(donor[i]);
  for (std::int32_t i = at.start + at.size; i < base.count; ++i) child.Add(base[i]);
  return child.error == 0;
}

}  // namespace

std::int32_t FindCrossoverPoints(const RuleTree& a, const RuleTree& b, std::int32_t& startA, std::int32_t& lastA,
                                 std::int32_t& sizeA, std::int32_t& startB, std::int32_t& lastB, std::int32_t& sizeB,
                                 RuleTree& fallback, std::int32_t kind, const GPMarkets& markets,
                                 const GPSettings& settings) {
  const std::vector<std::int32_t> inB = ConditionPositions(b);
  // Pairs are tried in position order and the first acceptable one wins, so the search itself
  // draws no random number.
  for (std::int32_t pa : ConditionPositions(a)) {
    const std::int32_t endA = SubtreeEnd(pa, a);
    GPArrayF<GPNodeType> lost;
    CollectMustUseTypes(a, lost, pa, endA - 1, settings);
    // A type that also occurs outside the leaving subtree is not lost, so the donor need not
    // supply it. The loop runs backwards because RemoveAt shifts the entries behind the removed
    // one.
    for (std::int32_t i = lost.count - 1; i >= 0; --i)
      if (OccursIn(a, lost[i], 0, pa - 1) || OccursIn(a, lost[i], endA, a.count - 1)) lost.RemoveAt(i);
    for (std::int32_t pb : inB) {
      const std::int32_t endB = SubtreeEnd(pb, b);
      bool accepted = true;
      // When no type is lost, this accepts the first condition of B at once.
      for (GPNodeType t : lost) accepted = accepted && OccursIn(b, t, pb, endB - 1);
      if (!accepted) continue;
      startA = pa, lastA = endA - 1, sizeA = endA - pa;
      startB = pb, lastB = endB - 1, sizeB = endB - pb;
      return 1;
    }
  }
  // Reached only when each pair has failed. The point arguments then keep the caller's values, so
  // they must not be used after a result of 0.
  fallback = a;
  ReplaceSubtree(fallback, kind, settings, markets);
  PostOutputMessage(L"Unable to find crossover points with included indicators. Using mutation instead.", 0);
  return 0;
}

void CrossoverTrees(RuleTree& tree1, RuleTree& tree2, RuleTree& child1, RuleTree& child2, std::int32_t kind,
                    const GPMarkets& markets, const GPSettings& settings) {
  // Growing happens only when both parents are empty. Each tree has its own draw, so one, both or
  // neither may be grown, and the code below must cope with empty trees.
  if (tree1.count == 0 && tree2.count == 0) {
    const std::int32_t depth = std::min(settings.TreeDepth, 10);
    if (depth >= 1) {
      BuildRetErr error;
      if (RandomInt(0, 1) == 1) CreateRandomTree(depth, tree1, kind, settings, markets, error);
      if (RandomInt(0, 1) == 1) CreateRandomTree(depth, tree2, kind, settings, markets, error);
    }
  }
  const bool mustUse = settings.CountMustUseIndicators() > 0;
  Point p1, p2;
  // Without must-use indicators one pair of points serves both children, so they exchange exactly
  // the same two subtrees.
  if (!mustUse) {
    p1 = RandomPoint(tree1);
    p2 = RandomPoint(tree2);
    if (!Splice(tree1, p1, tree2, p2, child1)) return;
    Splice(tree2, p2, tree1, p1, child2);
    return;
  }
  // Each child needs its own search, since points that keep tree 1's indicators may lose tree 2's.
  // On a result of 0 child1 already holds the mutated copy; the && then skips the splice, which
  // would overwrite it, and control goes on to child 2.
  if (FindCrossoverPoints(tree1, tree2, p1.start, p1.last, p1.size, p2.start, p2.last, p2.size, child1, kind,
                          markets, settings) != 0 &&
      !Splice(tree1, p1, tree2, p2, child1))
    return;
  // The roles are swapped here: p2 is now the point in the tree to be kept and p1 the donor's.
  if (FindCrossoverPoints(tree2, tree1, p2.start, p2.last, p2.size, p1.start, p1.last, p1.size, child2, kind,
                          markets, settings) == 0)
    return;
  Splice(tree2, p2, tree1, p1, child2);
}

namespace {

// The child of `own` and `other`: own's orders before its cut (or its entry),
// then other's exits from its cut, each replacing the first own exit of its
// type before the cut or appended.
void CrossOneChild(const OrderList& own, std::int32_t cutOwn, const OrderList& other, std::int32_t cutOther,
                   std::int32_t side, OrderList& child, const GPSettings& settings) {
  child.RemoveAll();
  // The cut also tells the length of a short list: 0 means own has just its entry, -1 that it is
  // empty. In the last case other has an entry to lend, because the caller has ruled out two empty
  // lists.
  if (cutOwn >= 1) {
    for (std::int32_t i = 0; i < cutOwn; ++i) child.Add(own[i]);
  } else if (cutOwn == 0) {
    child.Add(own[0]);
  } else {
    child.Add(other[0]);
  }
  // Starting at 1 or later keeps other's entry out, so the child has a single entry at index 0.
  for (std::int32_t i = std::max(cutOther, 1); i < other.count; ++i) {
    std::int32_t same = -1;
    // Only slots that came from own are searched. Two exits of the same type from other therefore
    // both land in the same own slot, where the later one stays, or are both appended when own has
    // none.
    for (std::int32_t j = 1; j < cutOwn && j < child.count && same < 0; ++j)
      if (child[j].type == other[i].type) same = j;
    if (same >= 0) child[same] = other[i];
    else child.Add(other[i]);
  }
  CompleteExitOrders(child, side, settings);
}

// For 4 orders the cut is 1, 2 or 3, so the entry stays in front of it and at least one exit lies
// behind it. Lists of 1 and 0 orders give 0 and -1.
std::int32_t OrderCut(std::int32_t n) { return n <= 1 ? n - 1 : RandomInt(1, n - 1); }

}  // namespace

void CrossoverOrders(const OrderList& a, const OrderList& b, std::int32_t side, OrderList& child1, OrderList& child2,
                     const GPSettings& settings) {
  // Both children use the same two cuts. With 4 orders in a cut at 2 and 3 in b cut at 1, child 1
  // starts from a[0], a[1] and takes b[1], b[2]; child 2 starts from b[0] and takes a[2], a[3].
  const std::int32_t cutA = OrderCut(a.count);
  const std::int32_t cutB = OrderCut(b.count);
  if (a.count == 0 && b.count == 0) return;
  CrossOneChild(a, cutA, b, cutB, side, child1, settings);
  CrossOneChild(b, cutB, a, cutA, side, child2, settings);
}
