#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/tests/FakeOperations.h"
#include "data/GPMarkets.h"
#include "platform/WideString.h"

namespace {

using namespace build_test;

// An initial population of n members with fitness, ready to breed.
void Initialise(GPPopulation& population, FakeOperations& ops, const GPSettings& settings) {
  const GPMarkets markets;
  ReadyForRun(population);
  ASSERT_EQ(InitPopulation(population, nullptr, 0, 0, markets, settings, ops), 1);
  population.ComputeFitness(settings);
  population.RankMembers(settings);
  TakeMessages();
}

// 5 members on 8 processes: 3 workers, 2 pairs in the one subpopulation, so one
// worker has nothing to do; the children are numbered 1 to 4.
TEST(BreedGeneration, FiveMembersEightProcesses) {
  RunLimits limits(8);
  GPPopulation population;
  FakeOperations ops;
  const GPSettings settings = SmallBuildSettings(5);
  Initialise(population, ops, settings);
  const std::int32_t begun = ops.beginCalls;
  const GPMarkets markets;
  EXPECT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, ops), 1);
  EXPECT_EQ(ops.beginCalls - begun, 3);
  EXPECT_EQ(ops.slotsAsked, 3);
  EXPECT_EQ(population.madeCount.Get(), 4);
  EXPECT_EQ(ops.evaluateCalls, 4);
  const auto texts = TakeMessages();
  EXPECT_EQ(CountText(texts, L"Generation 1: creating new population members 1 and 2 of 5."), 1);
  EXPECT_EQ(CountText(texts, L"Generation 1: creating new population members 3 and 4 of 5."), 1);
  std::set<std::int32_t> numbers;
  for (const GPGenome& m : population.members) numbers.insert(m.MemberNumber);
  EXPECT_EQ(numbers, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST(BreedGeneration, OneMemberBreedsNothing) {
  RunLimits limits(4);
  GPPopulation population;
  FakeOperations ops;
  const GPSettings settings = SmallBuildSettings(1);
  Initialise(population, ops, settings);
  const GPMarkets markets;
  EXPECT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, ops), 1);
  EXPECT_EQ(ops.evaluateCalls, 0);
}

// Children that equal their parents are dropped: the population stays as it was,
// but their numbers are used up.
TEST(BreedGeneration, ChildrenEqualToTheirParentsAreDropped) {
  RunLimits limits(2);
  GPPopulation population;
  FakeOperations ops;
  GPSettings settings = SmallBuildSettings(6);
  settings.CrossoverPct = 100.0;
  Initialise(population, ops, settings);
  std::vector<double> before;
  for (const GPGenome& m : population.members) before.push_back(m.Results.metrics[0].values[0]);
  struct Copying : FakeOperations {
    void Crossover(GPGenome& p1, GPGenome& p2, GPGenome& c1, GPGenome& c2, const GPMarkets&,
                   const GPSettings&) override {
      c1 = p1;
      c2 = p2;
    }
  } copying;
  const GPMarkets markets;
  EXPECT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, copying), 1);
  EXPECT_EQ(population.madeCount.Get(), 6);
  for (std::int32_t i = 0; i < population.members.count; ++i) {
    EXPECT_EQ(population.members[i].Results.metrics[0].values[0], before[static_cast<std::size_t>(i)]);
  }
}

// Generations 0, 3, 6 split anew; 0 in index order without a message, the
// later ones shuffled with "Mixing subpopulations...". Between them the split stays.
TEST(BreedGeneration, SubpopulationsMixAtTheInterval) {
  RunLimits limits(2);
  GPPopulation population;
  FakeOperations ops;
  GPSettings settings = SmallBuildSettings(40);
  settings.NumSubpops = 2;
  settings.MixSubpopsEvery = 3;
  Initialise(population, ops, settings);
  const GPMarkets markets;
  auto firstHalf = [&] {
    const GPArrayF<std::int32_t>& m = population.subpops[0].memberIndices;
    return std::vector<std::int32_t>(m.begin(), m.end());
  };
  std::vector<std::int32_t> ordered(20);
  for (std::int32_t i = 0; i < 20; ++i) ordered[static_cast<std::size_t>(i)] = i;

  ASSERT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, ops), 1);
  EXPECT_EQ(firstHalf(), ordered);
  ASSERT_EQ(BreedGeneration(population, 1, nullptr, markets, settings, ops), 1);
  ASSERT_EQ(BreedGeneration(population, 2, nullptr, markets, settings, ops), 1);
  EXPECT_EQ(firstHalf(), ordered);
  EXPECT_EQ(CountText(TakeMessages(), L"Mixing subpopulations..."), 0);
  ASSERT_EQ(BreedGeneration(population, 3, nullptr, markets, settings, ops), 1);
  EXPECT_NE(firstHalf(), ordered);
  EXPECT_EQ(CountText(TakeMessages(), L"Mixing subpopulations..."), 1);
}

// A mixing interval of 0 or less means never mix (it divided by zero): the
// first split stays for every generation.
TEST(BreedGeneration, NoMixingIntervalNeverMixes) {
  for (const std::int32_t interval : {0, -2}) {
    RunLimits limits(2);
    GPPopulation population;
    FakeOperations ops;
    GPSettings settings = SmallBuildSettings(12);
    settings.NumSubpops = 3;
    settings.MixSubpopsEvery = interval;
    Initialise(population, ops, settings);
    const GPMarkets markets;
    for (std::int32_t g = 0; g < 4; ++g) ASSERT_EQ(BreedGeneration(population, g, nullptr, markets, settings, ops), 1);
    ASSERT_EQ(population.subpops.count, 3);
    EXPECT_EQ(population.subpops[2].memberIndices[0], 8);
    EXPECT_EQ(CountText(TakeMessages(), L"Mixing subpopulations..."), 0);
  }
}

// A cancel during breeding ends the running workers; the unfinished generation
// is not counted as bred.
TEST(BreedGeneration, CancelledGenerationIsNotCounted) {
  RunLimits limits(2);
  GPPopulation population;
  FakeOperations ops;
  const GPSettings settings = SmallBuildSettings(40);
  Initialise(population, ops, settings);
  FakeOperations cancelling;
  std::atomic<std::int32_t> calls{0};
  cancelling.onEvaluate = [&](GPGenome&, const WorkerRun& run, BuildRetErr&) {
    if (++calls == 3) run.cancelEvent->Set();
    return 1;
  };
  const GPMarkets markets;
  EXPECT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, cancelling), 0);
  EXPECT_LT(cancelling.evaluateCalls, 40);
  EXPECT_TRUE(population.cancelEvent.IsSet());
}

// A worker that gives up a pair makes the generation fail without cancelling the
// run: the build thread decides.
TEST(BreedGeneration, FailedWorkerFailsTheGenerationOnly) {
  RunLimits limits(2, 20000, 2);
  GPPopulation population;
  FakeOperations ops;
  const GPSettings settings = SmallBuildSettings(20);
  Initialise(population, ops, settings);
  FakeOperations failing;
  failing.onEvaluate = [](GPGenome&, const WorkerRun&, BuildRetErr& error) {
    error.code = kErrUnspecified;
    return 0;
  };
  const GPMarkets markets;
  EXPECT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, failing), 0);
  EXPECT_FALSE(population.cancelEvent.IsSet());
  EXPECT_EQ(GlobalStopFlag, 0);
  std::int32_t retries = 0;
  for (const std::wstring& text : TakeMessages()) retries += text.starts_with(L"...Problem creating new population members");
  EXPECT_GE(retries, 2);  // after every failed attempt, the last one too
}

}  // namespace
