#pragma once
// The highest high and lowest low over a stretch of bars, as a bar-by-bar
// fold from (-DBL_MAX, DBL_MAX) finds them: NaN bars count for nothing, and
// of equal extremes the first is kept.

#include <cfloat>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The highest of highs[from..to] into `hi` and the lowest of lows[from..to]
// into `lo`, each from its seed where the stretch is empty or all NaN.
// Two bars to a register, one per lane, the lanes joined at the end: the
// extreme value is the same whichever lane finds it. Only a zero
// can differ, in its sign, by which one is found first; a zero extreme is
// found again bar by bar.
inline void HighestLowest(const double* highs, const double* lows, std::int32_t from, std::int32_t to, double& hi,
                          double& lo) {
  hi = -DBL_MAX;
  lo = DBL_MAX;
  std::int32_t k = from;
  // Short stretches, most trades' where trades are short, would not repay the lanes.
#if defined(__SSE2__)
  if (to - from >= 7) {
    // maxpd(x, h) is x > h ? x : h, lane by lane: the fold's max, which a NaN bar leaves; minpd likewise.
    __m128d h = _mm_set1_pd(-DBL_MAX), l = _mm_set1_pd(DBL_MAX);
    // Two registers of each: the chains of the two do not wait on each
    // other, and neither holds a NaN, so joining them lane by lane keeps
    // each lane's extreme.
    __m128d h2 = h, l2 = l;
    auto four = [&](std::int32_t j) __attribute__((always_inline)) {
      h = _mm_max_pd(_mm_loadu_pd(highs + j), h);
      h2 = _mm_max_pd(_mm_loadu_pd(highs + j + 2), h2);
      l = _mm_min_pd(_mm_loadu_pd(lows + j), l);
      l2 = _mm_min_pd(_mm_loadu_pd(lows + j + 2), l2);
    };
    // Eight bars a turn where there are as many, then four: a max or min
    // leaves its result where its bars were loaded, which a turn of one step
    // per chain copies back into the chain's register; with two steps the
    // second takes it from there.
    for (; k + 7 <= to; k += 8) {
      four(k);
      four(k + 4);
    }
    if (k + 3 <= to) {
      four(k);
      k += 4;
    }
    if (k + 1 <= to) {
      h = _mm_max_pd(_mm_loadu_pd(highs + k), h);
      l = _mm_min_pd(_mm_loadu_pd(lows + k), l);
      k += 2;
    }
    h = _mm_max_pd(h2, h);
    l = _mm_min_pd(l2, l);
    double hs[2], ls[2];
    _mm_storeu_pd(hs, h);
    _mm_storeu_pd(ls, l);
    hi = hs[1] > hs[0] ? hs[1] : hs[0];
    lo = ls[1] < ls[0] ? ls[1] : ls[0];
    if (k <= to) {
      hi = highs[k] > hi ? highs[k] : hi;
      lo = lows[k] < lo ? lows[k] : lo;
    }
    if (hi == 0.0) {
      hi = -DBL_MAX;
      for (std::int32_t j = from; j <= to; ++j) hi = highs[j] > hi ? highs[j] : hi;
    }
    if (lo == 0.0) {
      lo = DBL_MAX;
      for (std::int32_t j = from; j <= to; ++j) lo = lows[j] < lo ? lows[j] : lo;
    }
    return;
  }
#endif
  for (; k <= to; ++k) {
    hi = highs[k] > hi ? highs[k] : hi;
    lo = lows[k] < lo ? lows[k] : lo;
  }
}
