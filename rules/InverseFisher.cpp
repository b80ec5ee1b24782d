#include "rules/InverseFisher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rules/AdaptivePeriod.h"
#include "rules/MomentumOscillators.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

// The cycle transform; factor(k) gives the filter factor and window(k) the
// look-back of the scaling at source bar k. Source bars before bar 0 (a bar
// shift beyond the first bar) hold a cycle of 0 and read zeros there, as the
// same market with zero bars in front would.
template <class Factor, class Window>
std::int32_t CycleTransform(const EvalFrame& frame, const double* x, std::int32_t shift,
                            std::int32_t indicatorIndex, std::span<double> out, Factor factor, Window window) {
  // Every element the scaling window reads is written first.
  WorkSeries series;
  if (!series.AllocateUncleared(frame, indicatorIndex)) return 0;
  double* c = series.Data();
  const std::int32_t start = frame.FirstBar() - shift;
  std::fill_n(c, std::max(start, 0), 0.0);  // the scaling window reads zeros before the first source bar
  // The cycle and the smoothed price of the two bars before, carried along.
  double c1 = 0.0, c2 = 0.0, s1 = 0.0, s2 = 0.0;
  bool carried = false;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    if (k < 0) {
      c2 = std::exchange(c1, 0.0);
      return 0.0;
    }
    double ck;
    if (k - start <= 5) {
      ck = (ValueOrZero(x, k) - 2.0 * ValueOrZero(x, k - 1) + ValueOrZero(x, k - 2)) / 4.0;
    } else {
      const double a = factor(k);
      const double g = 1.0 - a / 2.0;
      const double b = 1.0 - a;
      if (!carried) {
        s1 = FourBarSmoothingOrZero(x, k - 1);
        s2 = FourBarSmoothingOrZero(x, k - 2);
        carried = true;
      }
      const double s0 = FourBarSmoothingOrZero(x, k);
      const double bend = s0 - 2.0 * s1 + s2;
      s2 = std::exchange(s1, s0);
      ck = g * g * bend + 2.0 * b * c1 - b * b * c2;
    }
    c[k] = ck;
    c2 = std::exchange(c1, ck);
    const std::int32_t n = window(k);
    double lo = ck, hi = ck;
    const std::int32_t inside = std::min(n, k + 1);
    for (std::int32_t j = 1; j < inside; ++j) {
      lo = std::min(lo, c[k - j]);
      hi = std::max(hi, c[k - j]);
    }
    if (inside < n) {  // the window reaches before bar 0, which reads zeros there
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 0.0);
    }
    const double v = hi > lo ? 10.0 * (ck - lo) / (hi - lo) - 5.0 : 0.0;
    return InverseFisher(2.0 * v);
  });
}

}  // namespace

std::int32_t InvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                          std::span<double> out) {
  frame.SetIndex(kIndexInvFisherRSI);
  const std::int32_t n = AtLeastOne(length);
  // The smoothing and the RSI write both series whole.
  WorkSeries smoothed, rsi;
  if (!smoothed.AllocateUncleared(frame, kIndexInvFisherRSI) || !rsi.AllocateUncleared(frame, kIndexInvFisherRSI))
    return 0;
  double* z = smoothed.Data();
  // A bar shift beyond the first bar puts the first source bars before the
  // data: they have no element of their own and read as a flat RSI of 50.
  const std::int32_t start = std::max(frame.FirstBar() - shift, 0);
  std::copy_n(x, start, z);
  for (std::int32_t j = start; j <= frame.LastBar(); ++j) z[j] = FourBarSmoothingOrZero(x, j);
  RSI(frame.StartingAt(start), z, n, 0, rsi.Span());
  frame.SetIndex(kIndexInvFisherRSI);
  if (frame.Failed()) return 0;
  const double* r = rsi.Data();
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out,
                   [r](std::int32_t k) { return k >= 0 ? InverseFisher(2.0 * 0.1 * (r[k] - 50.0)) : 0.0; });
}

std::int32_t InvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out) {
  frame.SetIndex(kIndexInvFisherCycle);
  const std::int32_t n = AtLeastOne(length);
  const double a = EmaFactor(n);
  return CycleTransform(
      frame, x, shift, kIndexInvFisherCycle, out, [a](std::int32_t) { return a; }, [n](std::int32_t) { return n; });
}

std::int32_t AdaptInvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length,
                               std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptInvFisherRSI, period)) return 0;
  const double* p = period.Data();
  const std::int32_t first = frame.FirstBar();
  const std::int32_t start = first - shift;
  const auto z = [x, first](std::int32_t j) {
    return j < first ? ValueOrZero(x, j) : FourBarSmoothingOrZero(x, j);
  };
  double change = 0.0, size = 0.0;
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    if (k == start) {
      const auto n = static_cast<std::int32_t>(p[k]);
      change = (z(k) - z(k - n)) / n;
      double sum = 0.0;
      for (std::int32_t t = 0; t < n; ++t) sum += std::fabs(z(k - t) - z(k - t - 1));
      size = (1.0 / n) * sum;
    } else {
      const double d = z(k) - z(k - 1);
      const double f = 1.0 / p[k];
      size = size + (std::fabs(d) - size) * f;
      change = change + (d - change) * f;
    }
    return size > 0.0 ? InverseFisher(10.0 * change / size) : 0.0;
  });
}

std::int32_t AdaptInvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length,
                                 std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptInvFisherCycle, period)) return 0;
  const double* p = period.Data();
  return CycleTransform(
      frame, x, shift, kIndexAdaptInvFisherCycle, out, [p](std::int32_t k) { return 2.0 / (p[k] + 1.0); },
      [p](std::int32_t k) { return static_cast<std::int32_t>(p[k]); });
}

}  // namespace indicators
