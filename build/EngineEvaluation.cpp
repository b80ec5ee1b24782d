#include "build/EngineEvaluation.h"

#include "eval/EvaluateGenome.h"
#include "eval/GenomeNetwork.h"
#include "eval/RunContext.h"
#include "genome/GPGenome.h"
#include "results/TimerVars.h"

std::int32_t EngineEvaluation::Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                        std::int32_t, bool, const WorkerRun& run, BuildRetErr& error) {
  RunContext context;
  context.cancelEvent = run.stopEvent;
  context.continueFlag = run.timer != nullptr ? &run.timer->continueFlag : nullptr;
  context.error = &error;
  context.timer = run.timer;
  // The reference genome is only read.
  return ::Evaluate(genome, const_cast<GPGenome*>(reference), markets, run.pauseGate, SortedMarketBars(), 1,
                    Workspace(run.slot), context);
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
