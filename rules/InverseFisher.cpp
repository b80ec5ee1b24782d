#include "rules/InverseFisher.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rules/AdaptivePeriod.h"
#include "rules/LanePairs.h"
#include "rules/MomentumOscillators.h"
#include "rules/RuleNodeIndices.h"

namespace indicators {
namespace {

// The lowest and highest of c[from..k], c[k] a number, two bars to an
// instruction: each lane takes a value only when it is strictly lower or
// higher, as the scan bar by bar does, so that values that are not a number
// never win. Only a zero's sign can differ from the scan's, which the scaling
// cannot tell.
void WindowRange(const double* c, std::int32_t from, std::int32_t k, double& lo, double& hi) {
  LanePair low = {c[k], c[k]}, high = low;
  std::int32_t j = k - 1;
  for (; j - 1 >= from; j -= 2) {
    const LanePair v = LoadPair(c + j - 1);
    low = v < low ? v : low;
    high = v > high ? v : high;
  }
  lo = std::min(low[0], low[1]);
  hi = std::max(high[0], high[1]);
  if (j >= from) {
    lo = std::min(lo, c[j]);
    hi = std::max(hi, c[j]);
  }
}

// The lowest and highest of c[i..k] at element i, for each bar i of the block
// of n bars that ends at bar k; values that are not a number never win.
[[gnu::always_inline]] inline void WriteBlockTails(const double* c, std::int32_t k, std::int32_t n, double* lowTails,
                                                   double* highTails) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (std::int32_t i = k; i > k - n; --i) {
    const double u = c[i];
    low = u < low ? u : low;
    high = u > high ? u : high;
    lowTails[i] = low;
    highTails[i] = high;
  }
}

// The lowest and highest of the last n cycle values up to bar k (from bar 0),
// for a fixed n, from the extremes of blocks of n bars: the window is the tail
// of one block and the head of the next. Bars are fed one by one from bar 0,
// each before its range is asked; a block's tails are worked out when its last
// bar comes. Values that are not a number never win, as in WindowRange, and
// the extremes start from the infinities, which only the window's own values
// can reach: the same lowest and highest.
class BlockRange {
 public:
  BlockRange(const double* c, std::int32_t n, double* lowTails, double* highTails)
      : c_(c), n_(n), lowTails_(lowTails), highTails_(highTails) {}

  // False once a bar came out of turn (the caller then scans its windows).
  bool Feed(std::int32_t k) {
    if (k != next_) return false;
    ++next_;
    if (filled_ == 0) {
      lowHead_ = kUp;
      highHead_ = -kUp;
    }
    const double v = c_[k];
    lowHead_ = v < lowHead_ ? v : lowHead_;
    highHead_ = v > highHead_ ? v : highHead_;
    if (++filled_ < n_) return true;
    filled_ = 0;
    WriteBlockTails(c_, k, n_, lowTails_, highTails_);
    return true;
  }

  // The range of bars max(k - n + 1, 0) to k, k the bar fed last.
  void Range(std::int32_t k, double& lo, double& hi) const {
    lo = lowHead_;
    hi = highHead_;
    const std::int32_t j = k - n_ + 1;
    if (j < 0) return;
    lo = lowTails_[j] < lo ? lowTails_[j] : lo;
    hi = highTails_[j] > hi ? highTails_[j] : hi;
  }

 private:
  static constexpr double kUp = HUGE_VAL;
  const double* c_;
  std::int32_t n_;
  double* lowTails_;
  double* highTails_;
  std::int32_t next_ = 0;
  std::int32_t filled_ = 0;
  double lowHead_ = kUp;
  double highHead_ = -kUp;
};

// The lowest and highest of the cycle values over windows of any length up to
// bar k, from blocks of a fixed count of bars: a window reaching into earlier
// blocks is the tail of its first block, the extremes of the whole blocks
// between and the head of bar k's block; one inside bar k's block is scanned.
// Bars are fed one by one from bar 0, each before its range is asked. Values
// that are not a number never win, as in WindowRange: the same lowest and highest.
class BlockWindowRange {
 public:
  static constexpr std::int32_t kBlock = 16;

  BlockWindowRange(const double* c, double* lowTails, double* highTails)
      : c_(c), lowTails_(lowTails), highTails_(highTails) {}

  // False once a bar came out of turn (the caller then scans its windows).
  bool Feed(std::int32_t k) {
    if (k != next_) return false;
    ++next_;
    if (k % kBlock == 0) {
      lowHead_ = kUp;
      highHead_ = -kUp;
    }
    const double v = c_[k];
    lowHead_ = v < lowHead_ ? v : lowHead_;
    highHead_ = v > highHead_ ? v : highHead_;
    if ((k + 1) % kBlock != 0) return true;
    WriteBlockTails(c_, k, kBlock, lowTails_, highTails_);
    return true;
  }

  // The range of bars from..k (0 <= from), k the bar fed last.
  void Range(std::int32_t from, std::int32_t k, double& lo, double& hi) const {
    const std::int32_t head = k - k % kBlock;
    if (from >= head) {
      WindowRange(c_, from, k, lo, hi);
      return;
    }
    lo = lowHead_;
    hi = highHead_;
    lo = lowTails_[from] < lo ? lowTails_[from] : lo;
    hi = highTails_[from] > hi ? highTails_[from] : hi;
    // A whole block's extremes are the tails of its first bar.
    for (std::int32_t b = from - from % kBlock + kBlock; b < head; b += kBlock) {
      lo = lowTails_[b] < lo ? lowTails_[b] : lo;
      hi = highTails_[b] > hi ? highTails_[b] : hi;
    }
  }

 private:
  static constexpr double kUp = HUGE_VAL;
  const double* c_;
  double* lowTails_;
  double* highTails_;
  std::int32_t next_ = 0;
  double lowHead_ = kUp;
  double highHead_ = -kUp;
};

// The cycle transform; factor(k) gives the filter factor and window(k) the
// look-back of the scaling at source bar k. Source bars before bar 0 (a bar
// shift beyond the first bar) hold a cycle of 0 and read zeros there, as the
// same market with zero bars in front would. A window of a fixed length
// (FixedWindow: window(k) is the same at every bar) takes its range from blocks
// where a scratch lends their storage; any other window, from blocks of a
// fixed count of bars.
template <bool FixedWindow, class Factor, class Window>
std::int32_t CycleTransform(const EvalFrame& frame, const double* x, std::int32_t shift,
                            std::int32_t indicatorIndex, std::span<double> out, Factor factor, Window window) {
  // Every element the scaling window reads is written first.
  WorkSeries series;
  if (!series.AllocateUncleared(frame, indicatorIndex)) return 0;
  double* c = series.Data();
  const std::int32_t start = frame.FirstBar() - shift;
  const std::int32_t last = frame.LastBar() - shift;
  std::fill_n(c, std::max(start, 0), 0.0);  // the scaling window reads zeros before the first source bar
  // The tails are written before they are read.
  WorkSeries lowTails, highTails;
  BlockRange blocks(c, 1, nullptr, nullptr);
  BlockWindowRange windows(c, nullptr, nullptr);
  bool useBlocks = false;
  if (frame.Scratch() != nullptr && AllocateForShortcut(frame, indicatorIndex, lowTails, highTails)) {
    useBlocks = true;
    if constexpr (FixedWindow)
      blocks = BlockRange(c, window(0), lowTails.Data(), highTails.Data());
    else
      windows = BlockWindowRange(c, lowTails.Data(), highTails.Data());
  }
  const auto feed = [&](std::int32_t k) {
    if constexpr (FixedWindow)
      return blocks.Feed(k);
    else
      return windows.Feed(k);
  };
  for (std::int32_t k = 0; k < start && useBlocks; ++k) useBlocks = feed(k);
  // The value of source bar k >= 0 from its cycle ck, stored at c[k].
  const auto scaled = [&](std::int32_t k, double ck) {
    c[k] = ck;
    useBlocks = useBlocks && feed(k);
    if (ck != ck) return InverseFisher(0.0);  // the scan keeps ck as lowest and highest: v is 0
    const std::int32_t n = window(k);
    double lo, hi;
    if (FixedWindow && useBlocks)
      blocks.Range(k, lo, hi);
    else if (useBlocks)
      windows.Range(std::max(k - n + 1, 0), k, lo, hi);
    else
      WindowRange(c, std::max(k - n + 1, 0), k, lo, hi);
    if (k + 1 < n) {  // the window reaches before bar 0, which reads zeros there
      lo = std::min(lo, 0.0);
      hi = std::max(hi, 0.0);
    }
    const double v = hi > lo ? 10.0 * (ck - lo) / (hi - lo) - 5.0 : 0.0;
    return InverseFisher(2.0 * v);
  };
  ZeroPrefix(out, start + shift);
  double* o = out.data();
  // The cycle of the two bars before, carried along: 0 before bar 0.
  double c1 = 0.0, c2 = 0.0;
  // Three plain loops rather than tests per bar: the bars before bar 0, the
  // first six source bars (the raw second difference), and the filter.
  const std::int32_t rawFrom = std::max(start, 0);
  const std::int32_t filterFrom = std::max(start + 6, 0);
  const bool ok =
      ForEachBar(frame, start, std::min(rawFrom - 1, last), [&](std::int32_t k) { o[k + shift] = 0.0; }) &&
      ForEachBar(frame, rawFrom, std::min(filterFrom - 1, last), [&](std::int32_t k) {
        const double ck = (ValueOrZero(x, k) - 2.0 * ValueOrZero(x, k - 1) + ValueOrZero(x, k - 2)) / 4.0;
        c2 = std::exchange(c1, ck);
        o[k + shift] = scaled(k, ck);
      });
  if (!ok) return 0;
  if (filterFrom > last) return frame.Finish();
  // The smoothed price of the two bars before, carried along.
  double s1 = FourBarSmoothingOrZero(x, filterFrom - 1), s2 = FourBarSmoothingOrZero(x, filterFrom - 2);
  const bool filtered = ForEachBar(frame, filterFrom, last, [&](std::int32_t k) {
    const double a = factor(k);
    const double g = 1.0 - a / 2.0;
    const double b = 1.0 - a;
    const double s0 = FourBarSmoothingOrZero(x, k);
    const double bend = s0 - 2.0 * s1 + s2;
    s2 = std::exchange(s1, s0);
    const double ck = g * g * bend + 2.0 * b * c1 - b * b * c2;
    c2 = std::exchange(c1, ck);
    o[k + shift] = scaled(k, ck);
  });
  return filtered ? frame.Finish() : 0;
}

}  // namespace

std::int32_t InvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                          std::span<double> out) {
  frame.SetIndex(kIndexInvFisherRSI);
  const std::int32_t n = AtLeastOne(length);
  // The smoothing and the RSI write both series whole.
  WorkSeries smoothed, rsi;
  if (!smoothed.AllocateUncleared(frame, kIndexInvFisherRSI) || !rsi.AllocateUncleared(frame, kIndexInvFisherRSI))
    return 0;
  double* z = smoothed.Data();
  // A bar shift beyond the first bar puts the first source bars before the
  // data: they have no element of their own and read as a flat RSI of 50.
  const std::int32_t start = std::max(frame.FirstBar() - shift, 0);
  std::copy_n(x, start, z);
  for (std::int32_t j = start; j <= frame.LastBar(); ++j) z[j] = FourBarSmoothingOrZero(x, j);
  RSI(frame.StartingAt(start), z, n, 0, rsi.Span());
  frame.SetIndex(kIndexInvFisherRSI);
  if (frame.Failed()) return 0;
  const double* r = rsi.Data();
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out,
                   [r](std::int32_t k) { return k >= 0 ? InverseFisher(2.0 * 0.1 * (r[k] - 50.0)) : 0.0; });
}

std::int32_t InvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length, std::int32_t shift,
                            std::span<double> out) {
  frame.SetIndex(kIndexInvFisherCycle);
  const std::int32_t n = AtLeastOne(length);
  const double a = EmaFactor(n);
  return CycleTransform<true>(
      frame, x, shift, kIndexInvFisherCycle, out, [a](std::int32_t) { return a; }, [n](std::int32_t) { return n; });
}

std::int32_t AdaptInvFisherRSI(const EvalFrame& frame, const double* x, std::int32_t length,
                               std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptInvFisherRSI, period)) return 0;
  const double* p = period.Data();
  const std::int32_t first = frame.FirstBar();
  const std::int32_t start = first - shift;
  const auto z = [x, first](std::int32_t j) {
    return j < first ? ValueOrZero(x, j) : FourBarSmoothingOrZero(x, j);
  };
  double change = 0.0, size = 0.0;
  return WriteFrom(frame, frame.FirstBar() - shift, shift, out, [&](std::int32_t k) {
    if (k == start) {
      const auto n = static_cast<std::int32_t>(p[k]);
      change = (z(k) - z(k - n)) / n;
      double sum = 0.0;
      for (std::int32_t t = 0; t < n; ++t) sum += std::fabs(z(k - t) - z(k - t - 1));
      size = (1.0 / n) * sum;
    } else {
      const double d = z(k) - z(k - 1);
      const double f = 1.0 / p[k];
      size = size + (std::fabs(d) - size) * f;
      change = change + (d - change) * f;
    }
    return size > 0.0 ? InverseFisher(10.0 * change / size) : 0.0;
  });
}

std::int32_t AdaptInvFisherCycle(const EvalFrame& frame, const double* x, std::int32_t length,
                                 std::int32_t maxLength, double trend, std::int32_t shift, std::span<double> out) {
  WorkSeries period;
  if (!AdaptivePeriodFor(frame, x, length, maxLength, trend, kIndexAdaptInvFisherCycle, period)) return 0;
  const double* p = period.Data();
  return CycleTransform<false>(
      frame, x, shift, kIndexAdaptInvFisherCycle, out, [p](std::int32_t k) { return 2.0 / (p[k] + 1.0); },
      [p](std::int32_t k) { return static_cast<std::int32_t>(p[k]); });
}

}  // namespace indicators
