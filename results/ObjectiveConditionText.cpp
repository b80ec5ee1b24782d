/*
 * Joins names from the metric table and values in the metric's own format into one-line texts for
 * objectives and conditions.
 */
#include "results/ObjectiveConditionText.h"

#include "results/MetricIds.h"
#include "results/MetricTable.h"
#include "results/MetricValueText.h"

namespace {
// Must equal the position of " between " in ConditionOperatorText.
constexpr std::int32_t kBetween = 3;
}

std::wstring ObjectiveText(std::int32_t metric, std::int32_t kind, double weight) {
  // Weights are written as the win/loss ratio is: three decimals.
  return ObjectiveTypeName(kind) + L" " + MetricName(metric) + L", weight " +
         FormatMetricValue(MetricWinLossRatio, weight, 0);
}

std::wstring ConditionText(std::int32_t metric, std::int32_t segment, std::int32_t op, double value1,
                           double value2) {
  std::wstring text = MetricName(metric) + ConditionOperatorText(op) + L" " + FormatMetricValue(metric, value1, 0);
  // For the other operators the second value is ignored.
  if (op == kBetween) text += L" and " + FormatMetricValue(metric, value2, 0);
  return text + L" (" + SegmentName(segment) + L")";
}
