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
