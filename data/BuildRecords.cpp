/*
 * Compares two lists of build records position by position, so the same records in another order
 * count as different.
 */
#include "data/BuildRecords.h"

#include "data/RealTolerance.h"

bool operator==(const GPArrayF<BuildObjective>& a, const GPArrayF<BuildObjective>& b) {
  // Equal counts come first so that i is a valid index in both lists.
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i) {
    const BuildObjective& x = a.items[i];
    const BuildObjective& y = b.items[i];
    if (x.Metric != y.Metric || x.Kind != y.Kind || !RealsClose(x.Weight, y.Weight)) return false;
  }
  return true;
}

bool operator==(const GPArrayF<FilterRule>& a, const GPArrayF<FilterRule>& b) {
  if (a.count != b.count) return false;
  for (std::int32_t i = 0; i < a.count; ++i) {
    const FilterRule& x = a.items[i];
    const FilterRule& y = b.items[i];
    // Value2 is compared whatever the operator, so two " >= " rules that differ only there are
    // unequal.
    if (x.Metric != y.Metric || x.Segment != y.Segment || x.Operator != y.Operator ||
        !RealsClose(x.Value1, y.Value1) || !RealsClose(x.Value2, y.Value2))
      return false;
  }
  return true;
}
