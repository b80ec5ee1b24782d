#include "rules/AdaptiveAverages.h"

#include "rules/AdaptivePeriod.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

// The trend line over the source bars; factor(k), called once per bar in order,
// gives the factor at bar k. The first six bars take a three-bar average, the
// others the recursion, each in a loop of its own: with a fixed factor the
// recursion's coefficients are then worked out once, not per bar.
template <class Factor>
std::int32_t TrendSeries(const EvalFrame& frame, const double* x, std::int32_t shift, std::span<double> out,
                         Factor factor) {
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t last = frame.LastBar() - shift;
  const std::int32_t recursionFrom = start + 6;
  ZeroPrefix(out, start + shift);
  double* o = out.data();
  double y1 = 0.0, y2 = 0.0;
  const bool ok =
      ForEachBar(frame, start, std::min(recursionFrom - 1, last), [&](std::int32_t k) {
        factor(k);
        const double y = (ValueOrZero(x, k) + 2.0 * ValueOrZero(x, k - 1) + ValueOrZero(x, k - 2)) / 4.0;
        y2 = y1;
        o[k + shift] = y1 = y;
      }) &&
      ForEachBar(frame, recursionFrom, last, [&](std::int32_t k) {
        const double a = factor(k);
        const double b = 1.0 - a;
        const double y = (a - a * a / 4.0) * x[k] + (a * a / 2.0) * x[k - 1] - (a - 0.75 * a * a) * x[k - 2] +
                         2.0 * b * y1 - b * b * y2;
        y2 = y1;
        o[k + shift] = y1 = y;
      });
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t AdaptVMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                      double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptVMA, period)) return 0;
  const double* p = period.Data();
  const std::int32_t start = frame.FirstBar() - shift;
  double y = 0.0;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    if (k == start) return y = x[k];
    const double a = 2.0 / (p[k] + 1.0);
    return y = (1.0 - a) * y + a * x[k];
  });
}

std::int32_t ZeroLagTrend(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                          std::span<double> out) {
  frame.SetIndex(kIndexZeroLagTrend);
  const double a = EmaFactor(length);
  return TrendSeries(frame, x, shift, out, [a](std::int32_t) { return a; });
}

std::int32_t AdaptZLT(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t maxLength,
                      double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptZLT, period)) return 0;
  const double* p = period.Data();
  const std::int32_t start = frame.FirstBar() - shift;
  double smoothed = 0.0;
  return TrendSeries(frame, x, shift, out, [&](std::int32_t k) {
    smoothed = k == start ? p[k] : 0.1 * p[k] + 0.9 * smoothed;
    return 2.0 / (smoothed + 1.0);
  });
}

}  // namespace indicators
