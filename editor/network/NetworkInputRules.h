#pragma once
// The network half of the Options tab without its widgets: the weight count of
// a layout, matching the strategy's network inputs to the variables of the
// Conditions table, and the weight commands.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "rules/GPNode.h"

// 0 without inputs; inputs + 1 without a hidden layer (hidden ≤ 0); else
// hidden × (inputs + 2) + 1.
std::int32_t NetworkWeightCount(std::int32_t inputs, std::int32_t hidden);

// How well a variable's tree stands for an input tree of the same size: per
// position, a Constant scores its type, value type and value, any other node its
// type, arity, bar shift and data series. 0 for trees of another size or none.
std::int32_t InputMatchScore(const RuleTree& input, const RuleTree& variable);

// The variable (index into `variables`) that best stands for each input: the first
// with the highest score, or -1 when that score is below twice the input's node
// count. A variable may stand for several inputs.
std::vector<std::int32_t> MatchNetworkInputs(const RuleTreeSet& inputs, const std::vector<RuleTree>& variables);

// The message for input k (0-based) that matched no variable.
std::wstring UnmatchedInputMessage(std::int32_t k);

// Makes the weight list `count` long; weights that were there keep their values,
// added ones take `fill`. True when the length changed.
bool ResizeWeights(GPArrayF<double>& weights, std::int32_t count, double fill);
// Every weight drawn from the standard library's rand() into [-1, 1].
void RandomizeWeights(GPArrayF<double>& weights);
// The first weights from `saved`, the rest `fill`.
void RevertWeights(GPArrayF<double>& weights, const GPArrayF<double>& saved, double fill);
