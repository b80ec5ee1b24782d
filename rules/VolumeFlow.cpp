#include "rules/VolumeFlow.h"

#include "rules/IndicatorIndices.h"
#include "rules/MovingAverages.h"

namespace indicators {
namespace {

double WeightedVolume(const PriceBars& bars, FlowWeight weight, std::int32_t i) {
  const double range = bars.high[i] - bars.low[i];
  if (!(range > 0.0)) return 0.0;
  const double close = bars.close[i];
  const double location =
      weight == FlowWeight::kOpenClose ? close - bars.open[i] : (close - bars.low[i]) - (bars.high[i] - close);
  return location / range * bars.volume[i];
}

}  // namespace

std::int32_t AccumDist(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, std::int32_t shift,
                       std::span<double> out) {
  frame.SetIndex(kIndexAccumDist);
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  double sum = 0.0;
  const bool ok = ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t i) {
    sum += WeightedVolume(bars, weight, i);
    o[i + shift] = sum;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t Chaikin(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, double divisor,
                     std::int32_t fastLength, std::int32_t slowLength, std::int32_t shift, std::span<double> out) {
  WorkSeries accumulation, fast, slow;
  if (!AllocateAll(frame, kIndexChaikin, accumulation, fast, slow)) return 0;
  AccumDist(frame, bars, weight, 0, accumulation.Span());
  EMA(frame, accumulation.Data(), fastLength, 0, fast.Span());
  EMA(frame, accumulation.Data(), slowLength, 0, slow.Span());
  frame.SetIndex(kIndexChaikin);
  if (frame.Failed()) return 0;
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(out, h + shift);
  double* o = out.data();
  const double* f = fast.Data();
  const double* s = slow.Data();
  const bool ok =
      ForEachBar(frame, h, frame.LastBar() - shift, [&](std::int32_t i) { o[i + shift] = (f[i] - s[i]) / divisor; });
  return ok ? frame.Finish() : 0;
}

}  // namespace indicators
