/*
 * Loads a network and turns a bar's inputs into a predicted price. Init has to succeed first;
 * until then both inference entries return 0.0. Each entry fills values_ and hands over to Infer,
 * which stores the bar in the rings, scales the inputs over their windows, runs the network and
 * maps its output back to prices. The weight getters read the loaded tensors and do not depend on
 * the ready flag.
 */
#include "inference/InferenceState.h"

#include <algorithm>
#include <cstring>

#include "inference/StudyReading.h"
#include "inference/WeightLoading.h"

namespace inference {

namespace {

bool PossibleShape(int inputs, int layers, int nodes) { return inputs >= 1 && layers >= 1 && nodes >= 1; }

}  // namespace

int InferenceState::Init(int ninputs, int nlayers, int nnodes, int nlookback, const char* wgtfile) {
  numInputs_ = ninputs;
  numLayers_ = nlayers;
  numNodes_ = nnodes;
  lookBack_ = nlookback;
  ready_ = false;
  // Uses the shape stored above, so the assignments must come first. It is 0 for an impossible
  // shape and for one with too many weights.
  if (NumWeights() == 0) return 0;
  // One ring per input plus one for the close: 9 inputs with a look-back of 200 take 2000 values.
  // The product is widened to 64 bits before it can overflow an int.
  if (nlookback < 1 || (static_cast<std::int64_t>(ninputs) + 1) * nlookback > kMaxRingValues) return 0;

  // Loaded into a local array, so a file that cannot be read leaves tensors_ as it was.
  GPArrayF<float> weights;
  if (LoadWeightFile(wgtfile, weights) == 0) return 0;
  const lstm::Shape shape{ninputs, nlayers, nnodes};
  if (!UnpackWeights(weights, shape, tensors_)) return 0;

  values_.SetSize(ninputs);
  scaled_.SetSize(ninputs);
  if (values_.count != ninputs || scaled_.count != ninputs) return 0;
  if (!rings_.Reset(ninputs, nlookback)) return 0;
  trace_.Prepare(shape);
  ready_ = true;
  return 1;
}

double InferenceState::InferFromStudy(IEasyLanguageObject* study, int bar, const char* name) {
  if (!ready_ || study == nullptr || name == nullptr || bar < 1) return 0.0;
  double close = 0.0;
  if (!ReadStudyBar(*study, name, tensors_.shape.inputs, values_.items, close)) return 0.0;
  return Infer(bar, close);
}

double InferenceState::InferFromValues(double close, int bar, const double* inputs) {
  if (!ready_ || inputs == nullptr) return 0.0;
  // The caller must supply at least as many doubles as the network has inputs.
  std::memcpy(values_.items, inputs, sizeof(double) * static_cast<std::size_t>(values_.count));
  // Shifts to numbering from 1, so bars 0 and -5 both become 1. Widening before the addition keeps
  // the largest int from overflowing.
  return Infer(static_cast<std::int64_t>(std::max(bar, 0)) + 1, close);
}

double InferenceState::Infer(std::int64_t bar, double close) {
  // The bar is stored before the ranges are read, and the window returned here serves inputs and
  // closes alike.
  const int window = rings_.Store(bar, values_.items, close);
  for (int j = 0; j < values_.count; ++j) scaled_[j] = ScaleToRange(values_[j], rings_.InputRange(j, window));
  const WindowRange prices = rings_.CloseRange(window);
  const double y = lstm::Forward(tensors_, scaled_.items, trace_);
  // Undoes the scaling: an output of 0.25 with closes from 100 to 120 gives 105. If all closes are
  // equal the result is that close.
  return y * (prices.hi - prices.lo) + prices.lo;
}

int InferenceState::NumWeights() const {
  if (!PossibleShape(numInputs_, numLayers_, numNodes_)) return 0;
  const std::int64_t count = lstm::WeightCount(numInputs_, numLayers_, numNodes_);
  return count == lstm::kTooManyWeights ? 0 : static_cast<int>(count);
}

float InferenceState::InputGateInputWeight(int layer, int unit, int k) const {
  const lstm::Shape& s = tensors_.shape;
  // The limit for k is the width of the layer's input, which can differ between layers; recurrent
  // weights are limited by the node count instead.
  if (tensors_.W[0].empty() || layer < 0 || layer >= s.layers || unit < 0 || unit >= s.nodes || k < 0 ||
      k >= s.Width(layer))
    return 0.0f;
  return tensors_.WRow(0, layer, unit)[k];
}

float InferenceState::CandidateRecurrentWeight(int layer, int unit, int k) const {
  const lstm::Shape& s = tensors_.shape;
  if (tensors_.U[3].empty() || layer < 0 || layer >= s.layers || unit < 0 || unit >= s.nodes || k < 0 ||
      k >= s.nodes)
    return 0.0f;
  return tensors_.URow(3, layer, unit)[k];
}

float InferenceState::OutputWeight(int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= tensors_.out.size()) return 0.0f;
  return tensors_.out[static_cast<std::size_t>(i)];
}

}  // namespace inference
