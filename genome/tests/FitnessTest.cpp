/*
 * Checks two calculations over strategy metrics: a weighted fitness scaled by the population's
 * minimums and maximums, and the metric values reached at a given percentage of sample runs. The
 * helpers build short lists, metric sets and runs with simple numbers, so each expected value can
 * be worked out by hand. Besides regular cases the tests cover flat ranges, weights that cancel
 * out, and empty, short or NaN samples.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "genome/Fitness.h"
#include "results/MetricIds.h"

namespace {

GPArrayF<double> List(std::initializer_list<double> values) {
  GPArrayF<double> list;
  for (double v : values) list.Add(v);
  return list;
}

GPArrayF<BuildObjective> Objectives(std::initializer_list<BuildObjective> records) {
  GPArrayF<BuildObjective> list;
  for (const BuildObjective& r : records) list.Add(r);
  return list;
}

// Sets the two metrics used by the fitness tests and leaves the others as CMetric creates them.
CMetric SetWith(double netProfit, double complexity) {
  CMetric set;
  set.values[MetricNetProfit] = netProfit;
  set.values[MetricComplexity] = complexity;
  return set;
}

TEST(ObjectiveFitness, ScalesEachObjectiveIntoThePopulationsRange) {
  // Net Profit counts upwards and Complexity downwards. For 7500 and 35 the shares are 12500 /
  // 25000 and 25 / 50, both 0.5. For -30000 the share is -25000 / 25000 = -1, which the last check
  // expects unclamped.
  const auto objectives = Objectives({{MetricNetProfit, 1, 1.0}, {MetricComplexity, 0, 0.1}});
  const auto minimums = List({-5000, 10});
  const auto maximums = List({20000, 60});
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(20000, 10), minimums, maximums, objectives), 1.0);
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(-5000, 60), minimums, maximums, objectives), 0.0);
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(7500, 35), minimums, maximums, objectives), 0.5);
  // Outside the range nothing is clamped.
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(-30000, 10), minimums, maximums, objectives), (-1.0 + 0.1) / 1.1);
}

TEST(ObjectiveFitness, FlatRangesTargetsAndDegenerateWeights) {
  const auto minimums = List({0, 10});
  // An objective with a flat range adds nothing, but its weight stays in the divisor: 1 / (1 + 1)
  // = 0.5, and with weight 3 it is 1 / (1 + 3) = 0.25.
  const auto maximums = List({100, 10});  // Complexity equal over the population
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(100, 10), minimums, maximums,
                                    Objectives({{MetricNetProfit, 1, 1.0}, {MetricComplexity, 0, 1.0}})),
                   0.5);
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(100, 10), minimums, maximums,
                                    Objectives({{MetricNetProfit, 1, 1.0}, {MetricComplexity, 2, 3.0}})),
                   0.25);
  // Weights summing to nothing: the weighted sum itself.
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(50, 10), List({0, 0}), List({100, 100}),
                                    Objectives({{MetricNetProfit, 1, 1.0}, {MetricComplexity, 1, -1.0}})),
                   0.5 - 0.1);
  // Without objectives the fitness is 0.
  EXPECT_DOUBLE_EQ(ObjectiveFitness(SetWith(50, 10), minimums, maximums, Objectives({})), 0.0);
}

GPArray<GPArrayF<double>> Samples(int count) {
  // Run i has Net Profit i + 1 and Drawdown 10 (i + 1).
  GPArray<GPArrayF<double>> samples;
  for (int i = 0; i < count; ++i) {
    GPArrayF<double> values;
    values.SetSize(kMetricCount);
    // Zeroes the other metrics, so each run is complete and has defined values throughout.
    values.SetAll(0.0);
    values[MetricNetProfit] = i + 1;
    values[MetricDrawdown] = 10.0 * (i + 1);
    samples.Add(values);
  }
  return samples;
}

TEST(MetricPercentiles, TakesTheRunThatXPercentReachOrBeat) {
  const auto samples = Samples(10);
  struct Case {
    double x;
    double netProfit;  // best first: descending
    double drawdown;   // best first: ascending
  };
  // The expected values follow the rank 10 * x / 100, rounded down, counted from the best run. For
  // 95 this is rank 9: Net Profit 2 and Drawdown 90.
  const Case cases[] = {{100, 1, 100}, {95, 2, 90}, {50, 6, 50}, {10, 10, 10},
                        // outside the runs: the best or the worst run
                        {5, 10, 10}, {0, 10, 10}, {250, 1, 100}};
  for (const Case& c : cases) {
    CMetric output;
    MetricPercentiles(c.x, samples, output);
    EXPECT_DOUBLE_EQ(output.values[MetricNetProfit], c.netProfit) << c.x;
    EXPECT_DOUBLE_EQ(output.values[MetricDrawdown], c.drawdown) << c.x;
  }
}

TEST(MetricPercentiles, NoSamplesShortSamplesAndNaN) {
  CMetric output;
  output.values[MetricNetProfit] = 7.0;
  MetricPercentiles(95, GPArray<GPArrayF<double>>(), output);
  // Without samples the output keeps the value it had before the call.
  EXPECT_DOUBLE_EQ(output.values[MetricNetProfit], 7.0);

  auto samples = Samples(4);
  samples[2].SetSize(1);  // only Net Profit
  // The NaN has to sort behind the real numbers, so rank 3 of 4 at 75 percent falls on the value
  // 1.
  samples[1][MetricNetProfit] = std::nan("");
  MetricPercentiles(75, samples, output);
  EXPECT_DOUBLE_EQ(output.values[MetricNetProfit], 1.0);  // 4, 3, 1, then the NaN
  EXPECT_DOUBLE_EQ(output.values[MetricDrawdown], 0.0);   // beyond the shortest sample: untouched
}

}  // namespace
