#include "rules/Stochastics.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "rules/BlockExtremes.h"
#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

// The lowest low and highest high of N bars and raw %K, bar by bar from the
// history start.
class RawStochastic {
 public:
  RawStochastic(const PriceBars& bars, std::int32_t length, std::int32_t historyStart)
      : close_(bars.close),
        lowest_(bars.low, length, historyStart, std::numeric_limits<double>::max()),
        highest_(bars.high, length, historyStart, std::numeric_limits<double>::lowest()) {}

  // The extremes read from series worked out before, as the scan gives them.
  void Use(const double* lows, const double* highs) {
    lows_ = lows;
    highs_ = highs;
  }

  void Step(std::int32_t i) {
    if (lows_ != nullptr) {
      lowest = lows_[i];
      highest = highs_[i];
    } else {
      lowest = lowest_.Next(i);
      highest = highest_.Next(i);
    }
    close = close_[i];
  }
  double K() const {
    const double range = highest - lowest;
    return range > 0.0 ? (close - lowest) / range * 100.0 : 0.0;
  }

  double lowest = 0.0;
  double highest = 0.0;
  double close = 0.0;

 private:
  const double* close_;
  SlidingExtreme<std::less<double>> lowest_;
  SlidingExtreme<std::greater<double>> highest_;
  const double* lows_ = nullptr;
  const double* highs_ = nullptr;
};

// MetaTrader's %K with a slowing of 3 bars: the sum of close - lowest over the
// sum of the range, 100 for a zero range. The sums take the bars from the
// history start on: before it there is no lowest or highest.
class SlowedK {
 public:
  explicit SlowedK(std::int32_t historyStart) : h_(historyStart) {}

  double Next(std::int32_t i, const RawStochastic& raw) {
    range_[i & 3] = raw.highest - raw.lowest;
    above_[i & 3] = raw.close - raw.lowest;
    double range = 0.0;
    double above = 0.0;
    for (std::int32_t j = i; j >= std::max(i - 2, h_); --j) {
      range += range_[j & 3];
      above += above_[j & 3];
    }
    return range > 0.0 ? above / range * 100.0 : 100.0;
  }

 private:
  std::int32_t h_;
  std::array<double, 4> range_{};
  std::array<double, 4> above_{};
};

// The 3-bar simple average of a series fed bar by bar from the history start,
// as the simple average computes it from its first reported bar: the
// newest-first sum there, the running mean after it. While fewer than 3 bars
// exist from the history start it averages those, rather than zeros or
// elements before the series.
class ThreeBarMean {
 public:
  ThreeBarMean(std::int32_t historyStart, std::int32_t firstReported)
      : h_(historyStart), first_(firstReported) {}

  double Next(std::int32_t i, double value) {
    recent_[i & 3] = value;
    if (i < first_) return 0.0;
    if (i - 2 < h_) {
      const std::int32_t have = i - h_ + 1;
      double sum = 0.0;
      for (std::int32_t j = i; j > i - have; --j) sum += recent_[j & 3];
      return mean_ = sum / have;
    }
    if (!running_) {
      running_ = true;
      return mean_ = (recent_[i & 3] + recent_[(i - 1) & 3] + recent_[(i - 2) & 3]) / 3;
    }
    return mean_ = (mean_ * 3 - recent_[(i - 3) & 3] + value) / 3;
  }

 private:
  std::int32_t h_;
  std::int32_t first_;
  std::array<double, 4> recent_{};
  double mean_ = 0.0;
  bool running_ = false;
};

// A stochastic line: line(i, raw) from the history start, written from source
// bar `from` on.
template <class Line>
std::int32_t StochasticLine(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                            std::int32_t index, std::int32_t from, std::span<double> out, Line line) {
  frame.SetIndex(index);
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t last = frame.LastBar() - shift;
  RawStochastic raw(bars, length, h);
  // The extremes from blocks, as Lowest and Highest take them where a scratch
  // lends the storage; the scan for values that are not numbers or negative zeros.
  WorkSeries lows, highs, tail;
  if (frame.Scratch() != nullptr && h >= 0 && h <= last && AllocateForShortcut(frame, index, lows, highs, tail)) {
    const std::int32_t n = AtLeastOne(length);
    if (WindowExtremes<std::less<double>>(bars.low, h, last, n, std::numeric_limits<double>::max(), lows.Data(),
                                          tail.Data()) &&
        WindowExtremes<std::greater<double>>(bars.high, h, last, n, std::numeric_limits<double>::lowest(),
                                             highs.Data(), tail.Data()))
      raw.Use(lows.Data(), highs.Data());
  }
  return WriteAfterWarmUp(frame, frame.HistoryStart(), from, shift, out, [&](std::int32_t i) {
    raw.Step(i);
    return line(i, raw);
  });
}

}  // namespace

std::int32_t FastK(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  return StochasticLine(frame, bars, length, shift, kIndexFastK, frame.FirstBar() - shift, out,
                        [](std::int32_t, const RawStochastic& raw) { return raw.K(); });
}

std::int32_t FastD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  const std::int32_t h = frame.HistoryStart();
  RunningEma d(3);
  return StochasticLine(frame, bars, length, shift, kIndexFastD, h, out,
                        [&](std::int32_t i, const RawStochastic& raw) { return d.At(i == h, raw.K()); });
}

std::int32_t FastD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  SlowedK slowed(frame.HistoryStart());
  return StochasticLine(frame, bars, length, shift, kIndexFastD, frame.FirstBar() - shift, out,
                        [&](std::int32_t i, const RawStochastic& raw) { return slowed.Next(i, raw); });
}

std::int32_t FastD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  const std::int32_t from = frame.FirstBar() - shift;
  ThreeBarMean d(frame.HistoryStart(), from);
  return StochasticLine(frame, bars, length, shift, kIndexFastD, from, out,
                        [&](std::int32_t i, const RawStochastic& raw) { return d.Next(i, raw.K()); });
}

std::int32_t FastD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out) {
  return FastD_AFL(frame, bars, length, shift, out);
}

std::int32_t SlowD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  const std::int32_t h = frame.HistoryStart();
  RunningEma d(3), slow(5);
  return StochasticLine(frame, bars, length, shift, kIndexSlowD, h, out, [&](std::int32_t i, const RawStochastic& raw) {
    return slow.At(i == h, d.At(i == h, raw.K()));
  });
}

std::int32_t SlowD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  const std::int32_t h = frame.HistoryStart();
  SlowedK slowed(h);
  RunningEma signal(3);
  return StochasticLine(frame, bars, length, shift, kIndexSlowD, h, out, [&](std::int32_t i, const RawStochastic& raw) {
    return signal.At(i == h, slowed.Next(i, raw));
  });
}

std::int32_t SlowD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t from = frame.FirstBar() - shift;
  ThreeBarMean d(h, h), slow(h, from);
  return StochasticLine(frame, bars, length, shift, kIndexSlowD, from, out,
                        [&](std::int32_t i, const RawStochastic& raw) { return slow.Next(i, d.Next(i, raw.K())); });
}

std::int32_t SlowD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out) {
  return SlowD_AFL(frame, bars, length, shift, out);
}

}  // namespace indicators
