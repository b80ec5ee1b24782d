/*
 * Converts build records, which name a metric by id, to dialog entries, which hold its place in a
 * metric list, and back. From and Record must get the same list, because a place means nothing in
 * another one. An id missing from the list turns into place 0, so Record then writes the first
 * metric's id.
 */
#include "app/dialogs/MetricEntryModel.h"

#include <algorithm>

#include "results/MetricTable.h"

int PlaceOfMetric(const MetricList& metrics, std::int32_t metric) {
  const auto it = std::find(metrics.begin(), metrics.end(), metric);
  return it == metrics.end() ? 0 : static_cast<int>(it - metrics.begin());
}

std::int32_t MetricAtPlace(const MetricList& metrics, int place) {
  if (metrics.empty()) return 0;
  if (place < 0 || place >= static_cast<int>(metrics.size())) place = 0;
  return metrics[place];
}

ObjectiveEntry ObjectiveEntry::From(const BuildObjective& objective, const MetricList& metrics) {
  return {PlaceOfMetric(metrics, objective.Metric), objective.Kind, objective.Weight};
}

void ObjectiveEntry::ChooseMetric(int newPlace, const MetricList& metrics) {
  place = newPlace;
  kind = MetricDirection(MetricAtPlace(metrics, place));
}

BuildObjective ObjectiveEntry::Record(const MetricList& metrics) const {
  return {MetricAtPlace(metrics, place), kind, weight};
}

ConditionEntry ConditionEntry::From(const FilterRule& rule, const MetricList& metrics) {
  ConditionEntry entry;
  entry.place = PlaceOfMetric(metrics, rule.Metric);
  // The operator also indexes the value boxes, so a stored 7 is taken as 3.
  entry.op = std::clamp(rule.Operator, 0, 3);
  entry.values[entry.op] = rule.Value1;
  // A "between" of 10 and 20 fills boxes 3 and 4.
  if (entry.op == 3) entry.values[4] = rule.Value2;
  entry.segment = rule.Segment;
  return entry;
}

FilterRule ConditionEntry::Record(const MetricList& metrics, bool topCondition) const {
  FilterRule rule;
  rule.Metric = MetricAtPlace(metrics, place);
  rule.Operator = std::clamp(op, 0, 3);
  rule.Value1 = values[rule.Operator];
  rule.Value2 = rule.Operator == 3 ? values[4] : 0.0;
  rule.Segment = topCondition ? std::clamp(segment, 0, 3) : 0;
  return rule;
}
