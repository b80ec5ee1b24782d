#pragma once
// "Build Objective", "Build Condition" and "Top Strategies" Condition: one entry
// of the build metrics lists. The metric is held as a place in the project's
// metric list, not as its id; the caller fills the entry from a record and
// builds the record from it after OK.

#include <array>
#include <cstdint>
#include <vector>

#include "data/BuildRecords.h"

using MetricList = std::vector<std::int32_t>;

// The place of an id in a metric list; 0 when it is not there.
int PlaceOfMetric(const MetricList& metrics, std::int32_t metric);
// The id at a place; the first id when the place is outside the list.
std::int32_t MetricAtPlace(const MetricList& metrics, int place);

struct ObjectiveEntry {
  int place = 0;
  std::int32_t kind = 1;  // 0 Minimize, 1 Maximize; 2 Target only from a loaded file
  double weight = 1.0;

  static ObjectiveEntry From(const BuildObjective& objective, const MetricList& metrics);
  // Choosing a metric sets the kind to the metric's better direction.
  void ChooseMetric(int newPlace, const MetricList& metrics);
  BuildObjective Record(const MetricList& metrics) const;
};

struct ConditionEntry {
  int place = 0;
  std::int32_t op = 0;  // 0 " >= ", 1 " <= ", 2 " = ", 3 " between "
  // The value boxes of ">=", "<=", "=", and the two bounds of "between".
  std::array<double, 5> values{};
  std::int32_t segment = 0;  // Top Strategies conditions only

  static ConditionEntry From(const FilterRule& rule, const MetricList& metrics);
  // Value1 is the chosen operator's box (the lower bound of "between"), value2
  // the upper bound of "between" and 0 otherwise; build conditions take the
  // training segment.
  FilterRule Record(const MetricList& metrics, bool topCondition) const;
};

// The place to show after the metric list changed: where the remembered id now
// stands, or 0.
inline int PlaceAfterListChange(const MetricList& newList, std::int32_t remembered) {
  return PlaceOfMetric(newList, remembered);
}
