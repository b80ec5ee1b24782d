/*
 * Checks the bookkeeping around a build with small, hand-worked numbers: members split into
 * subpopulations, work dealt to workers, error texts, worker timers, and clearing and growing a
 * population. Clock readings are passed in as plain milliseconds, so the timer tests never wait.
 * Two tests reach outside themselves: one seeds the random generator, the other changes
 * MaxProcesses and puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "build/RunErrorText.h"
#include "build/SubPopData.h"
#include "build/WorkerSlices.h"
#include "core/SharedGlobals.h"
#include "platform/Random.h"
#include "rules/IndicatorNames.h"

namespace {

std::vector<std::int32_t> Values(const GPArrayF<std::int32_t>& a) { return {a.begin(), a.end()}; }

TEST(SplitSubpopulations, TenMembersThreeSubpopulationsTwoWorkersInIndexOrder) {
  GPArray<SubPopData> subpops;
  // Ten members do not divide by three, so the first two subpopulations take 3 and the last takes
  // 4. The final argument, 0, asks for index order.
  ASSERT_TRUE(SplitSubpopulations(subpops, 10, 3, 2, 0));
  ASSERT_EQ(subpops.count, 3);
  EXPECT_EQ(Values(subpops[0].memberIndices), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(Values(subpops[1].memberIndices), (std::vector<std::int32_t>{3, 4, 5}));
  EXPECT_EQ(Values(subpops[2].memberIndices), (std::vector<std::int32_t>{6, 7, 8, 9}));
  // One entry per worker. Three members make one whole pair, which goes to the first worker; four
  // make two pairs, one for each worker.
  EXPECT_EQ(Values(subpops[0].pairsPerWorker), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(Values(subpops[1].pairsPerWorker), (std::vector<std::int32_t>{1, 0}));
  EXPECT_EQ(Values(subpops[2].pairsPerWorker), (std::vector<std::int32_t>{1, 1}));
}

TEST(SplitSubpopulations, OneSubpopulationKeepsIndexOrderEvenWhenShuffling) {
  GPArray<SubPopData> subpops;
  // The last argument is nonzero, yet a single subpopulation comes out unshuffled. Its five
  // members give two pairs, and the six workers without one keep an entry of 0.
  ASSERT_TRUE(SplitSubpopulations(subpops, 5, 1, 8, 7));
  EXPECT_EQ(Values(subpops[0].memberIndices), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Values(subpops[0].pairsPerWorker), (std::vector<std::int32_t>{1, 1, 0, 0, 0, 0, 0, 0}));
  // Zero subpopulations counts as success, and the one left by the call above must be gone.
  ASSERT_TRUE(SplitSubpopulations(subpops, 5, 0, 2, 1));
  EXPECT_EQ(subpops.count, 0);
}

// Every order of 4 members over 2 subpopulations is equally likely: chi-square
// over the 24 permutations, 23 degrees of freedom, 0.1 % level 49.73.
TEST(SplitSubpopulations, ShuffledSplitIsAUniformPermutation) {
  platform::SeedRand(20261214);
  std::map<std::vector<std::int32_t>, std::int32_t> seen;
  constexpr std::int32_t kRuns = 10000;
  GPArray<SubPopData> subpops;
  for (std::int32_t run = 0; run < kRuns; ++run) {
    ASSERT_TRUE(SplitSubpopulations(subpops, 4, 2, 1, 1));
    // Laid end to end, the two halves form one order of all the members: {2, 0} and {3, 1} give
    // {2, 0, 3, 1}.
    std::vector<std::int32_t> order = Values(subpops[0].memberIndices);
    const std::vector<std::int32_t> rest = Values(subpops[1].memberIndices);
    order.insert(order.end(), rest.begin(), rest.end());
    ++seen[order];
  }
  // The sum below visits only orders that were drawn, so a missing one would add nothing to it;
  // all 24 must be present first. Each is then expected about 416.7 times.
  ASSERT_EQ(seen.size(), 24u);
  const double expected = kRuns / 24.0;
  double chi2 = 0.0;
  for (const auto& [order, n] : seen) chi2 += (n - expected) * (n - expected) / expected;
  EXPECT_LT(chi2, 49.73);
}

TEST(RunErrorText, TextsOfTheCodes) {
  EXPECT_EQ(RunErrorText(0), L"No errors found.");
  EXPECT_EQ(RunErrorText(4), L"Custom indicator data not available. Check symbol properties.");
  EXPECT_EQ(RunErrorText(10), L"Build process failed.");
  EXPECT_EQ(RunErrorText(11), L"");
  EXPECT_EQ(RunErrorText(-1), L"");
  for (std::int32_t code = 0; code <= 10; ++code) EXPECT_FALSE(RunErrorText(code).empty()) << code;
}

TEST(RunErrorText, MessageNamesTheFailedIndicator) {
  const BuildRetErr failed{kErrIndicatorFailed, 3};
  EXPECT_EQ(RunErrorMessage(failed),
            L"Indicator function " + IndicatorName(3) + L" failed to evaluate properly.");
  EXPECT_EQ(RunErrorMessage(BuildRetErr{kErrIndicatorFailed, 49}),
            L"Indicator function " + IndicatorName(49) + L" failed to evaluate properly.");
  EXPECT_EQ(RunErrorMessage(BuildRetErr{kErrSecondarySeries, 49}), RunErrorText(kErrSecondarySeries));
}

TEST(WorkerSlices, ItemsDealtToWorkers) {
  const WorkerSlices ten = SliceItems(10, 4);
  ASSERT_EQ(ten.workers, 4);
  // The ranges are half-open. 10 over 4 leaves 2 extra items, which go to the first two workers:
  // sizes 3, 3, 2, 2.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {{0, 3}, {3, 6}, {6, 8}, {8, 10}};
  for (std::int32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(ten.Begin(t), expected[static_cast<std::size_t>(t)].first) << t;
    EXPECT_EQ(ten.End(t), expected[static_cast<std::size_t>(t)].second) << t;
  }
  // Workers that would have nothing to do are not counted, so three items use 3 of the 8. The
  // third argument shifts the ranges, which run from 5 up to 8.
  const WorkerSlices three = SliceItems(3, 8, 5);
  ASSERT_EQ(three.workers, 3);
  for (std::int32_t t = 0; t < 3; ++t) EXPECT_EQ(three.End(t) - three.Begin(t), 1);
  EXPECT_EQ(three.Begin(0), 5);
  EXPECT_EQ(three.End(2), 8);
  EXPECT_EQ(SliceItems(0, 4).workers, 0);
}

TEST(WorkerSlices, BreedingWorkers) {
  // One worker per two members, rounded up and capped by the second argument: 5 gives 3, while 500
  // would give 250 and stops at 8.
  EXPECT_EQ(BreedingWorkers(5, 8), 3);
  EXPECT_EQ(BreedingWorkers(500, 8), 8);
  EXPECT_EQ(BreedingWorkers(4, 8), 2);
  EXPECT_EQ(BreedingWorkers(2, 1), 1);
}

TEST(WorkerTimers, PausingTwiceKeepsTheLastPauseAndResumingRestoresTheFlags) {
  WorkerTimers timers;
  timers.Init(2);
  timers[0].active = 1;
  timers[0].startMs = 1000;
  timers.Pause(true, 5000);
  EXPECT_EQ(timers[0].active, 0);
  timers.Pause(true, 6000);  // the second pause sees every timer inactive already
  EXPECT_EQ(timers[0].active, 0);
  EXPECT_EQ(timers[1].active, 0);
  timers.Pause(false, 9000);
  EXPECT_EQ(timers[0].active, 0);  // the flags saved by the last pause
  EXPECT_EQ(timers[0].startMs, 1000);

  // The pause lasts 5000 ms, so the start moves from 1000 to 6000 and the timer again shows the
  // 1000 ms it had run.
  timers[1].active = 1;
  timers[1].startMs = 1000;
  timers.Pause(true, 2000);
  timers.Pause(false, 7000);
  EXPECT_EQ(timers[1].active, 1);
  EXPECT_EQ(timers[1].startMs, 6000);  // the paused time is given back
}

TEST(WorkerTimers, SupervisorTimesOutInWholeSeconds) {
  WorkerTimers timers;
  timers.Init(3);
  timers[0].active = 1;
  timers[0].startMs = 0;
  timers[1].active = 1;
  timers[1].startMs = 0;
  timers[2].startMs = 0;  // inactive: ignored
  timers.Supervise(2999, 2500);  // 2 whole seconds do not exceed 2
  EXPECT_EQ(timers[0].continueFlag, 1);
  // Starting 1 ms later leaves this timer at 2999 ms, still 2 whole seconds, while timer 0 reaches
  // 3 and is stopped.
  timers[1].startMs = 1;
  timers.Supervise(3000, 2500);
  EXPECT_EQ(timers[0].continueFlag, 0);
  EXPECT_EQ(timers[0].active, 0);
  EXPECT_EQ(timers[1].continueFlag, 1);
  EXPECT_EQ(timers[2].continueFlag, 1);
}

TEST(GPPopulation, ClearForgetsTheBuildAndClosesTheGate) {
  GPPopulation population;
  population.Reallocate(3);
  ASSERT_EQ(population.members.count, 3);
  population.generationCount = 4;
  population.meanTrainFitness.Add(1.0);
  population.norm.bestScore = 2.0;
  population.pauseGate.Set();
  population.cancelEvent.Set();
  population.Clear();
  EXPECT_EQ(population.members.count, 0);
  EXPECT_EQ(population.generationCount, 0);
  EXPECT_EQ(population.meanTrainFitness.count, 0);
  EXPECT_EQ(population.norm.bestScore, 0.0);
  EXPECT_EQ(population.buildDate.GetStatus(), platform::DateTime::Null);
  EXPECT_FALSE(population.pauseGate.IsSet());
  EXPECT_FALSE(population.cancelEvent.IsSet());
}

TEST(GPPopulation, InitTimersMakesOnePerProcess) {
  const std::int32_t saved = MaxProcesses;
  // A limit of 0 still gives one timer. The second InitTimers call must replace that timer, not
  // add to it: 6, not 7.
  MaxProcesses = 0;
  GPPopulation population;
  population.InitTimers();
  EXPECT_EQ(population.timers.Count(), 1);
  MaxProcesses = 6;
  population.InitTimers();
  EXPECT_EQ(population.timers.Count(), 6);
  EXPECT_EQ(population.timers[5].continueFlag, 1);
  // Later tests share this global. The checks above are EXPECTs, which carry on after a failure,
  // so the restore is still reached.
  MaxProcesses = saved;
}

}  // namespace

namespace {

// Members added one at a time keep their contents and order as the list grows.
TEST(PopulationModel, AddedMembersSurviveGrowth) {
  GPPopulation population;
  for (std::int32_t i = 1; i <= 60; ++i) {
    GPGenome genome;
    genome.MemberNumber = i;
    genome.CodeText = L"member " + std::to_wstring(i);
    // The local genome dies at the end of each pass, so the checks below pass only if the list
    // keeps contents of its own.
    population.AddMember(genome);
  }
  ASSERT_EQ(population.members.count, 60);
  EXPECT_GE(population.members.capacity, 60);
  for (std::int32_t i = 0; i < 60; ++i) {
    EXPECT_EQ(population.members[i].MemberNumber, i + 1);
    EXPECT_EQ(population.members[i].CodeText, L"member " + std::to_wstring(i + 1));
  }
}

}  // namespace
