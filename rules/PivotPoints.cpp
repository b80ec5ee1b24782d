#include "rules/PivotPoints.h"

#include "rules/BarChunks.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

// The pivot level of a bar's high, low and close: level 1 (or less), 2 or 3
// (or more) below the pivot for a support, above it for a resistance.
template <std::int32_t kLevel, bool kSupport>
double PivotLevel(double h, double l, double c) {
  const double p = (h + l + c) / 3.0;
  if constexpr (kLevel <= 1) return kSupport ? 2.0 * p - h : 2.0 * p - l;
  if constexpr (kLevel == 2) return kSupport ? p - (h - l) : (p + h) - l;
  return kSupport ? p - 2.0 * (h - l) : 2.0 * (h - l) + p;
}

// The pivot of the bar before is taken from the bars themselves, so the first
// source bar reads a real pivot of the bar before it; bar 0 reads zeros before it.
// A bar reads only the bars: after bar 0 they run in chunks, as vector code,
// with the level and side chosen once for the whole series.
template <std::int32_t kLevel, bool kSupport>
std::int32_t PivotSeries(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  const double* high = bars.high;
  const double* low = bars.low;
  const double* close = bars.close;
  return WriteEachFromWindow(
      frame, frame.FirstBar() - shift, shift, 1, out,
      [&](std::int32_t k) {
        return PivotLevel<kLevel, kSupport>(ValueOrZero(high, k - 1), ValueOrZero(low, k - 1),
                                            ValueOrZero(close, k - 1));
      },
      [&](std::int32_t k) { return PivotLevel<kLevel, kSupport>(high[k - 1], low[k - 1], close[k - 1]); });
}

template <bool kSupport>
std::int32_t PivotOnSide(const EvalFrame& frame, const PriceBars& bars, std::int32_t level, std::int32_t shift,
                         std::span<double> out) {
  if (level <= 1) return PivotSeries<1, kSupport>(frame, bars, shift, out);
  if (level == 2) return PivotSeries<2, kSupport>(frame, bars, shift, out);
  return PivotSeries<3, kSupport>(frame, bars, shift, out);
}

}  // namespace

std::int32_t TypicalPrice(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTypicalPrice);
  const double* high = bars.high;
  const double* low = bars.low;
  const double* close = bars.close;
  // A bar reads only the bars: they run in chunks, as vector code.
  return WriteEachFrom(frame, frame.FirstBar() - shift, shift, out,
                       [=](std::int32_t k) { return (low[k] + high[k] + close[k]) / 3.0; });
}

std::int32_t Pivot(const EvalFrame& frame, const PriceBars& bars, PivotSide side, std::int32_t level,
                   std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexPivot);
  return side == PivotSide::kSupport ? PivotOnSide<true>(frame, bars, level, shift, out)
                                     : PivotOnSide<false>(frame, bars, level, shift, out);
}

}  // namespace indicators
