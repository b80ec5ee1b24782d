#pragma once
// A genome's rule trees turned into per-market series before the trading walk:
// the four condition series (1 where the condition holds), gated by the
// network indicator when it is in use, and the price series of the stop,
// limit, target and trailing orders. Every series is a whole-market
// computation; the workspace holds the series so that a run needs no storage
// once it has grown.

#include <cstdint>

#include "core/GPArray.h"
#include "eval/SimulateTrades.h"
#include "rules/GPNode.h"

class GPGenome;
class GPMarkets;
class GPOrder;
class GPSettings;
struct EvalWorkspace;
struct RunContext;

class GenomeRuleSeries : public RuleSeriesSource {
 public:
  std::int32_t ComputeRuleSeries(GPGenome& genome, EvalWorkspace& workspace, const GPMarkets& markets,
                                 std::int32_t market, const RunContext& run) override;
};

// The subtree at `index` (advanced past it) as a series on the bars of the
// workspace's series market; an empty tree is 1.0 on every bar. `depth` picks
// the workspace's storage for the children.
std::int32_t EvaluateTree(GPGenome& genome, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t& index,
                          GPArrayF<double>& out, const RuleTree& tree, std::int32_t depth, const RunContext& run);

// Lays `series`, on the source market's bars, onto the target market's bars:
// each target bar takes the latest source bar that has closed by the target
// bar's close. A bar stamped with a time of day closes at its stamp; one
// stamped with its date only (daily and longer bars) closes at its market's
// session end that day, or at the day's end without a session.
std::int32_t AlignToMarket(EvalWorkspace& ws, const GPMarkets& markets, std::int32_t source, std::int32_t target,
                           GPArrayF<double>& series, const RunContext& run);

// The price series of the list's price-based orders (types 1, 2, 3, 4, 8) on one market.
std::int32_t ComputeOrderPrices(GPGenome& genome, EvalWorkspace& ws, GPArray<GPOrder>& orders,
                                const GPMarkets& markets, std::int32_t market, const RunContext& run);

// The deep network's inputs of every primary market in use with usable bars
// (other markets are left empty): per bar from the market's first to its last
// usable bar, each input tree's value scaled to 0..1 between its extremes over
// the settings' scaling look-back.
std::int32_t ComputeNNInputs(GPGenome& genome, EvalWorkspace& ws, const GPMarkets& markets, const GPSettings& settings,
                             GPArray<GPArrayF<GPArrayF<double>>>& out, const RunContext& run);

// The network indicator's output on the market's bars, from its inputs scaled
// over their look-back.
std::int32_t ComputeNNIndicator(GPGenome& genome, EvalWorkspace& ws, const GPMarkets& markets, std::int32_t market,
                                GPArrayF<double>& out, const RunContext& run);
