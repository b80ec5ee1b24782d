#include "rules/PriceNodes.h"

#include <algorithm>

#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

const double* FieldOf(const PriceBars& bars, BarField field) {
  switch (field) {
    case BarField::kOpen: return bars.open;
    case BarField::kHigh: return bars.high;
    case BarField::kLow: return bars.low;
    case BarField::kClose: return bars.close;
    case BarField::kVolume: break;
  }
  return bars.volume;
}

std::int32_t IndexOf(BarField field) { return field == BarField::kVolume ? kIndexVolume : kIndexPrice; }

}  // namespace

std::int32_t BarSeries(const EvalFrame& frame, const PriceBars& bars, BarField field, std::span<double> out) {
  frame.SetIndex(IndexOf(field));
  const double* x = FieldOf(bars, field);
  return WriteFrom(frame, 0, 0, out, [x](std::int32_t i) { return x[i]; });
}

std::int32_t BarSeriesAgo(const EvalFrame& frame, const PriceBars& bars, BarField field, std::int32_t barsAgo,
                          std::span<double> out) {
  frame.SetIndex(IndexOf(field));
  const std::int32_t n = std::max(barsAgo, 0);
  const double* x = FieldOf(bars, field);
  return WriteFrom(frame, n, 0, out, [x, n](std::int32_t i) { return x[i - n]; });
}

std::int32_t Ticks(const EvalFrame& frame, const double* upVolume, const double* downVolume, std::span<double> out) {
  frame.SetIndex(kIndexVolume);
  return WriteFrom(frame, 0, 0, out, [=](std::int32_t i) { return upVolume[i] + downVolume[i]; });
}

std::int32_t Zero(std::int32_t lastBar, std::span<double> out) {
  ZeroPrefix(out, lastBar + 1);
  return 1;
}

}  // namespace indicators
