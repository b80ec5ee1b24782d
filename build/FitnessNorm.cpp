/*
 * Turns a segment's metrics into one fitness value: its objective score relative to the best
 * score, less a penalty for each missed build condition. The normalisation must be computed
 * beforehand.
 */
#include "build/FitnessNorm.h"

#include <algorithm>
#include <cmath>

#include "data/GPSettings.h"
#include "data/RealTolerance.h"
#include "genome/Fitness.h"
#include "genome/GPGenome.h"

double ConditionShortfall(double x, const FilterRule& condition) {
  const double v1 = condition.Value1;
  switch (condition.Operator) {
    case 0:
      return x < v1 ? v1 - x : 0.0;
    case 1:
      return x > v1 ? x - v1 : 0.0;
    case 2: {
      const double d = std::fabs(x - v1);
      return d > kSettingsRealTolerance ? d : 0.0;
    }
    case 3: {
      // The two bounds may come in either order: with 10 and 5, x = 12 misses by 2 and x = 4 by 1.
      const double hi = std::max(v1, condition.Value2);
      const double lo = std::min(v1, condition.Value2);
      if (x > hi) return x - hi;
      if (x < lo) return lo - x;
      return 0.0;
    }
    default:
      return 0.0;
  }
}

void ComputeMemberFitness(GPGenome& genome, const FitnessNorm& norm, const GPSettings& settings) {
  const GPArrayF<FilterRule>& conditions = settings.BuildConds;
  for (std::int32_t s = 0; s < kSegmentCount; ++s) {
    const CMetric& set = genome.Results.metrics[static_cast<std::size_t>(s)];
    const double score = ObjectiveFitness(set, norm.objectiveMin, norm.objectiveMax, settings.Objectives);
    double penalty = 0.0;
    for (std::int32_t c = 0; c < conditions.count && c < norm.conditionMaxShortfall.count; ++c) {
      const double largest = norm.conditionMaxShortfall[c];
      // No member missed this condition noticeably, so there is nothing to scale by; skipping also
      // avoids dividing by zero.
      if (largest <= kSettingsRealTolerance) continue;
      const std::int32_t metric = conditions[c].Metric;
      const double x = metric >= 0 && metric < set.values.count ? set.values[metric] : 0.0;
      penalty += ConditionShortfall(x, conditions[c]) / largest;
    }
    // A score of 8 against a best of 10 gives 0.8; missing one condition by 3 where the largest
    // miss is 6 costs 0.5, leaving 0.3. Fitness can go below zero.
    const double relative = norm.bestScore > kSettingsRealTolerance ? score / norm.bestScore : 0.0;
    genome.Results.fitness[static_cast<std::size_t>(s)] = relative - penalty;
  }
}
