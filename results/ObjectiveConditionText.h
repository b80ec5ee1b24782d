#pragma once
// Texts of build objectives and build conditions, as the reports, grids and
// dialogs show them: "Maximize Net Profit, weight 1.000" and
// "Pct Wins >=  50% (Train)".

#include <cstdint>
#include <string>

// The kind name, " ", the metric name, ", weight " and the weight as "%.3lf".
std::wstring ObjectiveText(std::int32_t metric, std::int32_t kind, double weight);

// The metric name, the operator text, " ", the first value in the metric's
// format (for " between " also " and " and the second value), then " (", the
// segment name and ")". The operator texts end in a blank, so the value stands
// two blanks after the operator sign.
std::wstring ConditionText(std::int32_t metric, std::int32_t segment, std::int32_t op, double value1,
                           double value2);

// The same for the settings' objective and condition records.
template <class Objective>
std::wstring ObjectiveText(const Objective& objective) {
  return ObjectiveText(objective.Metric, objective.Kind, objective.Weight);
}

template <class Condition>
std::wstring ConditionText(const Condition& condition) {
  return ConditionText(condition.Metric, condition.Segment, condition.Operator, condition.Value1, condition.Value2);
}
