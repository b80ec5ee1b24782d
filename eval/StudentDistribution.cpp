#include "eval/StudentDistribution.h"

#include <libalglib/specialfunctions.h>

#include <cmath>

namespace {

// ALGLIB's machine epsilon and pi, which its series uses.
constexpr double kEpsilon = 5e-16;
constexpr double kPi = 3.1415926535897932384626433832795;

// The series' sum from term `first` (2 for even k, 3 for odd), stopped at
// k - 2 or once a term is below epsilon of the sum. The step count is kept
// as a double: every whole number it takes is exact, so j and j - 1 are the
// values ALGLIB converts from its integers.
double SeriesSum(double first, double rk, double z) {
  double f = 1.0, tz = 1.0;
  double j = first;
  const double last = rk - 2.0;
  // Four steps a turn, with the stop test made once, after the fourth: each
  // step's factor (j - 1) / (z j) lies in [0, 1] (z >= 1), so a term is never
  // above the one before it and the sum never falls, and tz / f, rounded,
  // never rises. The test passing after the fourth step passes after each
  // step before it; where it fails there, the steps are looked at one by one
  // for the first that ends the series. The turn takes the steps at j to
  // j + 6, within the limit; every j is a whole number, exact as a double.
  // Before the first turn tz / f is 1, which passes.
  //
  // The four steps' factors are worked out two at a time, each in a lane of
  // its own exactly as alone: j and j + 2 in one register, j + 4 and j + 6
  // in another.
  using Lanes = double __attribute__((vector_size(16)));
  const Lanes ones = {1.0, 1.0}, zs = {z, z}, eights = {8.0, 8.0};
  Lanes early = {j, j + 2.0}, late = {j + 4.0, j + 6.0};
  while (late[1] <= last) {
    const Lanes earlyFactors = (early - ones) / (zs * early);
    const Lanes lateFactors = (late - ones) / (zs * late);
    const double t1 = tz * earlyFactors[0];
    const double f1 = f + t1;
    const double t2 = t1 * earlyFactors[1];
    const double f2 = f1 + t2;
    const double t3 = t2 * lateFactors[0];
    const double f3 = f2 + t3;
    const double t4 = t3 * lateFactors[1];
    const double f4 = f3 + t4;
    if (!(t4 / f4 > kEpsilon)) {
      // The series stops after the first step whose test fails.
      if (!(t1 / f1 > kEpsilon)) return f1;
      if (!(t2 / f2 > kEpsilon)) return f2;
      if (!(t3 / f3 > kEpsilon)) return f3;
      return f4;
    }
    tz = t4;
    f = f4;
    early += eights;
    late += eights;
  }
  j = early[0];
  for (; j <= last && tz / f > kEpsilon; j += 2.0) {
    tz = tz * ((j - 1.0) / (z * j));
    f = f + tz;
  }
  return f;
}

}  // namespace

double StudentTDistribution(std::int32_t k, double t) {
  if (k < 1 || !(t >= -2.0) || !std::isfinite(t)) return alglib::studenttdistribution(k, t);
  if (t == 0.0) return 0.5;
  const double x = t < 0.0 ? -t : t;
  const double rk = static_cast<double>(k);
  const double z = 1.0 + x * x / rk;
  double p;
  if (k % 2 != 0) {
    const double xsqk = x / std::sqrt(rk);
    p = std::atan(xsqk);
    if (k > 1) p = p + SeriesSum(3.0, rk, z) * xsqk / z;
    p = p * 2.0 / kPi;
  } else {
    p = SeriesSum(2.0, rk, z) * x / std::sqrt(z * rk);
  }
  if (t < 0.0) p = -p;
  return 0.5 + 0.5 * p;
}
