#include "eval/HeldBars.h"

#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/GPMarkets.h"
#include "eval/HeldBarsInline.h"
#include "eval/TradeSimulation.h"
#include "genome/SimulationRecords.h"

bool HeldExitBand(const TradeOrder* exits, std::int32_t n, std::int32_t bar, const MarketTerms& t, double& low,
                  double& high) {
  return HeldExitBandHere(exits, n, bar, t, low, high);
}

inline std::int32_t TradeSimulation::SteadyExitsAtBack(const SteadyExits& last, std::int32_t side, std::int32_t bar,
                                                      std::int32_t& first) const {
  const std::int32_t market = ws_.CurMarket;
  const GPQueueF<TradeOrder>& q = ws_.PendingOrders;
  const std::int32_t n = last.count;
  if (q.Count() < n) return 0;
  // Written by the placement ahead at the last close, in its order: the later
  // closes of the run write the same, so that one band holds for all. Mostly
  // they stand at the back; behind them may stand orders of other markets
  // and the market's expired exits of the close before, which the run's
  // first bar drops: a later bar whose exits stand at the back then finds
  // none of them.
  std::int32_t expired = -1;
  if (ring_.blocks != 0) {
    // The walk kept the ring for the market's block at its back, the
    // market's only orders (RingTakesHeldRunStart), as written.
    const HeldBlock& b = ring_.block[static_cast<std::size_t>(ring_.BackBlock())];
    if (b.market != market || b.moved || b.fillBar != bar || b.count != n) return 0;
    first = b.slot;
  } else {
    first = HeldExitsBlock(bar, n, expired);
    if (first < 0 || (expired >= 0 && expired < first)) return 0;
  }
  const std::int32_t action = side == kLong ? kSell : kBuy;
  for (std::int32_t j = 0; j < n; ++j) {
    const TradeOrder& x = q.items[first + j];
    const ExitDraft& e = last.exits[static_cast<std::size_t>(j)];
    if (x.signalBar != bar - 1 || x.category != kCategoryExit || x.action != action || x.priceKind != e.priceKind ||
        std::bit_cast<std::uint64_t>(x.price) != std::bit_cast<std::uint64_t>(e.price) || x.triggeredUnfilled != 0)
      return 0;
  }
  return n;
}

std::int32_t TradeSimulation::TrailingSteadyExits(std::int32_t side, std::int32_t bar, std::int32_t& first) const {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets || !steadySide_[side]) return 0;
  const SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  if (last.side != side || last.count <= 0) return 0;
  return SteadyExitsAtBack(last, side, bar, first);
}

std::int32_t TradeSimulation::RememberedHeldExits(std::int32_t side, const MarketData& m, std::int32_t bar,
                                                  double& low, double& high, std::int32_t& first) const {
  const std::int32_t market = ws_.CurMarket;
  if (market < 0 || market >= kLevelMarkets) return 0;
  const SteadyExits& last = steady_[static_cast<std::size_t>(market)];
  if (last.side != side || last.count <= 0) return 0;
  const std::int32_t action = side == kLong ? kSell : kBuy;
  const bool banded = held_bars::ExitBand(last.count, Terms(), low, high,
                               [&last, action](std::int32_t i, std::int32_t& a, std::int32_t& kind, double& price) {
                                 const ExitDraft& e = last.exits[static_cast<std::size_t>(i)];
                                 a = action, kind = e.priceKind, price = e.price;
                                 return true;
                               });
  if (!banded ||
      !PricesInsideBand(m.open.items[bar], m.high.items[bar], m.low.items[bar], m.close.items[bar], low, high) ||
      !steadySide_[side])
    return 0;
  return SteadyExitsAtBack(last, side, bar, first);
}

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
  // Four bars to a step, one look at both pairs, then two.
  const std::int32_t left = held_bars::FirstLeavingOfFours(inside, x, to);
  if (left >= 0) return left;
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

std::int32_t FirstBracketedBarLeavingBand(const MarketData& m, double low, double high, std::int32_t from,
                                          std::int32_t to) {
  return FirstBracketedBarLeavingBandHere(m, low, high, from, to);
}

std::int32_t FirstBarLeavingBand(const MarketData& m, double low, double high, std::int32_t from, std::int32_t to,
                                 bool bracketed) {
  return bracketed ? FirstBracketedBarLeavingBand(m, low, high, from, to) : FirstBarLeavingBand(m, low, high, from, to);
}

void NoteHeldBars(BarPosInfo* notes, std::int32_t market, std::int32_t from, std::int32_t end, std::int32_t trade) {
  NoteHeldBarsHere(notes, market, from, end, trade);
}
