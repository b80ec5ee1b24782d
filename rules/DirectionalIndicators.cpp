#include "rules/DirectionalIndicators.h"

#include <algorithm>
#include <cmath>

#include "rules/IndicatorIndices.h"
#include "rules/RunningIndicators.h"

namespace indicators {
namespace {

double Percent(double part, double whole) { return whole > 0.0 ? part * 100.0 / whole : 0.0; }

double DirectionalIndex(double plus, double minus) {
  return minus + plus > 0.0 ? std::fabs(plus - minus) * 100.0 / (minus + plus) : 0.0;
}

// Wilder's lines: DM+, DM- and the true range, each seeded with its N-bar mean at
// the first bar and smoothed with 1/N after it.
class WilderLines {
 public:
  WilderLines(const PriceBars& bars, std::int32_t length, std::int32_t historyStart)
      : bars_(bars), n_(AtLeastOne(length)), a_(2.0 / ((2.0 * n_ - 1.0) + 1.0)), b_(1.0 - a_), h_(historyStart) {}

  void Step(std::int32_t k, bool first) {
    if (first) {
      double plusSum = 0.0, minusSum = 0.0, rangeSum = 0.0;
      for (std::int32_t j = k; j > k - n_; --j) {
        // The seed's window may reach bar 0 and before: a bar without a bar
        // before it has made no move.
        const DirectionalMoves m = j > 0 ? MovesAt(bars_, j) : DirectionalMoves{0.0, 0.0};
        plusSum += m.plus;
        minusSum += m.minus;
        rangeSum += TrueRangeFrom(bars_, h_, j);
      }
      plus = plusSum / n_;
      minus = minusSum / n_;
      range = rangeSum / n_;
      return;
    }
    const DirectionalMoves m = MovesAt(bars_, k);
    plus = b_ * plus + a_ * m.plus;
    minus = b_ * minus + a_ * m.minus;
    range = a_ * TrueRangeFrom(bars_, h_, k) + b_ * range;
  }

  double Index() const { return range > 0.0 ? DirectionalIndex(Percent(plus, range), Percent(minus, range)) : 0.0; }

  double plus = 0.0;
  double minus = 0.0;
  double range = 0.0;

 private:
  const PriceBars& bars_;
  std::int32_t n_;
  double a_;
  double b_;
  std::int32_t h_;
};

// MetaTrader's per-bar directional percentage: 100 * DM / true range; 0 at the
// history start, which has no previous bar.
struct MetaTraderPercents {
  double plus;
  double minus;
};

MetaTraderPercents PercentsAt(const PriceBars& bars, std::int32_t historyStart, std::int32_t i) {
  if (i <= historyStart) return {0.0, 0.0};
  const double range = TrueRangeAt(bars, i);
  if (!(range > 0.0)) return {0.0, 0.0};
  const DirectionalMoves m = MovesAt(bars, i);
  return {(100.0 / range) * m.plus, (100.0 / range) * m.minus};
}

}  // namespace

std::int32_t DI(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                std::int32_t shift, std::span<double> out) {
  frame.SetIndex(kIndexDI);
  const bool wantPlus = direction == Direction::kPlus;
  WilderLines lines(bars, length, frame.HistoryStart());
  const std::int32_t start = frame.FirstBar() - shift;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    lines.Step(k, k == start);
    return Percent(wantPlus ? lines.plus : lines.minus, lines.range);
  });
}

std::int32_t DMI(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexDMI);
  WilderLines lines(bars, length, frame.HistoryStart());
  const std::int32_t start = frame.FirstBar() - shift;
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    lines.Step(k, k == start);
    return lines.Index();
  });
}

std::int32_t ADX(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                 std::span<double> out) {
  frame.SetIndex(kIndexADX);
  const std::int32_t n = AtLeastOne(length);
  // DMI needs N bars of movement; it starts as soon as the history has them (but
  // no later than the node's first source bar), and the average starts with it.
  const std::int32_t start = std::min(frame.HistoryStart() + n, frame.FirstBar() - shift);
  WilderLines lines(bars, n, frame.HistoryStart());
  RunningEma average(2 * n - 1);
  return WriteFrom(frame, start, shift, out, [&](std::int32_t k) {
    lines.Step(k, k == start);
    return average.At(k == start, lines.Index());
  });
}

std::int32_t DI_MQL4(const EvalFrame& frame, const PriceBars& bars, Direction direction, std::int32_t length,
                     std::int32_t shift, std::span<double> out) {
  // The percentages run from the history start, so that the average is settled
  // by the first bar.
  frame.SetIndex(kIndexDI);
  const bool wantPlus = direction == Direction::kPlus;
  const std::int32_t h = frame.HistoryStart();
  RunningEma average(length);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) {
    const MetaTraderPercents p = PercentsAt(bars, h, i);
    return average.At(i == h, wantPlus ? p.plus : p.minus);
  });
}

std::int32_t ADX_MQL4(const EvalFrame& frame, const PriceBars& bars, std::int32_t length, std::int32_t shift,
                      std::span<double> out) {
  frame.SetIndex(kIndexADX);
  const std::int32_t n = AtLeastOne(length);
  const std::int32_t h = frame.HistoryStart();
  RunningEma plus(n), minus(n), average(n);
  return WriteFrom(frame, h, shift, out, [&](std::int32_t i) {
    const MetaTraderPercents p = PercentsAt(bars, h, i);
    const bool first = i == h;
    const double m = minus.At(first, p.minus);
    return average.At(first, DirectionalIndex(plus.At(first, p.plus), m));
  });
}

}  // namespace indicators
