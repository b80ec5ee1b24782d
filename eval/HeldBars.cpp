#include "eval/HeldBars.h"

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/GPMarkets.h"

std::int32_t FirstBarLeavingBand(const MarketData& m, double low, double high, std::int32_t from, std::int32_t to) {
  const double* open = m.open.items;
  const double* hi = m.high.items;
  const double* lo = m.low.items;
  const double* close = m.close.items;
  std::int32_t x = from;
#if defined(__SSE2__)
  // Two bars to a step, one per lane, each lane's test the bar's own. Where
  // one of two prices is not a number, maxpd and minpd give the second: the
  // low is taken last into the top and the close into the bottom, so that
  // either, not a number, fails its comparison; the open and high are asked
  // apart. (An infinite price lies outside every band: it fails the
  // comparisons as it is.)
  const __m128d lows = _mm_set1_pd(low), highs = _mm_set1_pd(high);
  auto inside = [&](std::int32_t k) {
    const __m128d o = _mm_loadu_pd(open + k), h = _mm_loadu_pd(hi + k);
    const __m128d l = _mm_loadu_pd(lo + k), c = _mm_loadu_pd(close + k);
    const __m128d top = _mm_max_pd(_mm_max_pd(o, h), _mm_max_pd(c, l));
    const __m128d bottom = _mm_min_pd(_mm_min_pd(o, h), _mm_min_pd(l, c));
    return _mm_and_pd(_mm_and_pd(_mm_cmplt_pd(top, highs), _mm_cmpgt_pd(bottom, lows)), _mm_cmpord_pd(o, h));
  };
  // Four bars to a step, one look at both pairs, then two. The first lane
  // inside: the second bar leaves.
  for (; x + 4 <= to; x += 4) {
    const __m128d first = inside(x), second = inside(x + 2);
    if (_mm_movemask_pd(_mm_and_pd(first, second)) == 3) continue;
    const int lanes = _mm_movemask_pd(first);
    return lanes != 3 ? x + (lanes & 1) : x + 2 + (_mm_movemask_pd(second) & 1);
  }
  for (; x + 2 <= to; x += 2) {
    const int lanes = _mm_movemask_pd(inside(x));
    if (lanes != 3) return x + (lanes & 1);
  }
#endif
  for (; x < to; ++x)
    if (!PricesInsideBand(open[x], hi[x], lo[x], close[x], low, high)) return x;
  return to;
}

bool BarsBracketed(const MarketData& m, std::int32_t n) {
  const double* open = m.open.items;
  const double* hi = m.high.items;
  const double* lo = m.low.items;
  const double* close = m.close.items;
  bool bracketed = true;
  // Every comparison with a price that is not a number fails.
  for (std::int32_t x = 0; x < n; ++x)
    bracketed &= lo[x] <= open[x] && open[x] <= hi[x] && lo[x] <= close[x] && close[x] <= hi[x];
  return bracketed;
}
