/*
 * Each bar's volume is scaled by where its prices fall in the bar's range and added to a total
 * that starts at the history start. One kernel writes that total, the other the scaled gap between
 * two exponential averages of it. Both carry state from bar to bar, so bars must be visited once
 * each, in rising order.
 */
#include "rules/VolumeFlow.h"

#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

template <FlowWeight kWeight>
double WeightedVolume(const PriceBars& bars, std::int32_t i) {
  const double range = bars.high[i] - bars.low[i];
  // Written as a negation so that a NaN range also gives 0 and cannot spoil the running sum.
  if (!(range > 0.0)) return 0.0;
  const double close = bars.close[i];
  // With high 12, low 10, open 11, close 11.5 and volume 1000, the first form gives 0.5 / 2 * 1000
  // = 250, the second (1.5 - 0.5) / 2 * 1000 = 500.
  const double location =
      kWeight == FlowWeight::kOpenClose ? close - bars.open[i] : (close - bars.low[i]) - (bars.high[i] - close);
  return location / range * bars.volume[i];
}

template <FlowWeight kWeight>
std::int32_t Accumulation(const EvalFrame& frame, const PriceBars& bars, std::int32_t shift, std::span<double> out) {
  double sum = 0.0;
  return WriteFrom(frame, frame.HistoryStart(), shift, out,
                   [&](std::int32_t i) { return sum += WeightedVolume<kWeight>(bars, i); });
}

template <FlowWeight kWeight>
std::int32_t Oscillator(const EvalFrame& frame, const PriceBars& bars, double divisor, std::int32_t fastLength,
                        std::int32_t slowLength, std::int32_t shift, std::span<double> out) {
  const std::int32_t h = frame.HistoryStart();
  RunningEma fast(fastLength), slow(slowLength);
  double accumulation = 0.0;
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) {
    accumulation += WeightedVolume<kWeight>(bars, i);
    // True only at the history start, where the accumulation is just that bar's weighted volume.
    const bool seed = i == h;
    const double f = fast.At(seed, accumulation);
    return (f - slow.At(seed, accumulation)) / divisor;
  });
}

}  // namespace

std::int32_t AccumDist(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, std::int32_t shift,
                       std::span<double> out) {
  frame.SetIndex(kIndexAccumDist);
  // The weight is settled once here, as a template argument, rather than at every bar.
  return weight == FlowWeight::kOpenClose ? Accumulation<FlowWeight::kOpenClose>(frame, bars, shift, out)
                                          : Accumulation<FlowWeight::kCloseLocation>(frame, bars, shift, out);
}

std::int32_t Chaikin(const EvalFrame& frame, const PriceBars& bars, FlowWeight weight, double divisor,
                     std::int32_t fastLength, std::int32_t slowLength, std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexChaikin);
  return weight == FlowWeight::kOpenClose
             ? Oscillator<FlowWeight::kOpenClose>(frame, bars, divisor, fastLength, slowLength, shift, out)
             : Oscillator<FlowWeight::kCloseLocation>(frame, bars, divisor, fastLength, slowLength, shift, out);
}

}  // namespace indicators
