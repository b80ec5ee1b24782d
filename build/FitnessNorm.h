#pragma once
// The normalisation of the build objectives and conditions that every fitness
// of a run is measured against, and the fitness of one strategy under it.

#include <cstdint>

#include "core/GPArray.h"
#include "data/BuildRecords.h"

class GPGenome;
class GPSettings;

struct FitnessNorm {
  GPArrayF<double> objectiveMin;           // per objective, smallest "All Segs" value over the population
  GPArrayF<double> objectiveMax;           // and the largest
  GPArrayF<double> conditionMaxShortfall;  // per build condition, the population's largest miss
  double bestScore = 0.0;                  // the largest unpenalised score: the divisor of every fitness
};

// How far x misses the condition: 0 when it meets it.
double ConditionShortfall(double x, const FilterRule& condition);

// The genome's four fitness values: per segment its objective score relative to
// the best score, less one unit per condition for each multiple of the
// population's largest miss by which the segment misses it.
void ComputeMemberFitness(GPGenome& genome, const FitnessNorm& norm, const GPSettings& settings);
