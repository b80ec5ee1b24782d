#include <gtest/gtest.h>

#include <set>

#include "build/Drivers.h"
#include "build/GPPopulation.h"
#include "build/Selection.h"
#include "build/tests/FakeOperations.h"
#include "data/GPMarkets.h"
#include "platform/Thread.h"

namespace {

using namespace build_test;

// Results from a few values, so that breeding makes duplicates to replace.
class CoarseOperations : public FakeOperations {
 public:
  CoarseOperations() {
    onCreate = [](GPGenome& genome, const WorkerRun&, BuildRetErr&) {
      SetResult(genome, platform::Rand() % 8);
      return 1;
    };
    onEvaluate = [](GPGenome& genome, const WorkerRun& run, BuildRetErr& error) {
      if (run.timer->continueFlag.load() == 0) {
        error.code = kErrTimedOut;
        return 0;
      }
      SetResult(genome, platform::Rand() % 8);
      return 1;
    };
  }
};

// An operation that counts its calls per worker slot, keeps worker 0 slow, and
// scores each genome with `score`.
template <class Score>
auto CountedWithSlowFirstWorker(std::atomic<std::int32_t> (&calls)[2], Score score) {
  return [&calls, score](GPGenome& genome, const WorkerRun& run, BuildRetErr&) {
    ++calls[run.slot];
    if (run.slot == 0) platform::SleepMs(100);
    SetResult(genome, score(genome));
    return 1;
  };
}

// A population made by the fake operations and ranked, ready for breeding.
bool RankedPopulation(GPPopulation& population, const GPMarkets& markets, const GPSettings& settings,
                      CoarseOperations& ops) {
  ReadyForRun(population);
  if (InitPopulation(population, nullptr, 0, 0, markets, settings, ops) != 1) return false;
  population.ComputeFitness(settings);
  population.RankMembers(settings);
  return true;
}

// A whole run's worth of driver calls with 8 workers over 200 members: every
// member is made once, keeps a number in 1..200, and no data race is reported
// when built with ThreadSanitizer.
TEST(Concurrency, EightWorkersTwoHundredMembers) {
  RunLimits limits(8);
  GPPopulation population;
  ReadyForRun(population);
  CoarseOperations ops;
  GPSettings settings = SmallBuildSettings(200);
  settings.NumSubpops = 3;
  settings.MixSubpopsEvery = 2;
  settings.BuildConds.Add(FilterRule{0, 0, 0, 3.0, 0.0});
  const GPMarkets markets;

  ASSERT_EQ(InitPopulation(population, nullptr, 0, 0, markets, settings, ops), 1);
  EXPECT_EQ(ops.createCalls, 200);
  EXPECT_EQ(population.madeCount.Get(), 200);
  population.ComputeFitness(settings);
  population.RankMembers(settings);

  for (std::int32_t g = 0; g < 4; ++g) {
    ASSERT_EQ(BreedGeneration(population, g, nullptr, markets, settings, ops), 1) << g;
    EXPECT_EQ(population.madeCount.Get(), 200) << g;  // subpopulations of 66, 66 and 68: 100 pairs
  }
  ReplaceDuplicates(population, markets, nullptr, settings, ops);
  EXPECT_EQ(EvaluatePopulation(population, 0, 199, markets, settings, 1, ops), 200);
  EXPECT_FALSE(population.cancelEvent.IsSet());

  std::set<std::int32_t> numbers;
  for (const GPGenome& member : population.members) numbers.insert(member.MemberNumber);
  EXPECT_EQ(numbers.size(), 200u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 200);

  GPPopulation sample;
  ReadyForRun(sample);
  sample.norm = population.norm;
  const double best = RunSignificanceTest(sample, markets, settings, ops);
  EXPECT_EQ(sample.members.count, 8);
  EXPECT_GT(best, -1.0e9);
}

// A worker slowed down by its strategies does not hold up the generation: the
// other worker makes the pairs it has not started, and every pair is made once.
TEST(Concurrency, AFreeWorkerTakesThePairsASlowOneHasNotStarted) {
  RunLimits limits(2);
  GPPopulation population;
  CoarseOperations ops;
  const GPSettings settings = SmallBuildSettings(40);
  const GPMarkets markets;
  ASSERT_TRUE(RankedPopulation(population, markets, settings, ops));

  std::atomic<std::int32_t> bySlot[2] = {0, 0};
  ops.onEvaluate = CountedWithSlowFirstWorker(bySlot, [](const GPGenome&) { return platform::Rand() % 8; });
  ASSERT_EQ(BreedGeneration(population, 0, nullptr, markets, settings, ops), 1);
  EXPECT_EQ(population.madeCount.Get(), 40);
  EXPECT_EQ(bySlot[0] + bySlot[1], 40);
  EXPECT_GT(bySlot[1], bySlot[0]);
}

// The same holds for the members of the initial population and for the
// duplicates to replace: a free worker takes the next one not yet started, and
// each is made once.
TEST(Concurrency, AFreeWorkerTakesTheMembersASlowOneHasNotStarted) {
  RunLimits limits(2);
  GPPopulation population;
  ReadyForRun(population);
  CoarseOperations ops;
  const GPSettings settings = SmallBuildSettings(40);
  const GPMarkets markets;

  std::atomic<std::int32_t> created[2] = {0, 0};
  ops.onCreate = CountedWithSlowFirstWorker(created, [](const GPGenome&) { return platform::Rand() % 8; });
  ASSERT_EQ(InitPopulation(population, nullptr, 0, 0, markets, settings, ops), 1);
  EXPECT_EQ(created[0] + created[1], 40);
  EXPECT_GT(created[1], created[0]);
  for (std::int32_t i = 0; i < population.members.count; ++i) EXPECT_EQ(population.members[i].MemberNumber, i + 1);
  population.ComputeFitness(settings);
  population.RankMembers(settings);

  GPArrayF<std::int32_t> duplicates;
  const std::int32_t n = FindDuplicates(population, duplicates, settings);
  ASSERT_GE(n, 8);  // 40 members with 8 different results
  std::atomic<std::int32_t> replaced[2] = {0, 0};
  ops.onEvaluate = CountedWithSlowFirstWorker(replaced, [](const GPGenome& g) { return 100 + g.MemberNumber; });
  ReplaceDuplicates(population, markets, nullptr, settings, ops);
  EXPECT_EQ(population.madeCount.Get(), n);
  EXPECT_EQ(replaced[0] + replaced[1], n);
  EXPECT_GT(replaced[1], replaced[0]);
  GPArrayF<std::int32_t> left;
  EXPECT_EQ(FindDuplicates(population, left, settings), 0);
}

// A pause holds every worker at its next gate until the run resumes.
TEST(Concurrency, PausedRunWaitsForTheGate) {
  RunLimits limits(4);
  GPPopulation population;
  CoarseOperations ops;
  const GPSettings settings = SmallBuildSettings(40);
  const GPMarkets markets;
  ASSERT_TRUE(RankedPopulation(population, markets, settings, ops));

  population.pauseGate.Reset();
  std::atomic<bool> finished{false};
  platform::Thread breeder([&] {
    BreedGeneration(population, 0, nullptr, markets, settings, ops);
    finished = true;
  });
  platform::SleepMs(200);
  EXPECT_FALSE(finished);
  EXPECT_EQ(ops.evaluateCalls, 0);
  population.pauseGate.Set();
  breeder.Join();
  EXPECT_TRUE(finished);
  EXPECT_EQ(ops.evaluateCalls, 40);
}

}  // namespace
