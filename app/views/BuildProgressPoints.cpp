/*
 * Works out which points each plotted series still lacks by comparing the population's histories
 * with what is already shown. Flatness is judged first over a whole history, and then only the
 * tail past the plotted count is appended. The shown state is only read here, so the caller must
 * carry count and last forward or the same points come again.
 */
#include "app/views/BuildProgressPoints.h"

#include <algorithm>
#include <cmath>

#include "build/GPPopulation.h"

namespace {

constexpr double kFlat = 1.1920928955078125e-07;

// Fewer than two values, or a history shorter than n, counts as not flat; the second check also
// keeps begin() + n inside the array.
bool IsFlat(const GPArrayF<double>& history, int n) {
  if (n < 2 || history.count < n) return false;
  const auto [low, high] = std::minmax_element(history.begin(), history.begin() + n);
  return *high - *low < kFlat;
}

void Extend(std::vector<double>& out, const ProgressSeriesState& shown, const GPArrayF<double>& history, bool flat,
            double fill) {
  // With 3 points shown, last 0.5 and a flat history of 5, two points of 0.5 are added. Before
  // anything is plotted, fill sets the level.
  const double level = shown.count > 0 ? shown.last : fill;
  for (int k = shown.count; k < history.count; ++k) out.push_back(flat ? level : history[k]);
}

}  // namespace

const std::array<std::wstring, kProgressSeriesCount>& ProgressSeriesNames() {
  static const std::array<std::wstring, kProgressSeriesCount> names{L"Test Fit", L"Test MA", L"Metric",
                                                                      L"Train",    L"Test",    L"Test MA"};
  return names;
}

ProgressAppend ProgressPoints(const GPPopulation& main, const std::array<ProgressSeriesState, kProgressSeriesCount>& shown,
                              bool twoCharts) {
  ProgressAppend append;
  if (main.members.count == 0) return append;
  const int n = main.meanTestFitness.count;
  const bool testFlat = IsFlat(main.meanTestFitness, n);
  const bool trainFlat = IsFlat(main.meanTrainFitness, n);
  const bool metricFlat = IsFlat(main.topTestMetric, n);
  const auto first = [](const GPArrayF<double>& h) { return h.count > 0 ? h[0] : 0.0; };
  if (twoCharts) {
    Extend(append.points[0], shown[0], main.meanTestFitness, testFlat, first(main.meanTestFitness));
    // The average borrows the flatness and first value of the fitness it follows, so both lines
    // start level together when that fitness is flat.
    Extend(append.points[1], shown[1], main.rebuildFitnessMA, testFlat, first(main.meanTestFitness));
    Extend(append.points[2], shown[2], main.topTestMetric, metricFlat, first(main.topTestMetric));
    if (metricFlat) {
      // The same level Extend has just drawn; only an exact 0.0 fixes the axis.
      const double level = shown[2].count > 0 ? shown[2].last : first(main.topTestMetric);
      append.metricAxisFixed = level == 0.0 && main.rebuildFitnessMA.count > 0;
    }
  }
  Extend(append.points[3], shown[3], main.meanTrainFitness, trainFlat, first(main.meanTrainFitness));
  Extend(append.points[4], shown[4], main.meanTestFitness, testFlat, first(main.meanTestFitness));
  Extend(append.points[5], shown[5], main.testFitnessMA, testFlat, first(main.meanTestFitness));
  return append;
}
