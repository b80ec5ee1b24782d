#include "rules/PivotPoints.h"

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t TypicalPrice(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTypicalPrice);
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out,
                          [&](std::int32_t k) { return (bars.low[k] + bars.high[k] + bars.close[k]) / 3.0; });
}

std::int32_t Pivot(const EvalFrame& frame, const PriceBars& bars, PivotSide side, std::int32_t level,
                   std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexPivot);
  const bool support = side == PivotSide::kSupport;
  // The pivot of the bar before is taken from the bars themselves, so the first
  // source bar reads a real pivot of the bar before it; bar 0 reads zeros before it.
  const auto value = [support, level](double h, double l, double c) {
    const double p = (h + l + c) / 3.0;
    if (level <= 1) return support ? 2.0 * p - h : 2.0 * p - l;
    if (level == 2) return support ? p - (h - l) : (p + h) - l;
    return support ? p - 2.0 * (h - l) : 2.0 * (h - l) + p;
  };
  return WriteFromWindow(
      frame, frame.FirstBar() - shift, shift, 1, out,
      [&](std::int32_t k) {
        return value(ValueOrZero(bars.high, k - 1), ValueOrZero(bars.low, k - 1), ValueOrZero(bars.close, k - 1));
      },
      [&](std::int32_t k) { return value(bars.high[k - 1], bars.low[k - 1], bars.close[k - 1]); });
}

}  // namespace indicators
