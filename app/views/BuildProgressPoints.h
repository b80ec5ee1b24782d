#pragma once
// What the Build Progress window plots, generation by generation, from the main
// population's history: the points each of its six series gains since the last
// update. A history whose values stay within 2^-23 of each other is drawn flat,
// at the last value plotted.

#include <array>
#include <string>
#include <vector>

class GPPopulation;

// The series in order: "Test Fit", "Test MA", "Metric" (the failure chart),
// "Train", "Test", "Test MA" (the termination chart).
inline constexpr int kProgressSeriesCount = 6;
const std::array<std::wstring, kProgressSeriesCount>& ProgressSeriesNames();

struct ProgressSeriesState {
  int count = 0;         // points plotted
  double last = 0.0;     // the last point's value, when there is one
};

struct ProgressAppend {
  std::array<std::vector<double>, kProgressSeriesCount> points;
  // The "Metric" axis: fixed from -1 to 1 (a restart metric that stays 0), else automatic.
  bool metricAxisFixed = false;
};

// The points to append; the failure chart's series only in two-chart mode.
ProgressAppend ProgressPoints(const GPPopulation& main, const std::array<ProgressSeriesState, kProgressSeriesCount>& shown,
                              bool twoCharts);
