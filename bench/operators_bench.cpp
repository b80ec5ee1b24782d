// Breeding speed on one thread with the default build set: random strategy
// parts created, mutated and crossed per second. Evaluation is not part of it.

#include <benchmark/benchmark.h>

#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "genome/Crossover.h"
#include "genome/RandomOrders.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/RuleTreeUtilities.h"
#include "genome/TreeMutation.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "rules/NodeDescTable.h"
#include "testsupport/MarketsFixture.h"

namespace {

// Measures how fast strategies, each two rule trees and an order list, are created, mutated and
// crossed. The benchmarks share one lazily built setup and reseed the random generator before
// drawing, so each starts from a fixed sequence. Creation draws new parts in each iteration;
// mutation and crossover prepare parents once and work on copies, whose cost is part of the
// timing.
struct Strategy {
  RuleTree entry, exit;
  OrderList orders;
};

struct Setup {
  GPSettings settings;
  GPMarkets markets;
  Setup() {
    // Runs after settings is constructed, since the table is rebuilt from it. Benchmarks call
    // Shared() before drawing, so table and markets are ready by then.
    NodeDescTable.Rebuild(kCurrentNodeSchema, settings, true);
    markets = test_support::MakeMarkets({{L"ES", 1}});
  }
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

void Create(Strategy& s, const Setup& setup) {
  BuildRetErr error;
  // Redraws until a tree is accepted, so rejected attempts count towards the measured time. Tree
  // argument 0 goes with the entry and 1 with the exit, here and in the calls below.
  while (!CreateRandomTree(3, s.entry, 0, setup.settings, setup.markets, error)) {}
  while (!CreateRandomTree(3, s.exit, 1, setup.settings, setup.markets, error)) {}
  CreateRandomOrders(s.orders, 0, setup.settings);
}

void BM_CreateStrategy(benchmark::State& state) {
  Setup& setup = Shared();
  platform::SeedRand(1);
  Strategy s;
  for (auto _ : state) {
    Create(s, setup);
    benchmark::DoNotOptimize(s.entry.count);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateStrategy);

// One entry tree of depth 3, the figure to set beside a peer's random trees.
void BM_CreateTree(benchmark::State& state) {
  Setup& setup = Shared();
  platform::SeedRand(1);
  RuleTree tree;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    BuildRetErr error;
    while (!CreateRandomTree(3, tree, 0, setup.settings, setup.markets, error)) {}
    // Adds up accepted trees only, though the time includes the rejected draws.
    nodes += tree.count;
    benchmark::DoNotOptimize(tree.count);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["nodes_per_tree"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CreateTree);

void BM_MutateStrategy(benchmark::State& state) {
  Setup& setup = Shared();
  platform::SeedRand(2);
  Strategy parent;
  Create(parent, setup);
  // A parent deeper than the limit would be pruned away whatever type is drawn.
  if (TreeDepth(parent.entry) > setup.settings.TreeDepth || TreeDepth(parent.exit) > setup.settings.TreeDepth) {
    state.SkipWithError("the parent does not fit its depth");
    return;
  }
  std::int32_t type = 0;
  for (auto _ : state) {
    // The child is changed in place, so a fresh copy keeps the parent the same for each iteration.
    Strategy child = parent;
    MutateTree(child.entry, 0, type, 0, setup.settings, setup.markets, 0);
    MutateTree(child.exit, 1, type, 0, setup.settings, setup.markets, 0);
    MutateOrders(child.orders, 0, setup.settings, 0);
    // Cycles through types 0 to 5, so the result is an average over the six.
    type = (type + 1) % 6;
    benchmark::DoNotOptimize(child.entry.count);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MutateStrategy);

void BM_CrossStrategies(benchmark::State& state) {
  Setup& setup = Shared();
  platform::SeedRand(3);
  Strategy a, b;
  Create(a, setup);
  Create(b, setup);
  for (auto _ : state) {
    Strategy c1 = a, c2 = b;
    CrossoverTrees(a.entry, b.entry, c1.entry, c2.entry, 0, setup.markets, setup.settings);
    CrossoverTrees(a.exit, b.exit, c1.exit, c2.exit, 1, setup.markets, setup.settings);
    CrossoverOrders(a.orders, b.orders, 0, c1.orders, c2.orders, setup.settings);
    benchmark::DoNotOptimize(c1.entry.count + c2.entry.count);
  }
  // Each iteration yields two children, hence the factor of 2.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_CrossStrategies);

}  // namespace
