#pragma once
// The loops that the price, logic and pattern nodes share.

#include <algorithm>
#include <cstdint>
#include <span>

#include "rules/IndicatorFrame.h"

namespace indicators {

// Window family: zeroes the elements before the first bar and writes
// value(i) at i + shift for the source bars first - shift .. last - shift.
template <class Value>
std::int32_t FillFromFirstBar(const EvalFrame& frame, std::int32_t shift, std::span<double> out, Value value) {
  ZeroPrefix(out, frame.FirstBar());
  double* o = out.data();
  const bool ok = ForEachBar(frame, frame.FirstBar() - shift, frame.LastBar() - shift,
                             [&](std::int32_t i) { o[i + shift] = value(i); });
  return ok ? frame.Finish() : 0;
}

// As FillFromFirstBar for the bars first .. last themselves (no shift).
template <class Value>
std::int32_t FillFirstToLast(const EvalFrame& frame, std::span<double> out, Value value) {
  return FillFromFirstBar(frame, 0, out, value);
}

}  // namespace indicators
