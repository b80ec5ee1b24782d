// Mutation types 1 to 5: subtrees replaced, simplified, made more complex,
// pruned with their parent, or joined with a new condition.

#include <algorithm>
#include <numeric>
#include <vector>

#include "core/OutputMessages.h"
#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/ShuffleInts.h"
#include "genome/TreeMutation.h"
#include "results/BuildRetErr.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"

namespace {

constexpr GPNodeType kNodeLessThan = 4;
constexpr GPNodeType kNodeMinus = 36;
constexpr GPNodeType kNodeAbsoluteValue = 37;
constexpr GPValType kValPrice = 8;
// Growth attempts at one position before the next position is considered.
constexpr std::int32_t kSubtreeTries = 10;
constexpr std::int32_t kSimplifiedRoom = 7;    // nodes a simpler subtree may have
constexpr std::int32_t kComplicatedRoom = 20;  // nodes a more complex subtree may have

// SubtreeDepth works on a copy of the position, and a negative depth is raised to 0.
std::int32_t Depth(std::int32_t at, const RuleTree& tree) {
  std::int32_t index = at;
  return std::max(SubtreeDepth(index, tree), 0);
}

// Keeps the configured depth within 0 to 10: a setting of 14 gives 10.
std::int32_t MaxTreeDepth(const GPSettings& settings) { return std::min(std::max(settings.TreeDepth, 0), 10); }

// Where a new subtree for the nodes at c will stand: its parent and sibling
// templates, the argument position and the range it replaces.
struct Placement {
  GPNode parent;
  GPNode sibling;
  std::int32_t position = 0;
  std::int32_t start = 0;
  std::int32_t size = 0;
  bool root = false;
  GPNodeType priceType = kNodeNone;
};

GPNodeType FirstPriceType(const RuleTree& tree, std::int32_t first, std::int32_t count) {
  for (std::int32_t i = first; i < first + count && i < tree.count; ++i)
    if (IsPriceNodeType(tree[i].nodeType)) return tree[i].nodeType;
  return kNodeNone;
}

// Templates of simplification and complication; `complicating` selects the
// complication's sibling rule for a node that has a parent.
Placement PlaceAt(const RuleTree& tree, std::int32_t c, bool complicating) {
  // Gathers what BuildRandomSubtree needs to know about the surroundings of c. A node without a
  // parent gets invented surroundings; the others use their real parent and sibling.
  Placement at;
  at.start = c;
  at.size = SubtreeEnd(c, tree) - c;
  at.priceType = tree[c].returnType == kValPrice ? FirstPriceType(tree, c, at.size) : kNodeNone;
  const std::int32_t p = FindParentNode(c, tree);
  if (p < 0) {
    at.root = true;
    // A root subtree is treated as the second argument of a less-than comparison, with a sibling
    // derived from its own contents.
    at.parent = TemplateNode(kNodeLessThan);
    if (tree[c].nodeType == kNodeAbsoluteValue && at.size > 1) {
      // The absolute value node stays and only what lies beneath it is replaced: a tree of 4 nodes
      // gives start 1 and size 3.
      at.start = c + 1;
      at.size -= 1;
    }
    const GPValType wanted = tree[at.start].returnType;
    at.sibling = TemplateNode(kNodeConstant);
    // The first node whose described return type equals the wanted one serves as sibling and
    // passes on its data series. If there is none, the constant template remains.
    for (std::int32_t i = at.start; i < at.start + at.size; ++i) {
      if (NodeDescOf(tree[i].nodeType).returnType != wanted) continue;
      at.sibling = TemplateNode(tree[i].nodeType);
      at.sibling.dataSeries = tree[i].dataSeries;
      break;
    }
    // Set after the loop because TemplateNode fills in the return type from the description.
    at.sibling.returnType = wanted;
    at.position = 1;
    return at;
  }
  at.parent = tree[p];
  std::int32_t siblingPosition = -1;
  const std::int32_t s = FindSiblingStart(c, siblingPosition, tree);
  at.sibling = s >= 0 ? tree[s] : TemplateNode(kNodeNone);
  const std::int32_t parentIndex = IndicatorIndexOf(at.parent.nodeType);
  const bool conditionParent = parentIndex == kIndexLogical || parentIndex == kIndexCrossing;
  if (complicating) {
    // A sibling in front of c means that c is the second argument. Without a sibling the position
    // is 0.
    if (s < 0) at.position = 0;
    else if (s < c) at.position = 1;
    else at.position = conditionParent && at.parent.Desc().arity > 1 ? 1 : 0;
  } else if (at.parent.nodeType == kNodeMinus) {
    at.position = 1;
  } else if (parentIndex == kIndexArithmetic) {
    // Nodes stand in prefix order, so the first argument directly follows its parent and any other
    // start means the second.
    at.position = c != p + 1 ? 1 : 0;
  } else {
    at.position = conditionParent && at.parent.Desc().arity > 1 ? 1 : 0;
  }
  return at;
}

// At the root a bare constant or zero is refused too, since it would leave nothing but a fixed
// value there.
bool Acceptable(const RuleTree& grown, bool root) {
  const GPNodeType t = grown[0].nodeType;
  return t != kNodeNone && !(root && (t == kNodeConstant || t == kNodeZero));
}

// Puts the grown nodes in place of the placement's range, the first price node
// matched to the price family it replaces.
void Install(RuleTree& tree, const Placement& at, RuleTree& grown) {
  // The old return type has to be read before ReplaceNodeRange overwrites the range.
  if (tree[at.start].returnType == kValPrice) {
    for (GPNode& node : grown) {
      if (!IsPriceNodeType(node.nodeType)) continue;
      node.SetType(MatchPriceNodeType(at.priceType, node.nodeType));
      // Only the first price node is matched; later ones keep the type they were grown with.
      break;
    }
  }
  ReplaceNodeRange(at.start, at.size, tree, grown);
}

// Gives each position from 0 to n - 1 once, in random order, so the callers try no position twice.
// A negative n gives an empty list.
std::vector<std::int32_t> ShuffledPositions(std::int32_t n) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(n, 0)));
  std::iota(order.begin(), order.end(), 0);
  ShuffleInts(order.data(), order.data() + order.size());
  return order;
}

void FreeIfEmpty(RuleTree& tree) {
  if (tree.count == 0) tree.RemoveAll();
}

}  // namespace

// Grows a random subtree of the same depth in place of a randomly chosen condition. An empty tree
// is accepted: depth is then 0 and both templates are kNodeNone.
void ReplaceSubtree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets) {
  std::int32_t s = 0, e = 0, z = 0;
  RandomConditionSubtree(tree, s, e, z);
  const std::int32_t depth = tree.count > 0 ? Depth(s, tree) : 0;
  GPNode parent = TemplateNode(kNodeNone), sibling = TemplateNode(kNodeNone);
  std::int32_t siblingFlag = 0;
  const std::int32_t p = tree.count > 0 ? FindParentNode(s, tree) : -1;
  if (p >= 0) {
    parent = tree[p];
    std::int32_t position = -1;
    const std::int32_t at = FindSiblingStart(s, position, tree);
    // The sibling is passed on only if the parent takes at least two arguments; otherwise the flag
    // stays 0.
    if (at >= 0 && parent.Desc().arity >= 2) {
      sibling = tree[at];
      siblingFlag = 1;
    }
  }
  RuleTree grown;
  // Room for a full binary tree of depth + 2 levels: depth 2 gives 15 nodes. The cap of 20 limits
  // the shift and with it the allocation.
  grown.SetSize((1 << std::min(depth + 2, 20)) - 1);
  const std::int32_t k = grown.error != 0 ? -1
                                           : BuildRandomSubtree(depth, siblingFlag, parent, sibling, grown, kind,
                                                                settings, markets);
  if (k <= 0) {
    PostOutputMessage(L"Unable to to perform subtree replacement. Operation skipped.", 0);
    return;
  }
  // A single kNodeNone stands for no growth. Emptying the array turns the replacement into a
  // removal of the old range.
  if (k == 1 && grown[0].nodeType == kNodeNone) grown.RemoveAll();
  ReplaceNodeRange(s, z, tree, grown);
  FreeIfEmpty(tree);
}

void SimplifyTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets) {
  // The tree is changed only right before the return, so the shuffled positions stay valid
  // throughout the loop.
  for (std::int32_t c : ShuffledPositions(tree.count)) {
    const GPNode& node = tree[c];
    if (c >= tree.count || IsConditionNode(node) || node.Desc().arity < 1) continue;
    // One level less than the present subtree; the call below raises a negative depth to 0.
    const std::int32_t depth = Depth(c, tree) - 1;
    const Placement at = PlaceAt(tree, c, false);
    RuleTree grown;
    bool accepted = false;
    for (std::int32_t attempt = 0; attempt < kSubtreeTries && !accepted; ++attempt) {
      grown.SetSize(kSimplifiedRoom);  // a try leaves the array sized to what it grew
      if (grown.error != 0) return;
      const std::int32_t k = BuildRandomSubtree(std::max(depth, 0), at.position, at.parent, at.sibling, grown, kind,
                                                settings, markets);
      // A must-use failure ends the tries at this position, and the next position gets its turn.
      if (k == kGrowMustUseFailed) break;
      // The result must be strictly smaller: a range of 5 nodes accepts at most 4.
      accepted = k >= 0 && k < at.size && Acceptable(grown, at.root);
    }
    if (!accepted) continue;
    Install(tree, at, grown);
    return;
  }
  PostOutputMessage(L"Unable to find subtree that could be simplified. Operation skipped.", 0);
}

// Returns 1 once a larger subtree is installed and 0 if none was found or the array could not be
// sized. MutateTree uses the 0 to fall back on growing.
std::int32_t ComplicateTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets) {
  for (std::int32_t c : ShuffledPositions(tree.count)) {
    const GPNode& node = tree[c];
    if (IsConditionNode(node) || node.nodeType == kNodeConstant || node.nodeType == kNodeZero ||
        node.Desc().arity >= 2)
      continue;
    const std::int32_t depth = Depth(c, tree);
    // Only shallow subtrees qualify, so growth here is asked for a depth of 2 at most.
    if (depth > 1) continue;
    const std::int32_t p = FindParentNode(c, tree);
    const std::int32_t parentIndex = p < 0 ? kIndexNoIndicator : IndicatorIndexOf(tree[p].nodeType);
    // With nesting switched off, a node qualifies only without a parent or below a logical,
    // arithmetic or crossing node, where a larger subtree isn't an indicator's argument.
    if (settings.NestedIndicators == 0 && parentIndex != kIndexLogical && parentIndex != kIndexArithmetic &&
        parentIndex != kIndexNoIndicator && parentIndex != kIndexCrossing)
      continue;
    const Placement at = PlaceAt(tree, c, true);
    RuleTree grown;
    bool accepted = false;
    for (std::int32_t attempt = 0; attempt < kSubtreeTries && !accepted; ++attempt) {
      grown.SetSize(kComplicatedRoom);  // a try leaves the array sized to what it grew
      if (grown.error != 0) return 0;
      const std::int32_t k =
          BuildRandomSubtree(depth + 1, at.position, at.parent, at.sibling, grown, kind, settings, markets);
      if (k == kGrowMustUseFailed) break;
      // The result must be strictly larger: a range of 2 nodes needs at least 3.
      accepted = k > at.size && Acceptable(grown, at.root);
    }
    if (!accepted) continue;
    Install(tree, at, grown);
    return 1;
  }
  return 0;
}

// Removes the first condition, in tree order, that can go without losing a must-use type. If none
// can go, the tree is simplified instead.
void PruneTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets) {
  if (tree.count == 0) return;
  const bool mustUse = settings.CountMustUseIndicators() > 0;
  for (std::int32_t c = 0; c < tree.count; ++c) {
    if (!IsConditionNode(tree[c])) continue;
    // SubtreeEnd gives the position behind the subtree, while the helpers below expect the last
    // node itself.
    const std::int32_t e = SubtreeEnd(c, tree) - 1;
    if (mustUse) {
      GPArrayF<GPNodeType> types;
      CollectMustUseTypes(tree, types, c, e, settings);
      // For a condition at the root nothing lies outside the range, so a marked type in it sends
      // the loop on to conditions further down.
      if (!TypesOccurOutside(tree, types, c, e)) continue;
    }
    if (FindParentNode(c, tree) < 0) tree.RemoveAll();  // the root condition takes the whole tree
    else RemoveSubtreeAndParent(c, e, tree);
    FreeIfEmpty(tree);
    return;
  }
  PostOutputMessage(L"Unable to prune tree due to included indicators. Trying to simplify tree instead.", 0);
  SimplifyTree(tree, kind, settings, markets);
}

// An empty tree gets a newly created one. Otherwise a random condition is joined with a newly
// grown one under a new parent; the tree stays untouched until the joined nodes are complete.
void GrowTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets) {
  if (tree.count == 0) {
    BuildRetErr error;
    CreateRandomTree(MaxTreeDepth(settings), tree, kind, settings, markets, error);
    return;
  }
  std::int32_t s = 0, e = 0, z = 0;
  RandomConditionSubtree(tree, s, e, z);
  GPNode parent = TemplateNode(RandomInt(0, 2));
  const GPNode sibling = tree[s];
  // The parent's first slot takes the type of the kept condition before the growth gets to see the
  // parent.
  parent.argTypes[0] = sibling.returnType;
  RuleTree joined;
  joined.Allocate(std::max(z + 1, 20));
  joined.Add(parent);
  // Prefix order requires parent, kept subtree, new subtree. With z = 3 the parent is at 0, the
  // kept nodes at 1 to 3 and the new ones from 4.
  for (std::int32_t i = s; i < s + z; ++i) joined.Add(tree[i]);
  RuleTree grown;
  grown.SetSize(std::max(z + 1, 20));
  if (joined.error != 0 || grown.error != 0) return;
  const std::int32_t k = BuildRandomSubtree(1, 1, parent, sibling, grown, kind, settings, markets);
  if (k <= 0 || grown[0].nodeType == kNodeNone) return;
  for (std::int32_t i = 0; i < k; ++i) joined.Add(grown[i]);
  // Adding nodes can fail too, so the error is checked again before the tree is touched.
  if (joined.error != 0) return;
  if (joined[0].argTypes.count > 1) joined[0].argTypes[1] = grown[0].returnType;  // the slot as the growth narrowed it
  ReplaceNodeRange(s, z, tree, joined);
}

// Picks the operation that is really carried out: depth limits can override the requested type,
// and an empty tree has its own choice. The depth rules are skipped when only values may change.
void MutateTree(RuleTree& tree, std::int32_t kind, std::int32_t type, std::int32_t forced, const GPSettings& settings,
                const GPMarkets& markets, std::int32_t valuesOnly) {
  if (valuesOnly == 0) {
    const std::int32_t depth = TreeDepth(tree);
    if (forced == 0) {
      if (settings.TreeDepth == 0 && depth == 0) return;
      // A tree deeper than the setting is pruned whatever type was asked for: depth 5 with a
      // setting of 4, for example.
      if (depth > settings.TreeDepth) type = kMutatePrune;
    } else if (depth > 3) {
      // Forced calls ignore the setting and use a fixed limit, so a tree of depth 4 is simplified.
      type = kMutateSimplify;
    }
  }
  if (tree.count == 0 && (type == kMutateNodes || type == kMutateSimplify || type == kMutateComplicate ||
                          type == kMutatePrune)) {
    // These types need existing nodes. One draw in three replaces, one grows, and a 0 leaves the
    // tree empty.
    switch (RandomInt(0, 2)) {
      case 1: ReplaceSubtree(tree, kind, settings, markets); break;
      case 2: GrowTree(tree, kind, settings, markets); break;
      default: break;
    }
    return;
  }
  switch (type) {
    case kMutateNodes: MutateNodes(tree, kind, settings, markets, valuesOnly); break;
    case kMutateReplace: ReplaceSubtree(tree, kind, settings, markets); break;
    case kMutateSimplify: SimplifyTree(tree, kind, settings, markets); break;
    case kMutateComplicate:
      // Growing as a substitute is tried only in unforced calls; a forced one ends without a
      // change.
      if (ComplicateTree(tree, kind, settings, markets) == 0 && forced == 0) {
        PostOutputMessage(L"Unable to find subtree that could be made more complex. Trying to grow tree instead.", 0);
        GrowTree(tree, kind, settings, markets);
      }
      break;
    case kMutatePrune: PruneTree(tree, kind, settings, markets); break;
    case kMutateGrow: GrowTree(tree, kind, settings, markets); break;
    default: break;
  }
}
