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
  // The network step alone, on a working copy of a member: it trains only in
  // run modes 0 and 1, otherwise it scores the network's existing weights.
  std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                 const WorkerRun& run, BuildRetErr& error) override;
};
