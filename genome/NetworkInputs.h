#pragma once
// Inputs of the neural-network indicator and of the deep network, taken from
// random condition trees: the operands of each comparison become input trees,
// a comparison with a constant becomes their difference.

#include <cstdint>

#include "rules/GPNode.h"

class GPMarkets;
class GPSettings;

// Walks the condition tree from `index` and appends inputs to the list (see the
// rules above); returns 0, 1 or the number of inputs the two operands gave.
// `constantOperand` is written for operands only; `done` is set once the list
// holds the wanted number; `error` is set for a walk outside the tree.
std::int32_t CollectNetworkInputs(std::int32_t& index, const RuleTree& tree, RuleTreeSet& inputs,
                                  std::int32_t& constantOperand, std::int32_t& done, const GPSettings& settings,
                                  const GPMarkets& markets, std::int32_t& error);

// 1 when every node of the subtree at `index` can be computed on data series
// `series`; the index advances over the nodes tested.
std::int32_t TreeFitsDataSeries(std::int32_t& index, const RuleTree& tree, GPDataSeries series,
                                const GPSettings& settings, const GPMarkets& markets);

// The initial number of inputs of the network being built: the deep network's in
// the deep-network build mode, else the indicator's.
std::int32_t InitialNetworkInputs(const GPSettings& settings);
