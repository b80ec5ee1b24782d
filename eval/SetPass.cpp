#include "eval/SetPass.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/SharedGlobals.h"
#include "data/GPMarkets.h"
#include "data/IdealTrades.h"
#include "eval/RunContext.h"
#include "eval/RunResults.h"
#include "results/MetricIds.h"
#include "rules/LanePairs.h"

namespace {

// Two doubles handled by one instruction, each lane as a plain double.
using Lanes = indicators::LanePair;

// Lane by lane, std::max(e, x) and std::min(e, x) of a running high or low
// `e` and a new value `x`: a NaN or an equal x leaves e, as maxpd and minpd
// take their second operand then.
inline Lanes HigherLanes(Lanes x, Lanes e) {
#if defined(__SSE2__)
  return _mm_max_pd(x, e);
#else
  return Lanes{e[0] < x[0] ? x[0] : e[0], e[1] < x[1] ? x[1] : e[1]};
#endif
}
inline Lanes LowerLanes(Lanes x, Lanes e) {
#if defined(__SSE2__)
  return _mm_min_pd(x, e);
#else
  return Lanes{x[0] < e[0] ? x[0] : e[0], x[1] < e[1] ? x[1] : e[1]};
#endif
}

// The figures the pass reads two at a time lie side by side.
constexpr bool Neighbours(std::size_t first, std::size_t second) { return second == first + sizeof(double); }
static_assert(Neighbours(offsetof(TradeFigures, exitEfficiency), offsetof(TradeFigures, totalEfficiency)));
static_assert(Neighbours(offsetof(TradeFigures, totalEfficiency), offsetof(TradeFigures, quantity)));
static_assert(Neighbours(offsetof(TradeFigures, net), offsetof(TradeFigures, risk)));
static_assert(Neighbours(offsetof(TradeFigures, perUnit), offsetof(TradeFigures, leverageBase)));

// The trades a set's pass measures between two polls of the stop flags.
inline constexpr std::int32_t kTradesPerPoll = 64;

// PassOverSetTrades, compiled for each way of reading the trades. kPlain
// leaves out the tests that the usual run's input makes needless (no ideal
// trades or equity-curve markets, the shared figures given, the trade
// lengths known within the span limit).
template <bool kOrdered, bool kPlain>
[[gnu::noinline]] bool PassOverTrades(const SetPassInput& in, SetTally& tally) {
  // Every input is read once: after each poll of the stop flag what lies in
  // memory would be read again.
  GPResults& results = *in.results;
  const GPMarkets& markets = *in.markets;
  const RunContext& run = *in.run;
  const std::int32_t* const orderItems = in.orderItems;
  const TradeData* const tradeItems = in.tradeItems;
  const TradeFigures* const figureItems = in.figureItems;
  const CalcData* const states = in.states;
  const SegmentBounds bounds = in.bounds;
  const std::int32_t tradeCount = in.tradeCount, side = in.side;
  // The running highs and lows are kept in locals, those of one trade's two
  // figures side by side in the lanes of one register, and given back to
  // the set's values wherever the pass ends.
  double* const extremes = in.extremes;
  auto pairOf = [extremes](GPMetric a, GPMetric b) { return Lanes{extremes[a], extremes[b]}; };
  Lanes maeHigh = pairOf(MetricMaxMAE, MetricMaxMAEPct), mfeHigh = pairOf(MetricMaxMFE, MetricMaxMFEPct);
  Lanes mfeLow = pairOf(MetricMinMFE, MetricMinMFEPct), winHigh = pairOf(MetricMaxWin, MetricMaxWinPct);
  Lanes lossLow = pairOf(MetricMaxLoss, MetricMaxLossPct);
  Lanes runsHigh = pairOf(MetricMaxConsecWins, MetricMaxConsecLosses);
  double sharesLow = extremes[MetricMinShares];
  // The highest size and leverage, side by side.
  Lanes sharesAndLeverageHigh = {extremes[MetricMaxShares], 0.0};
  auto giveBackExtremes = [&] {
    auto put = [extremes](GPMetric a, GPMetric b, Lanes v) {
      extremes[a] = v[0];
      extremes[b] = v[1];
    };
    put(MetricMaxMAE, MetricMaxMAEPct, maeHigh);
    put(MetricMaxMFE, MetricMaxMFEPct, mfeHigh);
    put(MetricMinMFE, MetricMinMFEPct, mfeLow);
    put(MetricMaxWin, MetricMaxWinPct, winHigh);
    put(MetricMaxLoss, MetricMaxLossPct, lossLow);
    put(MetricMaxConsecWins, MetricMaxConsecLosses, runsHigh);
    extremes[MetricMaxShares] = sharesAndLeverageHigh[0];
    extremes[MetricMinShares] = sharesLow;
  };
  const std::atomic<std::int32_t>* const polled = RunContext::Polled(run.continueFlag);
  const bool idealTradesUsed = !kPlain && in.idealTradesUsed, curves = !kPlain && in.curves;
  const double fallbackRisk = in.fallbackRisk;
  double equity = in.startEquity, lastCurve = in.startCurve;
  double* const profitItems = in.profitItems;
  double* const percentItems = in.percentItems;
  double* const pairItems = in.pairItems;
  // The plain form's next pair of a profit and its percentage, which also
  // counts its sized trades.
  double* pairOut = pairItems;
  double* const rItems = in.rItems;
  double* rOut = rItems;
  std::int32_t* const heldThrough = in.heldThrough;
  std::int64_t heldBars = 0;
  double openProfit = 0.0;
  std::int32_t openCount = 0, openMaxBars = 0, maxBars = 0, minBars = INT32_MAX;
  double perShareTotal = 0.0, perShareWins = 0.0, perShareLosses = 0.0;
  std::int32_t perShareWinCount = 0, perShareLossCount = 0, matches = 0;
  double longProfit = 0.0, shortProfit = 0.0;
  std::int32_t longCount = 0, shortCount = 0;
  double rWinSum = 0.0, rLossSum = 0.0;
  std::int32_t riskCount = 0, rWinCount = 0, rLossCount = 0;
  // The sums are taken in list order from +0; sums taken at the same trades
  // go two to a register, each lane adding as its own sum would.
  Lanes profitAndPct = {0.0, 0.0};
  // The runs of wins and losses, as doubles (whole numbers, exact).
  Lanes runs = {0.0, 0.0};
  Lanes grossProfitAndWinPct = {0.0, 0.0}, winBarsAndLength = {0.0, 0.0};
  Lanes grossLossAndLossPct = {0.0, 0.0}, lossBarsAndLength = {0.0, 0.0};
  Lanes barsAndLength = {0.0, 0.0};  // the sums of the trades' bars and lengths
  bool lengthValid = true;
  std::int32_t wins = 0, losses = 0, sized = 0, sizedOpen = 0;
  Lanes adverse = {0.0, 0.0}, favourable = {0.0, 0.0};  // each excursion's sum and its percentages'
  Lanes entryAndExitEff = {0.0, 0.0};
  Lanes riskAndPct = {0.0, 0.0}, effAndQuantity = {0.0, 0.0}, rAndLeverage = {0.0, 0.0};
  std::int32_t k = 0;  // the trades measured so far
  // The sums and counts are written into the tally where the pass ends: a
  // call would take the address of every sum, which would then stay in
  // memory through the pass.
  auto tallyInto = [&](SetTally& s) __attribute__((always_inline)) {
    if constexpr (kPlain) sized = static_cast<std::int32_t>((pairOut - pairItems) / 2);
    s.openProfit = openProfit, s.heldBars = heldBars;
    s.openCount = openCount, s.openMaxBars = openMaxBars, s.maxBars = maxBars, s.minBars = minBars;
    s.paired = kPlain;
    s.rCount = static_cast<std::int32_t>(rOut - rItems);
    s.perShareTotal = perShareTotal, s.perShareWins = perShareWins, s.perShareLosses = perShareLosses;
    s.perShareWinCount = perShareWinCount, s.matches = matches;
    // The plain form counts only the wins: every closed trade it has measured
    // is one or the other, and every sized one a win or a loss.
    s.perShareLossCount = kPlain ? k - openCount - perShareWinCount : perShareLossCount;
    s.longProfit = longProfit, s.shortProfit = shortProfit, s.longCount = longCount, s.shortCount = shortCount;
    s.riskSum = riskAndPct[0], s.riskPctSum = riskAndPct[1];
    s.rSum = rAndLeverage[0], s.rWinSum = rWinSum, s.rLossSum = rLossSum;
    s.riskCount = riskCount, s.rWinCount = rWinCount, s.rLossCount = rLossCount;
    s.leverageSum = rAndLeverage[1], s.leverageMax = sharesAndLeverageHigh[1];
    s.quantitySum = effAndQuantity[1];
    s.profitSum = profitAndPct[0], s.pctSum = profitAndPct[1];
    s.grossProfit = grossProfitAndWinPct[0], s.winPct = grossProfitAndWinPct[1];
    s.grossLoss = grossLossAndLossPct[0], s.lossPct = grossLossAndLossPct[1];
    s.winBars = winBarsAndLength[0], s.winLength = winBarsAndLength[1];
    s.lossBars = lossBarsAndLength[0], s.lossLength = lossBarsAndLength[1];
    s.barsSum = barsAndLength[0], s.lengthSum = barsAndLength[1], s.lengthValid = lengthValid;
    s.wins = wins, s.losses = kPlain ? sized - wins : losses, s.sized = sized, s.sizedOpen = sizedOpen;
    s.advSum = adverse[0], s.advPctSum = adverse[1], s.favSum = favourable[0], s.favPctSum = favourable[1];
    s.entryEff = entryAndExitEff[0], s.exitEff = entryAndExitEff[1], s.totalEff = effAndQuantity[0];
  };
  bool stopped = false;
  while (k < tradeCount) {
    // A stop ends the set unfinished. The flags are polled once for each
    // block of trades: a trade's figures cost far more than noticing a stop
    // a few trades later.
    if (GlobalStopFlag.load() != 0) {
      stopped = true;
      break;
    }
    if (polled->load(std::memory_order_relaxed) == 0) {
      giveBackExtremes();
      run.SetError(kErrTimedOut);
      return false;
    }
    const std::int32_t blockEnd = tradeCount - k > kTradesPerPoll ? k + kTradesPerPoll : tradeCount;
    for (; k < blockEnd; ++k) {
      const std::int32_t place = kOrdered ? orderItems[k] : k;
      const TradeData& t = tradeItems[place];
      // Its bars in the segment on which the set holds a position, and where
      // it is open its profit and bars in the segment.
      const std::int32_t first = states[t.marketIndex].*bounds.first, last = states[t.marketIndex].*bounds.last;
      CountBarsHeld(t, first, last, heldThrough[t.marketIndex], heldBars);
      if (t.isOpen != 0) {
        openProfit += t.netProfit;
        ++openCount;
        openMaxBars = std::max(openMaxBars, std::min(t.exitBar, last) - std::max(t.entryBar, first) + 1);
      }
      // The trade's figures, compiled for each answer to whether the equity
      // before it is positive (which only its percentages read): where it
      // is, quotients of neighbouring figures are taken two to an instruction.
      auto measure = [&](auto positive) __attribute__((always_inline)) {
        constexpr bool kPositive = decltype(positive)::value;
        const MarketData& m = markets.GetMarket(t.marketIndex);
        const bool isSized = t.quantity > 0.0f;
        auto excursions = [&](bool closedTrade, double adv, double fav) __attribute__((always_inline)) {
          if (adv < 0.0) {
            const double a = std::fabs(adv), pct = kPositive ? a * 100.0 / equity : 0.0;
            adverse += Lanes{adv, pct};
            maeHigh = HigherLanes(Lanes{a, pct}, maeHigh);
          }
          if (fav > 0.0) {
            const Lanes both = {fav, kPositive ? fav * 100.0 / equity : 0.0};
            favourable += both;
            mfeHigh = HigherLanes(both, mfeHigh);
            if (closedTrade) mfeLow = LowerLanes(both, mfeLow);
          }
        };
        if (t.isOpen != 0) {
          if (isSized) {
            excursions(false, t.adverseExcursion, t.favourableExcursion);
            ++sizedOpen;
          }
          perShareTotal +=
              (t.direction == 0 ? t.exitPrice - t.entryPrice : t.entryPrice - t.exitPrice) * m.symbol.PointValue;
          return;
        }
        if (idealTradesUsed && MatchesIdealTrade(m, t)) ++matches;
        TradeFigures own;
        const TradeFigures& figures =
            kPlain ? figureItems[place] : (own = figureItems != nullptr ? figureItems[place] : TradeFiguresOf(m, t));
        if (isSized) excursions(true, figures.adverse, figures.favourable);
        const double perShare = figures.perShare;
        if (perShare > 0.0) {
          perShareWins += perShare;
          ++perShareWinCount;
        } else {
          perShareLosses += perShare;
          if constexpr (!kPlain) ++perShareLossCount;
        }
        perShareTotal += perShare;
        const double net = figures.net;
        if (isSized) {
          if (side == 2) {
            if (t.direction == 0) {
              longProfit += net;
              ++longCount;
            } else if (t.direction == 1) {
              shortProfit += net;
              ++shortCount;
            }
          }
          double risk = figures.risk;
          Lanes netAndRiskPcts{};
          if constexpr (kPositive)
            netAndRiskPcts = indicators::LoadPair(&figures.net) * Lanes{100.0, 100.0} / Lanes{equity, equity};
          if (risk > 0.0) {
            ++riskCount;
            riskAndPct += Lanes{risk, netAndRiskPcts[1]};
          } else {
            risk = fallbackRisk;
          }
          Lanes rAndLeverageOf{};
          if constexpr (kPositive) {
            rAndLeverageOf = indicators::LoadPair(&figures.perUnit) / Lanes{risk, equity};
          } else {
            rAndLeverageOf[0] = figures.perUnit / risk;
          }
          if (risk > 0.0) {
            const double r = rAndLeverageOf[0];
            *rOut++ = r;
            if (net > 0.0) {
              rWinSum += r;
              ++rWinCount;
            } else if (net < 0.0) {
              rLossSum += std::fabs(r);
              ++rLossCount;
            }
          } else {
            rAndLeverageOf[0] = 0.0;
          }
          rAndLeverage += rAndLeverageOf;
          const double leverage = kPositive ? rAndLeverageOf[1] : -std::numeric_limits<double>::infinity();
          const std::int32_t w = t.exitBar - t.entryBar + 1;
          maxBars = std::max(maxBars, w);
          minBars = std::min(minBars, w);
          sharesAndLeverageHigh = HigherLanes(Lanes{figures.quantity, leverage}, sharesAndLeverageHigh);
          sharesLow = std::min(sharesLow, figures.quantity);
          const double pct = netAndRiskPcts[0];
          const Lanes netAndPct = {net, pct};
          if constexpr (kPlain) {
            // One write of the register that holds both.
            std::memcpy(pairOut, &netAndPct, sizeof netAndPct);
            pairOut += 2;
          } else {
            profitItems[sized] = net;
            percentItems[sized] = pct;
          }
          profitAndPct += netAndPct;
          // A win goes on with the run of wins and ends that of losses, and the other way round.
          const Lanes wonLost = {net, -net};
          runs = wonLost > Lanes{0.0, 0.0} ? runs + 1.0 : Lanes{0.0, 0.0};
          runsHigh = HigherLanes(runs, runsHigh);
          const double days = figures.days;
          if (net > 0.0) {
            grossProfitAndWinPct += netAndPct;
            winBarsAndLength += Lanes{static_cast<double>(w), days};
            ++wins;
            winHigh = HigherLanes(netAndPct, winHigh);
          } else {
            grossLossAndLossPct += netAndPct;
            lossBarsAndLength += Lanes{static_cast<double>(w), days};
            if constexpr (!kPlain) ++losses;
            lossLow = LowerLanes(netAndPct, lossLow);
          }
          barsAndLength += Lanes{static_cast<double>(w), days};
          if (!kPlain && (std::fabs(days) > kSpanLimit || std::fabs(barsAndLength[1]) > kSpanLimit))
            lengthValid = false;
          entryAndExitEff += Lanes{figures.entryEfficiency, figures.exitEfficiency};
          effAndQuantity += indicators::LoadPair(&figures.totalEfficiency);
          if constexpr (!kPlain) ++sized;
        }
        equity += net;
        if (curves) {
          const double now = CurveValueAt(results, t.exitDate);
          equity += now - lastCurve;
          lastCurve = now;
        }
      };
      if (equity > 0.0)
        measure(std::true_type{});
      else
        measure(std::false_type{});
    }
  }
  giveBackExtremes();
  tallyInto(tally);
  return !stopped;
}

}  // namespace

bool PassOverSetTrades(const SetPassInput& in, SetTally& tally, bool ordered, bool plain) {
  if (plain) return ordered ? PassOverTrades<true, true>(in, tally) : PassOverTrades<false, true>(in, tally);
  return ordered ? PassOverTrades<true, false>(in, tally) : PassOverTrades<false, false>(in, tally);
}
