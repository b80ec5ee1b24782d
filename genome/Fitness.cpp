#include "genome/Fitness.h"

#include <algorithm>
#include <cmath>

#include "data/RealTolerance.h"
#include "results/MetricTable.h"

namespace {

// Best-first orders of metric values; a value that is not a number ranks last,
// which keeps the order strict for the selection.
bool HigherFirst(double a, double b) { return a > b || (std::isnan(b) && !std::isnan(a)); }
bool LowerFirst(double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); }

}  // namespace

double ObjectiveFitness(const CMetric& set, const GPArrayF<double>& minimums, const GPArrayF<double>& maximums,
                        const GPArrayF<BuildObjective>& objectives) {
  double sum = 0.0;
  double weights = 0.0;
  for (std::int32_t i = 0; i < objectives.count; ++i) {
    const BuildObjective& objective = objectives[i];
    weights += objective.Weight;
    if (i >= minimums.count || i >= maximums.count) continue;
    const std::int32_t metric = objective.Metric;
    const double v = metric >= 0 && metric < set.values.count ? set.values[metric] : 0.0;
    const double lo = minimums[i];
    const double hi = maximums[i];
    const double d = hi - lo;
    if (d <= kSettingsRealTolerance) continue;
    if (objective.Kind == 0)
      sum += objective.Weight * (hi - v) / d;
    else if (objective.Kind == 1)
      sum += objective.Weight * (v - lo) / d;
  }
  return weights > kSettingsRealTolerance ? sum / weights : sum;
}

void MetricPercentiles(double x, const GPArray<GPArrayF<double>>& samples, CMetric& output) {
  const std::int32_t s = samples.count;
  if (s < 1) return;
  std::int32_t m = samples[0].count;
  for (const GPArrayF<double>& sample : samples) m = std::min(m, sample.count);
  if (m < 1) return;
  if (output.values.count < m) output.values.SetSize(m);
  if (output.values.count < m) return;
  GPArrayF<double> work;
  work.SetSize(s);
  if (work.count != s) return;
  // Fewer runs than one in x percent, or x above 100, would point outside the
  // runs: the best, respectively the worst, run is taken then.
  const double position = std::trunc(static_cast<double>(s) * x / 100.0) - 1.0;
  const std::int32_t k = static_cast<std::int32_t>(std::clamp(std::isnan(position) ? 0.0 : position, 0.0, s - 1.0));
  for (std::int32_t metric = 0; metric < m; ++metric) {
    for (std::int32_t i = 0; i < s; ++i) work[i] = samples[i][metric];
    std::nth_element(work.begin(), work.begin() + k, work.end(), MetricDirection(metric) != 0 ? HigherFirst : LowerFirst);
    output.values[metric] = work[k];
  }
}
