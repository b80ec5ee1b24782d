#pragma once
// A trade's step on its entry or exit bar, written where the results pass's
// runs that take such bars at most events can inline it.

#include <algorithm>
#include <array>
#include <cmath>

#include "eval/PositionSizing.h"
#include "eval/ResultsWalk.h"

inline double ResultsWalk::SizeTrade(TradeData& t, const MarketData& m, CalcData& c, double equity, double pv) {
  t.quantity = static_cast<float>(
      sizesFixed ? (equity <= 0.0 ? 0.0 : fixedSize)
                 : SizeByMethod(ws.Sizing, m, t.entryPrice, t.risk, equity, startEquity, c.maxUnitLoss));
  const double q = t.quantity, commission = std::fabs(m.costs);
  double costs = 0.0;
  if (m.symbol.CostType == kCostPerShare)
    costs = commission * q;
  else if (m.symbol.CostType == kCostPerTrade)
    costs = q > 0.0 ? commission : 0.0;
  else if (m.symbol.CostType == kCostPercentOfTrade)
    costs = std::fabs(static_cast<double>(t.entryPrice) * m.costs * q * pv) * 0.01;
  t.costs = static_cast<float>(costs);
  return q;
}

inline void ResultsWalk::ValueTrade(TradeData& t, CalcData& c, double entry, double exit, double s, double q,
                                    double pv, bool noteLoss) {
  double net = (exit - entry) * s * q * pv;
  if (t.isOpen == 0) net -= t.costs;
  t.netProfit = static_cast<float>(net);
  if (noteLoss && q > 0.0 && net / q < 0.0) c.maxUnitLoss = std::max(c.maxUnitLoss, std::fabs(net / q));
}

inline ResultsWalk::TradeStep ResultsWalk::EdgeStepInPlace(TradeData& t, const MarketData& m, CalcData& c,
                                                            std::int32_t bar, double equity,
                                                            const std::int32_t* pathBars) {
  TradeStep step;
  const double pv = m.symbol.PointValue;
  const bool isLong = t.direction == 0;
  const double s = isLong ? 1.0 : -1.0;
  const double entry = t.entryPrice, exit = t.exitPrice;
  const bool entryBar = t.entryBar == bar, exitBar = t.exitBar == bar;
  // The bar's path, written to the market's state as the trading walk writes
  // it, is worked on from a copy the compiler may keep in registers (a bar
  // without one leaves the state's as it was, which is then read).
  std::array<double, 4> copy;
  if (pathBars == nullptr) {
    m.GetIntrabarPath(bar, c.barPath.data());
    copy = c.barPath;
  } else if (static_cast<std::uint32_t>(bar) < static_cast<std::uint32_t>(*pathBars)) {
    m.FillIntrabarPath(bar, copy.data());
    c.barPath = copy;
  } else {
    copy = c.barPath;
  }
  // The path's steps `from` to `to` in order, each step written out with a
  // test of its place: a loop of varying length cost more than the steps.
  // The extremes are kept as values, in registers: the reference that
  // std::max returns would send them through memory.
  auto extremes = [&](std::int32_t from, std::int32_t to, double seed, double& hiOut, double& loOut) {
    double hi = seed, lo = seed;
#pragma GCC unroll 4
    for (std::int32_t k = 0; k < 4; ++k) {
      if (k >= from && k <= to) {
        const double p = copy[k];
        hi = hi < p ? p : hi;
        lo = p < lo ? p : lo;
      }
    }
    hiOut = hi;
    loOut = lo;
  };
  // The entry bar first: where it is not the trade's, this is its exit bar.
  if (entryBar) {
    if (exitBar) {
      const double q = SizeTrade(t, m, c, equity, pv);
      ValueTrade(t, c, entry, exit, s, q, pv, !sizesFixed);
      double hi, lo;
      extremes(t.entryPathStep, t.exitPathStep, entry, hi, lo);
      hi = std::max(hi, exit);
      lo = std::min(lo, exit);
      t.favourableExcursion = static_cast<float>((isLong ? hi - entry : entry - lo) * pv * q);
      t.adverseExcursion = static_cast<float>(std::min((isLong ? lo - entry : entry - hi) * pv * q,
                                                       static_cast<double>(t.netProfit)));
      step.change = t.netProfit;
      step.favourable = t.favourableExcursion;
      step.adverse = t.adverseExcursion;
      step.closed = true;
    } else {
      const double q = SizeTrade(t, m, c, equity, pv);
      step.change = (m.close[bar] - entry) * s * pv * q;
      double hi, lo;
      extremes(t.entryPathStep, 3, entry, hi, lo);
      t.favourableExcursion = static_cast<float>((isLong ? hi - entry : entry - lo) * pv * q);
      t.adverseExcursion = static_cast<float>((isLong ? lo - entry : entry - hi) * pv * q);
      step.favourable = t.favourableExcursion;
      step.adverse = t.adverseExcursion;
    }
  } else {
    const double q = t.quantity;
    ValueTrade(t, c, entry, exit, s, q, pv, !sizesFixed);
    const double prev = bar > 0 ? m.close[bar - 1] : entry;
    // An open trade's profit carries no costs; neither does its last step.
    step.change = (exit - prev) * s * pv * q - (t.isOpen == 0 ? t.costs : 0.0f);
    double hi, lo;
    extremes(0, t.exitPathStep, exit, hi, lo);
    const double worst = std::min(static_cast<double>(t.adverseExcursion), (isLong ? lo - entry : entry - hi) * pv * q);
    t.adverseExcursion = static_cast<float>(std::min(worst, static_cast<double>(t.netProfit)));
    t.favourableExcursion = static_cast<float>(
        std::max(static_cast<double>(t.favourableExcursion), (isLong ? hi - entry : entry - lo) * pv * q));
    step.favourable = (isLong ? hi - prev : prev - lo) * pv * q;
    step.adverse = std::min(step.change, (isLong ? lo - prev : prev - hi) * pv * q);
    step.closed = true;
  }
  return step;
}
