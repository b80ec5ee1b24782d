#include "rules/UlcerIndex.h"

#include <cmath>
#include <cstring>

#include "rules/LanePairs.h"
#include "rules/RuleNodeIndices.h"
#include "rules/WideLanes.h"

namespace indicators {
namespace {

constexpr double kTinyPeak = 1.1920928955078125e-7;

// One step of four windows' drawdown sums; the step chooses rather than branches.
VARKEL_WIDE_LANES inline void DrawdownStep(LaneQuad& peak, LaneQuad& sum, LaneQuad v) {
  const LaneQuad hundred = {100.0, 100.0, 100.0, 100.0};
  const LaneQuad tiny = {kTinyPeak, kTinyPeak, kTinyPeak, kTinyPeak};
  const auto down = (peak > v) & (AbsQuad(peak) > tiny);
  const LaneQuad drawdown = (peak - v) / peak * hundred;
  sum = down ? sum + drawdown * drawdown : sum;
  peak = down ? peak : v;
}

// The drawdown sums of the eight windows of n bars from w[0], w[1], ... w[7] on,
// four to an instruction, each lane choosing and adding as the plain sum does.
VARKEL_WIDE_LANES void WideDrawdownSums(const double* w, std::int32_t n, double (&sums)[8]) {
  LaneQuad p0 = LoadQuad(w), p4 = LoadQuad(w + 4);
  LaneQuad s0 = {0.0, 0.0, 0.0, 0.0}, s4 = s0;
  for (std::int32_t t = 1; t < n; ++t) {
    DrawdownStep(p0, s0, LoadQuad(w + t));
    DrawdownStep(p4, s4, LoadQuad(w + t + 4));
  }
  std::memcpy(sums, &s0, sizeof s0);
  std::memcpy(sums + 4, &s4, sizeof s4);
}

}  // namespace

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
      if (peak > v && std::fabs(peak) > kTinyPeak) {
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
  const LanePair tiny = {kTinyPeak, kTinyPeak};
  const auto step = [&](LanePair& peak, LanePair& sum, LanePair v) {
    const auto down = (peak > v) & (AbsPair(peak) > tiny);
    const LanePair drawdown = (peak - v) / peak * hundred;
    sum = down ? sum + drawdown * drawdown : sum;
    peak = down ? peak : v;
  };
  // A window reaching before bar 0 reads zeros there.
  const auto early = [&](std::int32_t k) { return value([x](std::int32_t j) { return ValueOrZero(x, j); }, k); };
  if (WideLanesOn()) {
    // Eight windows at a time, four to an instruction.
    LaneGroupsOf<8> wide;
    return WriteFromWindow(frame, frame.FirstBar() - shift, shift, n - 1, out, early, [&](std::int32_t k) {
      return wide.At(k, last, [&](std::int32_t from, LaneGroupsOf<8>::Values& v) {
        double sums[8];
        WideDrawdownSums(x + from - n + 1, n, sums);
        for (std::int32_t j = 0; j < 8; ++j) v[j] = std::sqrt(sums[j] / n);
      }, alone);
    });
  }
  return WriteFromWindow(
      frame, frame.FirstBar() - shift, shift, n - 1, out, early,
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
