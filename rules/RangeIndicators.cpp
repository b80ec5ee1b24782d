#include "rules/RangeIndicators.h"

#include <functional>
#include <limits>

#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

template <class Better>
std::int32_t SlidingSeries(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                           std::span<double> out, double worst) {
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  SlidingExtreme<Better> extreme(x, length, h, worst);
  double* o = out.data();
  const bool ok = ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t i) { o[i + shift] = extreme.Next(i); });
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t TrueRange(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexTrueRange);
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift + 2);
  double* o = out.data();
  const bool ok =
      ForEachBar(frame, h + 1, frame.LastBar() - shift, [&](std::int32_t j) { o[j + shift] = TrueRangeAt(bars, j); });
  return ok ? frame.Finish() : 0;
}

std::int32_t ATR(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  // The simple average (as SMA computes it) of the true-range series.
  frame.SetIndex(kIndexATR);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  const std::int32_t start = frame.FirstBar() - shift;
  ZeroPrefix(out, frame.FirstBar());
  double* o = out.data();
  double mean = 0.0;
  const bool ok = ForEachBar(frame, start, frame.LastBar() - shift, [&](std::int32_t i) {
    if (i == start) {
      double sum = 0.0;
      for (std::int32_t k = 0; k < n; ++k) sum += TrueRangeFrom(bars, h, i - k);
      mean = sum / n;
    } else {
      mean = (mean * n - TrueRangeFrom(bars, h, i - n) + TrueRangeFrom(bars, h, i)) / n;
    }
    o[i + shift] = mean;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t ATR_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  frame.SetIndex(kIndexATR);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  double value = 0.0;
  const bool ok = ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t j) {
    value = j == h ? bars.high[h] - bars.low[h] : ((n - 1) * value + TrueRangeAt(bars, j)) / n;
    o[j + shift] = value;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t Lowest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                    std::span<double> out) {
  frame.SetIndex(kIndexLowest);
  return SlidingSeries<std::less<double>>(frame, x, length, shift, out, std::numeric_limits<double>::max());
}

std::int32_t Highest(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                     std::span<double> out) {
  frame.SetIndex(kIndexHighest);
  return SlidingSeries<std::greater<double>>(frame, x, length, shift, out, std::numeric_limits<double>::lowest());
}

}  // namespace indicators
