#pragma once
// Which performance metrics are better when lower, as the build settings need it
// to turn the metric weights of the oldest project files into objectives.

#include <cstdint>

// True for the metrics where a lower value is better (drawdown, complexity...);
// false for all others, numbers outside 0..115 included.
bool SettingsMetricLowerIsBetter(std::int32_t metric);
