/*
 * Turns the metrics held in each member's results into fitness values. ComputeFitness first finds
 * the population's range for each objective and its worst shortfall for each condition, then
 * scores every member against those ranges. The ranges stay in `norm`, which RankMembers hands to
 * ComputeMemberFitness, so `norm` must be filled before RankMembers runs.
 */
#include <algorithm>
#include <limits>

#include "build/GPPopulation.h"
#include "data/GPSettings.h"
#include "genome/Fitness.h"

namespace {

// A metric index outside the set counts as 0.0 instead of reading past the array.
double MetricValue(const CMetric& set, std::int32_t metric) {
  return metric >= 0 && metric < set.values.count ? set.values[metric] : 0.0;
}

}  // namespace

void GPPopulation::ComputeFitness(const GPSettings& settings) {
  if (members.count < 1) return;
  const GPArrayF<BuildObjective>& objectives = settings.Objectives;
  const GPArrayF<FilterRule>& conditions = settings.BuildConds;
  norm.objectiveMin.SetSize(objectives.count);
  norm.objectiveMax.SetSize(objectives.count);
  norm.conditionMaxShortfall.SetSize(conditions.count);
  // The loops are limited by the sizes the arrays really reached, not by the sizes asked for.
  const std::int32_t nObjectives = std::min({objectives.count, norm.objectiveMin.count, norm.objectiveMax.count});
  const std::int32_t nConditions = std::min(conditions.count, norm.conditionMaxShortfall.count);

  const CMetric& first = members[0].Results.metrics[ResultAllSegs];
  for (std::int32_t j = 0; j < nObjectives; ++j) {
    // The range starts from a real member: with values -5 and -3, a start at 0 would give a false
    // maximum of 0.
    norm.objectiveMin[j] = norm.objectiveMax[j] = MetricValue(first, objectives[j].Metric);
  }
  for (std::int32_t c = 0; c < nConditions; ++c) norm.conditionMaxShortfall[c] = 0.0;

  for (const GPGenome& member : members) {
    const CMetric& all = member.Results.metrics[ResultAllSegs];
    for (std::int32_t j = 0; j < nObjectives; ++j) {
      const double v = MetricValue(all, objectives[j].Metric);
      norm.objectiveMin[j] = std::min(norm.objectiveMin[j], v);
      norm.objectiveMax[j] = std::max(norm.objectiveMax[j], v);
    }
    for (std::int32_t c = 0; c < nConditions; ++c) {
      const double miss = ConditionShortfall(MetricValue(all, conditions[c].Metric), conditions[c]);
      norm.conditionMaxShortfall[c] = std::max(norm.conditionMaxShortfall[c], miss);
    }
  }

  // Scoring needs its own loop, since no member can be placed in a range until all members have
  // been seen.
  norm.bestScore = -static_cast<double>(std::numeric_limits<float>::max());
  for (std::int32_t i = 0; i < members.count; ++i) {
    GPGenome& member = members[i];
    member.MemberNumber = i + 1;
    const double raw = ObjectiveFitness(member.Results.metrics[ResultAllSegs], norm.objectiveMin,
                                        norm.objectiveMax, objectives);
    member.Results.fitness[ResultAllSegs] = raw;
    norm.bestScore = std::max(norm.bestScore, raw);
  }
}

void GPPopulation::RankMembers(const GPSettings& settings) {
  for (std::int32_t i = 0; i < members.count; ++i) {
    members[i].MemberNumber = i + 1;
    ComputeMemberFitness(members[i], norm, settings);
  }
}

double GPPopulation::MeanMemberMetric(std::int32_t which) const {
  // The member test also keeps the division below from dividing by zero.
  if (members.count < 1 || which < 0 || which >= kSegmentCount) return 0.0;
  double sum = 0.0;
  for (const GPGenome& member : members) sum += member.Results.fitness[static_cast<std::size_t>(which)];
  return sum / members.count;
}
