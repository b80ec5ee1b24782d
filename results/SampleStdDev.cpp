#include "results/SampleStdDev.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

double SampleStdDev(const GPArrayF<double>& values) {
  if (values.count < 2) return 0.0;
  double sum = 0.0;
  for (double v : values) sum += v;
  return SampleStdDev(values, sum);
}

namespace {

// Two lists' values side by side in the lanes of one register: each lane
// does exactly what the plain pass over its own list does, in the same order.
using Lanes = double __attribute__((vector_size(16)));

}  // namespace

double SampleStdDev(const GPArrayF<double>& values, double sum) {
  const std::int32_t n = values.count;
  if (n < 2) return 0.0;
  const double mean = sum / n;
  // Two values a turn: each one's square in a lane of its own, as alone,
  // and the two added to the sum in order.
  const Lanes means = {mean, mean};
  const double* const items = values.items;
  double squares = 0.0;
  std::int32_t k = 0;
#pragma GCC unroll 2
  for (; k + 2 <= n; k += 2) {
    Lanes x;
    std::memcpy(&x, items + k, sizeof x);
    const Lanes d = x - means;
    const Lanes both = d * d;
    squares += both[0];
    squares += both[1];
  }
  if (k < n) squares += (items[k] - mean) * (items[k] - mean);
  return std::sqrt(squares / (n - 1));
}

namespace {

// The squares of the first two lists' deviations from their means added up
// in lanes, those of a third (where kThird) beside them. With kPaired the
// two lists' values lie side by side from `pa`, read two at a time.
template <bool kThird, bool kPaired = false>
void AddSquares(const double* pa, const double* pb, const double* pc, std::int32_t n, Lanes means, double meanC,
                Lanes& squares, double& squaresC) {
  Lanes sum = {0.0, 0.0};
  double sumC = 0.0;
  // The first two lists' squares at value i, each list in a lane.
  auto addPair = [&](std::int32_t i) __attribute__((always_inline)) {
    Lanes x;
    if constexpr (kPaired)
      std::memcpy(&x, pa + 2 * i, sizeof x);
    else
      x = Lanes{pa[i], pb[i]};
    const Lanes d = x - means;
    sum += d * d;
  };
  std::int32_t j = 0;
#if defined(__SSE2__)
  if constexpr (kThird) {
    // Two values of the third list a turn: each one's square in a lane of
    // its own, as alone, and the two added to its sum in order, from the
    // register they are worked out in.
    const __m128d meansC = _mm_set1_pd(meanC);
    __m128d accC = _mm_setzero_pd();  // the third list's sum, in lane 0
#pragma GCC unroll 2
    for (; j + 2 <= n; j += 2) {
      addPair(j);
      addPair(j + 1);
      const __m128d d = _mm_sub_pd(_mm_loadu_pd(pc + j), meansC);
      const __m128d both = _mm_mul_pd(d, d);
      accC = _mm_add_sd(accC, both);
      accC = _mm_add_sd(accC, _mm_unpackhi_pd(both, both));
    }
    sumC = _mm_cvtsd_f64(accC);
  }
#endif
#pragma GCC unroll 4
  for (; j < n; ++j) {
    addPair(j);
    if constexpr (kThird) sumC += (pc[j] - meanC) * (pc[j] - meanC);
  }
  squares = sum;
  squaresC = sumC;
}

}  // namespace

void SampleStdDevsOfPairs(const double* pairs, std::int32_t n, double sumA, double sumB, const GPArrayF<double>& c,
                          double sumC, double& outA, double& outB, double& outC) {
  // The two lists' squares side by side, their additions not waiting on
  // each other, and the third's beside them where it is as long.
  if (n < 2) {
    outA = outB = 0.0;
    outC = SampleStdDev(c, sumC);
    return;
  }
  const Lanes means = {sumA / n, sumB / n};
  Lanes squares;
  double squaresC;
  if (n == c.count) {
    AddSquares<true, true>(pairs, nullptr, c.items, n, means, sumC / n, squares, squaresC);
    outC = std::sqrt(squaresC / (n - 1));
  } else {
    AddSquares<false, true>(pairs, nullptr, nullptr, n, means, 0.0, squares, squaresC);
    outC = SampleStdDev(c, sumC);
  }
  outA = std::sqrt(squares[0] / (n - 1));
  outB = std::sqrt(squares[1] / (n - 1));
}
