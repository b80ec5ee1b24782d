/*
 * Compares rule trees, and sets of them, node by node in stored order, stopping at the first
 * difference; counts are compared first, so the second operand is not indexed past its end.
 */
#include "data/RealTolerance.h"
#include "rules/GPNode.h"

bool operator==(const RuleTree& a, const RuleTree& b) {
  if (a.count != b.count) return false;
  for (std::int32_t n = 0; n < a.count; ++n) {
    const GPNode& p = a.items[n];
    const GPNode& q = b.items[n];
    if (p.nodeType != q.nodeType) return false;
    // A constant is told by its value type and value, its shift and series left out; for other
    // nodes it is the reverse.
    if (p.nodeType == kNodeConstant) {
      if (p.valType != q.valType || !RealsClose(p.value, q.value)) return false;
    } else if (p.arity != q.arity || p.barShift != q.barShift || p.dataSeries != q.dataSeries) {
      return false;
    }
  }
  return true;
}

bool operator==(const RuleTreeSet& a, const RuleTreeSet& b) {
  if (a.count != b.count) return false;
  for (std::int32_t t = 0; t < a.count; ++t) {
    const RuleTree& x = a.items[t];
    const RuleTree& y = b.items[t];
    if (x.count != y.count) return false;
    for (std::int32_t n = 0; n < x.count; ++n) {
      const GPNode& p = x.items[n];
      const GPNode& q = y.items[n];
      if (p.nodeType != q.nodeType || p.valType != q.valType || p.arity != q.arity) return false;
      if (!RealsClose(p.value, q.value)) return false;
    }
  }
  return true;
}
