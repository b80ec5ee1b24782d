#include "rules/RocketRSI.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "rules/LanePairs.h"
#include "rules/RuleNodeIndices.h"
#include "rules/WideLanes.h"

namespace indicators {
namespace {

// The rises and falls of the eight windows of n bars of momentum from w[0], w[1],
// ... w[7] on, four to an instruction, each lane adding oldest first as the
// pairs and the single bar do.
VARKEL_WIDE_LANES void WideRisesAndFalls(const double* w, std::int32_t n, double (&up)[8], double (&down)[8]) {
  const LaneQuad zero = {0.0, 0.0, 0.0, 0.0};
  LaneQuad up0 = zero, up4 = zero, down0 = zero, down4 = zero;
  for (std::int32_t t = 0; t < n; ++t) {
    const LaneQuad change0 = LoadQuad(w + t) - LoadQuad(w + t - 1);
    const LaneQuad change4 = LoadQuad(w + t + 4) - LoadQuad(w + t + 3);
    up0 += change0 > zero ? change0 : zero;
    up4 += change4 > zero ? change4 : zero;
    down0 -= change0 < zero ? change0 : zero;
    down4 -= change4 < zero ? change4 : zero;
  }
  std::memcpy(up, &up0, sizeof up0);
  std::memcpy(up + 4, &up4, sizeof up4);
  std::memcpy(down, &down0, sizeof down0);
  std::memcpy(down + 4, &down4, sizeof down4);
}

}  // namespace

std::int32_t RocketRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t smoothing,
                       std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexRocketRSI);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t g = AtLeastOne(smoothing);
  // The momentum is written up to the last source bar before any window reads it.
  WorkSeries momentum;
  if (!momentum.AllocateUncleared(frame, kIndexRocketRSI)) return 0;
  double* f = momentum.Data();
  const std::int32_t first = frame.FirstBar();
  for (std::int32_t k = 0; k < first; ++k) f[k] = x[k] - x[std::max(k - n + 1, 0)];
  constexpr double kAngle = 4.442208259999999;  // 1.414 * 3.14159
  const double a1 = std::exp(-kAngle / g);
  const double c2 = 2.0 * a1 * std::cos(kAngle / g);
  const double c3 = -(a1 * a1);
  const double c1 = 1.0 - c2 - c3;
  // Prices and momentum before bar 0 read as zeros.
  const auto before = [f](std::int32_t j) { return j >= 0 ? f[j] : 0.0; };
  // The filter runs from the first bar, ahead of the windows that read it; a
  // shifted node's first source bars read the momentum before it.
  const std::int32_t last = frame.LastBar() - shift;
  if (!ForEachBar(frame, first, last, [&](std::int32_t k) {
        f[k] = c1 * ((x[k] - ValueOrZero(x, k - n + 1)) + (ValueOrZero(x, k - 1) - ValueOrZero(x, k - n))) / 2.0 +
               c2 * before(k - 1) + c3 * before(k - 2);
      }))
    return 0;
  const auto value = [](double up, double down) {
    double r = std::fabs(up + down) > 1.1920928955078125e-7 ? (up - down) / (up + down) : 0.0;
    r = std::clamp(r, -0.999, 0.999);
    return 0.5 * std::log((1.0 + r) / (1.0 - r));
  };
  const auto alone = [&](std::int32_t k) {
    double up = 0.0, down = 0.0;
    const std::int32_t from = std::max(k - n + 1, 0);
    double previous = before(from - 1);
    for (std::int32_t t = from; t <= k; ++t) {
      const double change = f[t] - previous;
      previous = f[t];
      if (change > 0.0) up += change;
      if (change < 0.0) down -= change;
    }
    return value(up, down);
  };
  // Windows that start after bar 0 are summed a group of bars at a time, two
  // to an instruction (four with the wide lanes), each bar's rises and falls added oldest first as alone;
  // adding a zero where alone adds nothing leaves the sums as they are (they
  // are never -0).
  if (WideLanesOn()) {
    // Eight windows at a time, four to an instruction.
    LaneGroupsOf<8> wide;
    return WriteFromWindow(frame, frame.FirstBar() - shift, shift, n, out, alone, [&](std::int32_t k) {
      return wide.At(k, last, [&](std::int32_t from, LaneGroupsOf<8>::Values& v) {
        double up[8], down[8];
        WideRisesAndFalls(f + from - n + 1, n, up, down);
        for (std::int32_t j = 0; j < 8; ++j) v[j] = value(up[j], down[j]);
      }, alone);
    });
  }
  LaneGroups groups;
  const LanePair zero = {0.0, 0.0};
  return WriteFromWindow(frame, frame.FirstBar() - shift, shift, n, out, alone, [&](std::int32_t k) {
    return groups.At(k, last, [&](std::int32_t from, LaneGroups::Values& v) {
      static_assert(LaneGroups::kLanes == 4);
      const double* w = f + from - n + 1;  // the window of bar `from`
      LanePair up01 = zero, up23 = zero, down01 = zero, down23 = zero;
      for (std::int32_t t = 0; t < n; ++t) {
        const LanePair change01 = LoadPair(w + t) - LoadPair(w + t - 1);
        const LanePair change23 = LoadPair(w + t + 2) - LoadPair(w + t + 1);
        up01 += change01 > zero ? change01 : zero;
        up23 += change23 > zero ? change23 : zero;
        down01 -= change01 < zero ? change01 : zero;
        down23 -= change23 < zero ? change23 : zero;
      }
      v[0] = value(up01[0], down01[0]);
      v[1] = value(up01[1], down01[1]);
      v[2] = value(up23[0], down23[0]);
      v[3] = value(up23[1], down23[1]);
    }, alone);
  });
}

}  // namespace indicators
