#pragma once
// The trade-based metrics of one metric set: counts, profits and losses,
// averages, per-share figures, R-multiples, leverage, excursions,
// efficiencies, per-period figures, ratios, the trade significance, Kelly f,
// risk of ruin and the equity curve's correlation with time.

#include <cstdint>

#include "core/GPArray.h"

class CMetric;
class GPMarkets;
class GPResults;
struct EvalWorkspace;
struct RunContext;
struct SortedBars;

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

// Days the set's bars cover: calendar days with a bar for daily and intraday
// markets, the elapsed time between bars for longer bars and equity curves.
double CountTradingDays(const GPArrayF<SortedBars>& bars, const GPMarkets& markets, const CMetric& metric);
