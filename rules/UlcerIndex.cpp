#include "rules/UlcerIndex.h"

#include <cmath>

#include "rules/LanePairs.h"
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
  // its own peak and sum in its own order; neighbouring bars go two to an
  // instruction, and the step chooses rather than branches.
  const std::int32_t last = frame.LastBar() - shift;
  LaneGroups groups;
  const LanePair hundred = {100.0, 100.0};
  const LanePair tiny = {1.1920928955078125e-7, 1.1920928955078125e-7};
  const auto step = [&](LanePair& peak, LanePair& sum, LanePair v) {
    const auto down = (peak > v) & (AbsPair(peak) > tiny);
    const LanePair drawdown = (peak - v) / peak * hundred;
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
          LanePair p01 = LoadPair(w), p23 = LoadPair(w + 2);
          LanePair s01 = {0.0, 0.0}, s23 = {0.0, 0.0};
          for (std::int32_t t = 1; t < n; ++t) {
            step(p01, s01, LoadPair(w + t));
            step(p23, s23, LoadPair(w + t + 2));
          }
          v[0] = std::sqrt(s01[0] / n);
          v[1] = std::sqrt(s01[1] / n);
          v[2] = std::sqrt(s23[0] / n);
          v[3] = std::sqrt(s23[1] / n);
        }, alone);
      });
}

}  // namespace indicators
