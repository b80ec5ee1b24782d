#include "rules/RangeIndicators.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "rules/BarChunks.h"
#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

template <class Better>
std::int32_t SlidingSeries(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                           std::span<double> out, double worst) {
  const std::int32_t h = frame.HistoryStart();
  SlidingExtreme<Better> extreme(x, length, h, worst);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) { return extreme.Next(i); });
}

}  // namespace

std::int32_t TrueRange(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTrueRange);
  return WriteFrom(frame, frame.HistoryStart() + 1, shift, out,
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
  // Each true range enters the average and leaves it n bars later: it is worked
  // out once, over the bars the windows reach, in chunks of independent bars.
  WorkSeries ranges;
  if (!ranges.AllocateUncleared(frame, kIndexATR)) return 0;
  double* r = ranges.Data();
  const std::int32_t from = std::max(start - n + 1, 0);
  const std::int32_t inside = std::max(from, h + 1);
  if (from <= last) std::fill_n(r + from, std::max(std::min(inside, last + 1) - from, 0), 0.0);
  if (!ForEachBarInChunks(frame, inside, last, [&](std::int32_t j) { r[j] = TrueRangeAt(bars, j); })) return 0;
  double mean = 0.0;
  // The bars whose leaving range lies before bar 0 (which reads 0 there) and the
  // first bar, which sums its window, apart from the plain ones.
  return WriteFromWindow(
      frame, start, shift, std::max(n, start + 1), out,
      [&](std::int32_t i) {
        if (i != start) return mean = (mean * n - ValueOrZero(r, i - n) + r[i]) / n;
        double sum = 0.0;
        for (std::int32_t k = 0; k < n; ++k) sum += ValueOrZero(r, i - k);
        return mean = sum / n;
      },
      [&](std::int32_t i) { return mean = (mean * n - r[i - n] + r[i]) / n; });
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
  return SlidingSeries<std::less<double>>(frame, x, length, shift, out, std::numeric_limits<double>::max());
}

std::int32_t Highest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::span<double> out) {
  frame.SetIndex(kIndexHighest);
  return SlidingSeries<std::greater<double>>(frame, x, length, shift, out, std::numeric_limits<double>::lowest());
}

}  // namespace indicators
