#pragma once
// Whether a step's price reaches a stop or limit level: read by the fills at
// every step and by the walk's looks ahead at whole bars.

#include <cmath>
#include <cstdint>

#include "data/RealTolerance.h"
#include "eval/TradeSimulation.h"

// A price reaches a level when it is beyond it or within 2^-23 of it. Short
// of the level the difference is negative (or NaN, which fails both tests),
// so "within" is one compare with no absolute value taken.
[[gnu::always_inline]] inline bool Reaches(double beyond, double level) {
  return beyond >= level || beyond - level >= -kSettingsRealTolerance;
}

// Whether a stop or limit level of an order's action is reached at the step's
// price (buys are tested at the ask). A buy stop or sell limit reached at some
// level is reached at any lower one; a sell stop or buy limit at any higher one.
[[gnu::always_inline]] inline bool StopReached(std::int32_t action, double level, double stepPrice,
                                               const MarketTerms& t) {
  if (action == kBuy) return Reaches(t.useBidAsk != 0 ? stepPrice + t.spread : stepPrice, level);
  return Reaches(-stepPrice, -level);
}

[[gnu::always_inline]] inline bool LimitReached(std::int32_t action, double level, double stepPrice,
                                                const MarketTerms& t) {
  const double tick = t.limitMustExceed != 0 ? t.tickSize : 0.0;
  if (action == kBuy) return Reaches(level, (t.useBidAsk != 0 ? stepPrice + t.spread : stepPrice) + tick);
  return Reaches(stepPrice - tick, level);
}

[[gnu::always_inline]] inline bool StopReached(const TradeOrder& order, double stepPrice, const MarketTerms& t) {
  return StopReached(order.action, order.price, stepPrice, t);
}

[[gnu::always_inline]] inline bool LimitReached(const TradeOrder& order, double stepPrice, const MarketTerms& t) {
  return LimitReached(order.action, order.price, stepPrice, t);
}

// The highest and lowest of a bar's four path prices, by value, in registers
// (a maxsd or minsd each): of two equal prices either serves, a zero's sign
// changing none of the reach tests.
[[gnu::always_inline]] inline void PathExtremes(double a, double b, double c, double d, double& low, double& high) {
  auto higher = [](double x, double y) { return x > y ? x : y; };
  auto lower = [](double x, double y) { return x < y ? x : y; };
  high = higher(higher(a, b), higher(c, d));
  low = lower(lower(a, b), lower(c, d));
}

// Whether a stop or limit level is reached anywhere on a bar whose path, all
// of it numbers, lies between `low` and `high`: the tests only grow easier
// toward one end of the prices, so the path's extremes stand for all of it.
[[gnu::always_inline]] inline bool ReachedWithin(std::int32_t priceKind, std::int32_t action, double level,
                                                 double low, double high, const MarketTerms& t) {
  if (priceKind == kPriceStop) return StopReached(action, level, action == kBuy ? high : low, t);
  return LimitReached(action, level, action == kBuy ? low : high, t);
}
