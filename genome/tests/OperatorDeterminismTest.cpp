#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "genome/GPGenome.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "genome/RandomTreeGrowth.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
#include "rules/NodeDescTable.h"
#include "testsupport/MarketsFixture.h"

namespace {

using namespace genome_test;
using namespace test_support;

// Creates, mutates and crosses strategies from one seed on the calling thread.
std::vector<GPGenome> Breed(const GPMarkets& markets, std::uint32_t seed) {
  platform::SeedRand(seed);
  GPSettings settings;
  settings.MarketSides = 2;
  std::vector<GPGenome> made(4);
  for (int i = 0; i < 2; ++i) {
    made[i].BuildSettings = settings;
    InitMutationRates(made[i].MutationRates);
    BuildRetErr error;
    CreateRandomStrategy(made[i], markets, error, [](GPGenome&, BuildRetErr&) { return 1; });
  }
  CrossoverGenomes(made[0], made[1], made[2], made[3], markets, settings);
  return made;
}

// Every operator draws from its own thread's generator: two threads with the
// same seed breed the same strategies, whatever the other threads do.
TEST(OperatorDeterminism, TwoThreadsWithTheSameSeedBreedTheSameStrategies) {
  BuildDefaultTable();
  const GPMarkets markets = MakeMarkets({{L"ES", 1}});
  for (std::uint32_t seed : {7u, 99u, 12345u}) {
    std::vector<GPGenome> a, b;
    std::thread first([&] { a = Breed(markets, seed); });
    std::thread second([&] { b = Breed(markets, seed); });
    first.join();
    second.join();
    std::int32_t nodes = 0;
    for (const GPGenome& g : a) nodes += g.LongEntryTree.count;
    EXPECT_GT(nodes, 0) << "seed " << seed << " bred only empty strategies";
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(a[i].LongEntryTree == b[i].LongEntryTree) << "seed " << seed << " genome " << i;
      EXPECT_TRUE(a[i].LongExitTree == b[i].LongExitTree) << "seed " << seed << " genome " << i;
      ASSERT_EQ(a[i].LongOrders.count, b[i].LongOrders.count) << "seed " << seed;
      for (std::int32_t k = 0; k < a[i].LongOrders.count; ++k)
        {
        EXPECT_EQ(a[i].LongOrders[k].type, b[i].LongOrders[k].type) << "seed " << seed;
        EXPECT_EQ(a[i].LongOrders[k].amount, b[i].LongOrders[k].amount) << "seed " << seed;
      }
    }
  }
}

// Trees of every depth from first to last, entry and exit, from each seed on
// the calling thread, folded into one number (FNV-1a over every node's fields).
std::uint64_t GrowthPrint(const GPSettings& settings, const GPMarkets& markets, std::uint32_t seeds,
                          std::int32_t first = 1, std::int32_t last = 5) {
  std::uint64_t h = 1469598103934665603ull;
  auto add = [&](double v) {
    for (const unsigned char byte : std::bit_cast<std::array<unsigned char, sizeof v>>(v))
      h = (h ^ byte) * 1099511628211ull;
  };
  for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
    platform::SeedRand(seed);
    for (std::int32_t depth = first; depth <= last; ++depth) {
      for (std::int32_t exit = 0; exit < 2; ++exit) {
        RuleTree tree;
        BuildRetErr error;
        add(CreateRandomTree(depth, tree, exit, settings, markets, error));
        add(tree.count);
        for (const GPNode& n : tree)
          for (const double v : {double(n.nodeType), n.value, double(n.valType), double(n.returnType),
                                 double(n.barShift), double(n.dataSeries), n.fixedValue})
            add(v);
      }
    }
  }
  return h;
}

// Random growth is a fixed function of the seed: these prints were taken from
// the trees grown before any of the growth's speed work, and a change to them
// means every seed of a saved build would grow other strategies. A thread that
// has grown trees under other settings and markets (and keeps what it worked
// out for them) must grow the same trees from a seed.
TEST(OperatorDeterminism, TreesFromASeedStayTheSame) {
  const GPMarkets one = MakeMarkets({{L"ES", 1}});
  const GPMarkets many = MakeMarkets({{L"ES", 0, 5.0, 0}, {L"ES", 1, 0, 1}, {L"NQ", 2, 0, 2}, {L"ES", 4, 0, 3}});
  GPSettings plain;
  GPSettings shifted;
  shifted.IndShiftProb = 30;
  shifted.NestedIndicators = 1;
  shifted.TreeDepth = 5;
  GPSettings intraday;
  intraday.BarType = 0;
  struct Case {
    const char* name;
    const GPSettings& settings;
    const GPMarkets& markets;
    std::uint64_t print;
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : {Case{"default", plain, one, 0x267f598b931e4ae8ull},
                          Case{"shifted", shifted, one, 0xf224a4d62df198bcull},
                          Case{"intraday markets", intraday, many, 0x0bc155565d02f192ull}}) {
      NodeDescTable.Rebuild(kCurrentNodeSchema, c.settings, true);
      EXPECT_EQ(GrowthPrint(c.settings, c.markets, 300), c.print) << c.name << ", pass " << pass;
    }
  }
  NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
}

// Trees that nest deeper than the growth keeps open parents for at once grow
// their deepest subtrees by calls of their own: in the same order, from the
// same draws (a print taken before the growth kept such a stack).
TEST(OperatorDeterminism, DeepTreesFromASeedStayTheSame) {
  const GPMarkets one = MakeMarkets({{L"ES", 1}});
  GPSettings plain;
  NodeDescTable.Rebuild(kCurrentNodeSchema, plain, true);
  EXPECT_EQ(GrowthPrint(plain, one, 30, 15, 30), 0xebb77952391f0ee0ull);
  NodeDescTable.Rebuild(kCurrentNodeSchema, GPSettings(), true);
}

}  // namespace
