#include "rules/MovingAverages.h"

#include <algorithm>

#include "core/GPArray.h"
#include "rules/IndicatorIndices.h"
#include "rules/LanePairs.h"
#include "rules/RunningIndicators.h"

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
using WeightedGroups = LaneGroupsOf<8>;

void WeightedWindowSums(const double* p, std::int32_t n, WeightedGroups::Values& sums) {
  static_assert(WeightedGroups::kLanes == 8);
  LanePair s01 = {0.0, 0.0}, s23 = {0.0, 0.0}, s45 = {0.0, 0.0}, s67 = {0.0, 0.0};
  LanePair w = {static_cast<double>(n), static_cast<double>(n)};  // n - k: whole numbers, exact
  const LanePair one = {1.0, 1.0};
  for (std::int32_t k = 0; k < n; ++k) {
    s01 += w * LoadPair(p - k);
    s23 += w * LoadPair(p + 2 - k);
    s45 += w * LoadPair(p + 4 - k);
    s67 += w * LoadPair(p + 6 - k);
    w -= one;
  }
  for (std::int32_t j = 0; j < 2; ++j) {
    sums[j] = s01[j];
    sums[2 + j] = s23[j];
    sums[4 + j] = s45[j];
    sums[6 + j] = s67[j];
  }
}

}  // namespace

std::int32_t SMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexSMA);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t start = frame.FirstBar() - shift;
  double mean = 0.0;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t i) {
    // The running value is the mean itself, multiplied back by n at each update.
    return mean = i == start ? WindowSum(x, i, n) / n : (mean * n - At(x, i - n) + At(x, i)) / n;
  });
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
  const std::int32_t last = frame.LastBar() - shift;
  const auto alone = [&](std::int32_t i) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) sum += static_cast<double>(n - k) * At(x, i - k);
    return sum / divisor;
  };
  // Whole windows are summed a group of bars at a time.
  WeightedGroups groups;
  return WriteFromWindow(frame, frame.FirstBar() - shift, shift, n - 1, out, alone, [&](std::int32_t i) {
    return groups.At(i, last, [&](std::int32_t from, WeightedGroups::Values& v) {
      WeightedWindowSums(x + from, n, v);
      for (double& s : v) s /= divisor;
    }, alone);
  });
}

std::int32_t TMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexTMA);
  const std::int32_t m = (AtLeastOne(length) + 2) / 2;  // ceil((N + 1) / 2)
  // The outer average first reads the inner one at F - s - (m - 1); the inner one
  // starts there (but never reads before the history start) so that it averages
  // bars of history rather than zeros. The last m + 1 inner values are kept.
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t firstRead = start - (m - 1);
  const std::int32_t innerFirst = std::max(firstRead, frame.HistoryStart() + (m - 1));
  GPArrayF<double> recent;
  recent.SetSize(m + 1);
  if (recent.items == nullptr) {
    frame.SetCode(kErrOutOfMemory);
    return 0;
  }
  const std::int32_t size = m + 1;
  const auto slot = [size](std::int32_t bar) { return ((bar % size) + size) % size; };
  double* inner = recent.items;
  double innerMean = 0.0;
  double mean = 0.0;
  // The slot of bar b, stepped along with b rather than divided out at every bar.
  std::int32_t at = 0, atBar = 0;
  bool placed = false;
  return WriteAfterWarmUp(frame, firstRead, start, shift, out, [&](std::int32_t b) {
    if (placed && b == atBar + 1)
      at = at + 1 == size ? 0 : at + 1;
    else
      at = slot(b);
    atBar = b;
    placed = true;
    if (b >= innerFirst)
      innerMean = b == innerFirst ? WindowSum(x, b, m) / m : (innerMean * m - x[b - m] + x[b]) / m;
    inner[at] = b >= innerFirst ? innerMean : 0.0;
    if (b < start) return 0.0;
    if (b == start) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < m; ++k) sum += inner[slot(b - k)];
      return mean = sum / m;
    }
    // Bar b - m holds the slot after b's: the ring has m + 1 slots.
    return mean = (mean * m - inner[at + 1 == size ? 0 : at + 1] + inner[at]) / m;
  });
}

}  // namespace indicators
