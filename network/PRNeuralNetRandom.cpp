/*
 * Supplies the random starting weights of a sized network and the random steps of a search, both
 * drawn from PRNormalDraw. InitRandomWeights overwrites the network's whole vector, while
 * MutateWeights nudges entries of whichever vector it is given.
 */
#include <algorithm>
#include <cmath>

#include "core/RandomInt.h"
#include "network/PRNeuralNet.h"
#include "network/PRNormalDraw.h"

void PRNeuralNet::InitRandomWeights() {
  const std::int64_t n = ExpectedWeightCount();
  // The loops below write through a bare pointer, so the vector must match the layout exactly.
  // With 2 inputs, 1 layer and 8 units that is 320 gate weights, 32 biases, 8 output weights and 1
  // output bias: 361.
  if (inputTrees.count <= 0 || n <= 0 || n != weights.count) return;  // not sized for these weights
  const std::int64_t h = nodesPerLayer;
  const double scale = std::sqrt(2.0 / static_cast<double>(h)) * 5.0;
  float* w = weights.items;
  // Gate weights, input and recurrent, in weight order.
  const std::int64_t gateWeights = 4 * h * (inputTrees.count + (2 * static_cast<std::int64_t>(layers) - 1) * h);
  for (std::int64_t k = 0; k < gateWeights; ++k) *w++ = static_cast<float>(PRNormalDraw() * scale);
  // Biases: the forget gate starts open (1.0), the others at 0.
  const std::int64_t biases = static_cast<std::int64_t>(layers) * h;
  for (int gate = 0; gate < 4; ++gate)
    for (std::int64_t k = 0; k < biases; ++k) *w++ = gate == 1 ? 1.0f : 0.0f;
  for (std::int64_t k = 0; k < h; ++k) *w++ = static_cast<float>(PRNormalDraw() * scale);
  *w = 0.0f;  // output bias
}

void PRNeuralNet::MutateWeights(GPArrayF<float>& vector, double percent) {
  const std::int32_t n = vector.count;
  if (n <= 0) return;
  const double changes = percent / 100.0 * n;
  // The fraction is cut off: 5 percent of 361 weights gives 18 steps, 5 percent of 10 gives none.
  // The cap keeps the cast in range.
  const std::int64_t k = changes > 0.0 ? static_cast<std::int64_t>(std::min(changes, 1e15)) : 0;
  for (std::int64_t i = 0; i < k; ++i) {
    const std::int32_t j = RandomInt(0, n - 1);
    vector[j] = static_cast<float>(PRNormalDraw() * 0.5) + vector[j];
  }
}
