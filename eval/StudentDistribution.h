#pragma once
// Student's t distribution function, as ALGLIB's studenttdistribution gives it.

#include <cstdint>

// P(T < t) for `k` degrees of freedom (k >= 1): ALGLIB's value, bit for bit.
// From t = -2 on its finite series is summed here, step for step as ALGLIB
// sums it, without the library's per-call state and its per-step comparison
// calls; below -2 (the incomplete beta integral) and for t not finite the
// library itself answers.
double StudentTDistribution(std::int32_t k, double t);
