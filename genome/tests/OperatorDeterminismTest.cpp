#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "genome/GPGenome.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "genome/tests/RuleTreeFixture.h"
#include "platform/Random.h"
#include "results/BuildRetErr.h"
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

}  // namespace
