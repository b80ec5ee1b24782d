#include "rules/MovingAverages.h"

#include <algorithm>

#include "rules/IndicatorIndices.h"

namespace indicators {
namespace {

// Sum of x[i - n + 1..i], newest first.
double WindowSum(const double* x, std::int32_t i, std::int32_t n) {
  double sum = 0.0;
  for (std::int32_t k = 0; k < n; ++k) sum += x[i - k];
  return sum;
}

}  // namespace

std::int32_t SMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexSMA);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t start = frame.FirstBar() - shift;
  ZeroPrefix(out, frame.FirstBar());
  double* o = out.data();
  double mean = 0.0;
  const bool ok = ForEachBar(frame, start, frame.LastBar() - shift, [&](std::int32_t i) {
    // The running value is the mean itself, multiplied back by n at each update.
    mean = i == start ? WindowSum(x, i, n) / n : (mean * n - x[i - n] + x[i]) / n;
    o[i + shift] = mean;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t SMAFromHistory(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out) {
  frame.SetIndex(kIndexSMA);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, frame.FirstBar());
  double* o = out.data();
  double mean = 0.0;
  bool running = false;
  const bool ok = ForEachBar(frame, frame.FirstBar() - shift, frame.LastBar() - shift, [&](std::int32_t i) {
    if (i - n + 1 < h) {
      const std::int32_t have = i - h + 1;  // bars from the history start
      mean = have > 0 ? WindowSum(x, i, have) / have : 0.0;
    } else if (!running) {
      mean = WindowSum(x, i, n) / n;
      running = true;
    } else {
      mean = (mean * n - x[i - n] + x[i]) / n;
    }
    o[i + shift] = mean;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t EMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  return EMAFrom(frame, x, length, shift, frame.HistoryStart(), out);
}

std::int32_t EMAFrom(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::int32_t seedBar, std::span<double> out) {
  frame.SetIndex(kIndexEMA);
  const double a = EmaFactor(length);
  const double b = 1.0 - a;
  ZeroPrefix(out, seedBar + shift);
  double* o = out.data();
  double value = 0.0;
  const bool ok = ForEachBar(frame, seedBar, frame.LastBar() - shift, [&](std::int32_t i) {
    value = i == seedBar ? x[i] : b * value + a * x[i];
    o[i + shift] = value;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t WMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexWMA);
  const std::int32_t n = AtLeastOne(length);
  const double divisor = (n + 1.0) * n * 0.5;
  ZeroPrefix(out, frame.FirstBar());
  double* o = out.data();
  const bool ok = ForEachBar(frame, frame.FirstBar() - shift, frame.LastBar() - shift, [&](std::int32_t i) {
    double sum = 0.0;
    for (std::int32_t k = 0; k < n; ++k) sum += static_cast<double>(n - k) * x[i - k];
    o[i + shift] = sum / divisor;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t TMA(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  const std::int32_t m = (AtLeastOne(length) + 2) / 2;  // ceil((N + 1) / 2)
  WorkSeries inner;
  if (!inner.Allocate(frame, kIndexTMA)) return 0;
  // The outer average first reads the inner one at F - s - (m - 1); the inner one
  // starts there (but never reads before the history start) so that it averages
  // bars of history rather than zeros.
  const std::int32_t innerFirst =
      std::max(frame.FirstBar() - shift - (m - 1), frame.HistoryStart() + (m - 1));
  SMA(frame.StartingAt(innerFirst), x, m, 0, inner.Span());
  SMA(frame, inner.Data(), m, shift, out);  // runs after a failed inner average too
  frame.SetIndex(kIndexTMA);
  return frame.Failed() ? 0 : 1;
}

}  // namespace indicators
