#include "eval/HeldBars.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/GPMarkets.h"
#include "data/RealTolerance.h"
#include "eval/TradeSimulation.h"

bool HeldExitBand(const TradeOrder* exits, std::int32_t n, std::int32_t bar, const MarketTerms& t, double& low,
                  double& high) {
  const double ask = t.useBidAsk != 0 ? t.spread : 0.0;
  const double tick = t.limitMustExceed != 0 ? t.tickSize : 0.0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // As the fills' own band: buy stops and sell limits are reached from below,
  // sell stops and buy limits from above; a level that is not a number is
  // reached by no price, and min and max pass it by.
  double below = kInf, above = -kInf;
  for (std::int32_t i = 0; i < n; ++i) {
    const TradeOrder& x = exits[i];
    if (x.fillBar < bar) return false;
    if (x.priceKind == kPriceStop) {
      if (x.action == kBuy)
        below = std::min(below, x.price - ask);
      else
        above = std::max(above, x.price);
    } else if (x.priceKind == kPriceLimit) {
      if (x.action == kBuy)
        above = std::max(above, x.price - ask - tick);
      else
        below = std::min(below, x.price + tick);
    } else {
      return false;  // at market or on close: tried at the bar's steps
    }
  }
  // Clear of the levels by four times the reach tolerance and a billionth of
  // the numbers' size, far beyond their rounding; prices beyond 1e300 end the run.
  constexpr double kFar = 1e300;
  auto slack = [&](double v) {
    return 4.0 * kSettingsRealTolerance + 1e-9 * (1.0 + std::fabs(v) + std::fabs(ask) + std::fabs(tick));
  };
  high = below < kFar ? below - slack(below) : kFar;
  low = above > -kFar ? above + slack(above) : -kFar;
  return low < high;
}

std::int32_t FirstBarLeavingBand(const MarketData& m, double low, double high, std::int32_t from, std::int32_t to) {
  const double* open = m.open.items;
  const double* hi = m.high.items;
  const double* lo = m.low.items;
  const double* close = m.close.items;
  for (std::int32_t x = from; x < to; ++x)
    if (!PricesInsideBand(open[x], hi[x], lo[x], close[x], low, high)) return x;
  return to;
}

bool TradeSimulation::KeepHeldExitsThrough(std::int32_t side, std::int32_t bar, std::int32_t last) {
  if (!KeepHeldExits(side, bar)) return false;
  // Each later close finds them as the one before left them, and moves their
  // bars on again: what stays is the last close's.
  const std::int32_t market = ws_.CurMarket;
  SteadyExits& kept = steady_[static_cast<std::size_t>(market)];
  TradeOrder* slots = ws_.PendingOrders.items + ws_.PendingOrders.front;
  for (std::int32_t j = 0; j < kept.count; ++j) {
    slots[j].signalBar = last;
    slots[j].fillBar = last + 1;
  }
  ws_.ExitsKept += last - bar;
  ws_.ExitsRenewed += last - bar;
  queuedBar_[static_cast<std::size_t>(market)] = last;
  kept.renewedBar = last;
  return true;
}
