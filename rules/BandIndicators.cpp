#include "rules/BandIndicators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "results/BuildRetErr.h"
#include "rules/IndicatorIndices.h"
#include "rules/LanePairs.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"
#include "rules/RunningIndicators.h"
#include "rules/RuleNodeIndices.h"
#include "rules/SlidingSums.h"
#include "rules/WideLanes.h"

namespace indicators {
namespace {

// CCI's deviation sums of the eight bars from u[0] on about their means a[0..7],
// four to an instruction, each lane adding as the plain sum does.
VARKEL_WIDE_LANES void WideDeviationSums(const double* u, const double* a, std::int32_t n, double (&d)[8]) {
  const LaneQuad a0 = LoadQuad(a), a4 = LoadQuad(a + 4);
  LaneQuad d0 = {0.0, 0.0, 0.0, 0.0}, d4 = d0;
  for (std::int32_t j = 0; j < n; ++j) {
    d0 += AbsQuad(LoadQuad(u - j) - a0);
    d4 += AbsQuad(LoadQuad(u + 4 - j) - a4);
  }
  std::memcpy(d, &d0, sizeof d0);
  std::memcpy(d + 4, &d4, sizeof d4);
}

// A length of 0 or less: the whole output up to the last bar zeroed, and the
// indicator-failed code.
std::int32_t RejectLength(const EvalFrame& frame, std::span<double> out) {
  ZeroPrefix(out, frame.LastBar() + 1);
  frame.SetCode(kErrIndicatorFailed);
  return 0;
}

// The first bar of an inner series that holds a value per source bar: the first
// source bar, though never before bar 0. A bar shift beyond the first bar puts
// the first source bars before the data; they read zeros and have no element of
// their own. Starting a running average at bar 0 instead gives the same values
// there, since the bars before it add exact zeros.
std::int32_t InnerStart(const EvalFrame& frame, std::int32_t shift) { return std::max(frame.FirstBar() - shift, 0); }

// Writes value(k, mean of bar k, standard deviation of bar k) for the source
// bars. The mean is the simple average of x over n bars as SMA gives it from
// InnerStart on, worked out in the same loop, so that the average's chain of
// divisions overlaps the rest of each bar; each bar's mean takes the operations
// SMA takes, in the same order. Its series is still asked for, unwritten, so
// that the storage the node asks for, and its failure when refused, stay as
// they were.
template <class Value>
std::int32_t WithMeanAndDeviation(const EvalFrame& frame, const double* x, std::int32_t n, std::int32_t shift,
                                  std::int32_t indicatorIndex, std::span<double> out, Value value) {
  WorkSeries meanSeries;
  if (!meanSeries.AllocateUncleared(frame, indicatorIndex)) return 0;
  frame.SetIndex(indicatorIndex);
  if (frame.Failed()) return 0;
  const std::int32_t start = InnerStart(frame, shift);
  SlidingSquares squares(x, n);
  const double perBar = 1.0 / n;
  RunningMean running(n);
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    if (k < 0) return 0.0;  // a bar before the data
    const double mean =
        k == start ? running.Start(WindowMean(x, k, n)) : running.NextInChain(ValueOrZero(x, k - n), x[k]);
    return value(k, mean, std::sqrt(perBar * squares.At(k, mean)));
  });
}

// What SMA and ATR write with no shift over `frame` (its first bar at least 0):
// the simple average of x into `mean`, the average true range into `range`,
// both over max(length, 1) bars and zero before the first bar. One loop runs
// both, each waiting on no division (RunningMean). Every bar takes the
// operations it takes in SMA and ATR, in the same order.
bool MeanAndTrueRange(const EvalFrame& frame, const PriceBars& bars, const double* x, std::int32_t length,
                      std::span<double> mean, std::span<double> range) {
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t start = frame.FirstBar();
  const std::int32_t last = frame.LastBar();
  WorkSeries ranges;  // each true range, kept from its bar until it leaves the window
  if (!ranges.AllocateUncleared(frame, kIndexATR)) return false;
  double* r = ranges.Data();
  ZeroPrefix(mean, start);
  ZeroPrefix(range, start);
  if (!ForEachBar(frame, std::max(start - n + 1, 0), std::min(start, last),
                  [&](std::int32_t j) { r[j] = TrueRangeFrom(bars, h, j); }))
    return false;
  double* m = mean.data();
  double* a = range.data();
  RunningMean average(n), trueAverage(n);
  const bool ok = ForEachBar(frame, start, last, [&](std::int32_t i) {
    if (i == start) {
      m[i] = average.Start(WindowMean(x, i, n));
      a[i] = trueAverage.Start(WindowMean(r, i, n));
    } else {
      m[i] = average.Next(ValueOrZero(x, i - n), x[i]);
      r[i] = TrueRangeFrom(bars, h, i);
      a[i] = trueAverage.Next(ValueOrZero(r, i - n), r[i]);
    }
  });
  return ok && frame.Finish() != 0;
}

}  // namespace

std::int32_t StdDev(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out) {
  frame.SetIndex(kIndexStdDev);
  if (length <= 0) return RejectLength(frame, out);
  return WithMeanAndDeviation(frame, x, length, shift, kIndexStdDev, out,
                              [](std::int32_t, double, double d) { return d; });
}

std::int32_t Bollinger(const EvalFrame& frame, const double* x, std::int32_t length, double width,
                       std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexBollinger);
  if (length <= 0) return RejectLength(frame, out);
  return WithMeanAndDeviation(frame, x, length, shift, kIndexBollinger, out,
                              [width](std::int32_t, double mean, double d) { return mean + width * d; });
}

std::int32_t CCI(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexCCI);
  if (length <= 0) return RejectLength(frame, out);
  const std::int32_t n = length;
  WorkSeries sums;
  if (!sums.AllocateUncleared(frame, kIndexCCI)) return 0;
  double* t = sums.Data();
  // Only the bars the windows reach are summed, and only those are read; a
  // window reaching before bar 0 counts those sums as 0, as the averages do.
  for (std::int32_t k = std::max(0, frame.FirstBar() - shift - n + 1); k <= frame.LastBar(); ++k)
    t[k] = bars.high[k] + bars.low[k] + bars.close[k];
  // The mean of the sums, the simple average over n bars from InnerStart on,
  // runs along with the deviations a group of bars ahead of those that read
  // it, so that its chain of divisions overlaps their sums; each bar's mean
  // takes the operations SMA takes, in the same order.
  WorkSeries mean;
  if (!mean.AllocateUncleared(frame, kIndexCCI)) return 0;
  if (frame.Failed()) return 0;
  double* m = mean.Data();
  const std::int32_t meanStart = InnerStart(frame, shift);
  std::int32_t meanLast = meanStart - 1;  // the last bar whose mean is written
  RunningMean running(n);
  const auto meanUpTo = [&](std::int32_t k) {
    for (const std::int32_t to = std::min(k, frame.LastBar()); meanLast < to;) {
      const std::int32_t i = ++meanLast;
      m[i] = i == meanStart ? running.Start(WindowMean(t, i, n)) : running.Next(ValueOrZero(t, i - n), t[i]);
    }
  };
  const double perBar = 1.0 / n;
  // Equal sums have no deviation, whatever rounding left in the running mean.
  const auto value = [&](std::int32_t k, double deviation, bool allEqual) {
    const double d = perBar * deviation;
    return !allEqual && d > 0.0 ? (t[k] - m[k]) / (0.015 * d) : 0.0;
  };
  const auto alone = [&](std::int32_t k) {
    if (k < 0) return 0.0;  // a bar before the data
    meanUpTo(k);
    double deviation = 0.0;
    bool allEqual = true;
    for (std::int32_t j = 0; j < n; ++j) {
      const double sum = k - j >= 0 ? t[k - j] : 0.0;
      deviation += std::fabs(sum - m[k]);
      allEqual = allEqual && sum == t[k];
    }
    return value(k, deviation, allEqual);
  };
  // A whole window holds equal sums when its neighbouring sums are equal pair by
  // pair (and not NaN): counted as a run of equal sums (at most n) carried from
  // bar to bar for rising k.
  std::int32_t runEnd = -1, run = 0;
  const auto allEqual = [&](std::int32_t k) {
    if (runEnd < 0) {
      run = 1;
      while (run < n && t[k - run] == t[k - run + 1]) ++run;
      runEnd = k;
    }
    while (runEnd < k) {
      ++runEnd;
      run = t[runEnd] == t[runEnd - 1] ? std::min(run + 1, n) : 1;
    }
    return run >= n && t[k] == t[k];
  };
  // Whole windows are summed a group of bars at a time: eight with the wide
  // lanes, else four.
  const std::int32_t last = frame.LastBar() - shift;
  const auto grouped = [&](auto& groups, auto&& fill) {
    return WriteFromWindow(frame, frame.FirstBar() - shift, shift, n - 1, out, alone,
                           [&](std::int32_t k) { return groups.At(k, last, fill, alone); });
  };
  if (WideLanesOn()) {
    LaneGroupsOf<8> wide;
    return grouped(wide, [&](std::int32_t from, LaneGroupsOf<8>::Values& v) {
      meanUpTo(from + 15);
      double d[8];
      WideDeviationSums(t + from, m + from, n, d);
      for (std::int32_t j = 0; j < 8; ++j) v[j] = value(from + j, d[j], allEqual(from + j));
    });
  }
  LaneGroups groups;
  return grouped(groups, [&](std::int32_t from, LaneGroups::Values& v) {
    static_assert(LaneGroups::kLanes == 4);
    meanUpTo(from + 7);
    const double* u = t + from;
    const LanePair a01 = LoadPair(m + from), a23 = LoadPair(m + from + 2);
    LanePair d01 = {0.0, 0.0}, d23 = {0.0, 0.0};
    for (std::int32_t j = 0; j < n; ++j) {
      d01 += AbsPair(LoadPair(u - j) - a01);
      d23 += AbsPair(LoadPair(u + 2 - j) - a23);
    }
    v[0] = value(from, d01[0], allEqual(from));
    v[1] = value(from + 1, d01[1], allEqual(from + 1));
    v[2] = value(from + 2, d23[0], allEqual(from + 2));
    v[3] = value(from + 3, d23[1], allEqual(from + 3));
  });
}

std::int32_t Keltner(const EvalFrame& frame, const PriceBars& bars, const double* x, std::int32_t length,
                     double width, std::int32_t shift, std::span<double> out) {
  // The average and the range write both series whole.
  WorkSeries mean, range;
  if (!mean.AllocateUncleared(frame, kIndexKeltner) || !range.AllocateUncleared(frame, kIndexKeltner)) return 0;
  MeanAndTrueRange(frame.StartingAt(InnerStart(frame, shift)), bars, x, length, mean.Span(), range.Span());
  frame.SetIndex(kIndexKeltner);
  if (frame.Failed()) return 0;
  const double* m = mean.Data();
  const double* r = range.Data();
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    return k >= 0 ? m[k] + width * r[k] : 0.0;  // a bar before the data
  });
}

}  // namespace indicators
