#pragma once
// The band, look and notes of a held run's start, which takes them inline: a
// run's start is about five hundred instructions, of which three calls'
// arguments, spills and returns would be a good part.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/GPMarkets.h"
#include "data/RealTolerance.h"
#include "eval/HeldBars.h"
#include "eval/TradeSimulation.h"
#include "genome/SimulationRecords.h"

// The prices strictly between low and high reach none of the n stop and limit
// exits, which are taken to be pending on every bar of the run. False where an
// exit is of another kind or expired before `bar`.
[[gnu::always_inline]] inline bool HeldExitBandHere(const TradeOrder* exits, std::int32_t n, std::int32_t bar,
                                                    const MarketTerms& t, double& low, double& high) {
  const double ask = t.useBidAsk != 0 ? t.spread : 0.0;
  const double tick = t.limitMustExceed != 0 ? t.tickSize : 0.0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // As the fills' own band: buy stops and sell limits are reached from below,
  // sell stops and buy limits from above; a level that is not a number is
  // reached by no price, and min and max pass it by.
  double below = kInf, above = -kInf;
  auto take = [&](std::int32_t i) __attribute__((always_inline)) {
    const std::int32_t action = exits[i].action, kind = exits[i].priceKind;
    const double price = exits[i].price;
    if (exits[i].fillBar < bar) return false;  // expired before the bar
    if (kind == kPriceStop) {
      if (action == kBuy)
        below = std::min(below, price - ask);
      else
        above = std::max(above, price);
    } else if (kind == kPriceLimit) {
      if (action == kBuy)
        above = std::max(above, price - ask - tick);
      else
        below = std::min(below, price + tick);
    } else {
      return false;  // at market or on close: tried at the bar's steps
    }
    return true;
  };
  // Mostly a stop and a target: the first two are taken written out.
  if (n > 0 && !take(0)) return false;
  if (n > 1 && !take(1)) return false;
  for (std::int32_t i = 2; i < n; ++i)
    if (!take(i)) return false;
  // Clear of the levels by four times the reach tolerance and a billionth of
  // the numbers' size, far beyond their rounding; prices beyond 1e300 end the run.
  constexpr double kFar = 1e300;
#if defined(__SSE2__)
  // Both slacks at once, one to a lane, each lane's steps the scalar ones
  // below (sums and products in the same order, on the same numbers), but
  // for the sign of a NaN, which leaves no run to begin either way; the
  // terms as pairs.
  alignas(16) static constexpr double kOne[2] = {1.0, 1.0}, kScale[2] = {1e-9, 1e-9};
  alignas(16) static constexpr double kBase[2] = {4.0 * kSettingsRealTolerance, 4.0 * kSettingsRealTolerance};
  alignas(16) static constexpr double kLowerFirst[2] = {-0.0, 0.0};
  alignas(16) static constexpr std::uint64_t kMagnitude[2] = {0x7fffffffffffffff, 0x7fffffffffffffff};
  const __m128d magnitude = _mm_load_pd(reinterpret_cast<const double*>(kMagnitude));
  const __m128d levels = _mm_setr_pd(below, above);
  __m128d sizes = _mm_add_pd(_mm_load_pd(kOne), _mm_and_pd(levels, magnitude));
  // Mostly no spread and no tick beyond a limit: both terms are +0, whose
  // sums leave the sizes (1 or more, or not a number) as they are.
  if (t.useBidAsk != 0 || t.limitMustExceed != 0)
    sizes = _mm_add_pd(_mm_add_pd(sizes, _mm_and_pd(_mm_set1_pd(ask), magnitude)),
                       _mm_and_pd(_mm_set1_pd(tick), magnitude));
  const __m128d slacks = _mm_add_pd(_mm_load_pd(kBase), _mm_mul_pd(_mm_load_pd(kScale), sizes));
  // below - slack and above + slack: a sum with the negated slack is the difference.
  const __m128d moved = _mm_add_pd(levels, _mm_xor_pd(slacks, _mm_load_pd(kLowerFirst)));
  high = below < kFar ? _mm_cvtsd_f64(moved) : kFar;
  low = above > -kFar ? _mm_cvtsd_f64(_mm_unpackhi_pd(moved, moved)) : -kFar;
#else
  auto slack = [&](double v) {
    return 4.0 * kSettingsRealTolerance + 1e-9 * (1.0 + std::fabs(v) + std::fabs(ask) + std::fabs(tick));
  };
  high = below < kFar ? below - slack(below) : kFar;
  low = above > -kFar ? above + slack(above) : -kFar;
#endif
  return low < high;
}


// FirstBarLeavingBand for bars BarsBracketed found so, reading their highs
// and lows alone (a band beyond +-1e300 is left to FirstBarLeavingBand).
[[gnu::always_inline]] inline std::int32_t FirstBracketedBarLeavingBandHere(const MarketData& m, double low, double high,
                                                                        std::int32_t from, std::int32_t to) {
  // Within +-1e300 a bar inside the band has all four prices within it, so
  // that their sum, which the bar's own test asks to be a number, is one.
  if (!(low >= -1e300 && high <= 1e300)) return FirstBarLeavingBand(m, low, high, from, to);
  const double* hi = m.high.items;
  const double* lo = m.low.items;
  std::int32_t x = from;
#if defined(__SSE2__)
  const __m128d lows = _mm_set1_pd(low), highs = _mm_set1_pd(high);
  // Four bars to a step, by the highest high and lowest low of each lane's
  // two bars: the bars and the band hold numbers (BarsBracketed), which
  // maxpd and minpd take exactly, and for which "not at or below the low"
  // is "above it". Where one of the four leaves, the first two's own look
  // tells whether it is one of them; where it is not, the lane that failed
  // is that of the later bar that leaves.
  auto inside = [&](__m128d h, __m128d l) { return _mm_and_pd(_mm_cmplt_pd(h, highs), _mm_cmpnle_pd(l, lows)); };
  for (; x + 4 <= to; x += 4) {
    const __m128d h = _mm_loadu_pd(hi + x), l = _mm_loadu_pd(lo + x);
    const int four = _mm_movemask_pd(inside(_mm_max_pd(_mm_loadu_pd(hi + x + 2), h), _mm_min_pd(_mm_loadu_pd(lo + x + 2), l)));
    if (four == 3) continue;
    const int two = _mm_movemask_pd(inside(h, l));
    // Which of the four leaves first is a toss-up: told by a conditional
    // move and sums, not a branch.
    const bool firstTwoInside = two == 3;
    const int lanes = firstTwoInside ? four : two;
    return x + (firstTwoInside ? 2 : 0) + (lanes & 1);
  }
#endif
  for (; x < to; ++x)
    if (!(hi[x] < high && lo[x] > low)) return x;
  return to;
}

// Writes the notes of a held run's bars [from, end) of `market`, holding
// `trade`, from `notes` on: one note a bar, its market, bar and trade.
[[gnu::always_inline]] inline void NoteHeldBarsHere(BarPosInfo* notes, std::int32_t market, std::int32_t from,
                                                    std::int32_t end, std::int32_t trade) {
  std::int32_t x = from;
#if defined(__SSE2__)
  // Two notes (ten numbers) a step, as two wide writes and a narrow one: the
  // notes' bars move on by two in their lanes, the rest stays. The second
  // note's lanes are the first's turned by one, its bar one on.
  static_assert(sizeof(BarPosInfo) == 5 * sizeof(std::int32_t));
  char* out = reinterpret_cast<char*>(notes);
  __m128i first = _mm_setr_epi32(market, x, trade, -1);
  __m128i second = _mm_add_epi32(_mm_shuffle_epi32(first, _MM_SHUFFLE(2, 1, 0, 3)), _mm_setr_epi32(0, 0, 1, 0));
  const __m128i firstStep = _mm_setr_epi32(0, 2, 0, 0), secondStep = _mm_setr_epi32(0, 0, 2, 0);
  const __m128i none = _mm_set1_epi32(-1);
  // The bars live in the lanes: the loop counts the notes' place alone.
  const std::int32_t count = end > x ? end - x : 0;
  char* const pairsEnd = out + static_cast<std::ptrdiff_t>(count / 2) * 2 * sizeof(BarPosInfo);
  for (; out != pairsEnd; out += 2 * sizeof(BarPosInfo)) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), second);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 32), none);
    first = _mm_add_epi32(first, firstStep);
    second = _mm_add_epi32(second, secondStep);
  }
  // A last odd note: the first lanes hold its first four numbers.
  if ((count & 1) != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
    const std::int32_t last = -1;
    std::memcpy(out + 16, &last, sizeof last);
  }
#else
  for (; x < end; ++x) *notes++ = BarPosInfo{market, x, trade, -1, -1};
#endif
}
