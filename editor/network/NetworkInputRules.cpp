/*
 * Matches network inputs to variables by comparing their rule trees node by node, and treats the
 * weights as a plain list of numbers. Node scores add up to the score of a tree, and the tree
 * scores decide which variable stands for an input. The weight functions change the list they are
 * given in place.
 */
#include "editor/network/NetworkInputRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/WideString.h"

namespace {

constexpr GPNodeType kNodeConstant = 27;
constexpr double kConstantNoise = 1.1920928955078125e-7;

std::int32_t NodeScore(const GPNode& input, const GPNode& variable) {
  // The variable's node decides which fields count: a constant can reach 3 points, any other node
  // 4.
  if (variable.nodeType == kNodeConstant)
    return (input.nodeType == variable.nodeType) + (input.valType == variable.valType) +
           (std::fabs(input.value - variable.value) < kConstantNoise);
  return (input.nodeType == variable.nodeType) + (input.arity == variable.arity) +
         (input.barShift == variable.barShift) + (input.dataSeries == variable.dataSeries);
}

}  // namespace

std::int32_t NetworkWeightCount(std::int32_t inputs, std::int32_t hidden) {
  if (inputs <= 0) return 0;
  // Three inputs and two hidden nodes give 2 * 5 + 1 = 11 weights; without hidden nodes it is 3 +
  // 1 = 4.
  return hidden <= 0 ? inputs + 1 : hidden * (inputs + 2) + 1;
}

std::int32_t InputMatchScore(const RuleTree& input, const RuleTree& variable) {
  if (input.count < 1 || input.count != variable.count) return 0;
  std::int32_t score = 0;
  for (std::int32_t i = 0; i < input.count; ++i) score += NodeScore(input[i], variable[i]);
  return score;
}

std::vector<std::int32_t> MatchNetworkInputs(const RuleTreeSet& inputs, const std::vector<RuleTree>& variables) {
  std::vector<std::int32_t> matches;
  for (std::int32_t k = 0; k < inputs.count; ++k) {
    std::int32_t best = -1;
    std::int32_t bestScore = 0;
    for (std::size_t v = 0; v < variables.size(); ++v) {
      const std::int32_t score = InputMatchScore(inputs[k], variables[v]);
      // The first variable is taken even with a score of 0; after that only a higher score wins,
      // so a tie stays with the earlier one.
      if (best < 0 || score > bestScore) {
        best = static_cast<std::int32_t>(v);
        bestScore = score;
      }
    }
    // An input of 3 nodes needs 6 points. The count is tested because an empty tree scores 0 and
    // would otherwise meet a threshold of 0.
    const bool goodEnough = best >= 0 && inputs[k].count > 0 && bestScore >= 2 * inputs[k].count;
    matches.push_back(goodEnough ? best : -1);
  }
  return matches;
}

std::wstring UnmatchedInputMessage(std::int32_t k) {
  return platform::FormatW(
      L"Unable to match neural network input %d to any available variable in Conditions table. Adjusting inputs.",
      k + 1);
}

bool ResizeWeights(GPArrayF<double>& weights, std::int32_t count, double fill) {
  const std::int32_t old = weights.count;
  if (old == count) return false;
  weights.SetSize(count);
  // Growing from 4 to 6 fills weights 4 and 5; after shrinking the loop has nothing to do.
  for (std::int32_t i = old; i < weights.count; ++i) weights[i] = fill;
  return true;
}

void RandomizeWeights(GPArrayF<double>& weights) {
  // rand() unseeded on purpose: each start of the editor repeats the sequence.
  for (double& w : weights) w = static_cast<double>(std::rand()) / RAND_MAX * 2.0 - 1.0;
}

// The length stays as it is: with 5 saved and 8 current weights, 0 to 4 are restored and 5 to 7
// take the fill.
void RevertWeights(GPArrayF<double>& weights, const GPArrayF<double>& saved, double fill) {
  const std::int32_t n = std::min(saved.count, weights.count);
  for (std::int32_t i = 0; i < weights.count; ++i) weights[i] = i < n ? saved[i] : fill;
}
