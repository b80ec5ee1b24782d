#include "rules/RangeIndicators.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "rules/BarChunks.h"
#include "rules/BlockExtremes.h"
#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

template <class Better>
std::int32_t SlidingSeries(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                           std::span<double> out, double worst, std::int32_t indicatorIndex) {
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t last = frame.LastBar() - shift;
  // Block extremes give the values the scan gives, without its branches on the
  // data, in two work series: only where a scratch lends them, as in an
  // evaluation; the scan needs none.
  WorkSeries head, tail;
  if (frame.Scratch() != nullptr && h >= 0 && h <= last && AllocateForShortcut(frame, indicatorIndex, head, tail)) {
    const double* p = head.Data();
    const double* t = tail.Data();
    if (BlockExtremes<Better>(x, h, last, n, head.Data(), tail.Data()))
      return WriteFromWindow(
          frame, h, shift, std::int64_t{h} + n - 1 > last ? last + 1 : h + n - 1, out,
          [&](std::int32_t i) { return BetterOf<Better>(worst, p[i]); },
          [&](std::int32_t i) { return BetterOf<Better>(t[i - n + 1], p[i]); });
  }
  SlidingExtreme<Better> extreme(x, length, h, worst);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) { return extreme.Next(i); });
}

}  // namespace

std::int32_t TrueRange(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTrueRange);
  // A bar reads only the bars: they run in chunks, as vector code.
  return WriteEachFrom(frame, frame.HistoryStart() + 1, shift, out,
                       [&](std::int32_t j) { return TrueRangeAt(bars, j); });
}

std::int32_t ATR(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  // The simple average (as SMA computes it) of the true-range series.
  frame.SetIndex(kIndexATR);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t last = frame.LastBar() - shift;
  // Each true range enters the average at its bar and leaves it n bars later:
  // it is worked out once, as it enters, and kept for when it leaves.
  WorkSeries ranges;
  if (!ranges.AllocateUncleared(frame, kIndexATR)) return 0;
  double* r = ranges.Data();
  const bool filled = ForEachBar(frame, std::max(start - n + 1, 0), std::min(start, last),
                                 [&](std::int32_t j) { r[j] = TrueRangeFrom(bars, h, j); });
  if (!filled) return 0;
  RunningMean mean(n);
  // The first bar sums its window; the bars whose range is 0 by the history
  // start or whose leaving range lies before bar 0 (0 there) run apart from
  // the plain ones.
  return WriteFromWindow(
      frame, start, shift, std::max({n, h + 1, start + 1}), out,
      [&](std::int32_t i) {
        if (i != start) {
          const double in = i >= 0 ? r[i] = TrueRangeFrom(bars, h, i) : 0.0;  // 0 before bar 0, as before h
          return mean.Next(ValueOrZero(r, i - n), in);
        }
        return mean.Start(WindowMean(r, i, n));
      },
      [&](std::int32_t i) {
        r[i] = TrueRangeAt(bars, i);
        return mean.Next(r[i - n], r[i]);
      });
}

std::int32_t ATR_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  frame.SetIndex(kIndexATR);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  double value = 0.0;
  return WriteFrom(frame, h, shift, out, [&](std::int32_t j) {
    return value = j == h ? bars.high[h] - bars.low[h] : ((n - 1) * value + TrueRangeAt(bars, j)) / n;
  });
}

std::int32_t Lowest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out) {
  frame.SetIndex(kIndexLowest);
  return SlidingSeries<std::less<double>>(frame, x, length, shift, out, std::numeric_limits<double>::max(),
                                                 kIndexLowest);
}

std::int32_t Highest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::span<double> out) {
  frame.SetIndex(kIndexHighest);
  return SlidingSeries<std::greater<double>>(frame, x, length, shift, out, std::numeric_limits<double>::lowest(),
                                                    kIndexHighest);
}

}  // namespace indicators
