#pragma once
// The display text of a metric value, in the format that belongs to the metric.

#include <cstdint>
#include <string>

// The value written in the metric's own format (money, counts, percentages,
// ratios, share counts, significance, durations or dates). The duration flag is
// passed on to the duration text (1: as a number of days) and matters for
// duration metrics only. An id outside 0..115 is written as money.
std::wstring FormatMetricValue(std::int32_t metric, double value, std::int32_t durationFlag);
