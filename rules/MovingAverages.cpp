#include "rules/MovingAverages.h"

#include <algorithm>
#include <cstring>

#include "rules/BarChunks.h"
#include "rules/IndicatorIndices.h"
#include "rules/LanePairs.h"
#include "rules/RunningIndicators.h"
#include "rules/WideLanes.h"

namespace indicators {
namespace {

// x[i], or 0 before the series' first element: a look-back longer than the bars
// before the first bar reads zeros there, as it does before a child's first value.
inline double At(const double* x, std::int32_t i) { return i >= 0 ? x[i] : 0.0; }

// Sum of x[i - n + 1..i], newest first.
double WindowSum(const double* x, std::int32_t i, std::int32_t n) {
  double sum = 0.0;
  for (std::int32_t k = 0; k < n; ++k) sum += At(x, i - k);
  return sum;
}

// The weighted window sums (weight n for the newest bar down to 1) of the
// bars from p[0] on, each added up newest first; p[-(n - 1)] must exist. Each
// lane does the same multiplications and additions in the same order as a sum
// taken alone; the lanes of neighbouring bars go two to an instruction.
constexpr std::int32_t kWeightedLanes = 8;
using WeightedSums = double[kWeightedLanes];

void WeightedWindowSums(const double* p, std::int32_t n, WeightedSums& sums) {
  LanePair s01 = {0.0, 0.0}, s23 = {0.0, 0.0}, s45 = {0.0, 0.0}, s67 = {0.0, 0.0};
  LanePair w = {static_cast<double>(n), static_cast<double>(n)};  // n - k: whole numbers, exact
  const LanePair one = {1.0, 1.0};
  // Step k reads the pairs from p - k, p + 2 - k, p + 4 - k and p + 6 - k: all
  // but the first were read by earlier steps. The last seven pairs are kept in
  // turn in r0..r6 (the pair from p - k in r[k mod 7]), so a step loads one.
  const auto step = [&](LanePair& fresh, std::int32_t k, const LanePair& two, const LanePair& four,
                        const LanePair& six) {
    fresh = LoadPair(p - k);
    s01 += w * fresh;
    s23 += w * two;
    s45 += w * four;
    s67 += w * six;
    w -= one;
  };
  LanePair r0 = {0.0, 0.0}, r1 = LoadPair(p + 6), r2 = LoadPair(p + 5), r3 = LoadPair(p + 4), r4 = LoadPair(p + 3),
           r5 = LoadPair(p + 2), r6 = LoadPair(p + 1);
  std::int32_t k = 0;
  for (; k + 7 <= n; k += 7) {
    step(r0, k, r5, r3, r1);
    step(r1, k + 1, r6, r4, r2);
    step(r2, k + 2, r0, r5, r3);
    step(r3, k + 3, r1, r6, r4);
    step(r4, k + 4, r2, r0, r5);
    step(r5, k + 5, r3, r1, r6);
    step(r6, k + 6, r4, r2, r0);
  }
  for (; k < n; ++k) step(r0, k, LoadPair(p + 2 - k), LoadPair(p + 4 - k), LoadPair(p + 6 - k));
  for (std::int32_t j = 0; j < 2; ++j) {
    sums[j] = s01[j];
    sums[2 + j] = s23[j];
    sums[4 + j] = s45[j];
    sums[6 + j] = s67[j];
  }
}

// WeightedWindowSums for sixteen bars from p[0] on, four to an instruction:
// each lane again does what the sum taken alone does, in the same order.
constexpr std::int32_t kWideWeightedLanes = 16;
using WideWeightedSums = double[kWideWeightedLanes];

VARKEL_WIDE_LANES void WideWeightedWindowSums(const double* p, std::int32_t n, WideWeightedSums& sums) {
  LaneQuad s0 = {0.0, 0.0, 0.0, 0.0}, s4 = s0, s8 = s0, s12 = s0;
  const double first = static_cast<double>(n);
  LaneQuad w = {first, first, first, first};  // n - k: whole numbers, exact
  const LaneQuad one = {1.0, 1.0, 1.0, 1.0};
  for (std::int32_t k = 0; k < n; ++k) {
    s0 += w * LoadQuad(p - k);
    s4 += w * LoadQuad(p + 4 - k);
    s8 += w * LoadQuad(p + 8 - k);
    s12 += w * LoadQuad(p + 12 - k);
    w -= one;
  }
  std::memcpy(sums, &s0, sizeof s0);
  std::memcpy(sums + 4, &s4, sizeof s4);
  std::memcpy(sums + 8, &s8, sizeof s8);
  std::memcpy(sums + 12, &s12, sizeof s12);
}

}  // namespace

std::int32_t SMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexSMA);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t start = frame.FirstBar() - shift;
  RunningMean mean(n);
  // The running value is the mean itself, multiplied back by n at each update.
  // The first bar and the bars whose leaving value lies before bar 0 (0 there)
  // run apart from the plain ones.
  return WriteFromWindow(
      frame, start, shift, std::max(n, start + 1), out,
      [&](std::int32_t i) {
        return i == start ? mean.Start(WindowSum(x, i, n) / n) : mean.Next(At(x, i - n), At(x, i));
      },
      [&](std::int32_t i) { return mean.Next(x[i - n], x[i]); });
}

std::int32_t EMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexEMA);
  const std::int32_t h = frame.HistoryStart();
  RunningEma average(length);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) { return average.At(i == h, x[i]); });
}

std::int32_t WMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexWMA);
  const std::int32_t n = AtLeastOne(length);
  const double divisor = (n + 1.0) * n * 0.5;
  const auto alone = [&](std::int32_t i) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) sum += static_cast<double>(n - k) * At(x, i - k);
    return sum / divisor;
  };
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t last = frame.LastBar() - shift;
  // The bars whose window reaches before bar 0 alone; whole windows eight bars
  // at a time (a flag block holds whole groups), the few left at the end alone.
  const std::int32_t split = std::max(start, n - 1);
  ZeroPrefix(out, start + shift);
  double* o = out.data();
  static_assert(kBarsPerFlagTest % kWideWeightedLanes == 0, "a block holds whole groups");
  static_assert(kBarsPerFlagTest % kWeightedLanes == 0, "a block holds whole groups");
  const bool wide = WideLanesOn();
  const bool ok =
      ForEachBar(frame, start, std::min(split - 1, last), [&](std::int32_t i) { o[i + shift] = alone(i); }) &&
      ForEachBlock(frame, split, last, [&](std::int32_t first, std::int32_t end) {
        std::int32_t i = first;
        if (wide) {
          for (; end - i >= kWideWeightedLanes - 1; i += kWideWeightedLanes) {
            WideWeightedSums sums;
            WideWeightedWindowSums(x + i, n, sums);
            for (std::int32_t j = 0; j < kWideWeightedLanes; ++j) o[i + j + shift] = sums[j] / divisor;
          }
        }
        for (; end - i >= kWeightedLanes - 1; i += kWeightedLanes) {
          WeightedSums sums;
          WeightedWindowSums(x + i, n, sums);
          for (std::int32_t j = 0; j < kWeightedLanes; ++j) o[i + j + shift] = sums[j] / divisor;
        }
        for (; i <= end; ++i) o[i + shift] = alone(i);
      });
  return ok ? frame.Finish() : 0;
}

std::int32_t TMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexTMA);
  const std::int32_t m = (AtLeastOne(length) + 2) / 2;  // ceil((N + 1) / 2)
  // The outer average first reads the inner one at F - s - (m - 1); the inner one
  // starts there (but never reads before the history start) so that it averages
  // bars of history rather than zeros; it is 0 before, and before bar 0.
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t last = frame.LastBar() - shift;
  const std::int32_t firstRead = start - (m - 1);
  const std::int32_t innerFirst = std::max(firstRead, frame.HistoryStart() + (m - 1));
  // The inner average goes into a work series, where the outer one reads it as
  // it enters and m bars later as it leaves. Each runs in a loop of its own,
  // waiting on no division (RunningMean): run side by side, a mispredicted step
  // of one would throw away the work begun on the other.
  WorkSeries innerSeries;
  if (!innerSeries.AllocateUncleared(frame, kIndexTMA)) return 0;
  double* inner = innerSeries.Data();
  RunningMean innerMean(m);
  const bool filled = ForEachBar(frame, std::max(firstRead, 0), last, [&](std::int32_t b) {
    if (b < innerFirst)
      inner[b] = 0.0;
    else
      inner[b] = b == innerFirst ? innerMean.Start(WindowSum(x, b, m) / m) : innerMean.Next(x[b - m], x[b]);
  });
  if (!filled) return 0;
  RunningMean mean(m);
  // The first bar sums its window; the bars before the inner average runs, or
  // reading inner values before bar 0 (0 there), run apart from the plain ones.
  return WriteFromWindow(
      frame, start, shift, std::max({m, innerFirst + 1, start + 1}), out,
      [&](std::int32_t b) {
        if (b != start) return mean.Next(At(inner, b - m), At(inner, b));
        double sum = 0.0;
        for (std::int32_t k = 0; k < m; ++k) sum += At(inner, b - k);
        return mean.Start(sum / m);
      },
      [&](std::int32_t b) { return mean.Next(inner[b - m], inner[b]); });
}

}  // namespace indicators
