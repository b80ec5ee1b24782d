#include "results/SampleStdDev.h"

#include <cmath>

double SampleStdDev(const GPArrayF<double>& values) {
  if (values.count < 2) return 0.0;
  double sum = 0.0;
  for (double v : values) sum += v;
  return SampleStdDev(values, sum);
}

double SampleStdDev(const GPArrayF<double>& values, double sum) {
  const std::int32_t n = values.count;
  if (n < 2) return 0.0;
  const double mean = sum / n;
  double squares = 0.0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return std::sqrt(squares / (n - 1));
}

// The lists' squares side by side: their additions do not wait on each other.
void SampleStdDevs(const GPArrayF<double>& a, double sumA, const GPArrayF<double>& b, double sumB, double& outA,
                   double& outB) {
  const std::int32_t n = a.count;
  if (n != b.count || n < 2) {
    outA = SampleStdDev(a, sumA);
    outB = SampleStdDev(b, sumB);
    return;
  }
  const double meanA = sumA / n, meanB = sumB / n;
  double squaresA = 0.0, squaresB = 0.0;
  const double *pa = a.items, *pb = b.items;
  for (std::int32_t j = 0; j < n; ++j) {
    squaresA += (pa[j] - meanA) * (pa[j] - meanA);
    squaresB += (pb[j] - meanB) * (pb[j] - meanB);
  }
  outA = std::sqrt(squaresA / (n - 1));
  outB = std::sqrt(squaresB / (n - 1));
}

void SampleStdDevs(const GPArrayF<double>& a, double sumA, const GPArrayF<double>& b, double sumB,
                   const GPArrayF<double>& c, double sumC, double& outA, double& outB, double& outC) {
  const std::int32_t n = a.count;
  if (n != b.count || n != c.count || n < 2) {
    SampleStdDevs(a, sumA, b, sumB, outA, outB);
    outC = SampleStdDev(c, sumC);
    return;
  }
  const double meanA = sumA / n, meanB = sumB / n, meanC = sumC / n;
  double squaresA = 0.0, squaresB = 0.0, squaresC = 0.0;
  const double *pa = a.items, *pb = b.items, *pc = c.items;
  for (std::int32_t j = 0; j < n; ++j) {
    squaresA += (pa[j] - meanA) * (pa[j] - meanA);
    squaresB += (pb[j] - meanB) * (pb[j] - meanB);
    squaresC += (pc[j] - meanC) * (pc[j] - meanC);
  }
  outA = std::sqrt(squaresA / (n - 1));
  outB = std::sqrt(squaresB / (n - 1));
  outC = std::sqrt(squaresC / (n - 1));
}
