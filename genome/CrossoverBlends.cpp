// Crossover of the numbers of two strategies: network weights, position sizing,
// bar sizes and mutation probabilities.

#include <algorithm>
#include <cmath>

#include "core/RandomInt.h"
#include "data/GPSettings.h"
#include "genome/Crossover.h"
#include "genome/MutationRates.h"
#include "genome/ShuffleInts.h"
#include "rules/ParameterValues.h"

namespace {

constexpr GPValType kValWeight = 31;

// For 3 hidden nodes and 4 inputs this is max(3 * 6, 4) + 1 = 19; without hidden nodes it is 4 + 1
// = 5.
std::int32_t WeightCount(std::int32_t hidden, std::int32_t inputs) {
  return std::max(hidden * (inputs + 2), inputs) + 1;
}

}  // namespace

void CrossoverNNWeights(std::int32_t inputs, std::int32_t hidden1, const GPArrayF<double>& weights1,
                        std::int32_t hidden2, const GPArrayF<double>& weights2, std::int32_t& hidden,
                        GPArrayF<double>& weights, const GPSettings& childSettings) {
  // Cleared before the test, so that a child without the network indicator ends with no hidden
  // nodes and no weights.
  hidden = 0;
  weights.RemoveAll();
  if (childSettings.UseNNIndicator == 0) return;
  hidden = RandomInt(std::min(hidden1, hidden2), std::max(hidden1, hidden2));
  const std::int32_t w = WeightCount(hidden, inputs);
  weights.SetSize(w);
  if (weights.error != 0) return;
  const std::int32_t w1 = weights1.count, w2 = weights2.count;
  // The weights are filled in up to three stretches. With 4 inputs and 2 and 4 hidden nodes the
  // parents hold 13 and 25 weights; a child with 3 needs 19. Weights 0 to 12 are drawn between the
  // parents' values, and 13 to 18 are copied from the longer parent.
  const std::int32_t m = std::min({w, w1, w2});
  for (std::int32_t i = 0; i < m; ++i) {
    const double lo = std::min(weights1[i], weights2[i]), hi = std::max(weights1[i], weights2[i]);
    weights[i] = UnitDraw() * (hi - lo) + lo;
  }
  std::int32_t filled = m;
  const GPArrayF<double>* longer = w1 > m && w1 >= w2 ? &weights1 : w2 > m && w2 >= w1 ? &weights2 : nullptr;
  if (longer != nullptr) {
    filled = std::max(m, std::min(longer->count, w));
    for (std::int32_t i = m; i < filled; ++i) weights[i] = (*longer)[i];
  }
  // Random values are needed only where the child has more weights than either parent.
  for (std::int32_t i = filled; i < w; ++i) weights[i] = RandomParameterValue(kValWeight, 0.0, 0, childSettings);
}

void CrossoverPositionSizing(GPSettings& childBuild, GPSettings& childStrategy, const GPSettings& parent1,
                             const GPSettings& parent2) {
  const bool fromFirst = RandomInt(0, 1) == 1;
  const GPSettings& chosen = fromFirst ? parent1 : parent2;
  double value = chosen.GetSizingParameter();
  // Parameters are blended only within one method; with different methods the value must come from
  // the same parent as the method.
  if (parent1.SizingMethod == parent2.SizingMethod) {
    const double f = UnitDraw();
    value = parent2.GetSizingParameter() * (1.0 - f) + parent1.GetSizingParameter() * f;
  }
  // Method 0 takes a whole number, so a blend of 3.7 becomes 3.
  if (chosen.SizingMethod == 0) value = std::trunc(value);
  for (GPSettings* s : {&childBuild, &childStrategy}) {
    s->SizingMethod = chosen.SizingMethod;
    s->SetSizingParameter(value);
  }
}

std::int32_t BlendBarSize(std::int32_t size1, std::int32_t size2, double u, std::int32_t minimum,
                          std::int32_t increment) {
  // Sizes 10 and 25 with u = 0.5 give 17.5, cut to 17. With minimum 5 that leaves 12; increment 5
  // makes it 2 whole steps, and the result is 5 + 5 * 2 = 15.
  std::int32_t v = static_cast<std::int32_t>(std::trunc(size1 * u + size2 * (1.0 - u))) - minimum;
  std::int32_t step = 1;
  if (increment > 1) {
    v /= increment;
    step = increment;
  }
  return minimum + step * v;
}

void CrossoverMutationRates(const GPArrayF<double>& rates1, const GPArrayF<double>& rates2, GPArrayF<double>& child1,
                            GPArrayF<double>& child2) {
  // The children start as copies, so that rates without a counterpart in the other list keep their
  // parent's value when the loop skips them.
  child1 = rates1;
  child2 = rates2;
  for (std::int32_t i = 0; i < rates1.count; ++i) {
    const double u = UnitDraw();
    if (i >= rates2.count || i >= child2.count || i >= child1.count) continue;
    // The two blends mirror each other. Rates 0.2 and 0.6 with u = 0.25 give 0.5 and 0.3, the same
    // sum of 0.8.
    child1[i] = u * rates1[i] + (1.0 - u) * rates2[i];
    child2[i] = u * rates2[i] + (1.0 - u) * rates1[i];
  }
  // Each rate has its own u, so a child's total can drift from its parents' and has to be
  // normalised afterwards.
  NormalizeMutationRates(child1);
  NormalizeMutationRates(child2);
}
