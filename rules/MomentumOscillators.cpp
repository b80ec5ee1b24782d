#include "rules/MomentumOscillators.h"

#include <cmath>

#include "rules/BarChunks.h"
#include "rules/IndicatorIndices.h"

namespace indicators {
namespace {

// A window-family series: value(i) at i + shift from the first source bar.
template <class Value>
std::int32_t WindowSeries(const EvalFrame& frame, std::int32_t shift, std::span<double> out, Value value) {
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, value);
}

std::int32_t NotNegative(std::int32_t length) { return length < 0 ? 0 : length; }

// A window-family series whose value(at, i) reads through at(x, j) back to bar
// i - reach: the bars whose window starts before bar 0 read zeros there. No
// value reads another bar's output, so the rest run in chunks: vector code
// where the value has no branch (Momentum; a division under a test stays scalar).
template <class Value>
std::int32_t ReachingSeries(const EvalFrame& frame, std::int32_t shift, std::int32_t reach, std::span<double> out,
                            Value value) {
  const auto plain = [](const double* x, std::int32_t j) { return x[j]; };
  return WriteEachFromWindow(
      frame, frame.FirstBar() - shift, shift, reach, out, [&](std::int32_t i) { return value(ValueOrZero, i); },
      [&](std::int32_t i) { return value(plain, i); });
}

}  // namespace

std::int32_t Momentum(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                      std::span<double> out) {
  frame.SetIndex(kIndexMomentum);
  const std::int32_t n = NotNegative(length);
  const auto value = [x, n](auto at, std::int32_t i) { return at(x, i) - at(x, i - n); };
  return ReachingSeries(frame, shift, n, out, value);
}

std::int32_t Momentum_MQL4(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                           std::span<double> out) {
  frame.SetIndex(kIndexMomentum);
  const std::int32_t n = NotNegative(length);
  const auto value = [x, n](auto at, std::int32_t i) {
    const double base = at(x, i - n);
    return std::fabs(base) > 0.0 ? at(x, i) * 100.0 / base : 3.4028234663852886e38;
  };
  return ReachingSeries(frame, shift, n, out, value);
}

std::int32_t ROC(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexROC);
  const std::int32_t n = NotNegative(length);
  const auto value = [x, n](auto at, std::int32_t i) {
    const double base = at(x, i - n);
    return base > 0.0 ? (at(x, i) / base - 1.0) * 100.0 : 0.0;
  };
  return ReachingSeries(frame, shift, n, out, value);
}

std::int32_t RSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexRSI);
  const std::int32_t n = AtLeastOne(length);
  const double f = 1.0 / n;
  const std::int32_t start = frame.FirstBar() - shift;
  double net = 0.0;
  double total = 0.0;
  return WindowSeries(frame, shift, out, [&](std::int32_t i) {
    if (i == start) {
      // The first window may reach before bar 0, which reads zeros there.
      net = (ValueOrZero(x, i) - ValueOrZero(x, i - n)) / n;
      double sum = 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += std::fabs(ValueOrZero(x, i - k) - ValueOrZero(x, i - k - 1));
      total = sum / n;
    } else {
      const double change = x[i] - x[i - 1];
      total = total + (std::fabs(change) - total) * f;
      net = net + (change - net) * f;
    }
    const double ratio = total > 0.0 ? net / total : 0.0;
    return (ratio + 1.0) * 50.0;
  });
}

}  // namespace indicators
