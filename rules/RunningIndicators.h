#pragma once
// Indicator parts updated bar by bar, so that composite indicators compute in one
// pass, without work series: an exponential average, the index-tracked sliding
// extreme, the true range and the directional moves of a bar.

#include <algorithm>
#include <cstdint>

#include "rules/IndicatorFrame.h"
#include "rules/LanePairs.h"

namespace indicators {

// An exponential average: seeded with a value, then (1 - a) * previous + a * x.
class RunningEma {
 public:
  explicit RunningEma(std::int32_t length) : a_(EmaFactor(length)), b_(1.0 - a_) {}
  double Seed(double x) { return value_ = x; }
  double Next(double x) { return value_ = b_ * value_ + a_ * x; }
  // Seeds at the first bar, averages after it.
  double At(bool first, double x) { return first ? Seed(x) : Next(x); }

 private:
  double a_;
  double b_;
  double value_ = 0.0;
};

// The lowest (Better = std::less) or highest (std::greater) x of the last n bars,
// of the bars from the history start while fewer than n exist. Next is called
// for consecutive bars from the history start. The bar holding the extreme is
// tracked, so a bar costs one comparison while that bar is inside the window
// and a scan of n bars only when it left. Strict comparisons: a scan settles on
// the newest of equal values, a step keeps the older one.
template <class Better>
class SlidingExtreme {
 public:
  SlidingExtreme(const double* x, std::int32_t length, std::int32_t historyStart, double worst)
      : x_(x), n_(AtLeastOne(length)), warmEnd_(historyStart + n_ - 1), value_(worst) {}

  double Next(std::int32_t i) {
    if (i < warmEnd_) {
      if (better_(x_[i], value_)) value_ = x_[i];
      return value_;
    }
    if (i - n_ < held_ && held_ < i) {
      if (better_(x_[i], value_)) {
        value_ = x_[i];
        held_ = i;
      }
      return value_;
    }
    double best = x_[i];
    std::int32_t at = i;
    for (std::int32_t k = i - 1; k > i - n_; --k) {
      const double v = x_[k];
      if (better_(v, best)) {
        best = v;
        at = k;
      }
    }
    held_ = at;
    return value_ = best;
  }

 private:
  [[no_unique_address]] Better better_;
  const double* x_;
  std::int32_t n_;
  std::int32_t warmEnd_;  // first bar of a full window
  double value_;
  std::int32_t held_ = -1;  // the bar of the current extreme
};

// max(high, previous close) - min(low, previous close).
inline double TrueRangeAt(const PriceBars& bars, std::int32_t j) {
  return std::max(bars.high[j], bars.close[j - 1]) - std::min(bars.low[j], bars.close[j - 1]);
}

// The true-range series the averages use: 0 at and before the history start,
// which has no previous close inside the range.
inline double TrueRangeFrom(const PriceBars& bars, std::int32_t historyStart, std::int32_t j) {
  return j > historyStart ? TrueRangeAt(bars, j) : 0.0;
}

// DM+ is the up move when it beats the down move and is positive, DM- likewise;
// equal moves give 0 to both.
struct DirectionalMoves {
  double plus;
  double minus;
};

// Which move wins changes from bar to bar as prices do: both are chosen side
// by side, with masks rather than branches.
inline DirectionalMoves MovesAt(const PriceBars& bars, std::int32_t j) {
  const double up = bars.high[j] - bars.high[j - 1];
  const double down = bars.low[j - 1] - bars.low[j];
  const LanePair moves = {up, down}, others = {down, up}, zero = {0.0, 0.0};
  const LanePair won = (moves > others) & (moves > zero) ? moves : zero;
  return {won[0], won[1]};
}

}  // namespace indicators
