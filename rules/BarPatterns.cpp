/*
 * Two running counts over the bars. Each lambda carries its state from one bar to the next, so the
 * bars must run singly and in rising order, not in the independent chunks of WriteEachFrom.
 */
#include "rules/BarPatterns.h"

#include <algorithm>
#include <cstdint>

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t ConsecBars(const EvalFrame& frame, const double* x, BarMove move, std::int32_t shift,
                        std::span<double> out) {
  frame.SetIndex(kIndexConsecBars);
  const std::int32_t start = std::max(frame.FirstBar() - shift, 1);  // each bar is compared with the one before
  const bool up = move == BarMove::kUp;
  double count = 0.0;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    const bool rose = x[k] > x[k - 1];
    const bool fell = x[k] < x[k - 1];
    // Counting up, x = 5, 6, 7, 7, 6 gives 1, 2, 2, 0 from the second bar on.
    if (up ? rose : fell) {
      count += 1.0;
    } else if (up ? fell : rose) {
      count = 0.0;
    }
    return count;
  });
}

std::int32_t CongestionCount(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift,
                             std::span<double> out) {
  frame.SetIndex(kIndexCongestion);
  constexpr std::int32_t kMostBarsBack = 100;
  const double* high = bars.high;
  const double* low = bars.low;
  const std::int32_t start = frame.FirstBar() - shift;
  double top = 0.0, bottom = 0.0;  // the common range of the zone; empty when top < bottom
  std::int32_t count = 0;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t i) {
    if (i == start) {
      top = high[i];
      bottom = low[i];
      count = 1;
    } else {
      top = std::min(top, high[i]);
      bottom = std::max(bottom, low[i]);
      if (top >= bottom) {
        ++count;
      } else {
        // A breakout: count back from this bar while the ranges still overlap.
        count = 0;
        top = high[i];
        bottom = low[i];
        // The count rises before the range narrows, so the bar that empties it stands in for the
        // current one. Ranges 10-12, 11-13, 12.5-14 count 1, 2, then 2 again: the last two bars
        // share 12.5-13. A range left empty here stays empty, so the next bar counts back afresh.
        for (std::int32_t k = i - 1; k >= start && !(top < bottom) && count < kMostBarsBack; --k) {
          ++count;
          top = std::min(top, high[k]);
          bottom = std::max(bottom, low[k]);
        }
      }
    }
    return static_cast<double>(count);
  });
}

}  // namespace indicators
