#pragma once
// The strategy's own deep network, made ready before its rules are simulated:
// its inputs evaluated and scaled over the markets, then its weights trained on
// the Train segment (Adam or a genetic search over weight vectors) or the
// existing weights only scored. The predictions it leaves in the network's
// results are what the simulation filters entries with.

#include <cstdint>

#include "core/GPArray.h"

class GPGenome;
class GPMarkets;
class GPSettings;
struct EvalWorkspace;
struct RunContext;
namespace platform {
class Event;
}

// Prepares the genome's network for a run. `reference` is the population
// member this copy works for (it receives the convergence points and gives the
// member number); `train` is the run flag of the evaluation. 1 on success,
// also when the run was cancelled (code 5); 0 with the code in the error
// record otherwise.
std::int32_t EvaluateNeuralNet(GPGenome& genome, GPGenome* reference, const GPMarkets& markets, std::int32_t train,
                               platform::Event* pauseGate, const GPSettings& settings, EvalWorkspace& workspace,
                               const RunContext& run);

// Adam's moments for one weight vector. The step counter starts at 1 and is
// advanced before each step, so the first step is already bias-corrected as
// the second: stored networks were trained that way.
class AdamOptimizer {
 public:
  // Zero moments for `count` weights; false when storage was refused.
  bool Start(std::int32_t count);
  // One step of every weight against its gradient.
  void Step(GPArrayF<float>& weights, const GPArrayF<float>& gradient);

 private:
  GPArrayF<double> m_, v_;
  std::int32_t t_ = 1;
};
