#include "rules/VolumeFlow.h"

#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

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
  double sum = 0.0;
  return WriteFrom(frame, frame.HistoryStart(), shift, out,
                   [&](std::int32_t i) { return sum += WeightedVolume(bars, weight, i); });
}

std::int32_t Chaikin(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, double divisor,
                     std::int32_t fastLength, std::int32_t slowLength, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexChaikin);
  const std::int32_t h = frame.HistoryStart();
  RunningEma fast(fastLength), slow(slowLength);
  double accumulation = 0.0;
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) {
    accumulation += WeightedVolume(bars, weight, i);
    const bool seed = i == h;
    const double f = fast.At(seed, accumulation);
    return (f - slow.At(seed, accumulation)) / divisor;
  });
}

}  // namespace indicators
