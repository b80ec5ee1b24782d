#pragma once
// The trading run of one genome over the merged bars of its markets: each bar
// walked as its four-step price path, pending orders tried at every step, new
// orders placed at the close, then the results pass. The genome keeps the
// trades and results, the positions open at the end and the orders for the
// bar after the data.

#include <cstdint>

#include "core/GPArray.h"

class GPGenome;
class GPMarkets;
struct EvalWorkspace;
struct RunContext;
struct SortedBars;

// Computes a market's condition series (into the workspace) and its orders'
// price series before the walk: 1, or 0 with a code in the run's error record.
class RuleSeriesSource {
 public:
  virtual ~RuleSeriesSource() = default;
  virtual std::int32_t ComputeRuleSeries(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& markets,
                                         std::int32_t market, const RunContext& run) = 0;
};

// 0 when the run failed (code in the error record: 2 out of memory, 3 not
// enough data, 7 timed out, or the rule series' code); 1 otherwise, also after
// a cancel, which leaves code 5 and skips the results pass.
std::int32_t SimulateTrades(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& markets,
                            const GPArrayF<SortedBars>& bars, std::int32_t onBuildMarkets, const RunContext& run,
                            RuleSeriesSource& series);
