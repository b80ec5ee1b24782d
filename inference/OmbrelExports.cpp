#include "inference/OmbrelExports.h"

#include <mutex>

#include "inference/InferenceState.h"

// One network per process. Two strategies in one platform process may call from
// different threads, so every export holds the lock for its whole call; and no
// exception may cross into the platform, so each export answers its failure value.

namespace {

std::mutex& StateLock() {
  static std::mutex lock;
  return lock;
}

inference::InferenceState& State() {
  static inference::InferenceState state;
  return state;
}

template <class Result, class Call>
Result Serve(Result failure, Call call) noexcept {
  try {
    std::lock_guard<std::mutex> guard(StateLock());
    return call(State());
  } catch (...) {
    return failure;
  }
}

}  // namespace

extern "C" {

int DNNInit(int ninputs, int nlayers, int nnodes, int nlookback, const char* wgtfile) {
  return Serve(0, [&](inference::InferenceState& s) { return s.Init(ninputs, nlayers, nnodes, nlookback, wgtfile); });
}

double DNNInference(IEasyLanguageObject* study, int bar, const char* name) {
  return Serve(0.0, [&](inference::InferenceState& s) { return s.InferFromStudy(study, bar, name); });
}

double DNNInferenceNT(double close, int bar, double* inputs) {
  return Serve(0.0, [&](inference::InferenceState& s) { return s.InferFromValues(close, bar, inputs); });
}

int GetNumWgts() {
  return Serve(0, [](inference::InferenceState& s) { return s.NumWeights(); });
}

float GetiWgts(int layer, int unit, int k) {
  return Serve(0.0f, [&](inference::InferenceState& s) { return s.InputGateInputWeight(layer, unit, k); });
}

float GetrcWgts(int layer, int unit, int k) {
  return Serve(0.0f, [&](inference::InferenceState& s) { return s.CandidateRecurrentWeight(layer, unit, k); });
}

float GetoutWgts(int i) {
  return Serve(0.0f, [&](inference::InferenceState& s) { return s.OutputWeight(i); });
}
}
