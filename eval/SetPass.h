#pragma once
// What the statistics of one metric set share between the pass over its
// trades (SetPass.cpp) and the figures worked out after it
// (SegmentStats.cpp): the pass's sums and counts and what it reads.

#include <algorithm>
#include <cstdint>

#include "core/GPArray.h"
#include "eval/EvalWorkspace.h"
#include "eval/SegmentStats.h"
#include "eval/TimeInMarket.h"
#include "platform/DateTimeSpan.h"
#include "results/GPResults.h"
#include "results/TradeData.h"

class GPMarkets;
struct MarketData;
struct RunContext;

// The longest span, in days or bars, a set's figures take as a length.
inline constexpr double kSpanLimit = platform::DateTimeSpan::MaxDays;

// What a set's pass over its trades sums and counts, read by the figures
// worked out after it.
struct SetTally {
  // The open trades, counted over the set's own segment, and the bars of
  // that segment on which the set holds a position.
  double openProfit = 0.0;
  std::int32_t openCount = 0, openMaxBars = 0;
  std::int64_t heldBars = 0;
  // The longest and shortest of the sized closed trades.
  std::int32_t maxBars = 0, minBars = INT32_MAX;
  std::int32_t rCount = 0;  // the length of the R-multiple list (that of the profits and percentages: sized)
  bool paired = false;  // the profits and percentages side by side in the workspace's list of pairs
  double perShareTotal = 0.0, perShareWins = 0.0, perShareLosses = 0.0;
  std::int32_t perShareWinCount = 0, perShareLossCount = 0, matches = 0;
  double longProfit = 0.0, shortProfit = 0.0;
  std::int32_t longCount = 0, shortCount = 0;
  double riskSum = 0.0, riskPctSum = 0.0, rSum = 0.0, rWinSum = 0.0, rLossSum = 0.0;
  std::int32_t riskCount = 0, rWinCount = 0, rLossCount = 0;
  double leverageSum = 0.0, leverageMax = 0.0, barsSum = 0.0, quantitySum = 0.0, pctSum = 0.0, profitSum = 0.0;
  double grossProfit = 0.0, grossLoss = 0.0, winBars = 0.0, lossBars = 0.0, winPct = 0.0, lossPct = 0.0;
  double winLength = 0.0, lossLength = 0.0, lengthSum = 0.0;
  bool lengthValid = true;
  std::int32_t wins = 0, losses = 0, sized = 0, sizedOpen = 0;
  double advSum = 0.0, advPctSum = 0.0, favSum = 0.0, favPctSum = 0.0;
  double entryEff = 0.0, exitEff = 0.0, totalEff = 0.0;

  // The set's figures from the tally, its `tradeCount` trades and its
  // segment's buy-and-hold and `totalBars`; the workspace's lists hold the
  // set's profits, percentages and R-multiples first.
  void Finish(GPResults& results, const GPMarkets& markets, EvalWorkspace& ws, const GPArrayF<SortedBars>& bars,
              std::int32_t complexity, std::int32_t segment, std::int32_t side, CMetric& metric,
              std::int32_t tradeCount, double buyHold, double totalBars);
};

// What a set's pass over its trades reads: the set's trades, at the places
// `orderItems` in `tradeItems` (every one in order without them).
struct SetPassInput {
  GPResults* results;
  const GPMarkets* markets;
  const RunContext* run;
  const std::int32_t* orderItems;
  const TradeData* tradeItems;
  const TradeFigures* figureItems;
  const CalcData* states;
  SegmentBounds bounds;
  std::int32_t tradeCount, side;
  double* extremes;  // the set's values, where the running highs and lows are kept
  double startEquity, startCurve, fallbackRisk;
  bool idealTradesUsed, curves;
  // Where the pass writes the profits, percentages and R-multiples, each
  // list with room for every trade, at counts it keeps itself; the plain
  // pass writes the profits and percentages side by side in `pairItems`.
  double* profitItems;
  double* percentItems;
  double* rItems;
  double* pairItems;
  std::int32_t* heldThrough;  // per market of the states, -1: where the held bars counted end (CountBarsHeld)
};

// A closed trade's figures, its terms for the sets' passes among them, worked out from its market alone.
TradeFigures TradeFiguresOf(const MarketData& m, const TradeData& t);

// A set's pass over its trades from `tally`, their time in the market among
// them: read through its places where `ordered`, compiled for the usual run
// where `plain` (see PassOverTrades). False where the set ends unfinished.
bool PassOverSetTrades(const SetPassInput& in, SetTally& tally, bool ordered, bool plain);
