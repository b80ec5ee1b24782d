#include "rules/Stochastics.h"

#include <algorithm>

#include "rules/IndicatorIndices.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"

namespace indicators {
namespace {

// Lowest low and highest high of N bars, shift 0, from the history start.
// Ends with the caller's index; false when either failed.
bool FillExtremes(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t index,
                  WorkSeries& lowest, WorkSeries& highest) {
  Lowest(frame, bars.low, length, 0, lowest.Span());
  Highest(frame, bars.high, length, 0, highest.Span());
  frame.SetIndex(index);
  return !frame.Failed();
}

double RawK(double close, double lowest, double highest) {
  const double range = highest - lowest;
  return range > 0.0 ? (close - lowest) / range * 100.0 : 0.0;
}

// Raw %K from the history start to the last bar, zero before it.
bool RawKFromHistory(const EvalFrame& frame, const PriceBars& bars, const WorkSeries& lowest,
                     const WorkSeries& highest, WorkSeries& k) {
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(k.Span(), h);
  double* o = k.Data();
  const double* ll = lowest.Data();
  const double* hh = highest.Data();
  return ForEachBar(frame, h, frame.LastBar(),
                    [&](std::int32_t i) { o[i] = RawK(bars.close[i], ll[i], hh[i]); });
}

// Applies `smooth` to an inner series that `inner` writes into a work series
// over the frame starting at the history start; ends with `index`.
template <class Inner, class Smooth>
std::int32_t SmoothInner(const EvalFrame& frame, std::int32_t index, Inner inner, Smooth smooth) {
  WorkSeries series;
  if (!series.Allocate(frame, index)) return 0;
  if (inner(frame.StartingAt(frame.HistoryStart()), series.Span()) == 0) {
    frame.SetIndex(index);
    return 0;
  }
  smooth(series.Data());
  frame.SetIndex(index);
  return frame.Failed() ? 0 : 1;
}

}  // namespace

std::int32_t FastK(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  WorkSeries lowest, highest;
  if (!AllocateAll(frame, kIndexFastK, lowest, highest)) return 0;
  ZeroPrefix(out, frame.FirstBar());
  if (!FillExtremes(frame, bars, length, kIndexFastK, lowest, highest)) return 0;
  double* o = out.data();
  const double* ll = lowest.Data();
  const double* hh = highest.Data();
  const bool ok = ForEachBar(frame, frame.FirstBar() - shift, frame.LastBar() - shift,
                             [&](std::int32_t i) { o[i + shift] = RawK(bars.close[i], ll[i], hh[i]); });
  return ok ? frame.Finish() : 0;
}

std::int32_t FastD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  return SmoothInner(
      frame, kIndexFastD,
      [&](const EvalFrame& inner, std::span<double> k) { return FastK(inner, bars, length, 0, k); },
      [&](const double* k) { EMA(frame, k, 3, shift, out); });
}

std::int32_t FastD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  WorkSeries lowest, highest;
  if (!AllocateAll(frame, kIndexFastD, lowest, highest)) return 0;
  ZeroPrefix(out, frame.FirstBar());
  if (!FillExtremes(frame, bars, length, kIndexFastD, lowest, highest)) return 0;
  const std::int32_t h = frame.HistoryStart();
  double* o = out.data();
  const double* ll = lowest.Data();
  const double* hh = highest.Data();
  const bool ok = ForEachBar(frame, frame.FirstBar() - shift, frame.LastBar() - shift, [&](std::int32_t i) {
    // The slowing sums take the bars from the history start on: before it there
    // is no lowest or highest (and with a short history no element at all).
    double range = 0.0;
    double above = 0.0;
    for (std::int32_t j = i; j >= std::max(i - 2, h); --j) {
      range += hh[j] - ll[j];
      above += bars.close[j] - ll[j];
    }
    o[i + shift] = range > 0.0 ? above / range * 100.0 : 100.0;
  });
  return ok ? frame.Finish() : 0;
}

std::int32_t FastD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  WorkSeries lowest, highest, k;
  if (!AllocateAll(frame, kIndexFastD, lowest, highest, k)) return 0;
  if (!FillExtremes(frame, bars, length, kIndexFastD, lowest, highest)) return 0;
  if (!RawKFromHistory(frame, bars, lowest, highest, k)) return 0;
  SMAFromHistory(frame, k.Data(), 3, shift, out);
  frame.SetIndex(kIndexFastD);
  return frame.Failed() ? 0 : 1;
}

std::int32_t FastD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out) {
  return SmoothInner(
      frame, kIndexFastD,
      [&](const EvalFrame& inner, std::span<double> k) { return FastK(inner, bars, length, 0, k); },
      [&](const double* k) { SMAFromHistory(frame, k, 3, shift, out); });
}

std::int32_t SlowD(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                   std::span<double> out) {
  return SmoothInner(
      frame, kIndexSlowD,
      [&](const EvalFrame& inner, std::span<double> d) { return FastD(inner, bars, length, 0, d); },
      [&](const double* d) { EMA(frame, d, 5, shift, out); });
}

std::int32_t SlowD_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                        std::span<double> out) {
  return SmoothInner(
      frame, kIndexSlowD,
      [&](const EvalFrame& inner, std::span<double> d) { return FastD_MQL4(inner, bars, length, 0, d); },
      [&](const double* d) { EMA(frame, d, 3, shift, out); });
}

std::int32_t SlowD_AFL(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                       std::span<double> out) {
  WorkSeries lowest, highest, k, d;
  if (!AllocateAll(frame, kIndexSlowD, lowest, highest, k, d)) return 0;
  if (!FillExtremes(frame, bars, length, kIndexSlowD, lowest, highest)) return 0;
  if (!RawKFromHistory(frame, bars, lowest, highest, k)) return 0;
  SMAFromHistory(frame.StartingAt(frame.HistoryStart()), k.Data(), 3, 0, d.Span());
  SMAFromHistory(frame, d.Data(), 3, shift, out);
  frame.SetIndex(kIndexSlowD);
  return frame.Failed() ? 0 : 1;
}

std::int32_t SlowD_Ninja(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out) {
  return SmoothInner(
      frame, kIndexSlowD,
      [&](const EvalFrame& inner, std::span<double> d) { return FastD_Ninja(inner, bars, length, 0, d); },
      [&](const double* d) { SMAFromHistory(frame, d, 3, shift, out); });
}

}  // namespace indicators
