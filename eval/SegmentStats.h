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
  // The trade's own terms as the sets' passes read them, widened to doubles
  // once here instead of in each pass: its size (beside its total efficiency,
  // as the passes add both), net profit, risk (without its sign), excursions
  // and length in days, and, for a sized trade, its net profit per unit and
  // the value its leverage divides by the equity.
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

// Segment 0 to 3 (3: all), side 0 long, 1 short, 2 both; `complexity` is the
// strategy's input count. Leaves code 7 when the run times out. Every set but
// the all-segments one for both sides gives its trade list up afterwards. The
// trading days and the equity curve's correlation of a date span are worked
// out once per results pass (the pass clears the workspace's memo of them),
// so the bars, markets and equity points must not change between the sets of
// one pass.
void ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& workspace,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const RunContext& run);

// A set whose closed trades are the first `count` trades of the run's list
// (see LeadsTheRunsTrades): its pass would be the start of the all-trades
// set's, so its figures are taken where that pass reaches its last trade.
struct SetRider {
  CMetric* metric = nullptr;
  std::int32_t segment = 3, side = 2, count = 0;
  bool finished = false;  // its figures written
};
inline constexpr std::int32_t kMaxSetRiders = 5;

// The same for a set whose trades are read through `trades` instead of its
// own list, with the figures of up to kMaxSetRiders `riders` (in order of
// their counts) where the set is the run's whole list and the workspace's
// one-set pass is on (OneSetPass). False when it stopped
// early (the run timed out or was stopped before the figures were written):
// the set's list then stays as it was, and so do the riders'.
bool ComputeSegmentStats(GPResults& results, const GPMarkets& markets, EvalWorkspace& workspace,
                         const GPArrayF<SortedBars>& bars, std::int32_t complexity, std::int32_t segment,
                         std::int32_t side, CMetric& metric, const SetTradeView& trades, const RunContext& run,
                         SetRider* riders = nullptr, std::int32_t riderCount = 0);

// Whether `set`, whose closed trades are at the places `order` in the run's
// list, would make the same pass over its trades as the start of the pass of
// `all`, the set of the whole list: its trades are the list's first ones, in
// order, and it starts from the same equity and running highs and lows, with
// no equity-curve markets.
bool LeadsTheRunsTrades(const GPResults& results, const CMetric& all, const CMetric& set,
                        const GPArrayF<std::int32_t>& order);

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
  // A sized closed trade that made no profit, of net profit per unit
  // `perUnit` (its net profit over its size, as Add works it out).
  void AddPerUnit(double perUnit) {
    sum += perUnit;
    ++count;
  }
};

// The highest high and lowest low of the bars between a trade's entry and
// exit bar that the results pass's runs of its open bars took, as a fold
// over them in bar order finds them (from -infinity and infinity, NaN
// bars counting for nothing), and how many bars they took (0: none, and no
// extremes).
struct TradeOpenExtremes {
  double hi, lo;
  std::int32_t bars;
};

// The figures of every closed trade of `trades`, by place (the open ones are
// left as they are), and, where `losses` is given, the trades' losses per
// unit in the same walk. With `oneMarket`, a run of one market has its terms
// read once instead of at each trade. With `open` (by place) and no more
// than 16 markets, a trade whose runs took every bar between its entry and
// exit takes its range from their extremes and its two end bars instead of
// looking over its bars again;
// `reused` counts those. `lengthsWithinLimit`, where given, tells whether
// the sizes of the sized closed trades' lengths add up to so little that no
// set's lengths or running sums of them can pass the span limit (see
// SetTradeView). False when storage was refused (nothing counted).
bool MeasureTradeFigures(const GPArray<TradeData>& trades, const GPMarkets& markets,
                         GPArrayF<TradeFigures>& figures, LossesPerUnit* losses = nullptr, bool oneMarket = false,
                         const TradeOpenExtremes* open = nullptr, std::int32_t* reused = nullptr,
                         bool* lengthsWithinLimit = nullptr);

// Days the set's bars cover: calendar days with a bar for daily and intraday
// markets, the elapsed time between bars for longer bars and equity curves.
double CountTradingDays(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, const CMetric& metric);
