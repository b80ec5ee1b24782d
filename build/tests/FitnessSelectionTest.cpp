/*
 * Checks how a population is scored and how members are picked from it, with results small enough
 * to work out by hand. Fill sets net profits and trade counts, ComputeFitness derives the norm
 * from the whole population, and RankMembers or ComputeMemberFitness applies that norm to members.
 * The duplicate search runs after both scoring steps. The tournament and replacement tests write
 * the training fitness directly instead, so that the expected winner doesn't depend on scoring.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "build/FitnessNorm.h"
#include "build/GPPopulation.h"
#include "build/Selection.h"
#include "build/tests/FakeOperations.h"
#include "platform/Random.h"
#include "results/MetricIds.h"

namespace {

using build_test::SetResult;
using build_test::SmallBuildSettings;

constexpr std::int32_t kNetProfit = 0;
constexpr std::int32_t kTrades = 1;

// A population whose members have the given net profits and trade counts on
// every segment.
void Fill(GPPopulation& population, const std::vector<double>& profits, const std::vector<double>& trades) {
  population.Reallocate(static_cast<std::int32_t>(profits.size()));
  for (std::int32_t i = 0; i < population.members.count; ++i) {
    SetResult(population.members[i], profits[static_cast<std::size_t>(i)]);
    for (std::int32_t s = 0; s < kSegmentCount; ++s) {
      // Both lists are read at the same index, so trades needs at least as many entries as
      // profits.
      population.members[i].Results.metrics[static_cast<std::size_t>(s)].values[kTrades] =
          trades[static_cast<std::size_t>(i)];
    }
  }
}

// Works on its own copy of the settings and adds one condition on the trade count, so the penalty
// can be steered apart from net profit, the only objective.
GPSettings WithCondition(GPSettings settings, std::int32_t op, double v1, double v2 = 0.0) {
  settings.BuildConds.Add(FilterRule{kTrades, 0, op, v1, v2});
  return settings;
}

TEST(ConditionShortfall, HowFarEachOperatorIsMissed) {
  struct Case {
    std::int32_t op;
    double v1, v2, x, miss;
  };
  // Operator 0 is missed from below (4 against 10 gives 6) and operator 1 from above (12 against
  // 10 gives 2). Operator 3 is a range whose limits may come in either order: 25 against 20 and 10
  // misses by 5, and 6 misses by 4.
  const Case cases[] = {
      {0, 10, 0, 4, 6},  {0, 10, 0, 12, 0}, {1, 10, 0, 12, 2}, {1, 10, 0, 4, 0},   {2, 10, 0, 7, 3},
      {2, 10, 0, 10, 0}, {3, 20, 10, 25, 5}, {3, 20, 10, 6, 4}, {3, 10, 20, 15, 0}, {7, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ConditionShortfall(c.x, FilterRule{0, 0, c.op, c.v1, c.v2}), c.miss) << c.op << " " << c.x;
  }
}

TEST(PopulationFitness, NormalisesByTheBestScoreAndNumbersTheMembers) {
  GPPopulation population;
  Fill(population, {10, 30, 20}, {50, 50, 50});
  const GPSettings settings = SmallBuildSettings(3);
  population.ComputeFitness(settings);
  EXPECT_DOUBLE_EQ(population.norm.objectiveMin[0], 10.0);
  EXPECT_DOUBLE_EQ(population.norm.objectiveMax[0], 30.0);
  EXPECT_DOUBLE_EQ(population.norm.bestScore, 1.0);
  // Net profit 20 lies halfway through the range: (20 - 10) / (30 - 10) = 0.5, and dividing by the
  // best score of 1 leaves it there.
  EXPECT_DOUBLE_EQ(population.members[2].Results.fitness[ResultAllSegs], 0.5);
  // A wrong number, which ranking has to overwrite with the index plus one.
  population.members[1].MemberNumber = 9;
  population.RankMembers(settings);
  EXPECT_EQ(population.members[1].MemberNumber, 2);
  EXPECT_DOUBLE_EQ(population.members[1].Results.fitness[ResultTrain], 1.0);
  EXPECT_DOUBLE_EQ(population.members[0].Results.fitness[ResultTest], 0.0);
  // The mean of the fitnesses 0, 1 and 0.5; the net profits themselves would average 20.
  EXPECT_DOUBLE_EQ(population.MeanMemberMetric(0), 0.5);
  // An empty population has a mean of 0, not a division by zero.
  EXPECT_DOUBLE_EQ(GPPopulation().MeanMemberMetric(0), 0.0);
}

// The largest miss over the population is 10 trades below 50; a strategy made
// later that misses by 30 pays 3 on that segment only.
TEST(PopulationFitness, MissingAConditionThreeTimesAsFarCostsThree) {
  GPPopulation population;
  Fill(population, {10, 30, 20}, {40, 50, 60});
  const GPSettings settings = WithCondition(SmallBuildSettings(3), 0, 50.0);
  population.ComputeFitness(settings);
  ASSERT_DOUBLE_EQ(population.norm.conditionMaxShortfall[0], 10.0);

  // The copy is scored against the norm already computed, which it doesn't change: its miss of 30
  // is divided by the old maximum of 10.
  GPGenome later = population.members[1];
  later.Results.metrics[ResultTest].values[kTrades] = 20.0;
  ComputeMemberFitness(later, population.norm, settings);
  EXPECT_DOUBLE_EQ(later.Results.fitness[ResultTrain], 1.0);
  EXPECT_DOUBLE_EQ(later.Results.fitness[ResultTest], 1.0 - 3.0);
}

TEST(PopulationFitness, ConditionNoMemberMissesCostsNothing) {
  GPPopulation population;
  Fill(population, {10, 30}, {60, 70});
  const GPSettings settings = WithCondition(SmallBuildSettings(2), 0, 50.0);
  population.ComputeFitness(settings);
  GPGenome later = population.members[1];
  SetResult(later, 30.0);
  // Misses the condition by 50, but the largest miss in the norm is 0, so there is nothing to
  // divide by and no penalty is charged.
  later.Results.metrics[ResultTrain].values[kTrades] = 0.0;
  ComputeMemberFitness(later, population.norm, settings);
  EXPECT_DOUBLE_EQ(later.Results.fitness[ResultTrain], 1.0);
}

// Equal values give every objective a range of 0: every raw score is 0, so the
// best score is 0 too and each fitness is minus its penalty.
TEST(PopulationFitness, BestScoreOfZeroLeavesOnlyThePenalty) {
  GPPopulation population;
  Fill(population, {10, 10, 10}, {40, 50, 60});
  const GPSettings settings = WithCondition(SmallBuildSettings(3), 0, 50.0);
  population.ComputeFitness(settings);
  EXPECT_LE(population.norm.bestScore, 1.1920928955078125e-07);
  population.RankMembers(settings);
  // The miss of 10 trades is also the largest one, so the penalty is 10 / 10 = 1 and the fitness 0
  // - 1. The next member has exactly 50 trades, which meets the condition.
  EXPECT_DOUBLE_EQ(population.members[0].Results.fitness[ResultTrain], -1.0);
  EXPECT_DOUBLE_EQ(population.members[1].Results.fitness[ResultTrain], 0.0);
}

TEST(FindDuplicates, KeepsOneOfEachGroup) {
  struct Case {
    std::vector<double> profits;
    std::vector<std::int32_t> duplicates;
  };
  // The survivor isn't simply the first of its group: {1, 5, 5} gives up index 1 and keeps 2,
  // while {5, 1, 5, 1} gives up 1 and 2 and keeps 0 and 3.
  const Case cases[] = {
      {{5, 5, 5}, {1, 2}},
      {{1, 5, 5}, {1}},
      {{5, 1, 5, 1}, {1, 2}},
      {{1, 2, 3}, {}},
      {{7}, {}},
  };
  // PopSize stays at 3 while the cases hold one to four members, so the result has to follow the
  // members present.
  const GPSettings settings = SmallBuildSettings(3);
  for (const Case& c : cases) {
    GPPopulation population;
    Fill(population, c.profits, std::vector<double>(c.profits.size(), 10.0));
    population.ComputeFitness(settings);
    population.RankMembers(settings);
    GPArrayF<std::int32_t> found;
    const std::int32_t n = FindDuplicates(population, found, settings);
    EXPECT_EQ(std::vector<std::int32_t>(found.begin(), found.end()), c.duplicates);
    EXPECT_EQ(n, static_cast<std::int32_t>(c.duplicates.size()));
  }
}

TEST(TournamentSelect, PicksTheFittestDrawnAndCopiesIt) {
  GPPopulation population;
  Fill(population, {1, 2, 3, 4}, {1, 1, 1, 1});
  // Fitness equals the index, which makes member 3 the fittest.
  for (std::int32_t i = 0; i < 4; ++i) population.members[i].Results.fitness[ResultTrain] = i;
  CMetric& all = population.members[3].Results.metrics[ResultAllSegs];
  all.values[MetricNetProfit] = 4200.0;
  all.trades.Add(TradeData{});
  all.equityPoints.Add(DateValue{});
  all.tradeCount = 1;
  GPSettings settings = SmallBuildSettings(4);
  // All 50 draws miss member 3 with a chance of 0.75^50, less than one in a million.
  settings.TournSize = 50;  // with 50 draws the fittest is drawn
  GPArrayF<std::int32_t> indices;
  for (std::int32_t i : {0, 1, 2, 3}) indices.Add(i);
  platform::SeedRand(5);
  GPGenome picked;
  // A trade left over in the target: the count of 0 expected below shows that old trades are
  // cleared as well as the winner's not being copied.
  picked.Results.metrics[ResultAllSegs].trades.Add(TradeData{});
  EXPECT_EQ(TournamentSelect(population, indices, picked, settings), 3);
  EXPECT_DOUBLE_EQ(picked.Results.fitness[ResultTrain], 3.0);
  // A parent is judged by its scores; its trades and points are left behind.
  const CMetric& parent = picked.Results.metrics[ResultAllSegs];
  EXPECT_EQ(parent.values[MetricNetProfit], 4200.0);
  EXPECT_EQ(parent.tradeCount, 1);
  EXPECT_EQ(parent.trades.count, 0);
  EXPECT_EQ(parent.equityPoints.count, 0);
  // The comparison of results must hold even though the parent has no trades or points.
  EXPECT_EQ(picked.HasSameResults(population.members[3]), 1);

  GPArrayF<std::int32_t> none;
  EXPECT_EQ(TournamentSelect(population, none, picked, settings), 0);
}

TEST(TournamentSelect, NoDrawAboveTheFloorLeavesTheGenome) {
  GPPopulation population;
  Fill(population, {1, 2}, {1, 1});
  // Far enough down that no draw counts as a winner.
  for (GPGenome& m : population.members) m.Results.fitness[ResultTrain] = -2e11;
  GPArrayF<std::int32_t> indices;
  indices.Add(0);
  indices.Add(1);
  GPGenome picked;
  picked.MemberNumber = 77;
  const std::int32_t chosen = TournamentSelect(population, indices, picked, SmallBuildSettings(2));
  // An index comes back even when nothing was copied, so the return value alone doesn't tell a
  // caller that the genome was filled.
  EXPECT_TRUE(chosen == 0 || chosen == 1);
  EXPECT_EQ(picked.MemberNumber, 77);
}

TEST(SelectReplacement, NeverTheFittestUnlessItIsAlone) {
  GPPopulation population;
  Fill(population, {1, 2, 3}, {1, 1, 1});
  for (std::int32_t i = 0; i < 3; ++i) population.members[i].Results.fitness[ResultTrain] = i;
  population.memberLocks.Reset(3);
  const GPSettings settings = SmallBuildSettings(3);
  GPArrayF<std::int32_t> indices;
  for (std::int32_t i : {0, 1, 2}) indices.Add(i);
  platform::SeedRand(11);
  std::int32_t fittestPicked = 0;
  // Adds 1 for each pick of the fittest. With a first draw in three and three failed re-draws,
  // about 2000 / 81 = 25 picks are expected, so a limit of 60 leaves room for chance.
  for (std::int32_t run = 0; run < 2000; ++run) fittestPicked += SelectReplacement(population, indices, settings) == 2;
  // Only when all three re-draws hit the fittest: (1/3)^3 of the cases it was drawn.
  EXPECT_LT(fittestPicked, 60);

  GPArrayF<std::int32_t> alone;
  alone.Add(1);
  // With a single candidate the re-draws can't find another, so the search has to end and return
  // it.
  EXPECT_EQ(SelectReplacement(population, alone, settings), 1);
}

}  // namespace
