#include "rules/RangeIndicators.h"

#include <algorithm>
#include <functional>
#include <limits>

#include "rules/IndicatorIndices.h"
#include "rules/MovingAverages.h"

namespace indicators {
namespace {

// The sliding extreme: `Better(a, b)` is true when a beats b (a < b for the
// lowest). The bar holding the current extreme is tracked, so a bar costs one
// comparison while that bar is inside the window and a scan only when it left.
template <class Better>
std::int32_t SlidingExtreme(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out, double worst) {
  const Better better;
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t last = frame.LastBar() - shift;
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  double extreme = worst;
  const bool warmed = ForEachBar(frame, h, std::min(h + n - 2, last), [&](std::int32_t j) {
    if (better(x[j], extreme)) extreme = x[j];
    o[j + shift] = extreme;
  });
  if (!warmed) return 0;
  std::int32_t held = -1;  // the bar of the current extreme
  const bool ok = ForEachBar(frame, h + n - 1, last, [&](std::int32_t i) {
    if (i - n < held && held < i) {
      if (better(x[i], o[i + shift - 1])) {
        o[i + shift] = x[i];
        held = i;
      } else {
        o[i + shift] = o[i + shift - 1];
      }
      return;
    }
    double best = x[i];
    held = i;
    for (std::int32_t k = 1; k < n; ++k) {
      if (better(x[i - k], best)) {
        best = x[i - k];
        held = i - k;
      }
    }
    o[i + shift] = best;
  });
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t TrueRange(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTrueRange);
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift + 2);
  double* o = out.data();
  const double* high = bars.high;
  const double* low = bars.low;
  const double* close = bars.close;
  const bool ok = ForEachBar(frame, h + 1, frame.LastBar() - shift, [&](std::int32_t j) {
    o[j + shift] = std::max(high[j], close[j - 1]) - std::min(low[j], close[j - 1]);
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t ATR(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  WorkSeries range;
  if (!range.Allocate(frame, kIndexATR)) return 0;
  TrueRange(frame, bars, 0, range.Span());
  SMA(frame, range.Data(), length, shift, out);
  frame.SetIndex(kIndexATR);
  return frame.Failed() ? 0 : 1;
}

std::int32_t ATR_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  const std::int32_t n = AtLeastOne(length);
  WorkSeries range;
  if (!range.Allocate(frame, kIndexATR)) return 0;
  TrueRange(frame, bars, 0, range.Span());
  frame.SetIndex(kIndexATR);
  if (frame.Failed()) return 0;
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  const double* t = range.Data();
  double value = 0.0;
  const bool ok = ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t j) {
    value = j == h ? bars.high[h] - bars.low[h] : ((n - 1) * value + t[j]) / n;
    o[j + shift] = value;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t Lowest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out) {
  frame.SetIndex(kIndexLowest);
  return SlidingExtreme<std::less<double>>(frame, x, length, shift, out, std::numeric_limits<double>::max());
}

std::int32_t Highest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::span<double> out) {
  frame.SetIndex(kIndexHighest);
  return SlidingExtreme<std::greater<double>>(frame, x, length, shift, out, std::numeric_limits<double>::lowest());
}

}  // namespace indicators
