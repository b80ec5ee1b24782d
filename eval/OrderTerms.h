#pragma once
// What an order is made of and where its price lies: the kinds, actions and
// categories of a pending order, a market's positions, prices rounded to the
// tick, and which of two entries of one close goes first.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "data/TickGrid.h"
#include "eval/EvalWorkspace.h"

class GPOrder;

// Order kinds, actions and categories of a pending order.
inline constexpr std::int32_t kBuy = 0;
inline constexpr std::int32_t kSell = 1;
inline constexpr std::int32_t kPriceMarket = 0;
inline constexpr std::int32_t kPriceStop = 1;
inline constexpr std::int32_t kPriceLimit = 2;
inline constexpr std::int32_t kPriceOnClose = 3;
inline constexpr std::int32_t kCategoryEntry = 0;
inline constexpr std::int32_t kCategoryExit = 1;
// Positions.
inline constexpr std::int32_t kLong = 0;
inline constexpr std::int32_t kShort = 1;
inline constexpr std::int32_t kFlat = 2;

// Moves the queue's orders from slot `at` up to slot `back` - 1 a slot back,
// leaving `at` free for an order placed there.
[[gnu::always_inline]] inline void OpenSlotAt(TradeOrder* items, std::int32_t at, std::int32_t back) {
  for (TradeOrder* x = items + back; x > items + at; --x) *x = x[-1];
}

// Rounding of order prices to the market's tick, inlined where orders are
// placed at every close; a tick of 0 leaves x as it is, and so does a
// remainder that leaves x on the grid (TickRemainderOnGrid): a price such as
// 3.11 with a tick of 0.01 is already where the strategy put it.

// std::fmod(x, tick) for tick > 0, bit for bit, without fmod's long exact
// division where one multiply-add gives the same: when x - q * tick, rounded
// once, lands in [0, tick), q is the true quotient, the remainder is exactly
// representable and the multiply-add returns it exactly. q = trunc(x / tick)
// is the true quotient or one above it, where the division rounded up to a
// whole number (mostly a price on the tick grid): q - 1 is then tried the
// same way.
// A tick that is a power of two (a quarter, a 32nd) makes q * tick exact, and
// x lies within a factor of two of it (or q is 0): the plain subtraction is
// then exact too, and spares the multiply-add, a library call on most builds.
inline double TickRemainder(double x, double tick) {
  if (x > 0.0) {
    const double d = x / tick;
    if (d < 0x1p52) {
      const double q = static_cast<double>(static_cast<std::int64_t>(d));  // trunc, without a library call
      constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
      const bool powerOfTwo = (std::bit_cast<std::uint64_t>(tick) & kFraction) == 0;  // tick > 0: normal or infinite
      if (powerOfTwo) {
        // A finite power of two divides x exactly (or the quotient is below 1
        // and q is 0): q is the true quotient and the remainder lies in
        // [0, tick), never -0. Only an infinite tick fails, with a NaN.
        const double r = x - q * tick;
        if (r < tick) return r;
      } else {
        // In [0, tick) and not -0: the sign bit clear and below the tick, which a NaN is not.
        const auto within = [tick](double r) { return std::bit_cast<std::int64_t>(r) >= 0 && r < tick; };
        const double r = std::fma(-q, tick, x);
        if (within(r)) return r;
        const double below = std::fma(1.0 - q, tick, x);
        if (q >= 1.0 && within(below)) return below;
      }
    }
  }
  return std::fmod(x, tick);
}

// Whether a tick is a positive, normal power of two (finite, not subnormal):
// its remainder is then x - q * tick, below the tick and never negative, for
// every x > 0 whose quotient is below 2^52.
inline bool TickIsPowerOfTwo(double tick) {
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  return tick > 0.0 && tick < std::numeric_limits<double>::infinity() &&
         (std::bit_cast<std::uint64_t>(tick) & kFraction) == 0;
}

// The remainder TickRemainder finds for a tick known to be a finite power of
// two, without its tests of the tick; false where x is not above 0 or the
// quotient reaches 2^52, which the general form takes.
inline bool PowerOfTwoTickRemainder(double x, double tick, double& r) {
  if (!(x > 0.0)) return false;
  const double d = x / tick;
  if (!(d < 0x1p52)) return false;
  r = x - static_cast<double>(static_cast<std::int64_t>(d)) * tick;
  return true;
}

// x moved up (or down) to the tick's grid. Where the caller knows the tick to
// be a power of two (as a market's terms note it), its remainder is the
// plain one; other prices and ticks take the general form.
inline double RoundPriceToTick(double x, double tick, bool tickPowerOfTwo, bool up) {
  double r;
  if (!(tickPowerOfTwo && PowerOfTwoTickRemainder(x, tick, r))) {
    if (!(tick > 0.0)) return x;
    r = TickRemainder(x, tick);
  }
  if (TickRemainderOnGrid(r, tick)) return x;
  return up ? x + tick - r : x - r;
}
inline double RoundPriceUpToTick(double x, double tick, bool tickPowerOfTwo = false) {
  return RoundPriceToTick(x, tick, tickPowerOfTwo, true);
}
inline double RoundPriceDownToTick(double x, double tick, bool tickPowerOfTwo = false) {
  return RoundPriceToTick(x, tick, tickPowerOfTwo, false);
}

inline double RoundPriceToTick(double x, const MarketTerms& t, bool up) {
  return RoundPriceToTick(x, t.tickSize, t.tickPowerOfTwo != 0, up);
}
inline double RoundPriceUpToTick(double x, const MarketTerms& t) {
  return RoundPriceUpToTick(x, t.tickSize, t.tickPowerOfTwo != 0);
}
inline double RoundPriceDownToTick(double x, const MarketTerms& t) {
  return RoundPriceDownToTick(x, t.tickSize, t.tickPowerOfTwo != 0);
}

// Whether a sell entry goes ahead of a buy entry placed at the same close,
// by their kinds and prices.
inline bool SellFirst(std::int32_t sellKind, double sellPrice, std::int32_t buyKind, double buyPrice) {
  if (sellKind == kPriceMarket && buyKind != kPriceMarket) return true;
  if (sellKind == kPriceLimit && buyKind == kPriceLimit) return true;
  if (sellKind == kPriceLimit && buyKind == kPriceStop && sellPrice < buyPrice) return true;
  if (buyKind == kPriceLimit && sellKind == kPriceStop && buyPrice < sellPrice) return true;
  return false;
}
// Whether an entry of `action`, kind and price placed at the same close as
// the other side's entry `partner` goes behind it.
inline bool EntryAfterPartner(std::int32_t action, std::int32_t kind, double price, const TradeOrder& partner) {
  if (action == kSell) return !SellFirst(kind, price, partner.priceKind, partner.price);
  return SellFirst(partner.priceKind, partner.price, kind, price);
}

// The order's price at a bar of a market; 0 where it has none.
double OrderPriceAt(const GPOrder& order, std::int32_t market, std::int32_t bar);
