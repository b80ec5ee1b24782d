// Rule trees as breeding handles them: copying and comparing a 200-node tree whose
// nodes carry the descriptors of a built table.
#include <benchmark/benchmark.h>

#include "data/GPSettings.h"
#include "rules/GPNode.h"
#include "rules/NodeDescTable.h"

namespace {

// And/Or over comparisons of an average of the close with a constant: 200 nodes.
RuleTree MakeTree() {
  // The static initialiser runs once per process, even if several threads call at once, so later
  // calls leave the table alone.
  static const bool built = [] {
    NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
    return true;
  }();
  (void)built;
  RuleTree tree;
  const auto add = [&](GPNodeType type, double value = 0.0) {
    GPNode node;
    node.SetType(type);
    node.value = value;
    node.valType = type == kNodeConstant ? 1 : kValUndefined;
    tree.Add(node);
  };
  // Each round adds seven nodes: 28 rounds give 196, and the loop below fills the last four. Seven
  // is odd, so the count's parity flips each round and And alternates with Or.
  while (tree.count + 7 <= 200) {
    add(tree.count % 2 == 0 ? kNodeAnd : kNodeOr);
    add(3);                        // Greater Than
    add(7);                        // Simple Mov Ave
    add(kNodeClose);
    // The count is read before this node is added: 4 in the first round, giving 18, then 25 in the
    // second.
    add(kNodeConstant, 14.0 + tree.count);
    add(kNodeClose);
    add(kNodeConstant, 1.0);
  }
  while (tree.count < 200) add(kNodeClose);
  return tree;
}

void BM_RuleTreeCopy(benchmark::State& state) {
  const RuleTree tree = MakeTree();
  for (auto _ : state) {
    RuleTree copy = tree;
    benchmark::DoNotOptimize(copy.items);
  }
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_RuleTreeCopy);

void BM_RuleTreeAssign(benchmark::State& state) {
  const RuleTree tree = MakeTree();
  // The target is already filled, unlike the copy benchmark, which constructs and destroys a tree
  // in each iteration.
  RuleTree target = tree;
  for (auto _ : state) {
    target = tree;
    benchmark::DoNotOptimize(target.items);
  }
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_RuleTreeAssign);

void BM_RuleTreeCompare(benchmark::State& state) {
  const RuleTree tree = MakeTree();
  // Equal operands give the comparison no early difference to stop at.
  const RuleTree copy = tree;
  for (auto _ : state) benchmark::DoNotOptimize(tree == copy);
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_RuleTreeCompare);

void BM_RuleTreeCopyThreaded(benchmark::State& state) {
  // Static, so the threads all copy from one shared source at the same time.
  static const RuleTree tree = MakeTree();
  for (auto _ : state) {
    RuleTree copy = tree;
    benchmark::DoNotOptimize(copy.items);
  }
  state.SetItemsProcessed(state.iterations() * tree.count);
}
BENCHMARK(BM_RuleTreeCopyThreaded)->Threads(1)->Threads(4)->Threads(8);

}  // namespace
