#pragma once
// The library's state: the loaded network, the shape it was loaded for and the
// scaling rings, with the operations behind the C exports. The exports keep one
// instance per process and serialise every call to it.

#include <cstdint>

#include "core/GPArray.h"
#include "inference/EasyLanguageKit.h"
#include "inference/ScalingRings.h"
#include "network/LstmForward.h"
#include "network/LstmLayout.h"

namespace inference {

// Rings are sized by the caller's look-back; beyond this many values in all rings
// together a look-back is refused rather than served with a huge allocation.
inline constexpr std::int64_t kMaxRingValues = std::int64_t{1} << 24;

class InferenceState {
 public:
  // Stores the shape, reads the weight file and prepares fresh rings. 1 when the
  // network is ready for inference; 0 leaves it not ready (the previously loaded
  // weights stay readable through the weight getters).
  int Init(int ninputs, int nlayers, int nnodes, int nlookback, const char* wgtfile);

  // The prediction in price units for the bar (numbered from 1) from the study's
  // inputs array; 0.0, nothing stored, when the array or a platform call fails.
  double InferFromStudy(IEasyLanguageObject* study, int bar, const char* name);
  // The same from plain values, bars numbered from 0 (a negative bar counts as 0).
  double InferFromValues(double close, int bar, const double* inputs);

  // Weight count of the shape last passed to Init; 0 for an impossible shape.
  int NumWeights() const;
  // Weights of the loaded network; 0 outside it.
  float InputGateInputWeight(int layer, int unit, int k) const;
  float CandidateRecurrentWeight(int layer, int unit, int k) const;
  float OutputWeight(int i) const;

 private:
  double Infer(std::int64_t bar, double close);

  int numInputs_ = 0;
  int numLayers_ = 0;
  int numNodes_ = 0;
  int lookBack_ = 0;
  bool ready_ = false;
  lstm::Tensors tensors_;  // the last network loaded; its shape is the one it was loaded for
  lstm::Trace trace_;
  ScalingRings rings_;
  GPArrayF<double> values_;  // the bar's raw inputs
  GPArrayF<double> scaled_;  // the bar's inputs scaled over their windows
};

}  // namespace inference
