#pragma once
// Display names and directions of the performance metrics, and the names of the
// objective kinds, condition operators and data segments that go with them.

#include <cstdint>
#include <string>

// The metric's display name; empty for an id outside 0..115.
std::wstring MetricName(std::int32_t metric);

// 1 when larger values of the metric are better, 0 when smaller ones are.
// Ids outside 0..115 count as larger-is-better.
std::int32_t MetricDirection(std::int32_t metric);

// 0 "Minimize", 1 "Maximize", 2 "Target"; empty for any other kind.
std::wstring ObjectiveTypeName(std::int32_t kind);

// 0 " >= ", 1 " <= ", 2 " = ", 3 " between "; empty for any other operator.
std::wstring ConditionOperatorText(std::int32_t op);

// 0 "Train", 1 "Test", 2 "Validate", 3 "All Segs"; empty for any other segment.
std::wstring SegmentName(std::int32_t segment);
