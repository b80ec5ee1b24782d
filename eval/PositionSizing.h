#pragma once
// How many shares or contracts an entry trades, by the six sizing methods of
// the settings: "Fixed size", "Constant value", "Percentage of equity",
// "Fixed fractional", "Fixed ratio", "Fixed equity per share".

#include <algorithm>
#include <cmath>
#include <cstdint>

class GPPrices;
class GPSettings;

struct SizingSpec {
  std::int32_t method = 0;   // 0 .. 5 as above
  double parameter = 1.0;    // shares, money, percent, percent risked, delta, equity per share
  std::int32_t roundToLot = 1;
  std::int32_t lotSize = 1;
  std::int32_t maxSize = 100;
  std::int32_t minSize = 1;
  // 1: sizes grow from the current equity (and fixed ratio from the profit
  // above the starting equity); 0: the starting-equity value is a fixed base.
  std::int32_t compound = 1;

  // The evaluation settings' position sizing.
  void FillFrom(const GPSettings& settings);
};

// The size of an entry at `price` risking `risk` money per share (0 without a
// protective stop; then `fallbackRisk`, the market's largest loss per share so
// far, serves fixed fractional sizing). 0 when the equity is gone. A fixed
// equity per share of 0 is taken as 0.01 and kept so in `spec`.
// Out of line: any method, fixed size too.
double SizeByMethod(SizingSpec& spec, const GPPrices& market, double price, double risk, double equity,
                    double startEquity, double fallbackRisk);
// Fixed size (and any method number out of range, taken as it) needs none of
// the entry's figures and is worked out in place, as SizeByMethod works it
// out: the results pass sizes every trade where it enters, and bred
// strategies' trades are mostly a bar or two long.
inline bool SizesFixed(const SizingSpec& spec) { return !(spec.method >= 1 && spec.method <= 5); }
// A size `h` rounded down to whole lots where the sizing asks for it, within its least and largest size.
inline double WithinSizeLimits(const SizingSpec& spec, double h) {
  if (spec.roundToLot != 0 && spec.lotSize > 0) h = std::floor(h / spec.lotSize) * spec.lotSize;
  return std::min(static_cast<double>(spec.maxSize), std::max(static_cast<double>(spec.minSize), h));
}
// The size of every entry where the sizing is fixed (SizesFixed) and there is equity left.
inline double FixedSize(const SizingSpec& spec) { return WithinSizeLimits(spec, std::max(spec.parameter, 0.0)); }
inline double PositionSize(SizingSpec& spec, const GPPrices& market, double price, double risk, double equity,
                           double startEquity, double fallbackRisk) {
  if (!SizesFixed(spec)) return SizeByMethod(spec, market, price, risk, equity, startEquity, fallbackRisk);
  return equity <= 0.0 ? 0.0 : FixedSize(spec);
}
