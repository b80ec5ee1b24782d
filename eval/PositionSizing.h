#pragma once
// How many shares or contracts an entry trades, by the six sizing methods of
// the settings: "Fixed size", "Constant value", "Percentage of equity",
// "Fixed fractional", "Fixed ratio", "Fixed equity per share".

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
double PositionSize(SizingSpec& spec, const GPPrices& market, double price, double risk, double equity,
                    double startEquity, double fallbackRisk);
