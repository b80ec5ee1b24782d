#pragma once
// The trade-based metrics of one metric set: counts, profits and losses,
// averages, per-share figures, R-multiples, leverage, excursions,
// efficiencies, per-period figures, ratios, the trade significance, Kelly f,
// risk of ruin and the equity curve's correlation with time.

#include <cstdint>

#include "core/GPArray.h"
#include "results/TradeData.h"

class CMetric;
class GPMarkets;
class GPResults;
struct EvalWorkspace;
struct RunContext;
struct SortedBars;

// The figures of a closed trade that every set it is in reads alike: its
// profit per share after costs and, for a sized trade, its entry, exit and
// total efficiency over the range of the bars it spans (0 where they have
// none).
struct TradeFigures {
  double perShare = 0.0;
  double entryEfficiency = 0.0, exitEfficiency = 0.0, totalEfficiency = 0.0;
  // Its terms widened to doubles once for all the sets' passes: size (beside
  // the total efficiency, as the passes add both), net profit, risk without
  // its sign, excursions, length in days and, for a sized trade, net profit
  // per unit and the value its leverage divides by the equity.
  double quantity = 0.0, net = 0.0, risk = 0.0, adverse = 0.0, favourable = 0.0, days = 0.0;
  double perUnit = 0.0, leverageBase = 0.0;
};

// The trades of one metric set read in place from the run's list: those of
// `all` at the places in `order`, in that order (every trade of `all` without
// one). `figures`, when given, holds by place in `all` the figures of every
// closed trade, worked out once for all the sets of a pass.
// `lengthsWithinLimit` where it is known that no length of a sized closed
// trade of `all`, nor any running sum of them, passes the span limit (see
// MeasureTradeFigures): the set's pass may then leave out its test.
struct SetTradeView {
  const GPArray<TradeData>& all;
  const GPArrayF<std::int32_t>* order = nullptr;
  const GPArrayF<TradeFigures>* figures = nullptr;
  bool lengthsWithinLimit = false;
};

// The statistics of the set of segment 0 to 3 (3: all) and side 0 long, 1
// short, 2 both, whose trades are read through `trades`; `complexity` is the
// strategy's input count. The trading days and the equity curve's correlation
// of a date span are worked out once per results pass (the pass clears the
// workspace's memo of them), so the bars, markets and equity points must not
// change between the sets of one pass. Every set but the all-segments one for
// both sides gives its own trade list up afterwards. False when it stopped
// early (code 7 where the run timed out; or stopped before the figures were
// written): the set's list then stays as it was.
bool ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& workspace,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const SetTradeView& trades, const RunContext& run);

// The net profits per unit of the sized closed trades that made none, added
// in list order, and their count.
struct LossesPerUnit {
  double sum = 0.0;
  std::int32_t count = 0;
  // Closed trade `t`, counted where it is sized and made no profit.
  void Add(const TradeData& t) {
    if (t.quantity <= 0.0f || t.netProfit > 0.0f) return;
    sum += static_cast<double>(t.netProfit) / t.quantity;
    ++count;
  }
};

// The figures of every closed trade of `trades`, by place (the open ones are
// left as they are), with the closed trades added to `losses` in the same
// walk over them. `lengthsWithinLimit`, where given, tells whether the
// sizes of the sized closed trades' lengths add up to so little that no
// set's lengths or running sums of them can pass the span limit (see
// SetTradeView). False when storage was refused (the losses are added still).
bool MeasureTradeFigures(const GPArray<TradeData>& trades, const GPMarkets& markets,
                         GPArrayF<TradeFigures>& figures, LossesPerUnit& losses,
                         bool* lengthsWithinLimit = nullptr);

// Days the set's bars cover: calendar days with a bar for daily and intraday
// markets, the elapsed time between bars for longer bars and equity curves.
double CountTradingDays(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, const CMetric& metric);
