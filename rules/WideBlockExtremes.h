#pragma once
// BlockExtremes four bars to an instruction, for processors with four-wide
// lanes. Once x holds no value that is not a number and no negative zero, the
// lowest or highest of any bars is the same whichever order they are compared
// in (equal values have equal bits), so the scans may run in any order: each
// group of four takes the extremes within itself in two steps, then the carry
// of the bars before it.

#include <immintrin.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "rules/WideLanes.h"

namespace indicators {

template <class Better>
struct QuadBetter;

template <>
struct QuadBetter<std::less<double>> {
  VARKEL_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_min_pd(a, b); }
  static double Of(double a, double b) { return b < a ? b : a; }
};

template <>
struct QuadBetter<std::greater<double>> {
  VARKEL_WIDE_LANES static __m256d Of(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
  static double Of(double a, double b) { return b > a ? b : a; }
};

// True when x[from..last] holds a value that is not a number or a negative zero.
VARKEL_WIDE_LANES inline bool WideHoldsUnclear(const double* x, std::int32_t from, std::int32_t last) {
  constexpr std::uint64_t kNegativeZero = 0x8000000000000000ULL;
  const __m256d zero = _mm256_setzero_pd();
  __m256d marks = zero;  // a sign bit set in a lane that met such a value
  std::int32_t i = from;
  for (; last - i >= 3; i += 4) {
    const __m256d v = _mm256_loadu_pd(x + i);
    const __m256d notNumber = _mm256_cmp_pd(v, v, _CMP_UNORD_Q);
    const __m256d zeros = _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_EQ_OQ), v);  // a zero's own bits
    marks = _mm256_or_pd(marks, _mm256_or_pd(notNumber, zeros));
  }
  bool unclear = _mm256_movemask_pd(marks) != 0;
  for (; i <= last; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, x + i, sizeof bits);
    unclear |= (x[i] != x[i]) | (bits == kNegativeZero);
  }
  return unclear;
}

template <class Better>
VARKEL_WIDE_LANES bool WideBlockExtremes(const double* x, std::int32_t from, std::int32_t last, std::int32_t n,
                                         double* head, double* tail) {
  using B = QuadBetter<Better>;
  if (WideHoldsUnclear(x, from, last)) return false;
  for (std::int64_t start = from; start <= last; start += n) {
    const auto b = static_cast<std::int32_t>(start);
    const std::int32_t end = last - b < n ? last : b + n - 1;
    // Heads: each group's running extreme [s0, s01, s012, s0123], then the carry.
    __m256d carry = _mm256_set1_pd(x[b]);
    std::int32_t i = b;
    for (; end - i >= 3; i += 4) {
      __m256d s = _mm256_loadu_pd(x + i);
      s = B::Of(s, _mm256_shuffle_pd(_mm256_permute2f128_pd(s, s, 0x00), s, 0b0100));  // [s0 s0 s1 s2]
      s = B::Of(s, _mm256_permute2f128_pd(s, s, 0x00));                               // [s0 s01 s0 s01]
      s = B::Of(s, carry);
      _mm256_storeu_pd(head + i, s);
      carry = _mm256_permute_pd(_mm256_permute2f128_pd(s, s, 0x11), 0b1111);  // s3 in every lane
    }
    double best = _mm256_cvtsd_f64(carry);
    for (; i <= end; ++i) head[i] = best = B::Of(best, x[i]);
    // Tails, from the block's end down: [s0123, s123, s23, s3], then the carry.
    carry = _mm256_set1_pd(x[end]);
    i = end - 3;
    for (; i >= b; i -= 4) {
      __m256d s = _mm256_loadu_pd(x + i);
      s = B::Of(s, _mm256_shuffle_pd(s, _mm256_permute2f128_pd(s, s, 0x11), 0b1101));  // [s1 s2 s3 s3]
      s = B::Of(s, _mm256_permute2f128_pd(s, s, 0x11));                               // [s23 s3 s23 s3]
      s = B::Of(s, carry);
      _mm256_storeu_pd(tail + i, s);
      carry = _mm256_permute_pd(_mm256_permute2f128_pd(s, s, 0x00), 0b0000);  // s0 in every lane
    }
    best = _mm256_cvtsd_f64(carry);
    for (std::int32_t j = i + 3; j >= b; --j) tail[j] = best = B::Of(best, x[j]);
  }
  return true;
}

// ext[i] = the better of tail[i - n + 1] and ext[i] for i = from..last, four
// bars to an instruction, for tails and heads of prices that WideBlockExtremes
// took: again neither not a number nor a negative zero.
template <class Better>
VARKEL_WIDE_LANES void WideJoinWindows(const double* tail, std::int32_t n, std::int32_t from, std::int32_t last,
                                       double* ext) {
  using B = QuadBetter<Better>;
  std::int32_t i = from;
  for (; last - i >= 3; i += 4)
    _mm256_storeu_pd(ext + i, B::Of(_mm256_loadu_pd(tail + i - n + 1), _mm256_loadu_pd(ext + i)));
  for (; i <= last; ++i) ext[i] = B::Of(tail[i - n + 1], ext[i]);
}

}  // namespace indicators
