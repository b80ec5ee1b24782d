/*
 * Holds one network's input trees, sizes, flat weights and results, and connects them to the lstm
 * functions. SetSize clears the network and makes room for the weights; UnpackWeights then turns
 * them into the tensors that Predict and TrainingPass read, so it must run again after the weights
 * change. PackWeights flattens the sensitivities of a training pass, in the same order as the
 * weights.
 */
#include "network/PRNeuralNet.h"

#include "core/GPArrayErrors.h"
#include "network/LstmForward.h"
#include "network/LstmGradient.h"

// SetSize runs first because it clears all that is copied after it. The tensors are not copied, so
// the target needs its own UnpackWeights before it predicts.
PRNeuralNet& PRNeuralNet::operator=(const PRNeuralNet& other) {
  if (this == &other) return *this;  // SetSize would clear the source first
  SetSize(other.inputTrees.count, other.nodesPerLayer, other.layers, other.lookBack, other.horizon);
  inputTrees = other.inputTrees;
  weights = other.weights;
  results = other.results;
  weightFileName = other.weightFileName;
  weightFolder = other.weightFolder;
  trainDate = other.trainDate;
  networkNumber = other.networkNumber;
  weightsUnsaved = other.weightsUnsaved;
  return *this;
}

// Does not touch the tensors; ClearTensors empties those.
void PRNeuralNet::Clear() {
  inputTrees.RemoveAll();
  weights.RemoveAll();
  layers = 0;
  nodesPerLayer = 0;
  lookBack = 0;
  horizon = 1;
  results.Reset();
  weightFileName.clear();
  weightFolder.clear();
  trainDate = 0.0;
  networkNumber = 0;
  weightsUnsaved = 0;
}

bool PRNeuralNet::SetSize(int inputs, int nodes, int layerCount, int lookBackBars, int horizonBars) {
  Clear();
  inputTrees.SetSize(inputs);
  nodesPerLayer = nodes;
  layers = layerCount;
  lookBack = lookBackBars;
  horizon = horizonBars;
  results.Reset();
  const std::int64_t n = lstm::WeightCount(inputs, layerCount, nodes);
  if (n == lstm::kTooManyWeights) {  // a request no 32-bit count can hold: refused like any other
    weights.error = 1;
    GPArrayFErrorCount.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  weights.SetSize(static_cast<std::int32_t>(n));
  return weights.error == 0;
}

// Compares the design only: two networks with different weights, results or file names are still
// the same. The cheap size checks come before the trees.
bool PRNeuralNet::IsSameNetwork(const PRNeuralNet& other) const {
  return inputTrees.count == other.inputTrees.count && nodesPerLayer == other.nodesPerLayer &&
         layers == other.layers && lookBack == other.lookBack && horizon == other.horizon &&
         inputTrees == other.inputTrees;
}

std::int64_t PRNeuralNet::ExpectedWeightCount() const {
  return lstm::WeightCount(inputTrees.count, layers, nodesPerLayer);
}

bool PRNeuralNet::UnpackWeights() { return lstm::Unpack(weights.items, weights.count, Shape(), tensors); }

void PRNeuralNet::PackWeights(const TrainingBuffers& buffers, GPArrayF<float>& target) const {
  const std::int64_t n = ExpectedWeightCount();
  target.SetSize(n == lstm::kTooManyWeights ? 0 : static_cast<std::int32_t>(n));
  if (target.count <= 0) return;
  // Also true for buffers that no training pass has used yet, since their shape is still all
  // zeros.
  if (!(buffers.sensitivity.shape == Shape())) {  // buffers of another network: nothing to flatten
    target.SetAll(0.0f);
    return;
  }
  lstm::Pack(buffers.sensitivity, target.items);
}

void PRNeuralNet::ClearTensors() { tensors.Clear(); }

double PRNeuralNet::Predict(const GPArrayF<double>& input) const {
  if (input.count < tensors.shape.inputs) return 0.0;  // the caller checks the count; never read beyond it
  // One trace per thread lets threads predict at the same time without sharing buffers, and saves
  // an allocation per call.
  thread_local lstm::Trace trace;
  return lstm::Forward(tensors, input.items, trace);
}

void PRNeuralNet::TrainingPass(const GPArrayF<double>& input, TrainingBuffers& buffers, double& output) const {
  // Allocates only when the shape changes; Gradient overwrites the entries on each pass, so they
  // need no clearing in between.
  if (!(buffers.sensitivity.shape == tensors.shape)) buffers.sensitivity.Allocate(tensors.shape);
  if (input.count < tensors.shape.inputs) {
    output = 0.0;
    return;
  }
  output = lstm::Forward(tensors, input.items, buffers.trace);
  lstm::Gradient(tensors, input.items, buffers.trace, buffers.sensitivity, buffers.scratch);
}
