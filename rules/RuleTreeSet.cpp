/*
 * Compares two sets of rule trees position by position, so the same trees in another order are
 * unequal.
 */
#include <cmath>

#include "rules/GPNode.h"

bool operator==(const RuleTreeSet& a, const RuleTreeSet& b) {
  constexpr double kTolerance = 1.1920928955078125e-07;  // 2^-23
  if (a.count != b.count) return false;
  for (std::int32_t t = 0; t < a.count; ++t) {
    const RuleTree& x = a.items[t];
    const RuleTree& y = b.items[t];
    if (x.count != y.count) return false;
    for (std::int32_t n = 0; n < x.count; ++n) {
      const GPNode& p = x.items[n];
      const GPNode& q = y.items[n];
      if (p.nodeType != q.nodeType || p.valType != q.valType || p.arity != q.arity) return false;
      // Negated so that a NaN difference counts as unequal; a difference of exactly 2^-23 does
      // too.
      if (!(std::fabs(p.value - q.value) < kTolerance)) return false;
    }
  }
  return true;
}
