#pragma once

// What the several-markets results loop keeps of each market while its
// trade is held, and the one-number key by which an event is tested against
// it: TakeOpenBarsOfFewMarkets is its only user.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eval/ResultsWalk.h"

// What a run keeps of one market: the stretch of bars around the last one
// met on which every test of the run but the trade's holds, and the open
// trade whose excursions it holds, with all that its steps read. The
// market's events mostly come one after another's, so that whatever an event
// would find of its trade is found once while the trade is held. Its size,
// rounded up to a power of two, lets a market's hold be found by a shift.
struct alignas(256) MarketHold {
  std::int32_t trade;  // the trade held, -1 none
  std::int32_t sizedTrade;  // the held trade where it is sized, as its events note it
  // The held trade again and the first of its bars on which, for openSpan
  // more, its events need no other test: bars of the stretch after the first
  // that are neither its entry's nor its exit's, its excursions held as
  // extremes. Where there are none, -2 on bar 2^31, which no event is. Kept
  // as one number (OpenKey), for a test of the event's trade and bar at once.
  std::uint64_t openKey;
  std::uint64_t openSpan;
  std::int32_t OpenTrade() const { return static_cast<std::int32_t>(openKey >> 32); }
  bool byExtremes;          // whether the held trade's excursions are held as extremes
  std::int32_t lo, hi;      // the stretch; empty (lo > hi) until a bar of the market is met
  // The trade's side's sign and its negation, side by side for the step
  // that moves both extremes at once (see heldStepOn).
  alignas(16) double s;
  double negS;
  // The point value times the sign, and the quantity, each twice, for the
  // step that works out the favourable and adverse figures together: a
  // step's figures (each a difference of prices times the point value and
  // the quantity) take the sign with the point value, as exactly as the
  // other way round.
  alignas(16) double signedPv[2];
  alignas(16) double q[2];
  // The prices the trade's favourable and adverse excursions go by: the high
  // and the low of a long trade, the low and the high of a short one.
  const double *close, *favourable, *adverse;
  const platform::DateTime* dates;
  // The dates' days from the market's clock, where every market's dates are
  // in order (else null): the held loop then reads 8 bytes a bar, not 16.
  const double* days;
  // The extremes of the bars passed, signed: the highest of the sign times
  // the favourable prices, and the lowest of it times the adverse ones held
  // negated, as the highest of the negated sign times them, so that one
  // packed max moves both (for a short trade, its lowest low negated and its
  // highest high).
  alignas(16) double best;
  double negWorst;
  EquityStats* sideStats;  // the set of the trade's side, and its metric
  CMetric* sideMetric;
  // The market, its state and its count of bars with a path, for the
  // entries and exits: one load each from the hold at hand.
  const MarketData* market;
  CalcData* state;
  std::int32_t pathBars;
  // The close, favourable and adverse prices and the days (where kept) from
  // the held trade's first open bar on: an event's number less openKey
  // finds its bar's in them, with no bar of its own to widen.
  const double *openClose, *openFavourable, *openAdverse, *openDays;
};
static_assert(sizeof(MarketHold) == 256, "a market's hold is found by a shift, on lines of its own");

// An event's bar and trade as one number, the trade in the high half, as a
// hold keeps its held trade and first open bar (openKey). The event's number
// less the hold's is within openSpan exactly where the trade is the held one
// and the bar within its open bars: with another trade the difference is at
// least 2^32 less the hold's bar, 2^31 or more, beyond any span (a stretch's
// bars being below 2^31); with the same one it is the bars' difference, or,
// below the first bar, past 2^63.
inline std::uint64_t BarAndTrade(const BarPosInfo& e) {
  static_assert(offsetof(BarPosInfo, trade1) == offsetof(BarPosInfo, bar) + 4, "the bar and trade lie side by side");
  static_assert(std::endian::native == std::endian::little, "the bar is the low half");
  std::uint64_t key;
  std::memcpy(&key, &e.bar, sizeof key);
  return key;
}
inline std::uint64_t OpenKey(std::int32_t trade, std::uint32_t lo) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(trade)) << 32 | lo;
}
