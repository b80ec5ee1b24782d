#include "rules/UlcerIndex.h"

#include <cmath>

#include "rules/RuleNodeIndices.h"

namespace indicators {

std::int32_t UlcerIndex(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  frame.SetIndex(kIndexUlcer);
  const std::int32_t n = AtLeastOne(length);
  // The peak restarts with each window, so the sum cannot be carried from bar to bar.
  const auto value = [n](auto at, std::int32_t k) {
    double peak = at(k - n + 1);
    double sum = 0.0;
    for (std::int32_t t = k - n + 2; t <= k; ++t) {
      const double v = at(t);
      if (peak > v && std::fabs(peak) > 1.1920928955078125e-7) {
        const double drawdown = (peak - v) / peak * 100.0;
        sum += drawdown * drawdown;
      } else {
        peak = v;
      }
    }
    return std::sqrt(sum / n);
  };
  // A window reaching before bar 0 reads zeros there.
  return WriteFromWindow(
      frame, frame.FirstBar() - shift, shift, n - 1, out,
      [&](std::int32_t k) { return value([x](std::int32_t j) { return ValueOrZero(x, j); }, k); },
      [&](std::int32_t k) { return value([x](std::int32_t j) { return x[j]; }, k); });
}

}  // namespace indicators
