#pragma once
// The real evaluation behind the drivers: each worker slot evaluates in its own
// workspace over the bars sorted for the driver call, stopping on the driver
// call's stop event and on its timer's continue flag.

#include <cstdint>

#include "build/EngineOperations.h"

class EngineEvaluation final : public WorkspaceEvaluation {
 public:
  std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets, std::int32_t mode,
                        bool creating, const WorkerRun& run, BuildRetErr& error) override;
  // The network step is the first step of every evaluation of a genome with a
  // network.
  std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                 const WorkerRun& run, BuildRetErr& error) override;
};
