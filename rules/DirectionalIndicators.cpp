#include "rules/DirectionalIndicators.h"

#include <algorithm>
#include <cmath>

#include "rules/IndicatorIndices.h"
#include "rules/MovingAverages.h"
#include "rules/RangeIndicators.h"

namespace indicators {
namespace {

struct Moves {
  double plus;
  double minus;
};

Moves DirectionalMoves(const PriceBars& bars, std::int32_t j) {
  const double up = bars.high[j] - bars.high[j - 1];
  const double down = bars.low[j - 1] - bars.low[j];
  return {up > down && up > 0.0 ? up : 0.0, down > up && down > 0.0 ? down : 0.0};
}

double Percent(double part, double whole) { return whole > 0.0 ? part * 100.0 / whole : 0.0; }

double DirectionalIndex(double plus, double minus) {
  return minus + plus > 0.0 ? std::fabs(plus - minus) * 100.0 / (minus + plus) : 0.0;
}

// The Wilder lines: DM+, DM- and the true range, each seeded with its N-bar mean
// at the first source bar and smoothed with 1/N after it; value(plus, minus,
// range) gives the output of a bar.
template <class Value>
std::int32_t WilderLines(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                         std::span<double> out, std::int32_t index, Value value) {
  const std::int32_t n = AtLeastOne(length);
  const double a = 2.0 / ((2.0 * n - 1.0) + 1.0);
  const double b = 1.0 - a;
  WorkSeries range;
  if (!range.Allocate(frame, index)) return 0;
  ZeroPrefix(out, frame.FirstBar());
  TrueRange(frame, bars, 0, range.Span());
  frame.SetIndex(index);
  if (frame.Failed()) return 0;
  const std::int32_t start = frame.FirstBar() - shift;
  const double* t = range.Data();
  double* o = out.data();
  double plus = 0.0;
  double minus = 0.0;
  double tr = 0.0;
  const bool ok = ForEachBar(frame, start, frame.LastBar() - shift, [&](std::int32_t k) {
    if (k == start) {
      double plusSum = 0.0, minusSum = 0.0, rangeSum = 0.0;
      for (std::int32_t j = k; j > k - n; --j) {
        const Moves m = DirectionalMoves(bars, j);
        plusSum += m.plus;
        minusSum += m.minus;
        rangeSum += t[j];
      }
      plus = plusSum / n;
      minus = minusSum / n;
      tr = rangeSum / n;
    } else {
      const Moves m = DirectionalMoves(bars, k);
      plus = b * plus + a * m.plus;
      minus = b * minus + a * m.minus;
      tr = a * t[k] + b * tr;
    }
    o[k + shift] = value(plus, minus, tr);
  });
  return ok ? frame.Finish() : 0;
}

}  // namespace

std::int32_t DI(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                std::int32_t shift, std::span<double> out) {
  const bool wantPlus = direction == Direction::kPlus;
  return WilderLines(frame, bars, length, shift, out, kIndexDI, [wantPlus](double plus, double minus, double tr) {
    return Percent(wantPlus ? plus : minus, tr);
  });
}

std::int32_t DMI(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  return WilderLines(frame, bars, length, shift, out, kIndexDMI, [](double plus, double minus, double tr) {
    return tr > 0.0 ? DirectionalIndex(Percent(plus, tr), Percent(minus, tr)) : 0.0;
  });
}

std::int32_t DI_MQL4(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                     std::int32_t shift, std::span<double> out) {
  const bool wantPlus = direction == Direction::kPlus;
  WorkSeries percents, range;
  if (!AllocateAll(frame, kIndexDI, percents, range)) return 0;
  TrueRange(frame, bars, 0, range.Span());
  frame.SetIndex(kIndexDI);
  if (frame.Failed()) return 0;
  // The percentages run from the history start, where there is no previous bar
  // and so no movement (0), so that the average is settled by the first bar.
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(percents.Span(), h);
  double* d = percents.Data();
  const double* t = range.Data();
  const bool ok = ForEachBar(frame, h, frame.LastBar(), [&](std::int32_t i) {
    if (i > h && t[i] > 0.0) {
      const Moves m = DirectionalMoves(bars, i);
      d[i] = (100.0 / t[i]) * (wantPlus ? m.plus : m.minus);
    } else {
      d[i] = 0.0;
    }
  });
  if (!ok) return 0;
  EMA(frame, d, length, shift, out);
  frame.SetIndex(kIndexDI);
  return frame.Failed() ? 0 : 1;
}

std::int32_t ADX(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  const std::int32_t n = AtLeastOne(length);
  WorkSeries dmi;
  if (!dmi.Allocate(frame, kIndexADX)) return 0;
  // DMI needs N bars of movement; it starts as soon as the history has them (but
  // no later than the node's first source bar), and the average starts with it.
  const std::int32_t innerFirst = std::min(frame.HistoryStart() + n, frame.FirstBar() - shift);
  if (DMI(frame.StartingAt(innerFirst), bars, n, 0, dmi.Span()) == 0) {
    frame.SetIndex(kIndexADX);
    return 0;
  }
  EMAFrom(frame, dmi.Data(), 2 * n - 1, shift, innerFirst, out);
  frame.SetIndex(kIndexADX);
  return frame.Failed() ? 0 : 1;
}

std::int32_t ADX_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                      std::span<double> out) {
  const std::int32_t n = AtLeastOne(length);
  WorkSeries minus, plus, index;
  if (!AllocateAll(frame, kIndexADX, minus, plus, index)) return 0;
  if (DI_MQL4(frame, bars, Direction::kMinus, n, 0, minus.Span()) == 0) {
    frame.SetIndex(kIndexADX);
    return 0;
  }
  DI_MQL4(frame, bars, Direction::kPlus, n, 0, plus.Span());
  frame.SetIndex(kIndexADX);
  if (frame.Failed()) return 0;
  const std::int32_t h = frame.HistoryStart();
  ZeroPrefix(index.Span(), h);
  double* x = index.Data();
  const double* m = minus.Data();
  const double* p = plus.Data();
  const bool ok = ForEachBar(frame, h, frame.LastBar(), [&](std::int32_t i) { x[i] = DirectionalIndex(p[i], m[i]); });
  if (!ok) return 0;
  EMA(frame, x, n, shift, out);
  frame.SetIndex(kIndexADX);
  return frame.Failed() ? 0 : 1;
}

}  // namespace indicators
