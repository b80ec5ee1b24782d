/*
 * Fills an output series with a bar field, the same field some bars back, up plus down volume, or
 * zeros. The two field functions share one block copy, the current bar being a shift of 0. Those
 * given a frame set its index before they write.
 */
#include "rules/PriceNodes.h"

#include <algorithm>

#include "rules/BarChunks.h"
#include "rules/RuleNodeIndices.h"
#include "rules/WideRows.h"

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

// x[i - n] at element i from bar n to the last bar, the elements before zeroed:
// a block copied at a time, which the library's copy does faster than a loop.
std::int32_t CopyShifted(const EvalFrame& frame, const double* x, std::int32_t n, std::span<double> out) {
  ZeroPrefix(out, n);
  double* o = out.data();
  const bool ok = ForEachBlock(frame, n, frame.LastBar(), [&](std::int32_t first, std::int32_t last) {
    // A block starts at n or later, so the source never begins before x[0]: with n = 3, block
    // 3..10 copies 8 values from x[0] on.
    CopyRow(x + (first - n), last - first + 1, o + first);
  });
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t BarSeries(const EvalFrame& frame, const PriceBars& bars, BarField field, std::span<double> out) {
  frame.SetIndex(IndexOf(field));
  return CopyShifted(frame, FieldOf(bars, field), 0, out);
}

std::int32_t BarSeriesAgo(const EvalFrame& frame, const PriceBars& bars, BarField field, std::int32_t barsAgo,
                          std::span<double> out) {
  frame.SetIndex(IndexOf(field));
  // A negative count would read later bars and, near the end, run past the last one.
  const std::int32_t n = std::max(barsAgo, 0);
  return CopyShifted(frame, FieldOf(bars, field), n, out);
}

std::int32_t Ticks(const EvalFrame& frame, const double* upVolume, const double* downVolume, std::span<double> out) {
  frame.SetIndex(kIndexVolume);
  return WriteEachFrom(frame, 0, 0, out, [=](std::int32_t i) { return upVolume[i] + downVolume[i]; });
}

std::int32_t Zero(std::int32_t lastBar, std::span<double> out) {
  // The sum is taken in 64 bits so that adding 1 cannot overflow. A last bar of -1 gives 0 and
  // fills nothing; a shorter output caps the count.
  const std::int64_t n = std::min<std::int64_t>(std::int64_t{lastBar} + 1, static_cast<std::int64_t>(out.size()));
  if (n > 0) FillRow(out.data(), static_cast<std::int32_t>(n), 0.0);
  return 1;
}

}  // namespace indicators
