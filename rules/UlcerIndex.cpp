#include "rules/UlcerIndex.h"

#include <cmath>

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t UlcerIndex(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  frame.SetIndex(kIndexUlcer);
  const std::int32_t n = AtLeastOne(length);
  // The peak restarts with each window, so the sum cannot be carried from bar to bar.
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    double peak = x[k - n + 1];
    double sum = 0.0;
    for (std::int32_t t = k - n + 2; t <= k; ++t) {
      if (peak > x[t] && std::fabs(peak) > 1.1920928955078125e-7) {
        const double drawdown = (peak - x[t]) / peak * 100.0;
        sum += drawdown * drawdown;
      } else {
        peak = x[t];
      }
    }
    return std::sqrt(sum / n);
  });
}

}  // namespace indicators
