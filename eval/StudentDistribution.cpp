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
  for (double j = first; j <= rk - 2.0 && tz / f > kEpsilon; j += 2.0) {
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
