#pragma once
// Scoring of a strategy against the build objectives, and the percentile
// metrics of stress-test runs.

#include <cstdint>

#include "core/GPArray.h"
#include "data/BuildRecords.h"
#include "results/CMetric.h"

// The weighted mean of the objectives' terms, each metric value of `set` scaled
// into the range [minimums[i], maximums[i]] that the population spans: (v - lo) / d
// to maximise, (hi - v) / d to minimise, 0 for other kinds and for ranges of at
// most 2^-23. Every weight counts; with weights summing to 2^-23 or less the sum
// is returned undivided. Values outside the range give terms outside 0..1.
double ObjectiveFitness(const CMetric& set, const GPArrayF<double>& minimums, const GPArrayF<double>& maximums,
                        const GPArrayF<BuildObjective>& objectives);

// For each metric m, the value that x percent of the sample runs reach or beat:
// the runs' values of m ordered best first (by the metric's direction), taken at
// position trunc(S * x / 100) - 1 of the S samples, held within the samples.
// Writes metric values 0 .. M - 1 of `output`, M being the shortest sample.
// Nothing when there are no samples or the work storage cannot be obtained.
void MetricPercentiles(double x, const GPArray<GPArrayF<double>>& samples, CMetric& output);
