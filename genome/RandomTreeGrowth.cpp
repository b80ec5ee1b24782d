#include "genome/RandomTreeGrowth.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/OutputMessages.h"
#include "core/RandomInt.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "results/BuildRetErr.h"
#include "rules/NodeDescTable.h"
#include "rules/NodeTypeTable.h"
#include "rules/RandomNode.h"

namespace {

constexpr std::int32_t kIndexConsecutiveBars = 38;
constexpr std::int32_t kMustUseTries = 20;
// Parents whose arguments one growth loop keeps open at once: trees rarely
// nest deeper; a deeper subtree is grown by a call of its own.
constexpr std::int32_t kStackedParents = 16;
// No random tree grows beyond this many nodes; a growth that would is a failure.
constexpr std::int32_t kMaxGrownNodes = 1 << 15;

// Node count of a complete tree of two-argument nodes of the given depth,
// 2^(depth + 1) - 1, held to the cap; worked out for every tree grown.
std::int32_t CompleteTreeNodes(std::int32_t depth) {
  if (depth < 0) return 0;
  return depth < 15 ? (2 << depth) - 1 : kMaxGrownNodes;
}

// A None node, the parent of a root and the sibling of a first argument; one
// for all growths rather than one built and destroyed for each. Only read.
[[gnu::always_inline]] inline const GPNode& NoneNode() {
  static const GPNode none;
  return none;
}

bool IsPriceOrVolume(GPNodeType t) { return (t >= 19 && t <= 22) || t == kNodeVolume; }

struct Growth {
  GPNode* end;  // one past the last node the growth may make
  GrowthContext context;
  const GPNode& none = NoneNode();

  // Grows the subtree whose root is `node`, below `parent` and beside `sibling`:
  // the node after the subtree, or nullptr when the growth failed. It fails when
  // it runs past the array the caller sized, or when a node would stand below
  // the depth asked for: a node chosen with no depth left may still take
  // arguments, and the tree would then measure deeper than it was grown for (and
  // be pruned away by the next mutation). Nodes are addressed directly: the
  // array is sized before the growth and never moves during it.
  GPNode* Root(GPNode* node, std::int32_t depthLeft, std::int32_t argPosition, GPNode& parent,
               const GPNode& sibling) {
    if (node >= end || depthLeft < 0) return nullptr;
    // Below a None parent the node is a whole tree's root, which may stay None.
    const bool wholeTree = parent.nodeType == kNodeNone;
    if (!RandomConditionNode(*node, parent, sibling, depthLeft, argPosition, context) && !wholeTree)
      return nullptr;
    return Arguments(node, depthLeft);
  }

  // Grows the arguments of `node` one after the other, each subtree depth first.
  // One loop with the parent growing now in locals and the parents above it on
  // a stack, rather than a call per parent: most trees are a few levels of a
  // few nodes, and a call's frame costs about as much as the loop's work. A
  // subtree deeper than the stack grows by a call of its own, in the same order.
  GPNode* Arguments(GPNode* node, std::int32_t depthLeft) {
    if (node->arity <= 0) return node + 1;
    // Checked here rather than on entry to each argument's growth, which would
    // fail at once and draw nothing.
    if (depthLeft <= 0) return nullptr;
    struct Open {
      GPNode* node;
      std::int32_t slot;
    };
    Open stack[kStackedParents];
    Open* top = stack;  // the next free entry
    GPNode* parent = node;
    std::int32_t slot = 0;
    GPNode* next = node + 1;
    // Levels left below the children of `parent`.
    std::int32_t childDepth = depthLeft - 1;
    for (;;) {
      if (slot == parent->arity) {
        // Most pairs are not two consecutive-bars counts: told here without a
        // call. The first argument's type is asked first: it is seldom one,
        // while a parent of two arguments is about as likely as not.
        if (IndicatorIndexOf(parent[1].nodeType) == kIndexConsecutiveBars && slot == 2)
          RepairRepeatedPrices(parent, SubtreeEnd(parent + 1), next);
        if (top == stack) return next;
        --top;
        parent = top->node;
        slot = top->slot + 1;
        ++childDepth;
        continue;
      }
      if (next >= end) return nullptr;
      // Argument 0 stands beside None; every later one beside the root of
      // argument 0, which no later argument's growth changes.
      const GPNode& sib = slot == 0 ? none : parent[1];
      GPNode* child = next;
      // The parent takes arguments, so it is not None: no root is chosen here.
      if (!RandomArgumentNode(*child, *parent, sib, childDepth, slot, context)) return nullptr;
      next = child + 1;
      // Most nodes take no arguments: the parent's next argument follows.
      if (child->arity <= 0) {
        ++slot;
        continue;
      }
      if (childDepth <= 0) return nullptr;
      if (top == stack + kStackedParents) {
        next = Arguments(child, childDepth);
        if (next == nullptr) return nullptr;
        ++slot;
        continue;
      }
      *top++ = {parent, slot};
      parent = child;
      slot = 0;
      --childDepth;
    }
  }

  // The node after the complete subtree whose root is `node`.
  static GPNode* SubtreeEnd(GPNode* node) {
    for (std::int32_t open = 1; open > 0; ++node) open += node->arity - 1;
    return node;
  }

  // Two consecutive-bars counts on one series must not read the same price.
  [[gnu::noinline]] static void RepairRepeatedPrices(GPNode* node, GPNode* secondStart, GPNode* subtreeEnd) {
    const GPNode& a = node[1];
    const GPNode& b = *secondStart;
    if (IndicatorIndexOf(a.nodeType) != kIndexConsecutiveBars || IndicatorIndexOf(b.nodeType) != kIndexConsecutiveBars ||
        a.dataSeries != b.dataSeries || node + 2 >= subtreeEnd)
      return;
    GPNode& first = node[2];
    GPNode& last = subtreeEnd[-1];
    if (!IsPriceOrVolume(first.nodeType) || !IsPriceOrVolume(last.nodeType)) return;
    for (std::int32_t n = 0; n < 100 && first.nodeType == last.nodeType; ++n) last.SetType(RandomInt(19, 22));
  }
};

// to := from, in to's block when it is large enough.
void CopyInts(const GPArrayF<std::int32_t>& from, GPArrayF<std::int32_t>& to) {
  if (to.capacity < from.count) {
    to = from;
    return;
  }
  std::copy(from.begin(), from.end(), to.items);
  to.count = from.count;
  to.error = from.error;
}

constexpr std::int32_t kZeros[64] = {};

// OpenMustUseCount for a list longer than one compare: block by block.
[[gnu::noinline]] std::int32_t OpenMustUseCountOfLongList(const GPSettings& settings) {
  const GPArrayF<std::int32_t>& entries = settings.MustUseInd;
  for (std::int32_t i = 0; i < entries.count; i += 64) {
    const std::size_t n = static_cast<std::size_t>(std::min(64, entries.count - i));
    if (std::memcmp(entries.items + i, kZeros, n * sizeof(std::int32_t)) != 0)
      return settings.CountMustUseIndicators();
  }
  return 0;
}

// The open must-use entries of the settings. Most builds have none, which one
// block compare tells at once: this is asked for every tree grown. The usual
// list fits one compare, made here without the frame of the longer lists' loop.
std::int32_t OpenMustUseCount(const GPSettings& settings) {
  const GPArrayF<std::int32_t>& entries = settings.MustUseInd;
  if (entries.count > 64) return OpenMustUseCountOfLongList(settings);
  if (entries.count <= 0 ||
      std::memcmp(entries.items, kZeros, static_cast<std::size_t>(entries.count) * sizeof(std::int32_t)) == 0)
    return 0;
  return settings.CountMustUseIndicators();
}

bool TreeHoldsTypes(const RuleTree& tree, std::int32_t count, const GPArrayF<GPNodeType>& types) {
  for (GPNodeType t : types) {
    bool found = false;
    for (std::int32_t i = 0; i < count && !found; ++i) found = tree[i].nodeType == t;
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool IsPriceNodeType(GPNodeType type) { return (type >= 19 && type <= 26) || (type >= 29 && type <= 35); }

void ListMustUseNodeTypes(GPArrayF<std::int32_t>& mustUse, GPArrayF<GPNodeType>& types) {
  types.RemoveAll();
  for (GPNodeType t = 0; t < NodeDescTable.GetSize(); ++t) {
    std::int32_t entry = -1;
    if (t >= kFirstCustomNodeType) {
      entry = kIndicatorCount + (t - kFirstCustomNodeType);
    } else {
      const std::int32_t index = IndicatorIndexOf(t);
      if (index >= 0 && index < kIndicatorCount) entry = index;
    }
    if (entry < 0 || entry >= mustUse.count || mustUse[entry] == 0) continue;
    mustUse[entry] = 0;
    types.Add(t);
  }
}

namespace {

// The working copy of the must-use list; the thread keeps its block. Without
// open must-use indicators it is never read, and is left empty.
GPArrayF<std::int32_t>& MustUseCopy(std::int32_t mustUseCount) {
  thread_local GPArrayF<std::int32_t> mustUse;
  if (mustUseCount == 0) mustUse.count = 0;
  return mustUse;
}

// The tries after a failed first one while must-use indicators are open: up
// to kMustUseTries, until a tree holds every required type; the last stands.
template <class TryOnce>
std::int32_t RetryForMustUse(const RuleTree& tree, const GPSettings& settings, TryOnce& tryOnce) {
  GPArrayF<GPNodeType> required;
  GPArrayF<std::int32_t> open = settings.MustUseInd;
  ListMustUseNodeTypes(open, required);
  std::int32_t result = -1;
  for (std::int32_t attempt = 0; attempt < kMustUseTries; ++attempt) {
    result = tryOnce();
    if (result >= 0 && TreeHoldsTypes(tree, result, required)) break;
  }
  if (result >= 0) return result;
  PostOutputMessage(L"Unable to construct rule tree with included indicators. Operation skipped.", 0);
  return kGrowMustUseFailed;
}

// Runs `tryOnce` (the node count of a grown tree, or -1) until a try succeeds:
// after a failed first try, up to kMustUseTries more (with must-use indicators
// open, until a tree holds them all). The node count or a negative code.
template <class TryOnce>
[[gnu::always_inline]] inline std::int32_t GrowWithTries(const RuleTree& tree, const GPSettings& settings,
                                                         std::int32_t mustUseCount, TryOnce tryOnce) {
  std::int32_t result = tryOnce();
  if (result >= 0) return result;
  if (mustUseCount == 0) {
    // No indicator is required: the first tree grown stands, and no list of
    // required types is made for the many trees whose first try fails.
    for (std::int32_t attempt = 0; attempt < kMustUseTries && result < 0; ++attempt) result = tryOnce();
    return result < 0 ? kGrowMustUseFailed : result;
  }
  return RetryForMustUse(tree, settings, tryOnce);
}

// BuildRandomSubtree without its last step: the tree keeps its size.
std::int32_t GrowSubtree(std::int32_t depth, std::int32_t argPosition, const GPNode& parent, const GPNode& sibling,
                         RuleTree& tree, std::int32_t exit, const GPSettings& settings, const GPMarkets& markets) {
  const std::int32_t mustUseCount = OpenMustUseCount(settings);
  // The caller's array bounds the growth; an unsized one gets room for a complete
  // tree of two-argument nodes of the depth.
  if (tree.count < 1) tree.SetSize(CompleteTreeNodes(std::max(depth, 0)));
  if (tree.count < 1) return -1;
  Growth growth{tree.items + tree.count, {settings, markets, MustUseCopy(mustUseCount), 0, exit}};

  // Every node a growth reaches is first made None, so the array needs no reset
  // between tries.
  GPNode parentCopy = parent;
  bool parentRead = false;
  // Inlined at both calls (a lambda takes the attribute only in this form):
  // called, each try paid for its own frame.
  return GrowWithTries(tree, settings, mustUseCount, [&]() __attribute__((always_inline)) {
    if (mustUseCount > 0) CopyInts(settings.MustUseInd, growth.context.mustUse);
    growth.context.openCount = mustUseCount;
    // A try may change the argument types of the parent it grows below, but
    // not a None parent, whose child is chosen as a whole tree's root: that
    // one is copied once.
    if (parentRead && parent.nodeType != kNodeNone) parentCopy = parent;
    parentRead = true;
    const GPNode* end = growth.Root(tree.items, depth, argPosition, parentCopy, sibling);
    return end == nullptr ? -1 : static_cast<std::int32_t>(end - tree.items);
  });
}

// GrowSubtree below a None parent into a sized array, for depth >= 1: the root
// is chosen without a parent or sibling to read, so none is copied or passed.
std::int32_t GrowTree(std::int32_t depth, RuleTree& tree, std::int32_t exit, const GPSettings& settings,
                      const GPMarkets& markets) {
  const std::int32_t mustUseCount = OpenMustUseCount(settings);
  Growth growth{tree.items + tree.count, {settings, markets, MustUseCopy(mustUseCount), 0, exit}};
  GPNode* const root = tree.items;
  return GrowWithTries(tree, settings, mustUseCount, [&]() __attribute__((always_inline)) {
    if (mustUseCount > 0) CopyInts(settings.MustUseInd, growth.context.mustUse);
    growth.context.openCount = mustUseCount;
    // A whole tree's root may stay None: that is a tree with no condition.
    RandomRootConditionNode(*root, depth, settings);
    const GPNode* end = growth.Arguments(root, depth);
    return end == nullptr ? -1 : static_cast<std::int32_t>(end - root);
  });
}

// Trees up to this many nodes grow in an array each thread keeps; a growth
// reads only the nodes it has made, so what an earlier growth left there is
// never seen.
constexpr std::int32_t kMostReusedNodes = 1024;
// A tree's block of at most this many nodes is reused for any tree that fits.
constexpr std::int32_t kSmallTreeBlock = 32;

// A small block of nodes given up by a tree that was emptied, kept for the
// thread's next tree that needs one: growth loops meet trees with no condition
// often, and a block's nodes cost more to make than a tree to grow.
RuleTree& SpareBlock() {
  thread_local RuleTree spare;
  return spare;
}

void EmptyTree(RuleTree& tree) {
  if (tree.items != nullptr && tree.capacity <= kSmallTreeBlock && SpareBlock().items == nullptr)
    SpareBlock() = std::move(tree);
  tree.RemoveAll();
}

// Grows a whole condition tree of depth >= 1 in `grown`, the caller's `tree`
// itself or a buffer sized to hold it: the node count, or 0 for a tree with no
// condition and -1 for a failed growth, both of which leave `tree` empty (a
// failure with its error code).
[[gnu::always_inline]] inline std::int32_t GrowWholeTree(std::int32_t depth, RuleTree& grown, RuleTree& tree,
                                                         std::int32_t exit, const GPSettings& settings,
                                                         const GPMarkets& markets, BuildRetErr& error) {
  const std::int32_t r = GrowTree(depth, grown, exit, settings, markets);
  if (r < 0) {
    EmptyTree(tree);
    error.code = kErrGrowTree;
    return -1;
  }
  if (r == 1 && grown[0].nodeType == kNodeNone) {
    EmptyTree(tree);
    return 0;
  }
  return r;
}

}  // namespace

std::int32_t BuildRandomSubtree(std::int32_t depth, std::int32_t argPosition, const GPNode& parent,
                                const GPNode& sibling, RuleTree& tree, std::int32_t exit, const GPSettings& settings,
                                const GPMarkets& markets) {
  const std::int32_t result = GrowSubtree(depth, argPosition, parent, sibling, tree, exit, settings, markets);
  if (result >= 0) tree.SetSize(result);
  return result;
}

std::int32_t CreateRandomTree(std::int32_t depth, RuleTree& tree, std::int32_t exit, const GPSettings& settings,
                              const GPMarkets& markets, BuildRetErr& error) {
  if (depth < 1) {
    tree.RemoveAll();
    return 1;
  }
  const std::int32_t room = CompleteTreeNodes(depth);
  // A caller's small block with room for any tree of the depth takes the
  // growth in place, and the tree is not copied. What the block held is never
  // read: a growth reads only the nodes it has made.
  const bool blockFits = tree.items != nullptr && tree.capacity >= room && tree.capacity <= kSmallTreeBlock;
  // So does the thread's spare block, which a tree without one would take after
  // the growth; a tree with no condition gives it back as it was given.
  if (blockFits || (tree.items == nullptr && room <= kSmallTreeBlock && SpareBlock().capacity >= room)) {
    const std::int32_t growBy = tree.growBy;
    if (!blockFits) tree = std::move(SpareBlock());
    tree.count = room;
    tree.error = 0;
    const std::int32_t r = GrowWholeTree(depth, tree, tree, exit, settings, markets, error);
    if (r <= 0) {
      tree.growBy = growBy;
      return r == 0 ? 1 : 0;
    }
    tree.count = r;
    return 1;
  }
  // Only trees too large to keep an array for take one of their own. The
  // thread's array is looked up only here: most trees grow in place above.
  thread_local RuleTree reused;
  std::optional<RuleTree> local;
  if (room > kMostReusedNodes) local.emplace();
  RuleTree& buffer = local ? *local : reused;
  if (buffer.count != room) {
    buffer.RemoveAll();
    buffer.SetSize(room);
  }
  if (buffer.error != 0 || buffer.count != room) {
    buffer.RemoveAll();
    tree.RemoveAll();
    error.code = kErrOutOfMemory;
    return 0;
  }
  const std::int32_t r = GrowWholeTree(depth, buffer, tree, exit, settings, markets, error);
  if (r <= 0) return r == 0 ? 1 : 0;
  // A caller that grows tree after tree in one array keeps its block while the
  // trees are of about one size, and always a small one: trees of a few levels
  // vary from one node to a few dozen, and a new block costs more than the growth.
  if (tree.items != nullptr && tree.capacity >= r && tree.capacity <= std::max(2 * r, kSmallTreeBlock)) {
    tree.count = r;
    tree.error = 0;
  } else if (room <= kSmallTreeBlock && SpareBlock().capacity >= room) {
    tree = std::move(SpareBlock());
    tree.count = r;
    tree.error = 0;
  } else {
    // A small block is made large enough for any tree of the depth, so that the
    // next growth takes it in place.
    tree.Allocate(room <= kSmallTreeBlock ? room : r);
    if (tree.items != nullptr) tree.count = r;
  }
  if (tree.error != 0 || tree.count != r) {
    tree.RemoveAll();
    error.code = kErrOutOfMemory;
    return 0;
  }
  std::copy(buffer.items, buffer.items + r, tree.items);
  return 1;
}
