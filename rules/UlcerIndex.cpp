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
  const auto alone = [&](std::int32_t k) { return value([x](std::int32_t j) { return x[j]; }, k); };
  // Whole windows are worked through a group of bars at a time, each bar with
  // its own peak and sum in its own order; the step chooses rather than branches.
  const std::int32_t last = frame.LastBar() - shift;
  LaneGroups groups;
  const auto step = [](double& peak, double& sum, double v) {
    const bool down = peak > v && std::fabs(peak) > 1.1920928955078125e-7;
    const double drawdown = (peak - v) / peak * 100.0;
    sum = down ? sum + drawdown * drawdown : sum;
    peak = down ? peak : v;
  };
  // A window reaching before bar 0 reads zeros there.
  return WriteFromWindow(
      frame, frame.FirstBar() - shift, shift, n - 1, out,
      [&](std::int32_t k) { return value([x](std::int32_t j) { return ValueOrZero(x, j); }, k); },
      [&](std::int32_t k) {
        return groups.At(k, last, [&](std::int32_t from, LaneGroups::Values& v) {
          static_assert(LaneGroups::kLanes == 4);
          const double* w = x + from - n + 1;  // the window of bar `from`
          double p0 = w[0], p1 = w[1], p2 = w[2], p3 = w[3];
          double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
          for (std::int32_t t = 1; t < n; ++t) {
            step(p0, s0, w[t]);
            step(p1, s1, w[t + 1]);
            step(p2, s2, w[t + 2]);
            step(p3, s3, w[t + 3]);
          }
          v[0] = std::sqrt(s0 / n);
          v[1] = std::sqrt(s1 / n);
          v[2] = std::sqrt(s2 / n);
          v[3] = std::sqrt(s3 / n);
        }, alone);
      });
}

}  // namespace indicators
