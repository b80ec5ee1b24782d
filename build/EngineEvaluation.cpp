#include "build/EngineEvaluation.h"

#include "eval/EvaluateGenome.h"
#include "eval/GenomeNetwork.h"
#include "eval/RunContext.h"
#include "genome/GPGenome.h"
#include "results/TimerVars.h"

std::int32_t EngineEvaluation::Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                        std::int32_t mode, bool creating, const WorkerRun& run, BuildRetErr& error) {
  RunContext context;
  context.cancelEvent = run.stopEvent;
  context.continueFlag = run.timer != nullptr ? &run.timer->continueFlag : nullptr;
  context.error = &error;
  context.timer = run.timer;
  // A new strategy is made on the build markets; otherwise the driver's flag
  // tells: 0 for an evaluation run, where a network is only trained in the run
  // modes that train it. The reference genome is only read.
  const std::int32_t onBuildMarkets = creating ? 1 : mode;
  return ::Evaluate(genome, const_cast<GPGenome*>(reference), markets, run.pauseGate, SortedMarketBars(),
                    onBuildMarkets, Workspace(run.slot), context);
}

std::int32_t EngineEvaluation::EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets,
                                                 const GPSettings& settings, const WorkerRun& run,
                                                 BuildRetErr& error) {
  if (!Prepare(markets, run.slot + 1)) {
    error.code = kErrOutOfMemory;
    return 0;
  }
  RunContext context;
  context.cancelEvent = run.stopEvent;
  context.continueFlag = run.timer != nullptr ? &run.timer->continueFlag : nullptr;
  context.error = &error;
  context.timer = run.timer;
  // No member and no train flag: the run mode alone decides whether the network trains.
  return ::EvaluateNeuralNet(genome, nullptr, markets, 0, run.pauseGate, settings, Workspace(run.slot), context);
}
