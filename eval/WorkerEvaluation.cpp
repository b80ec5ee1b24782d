/*
 * Binds a worker's evaluation inputs into one callable, so creation code can score a genome
 * without knowing about markets, bars or run control.
 */
#include "eval/WorkerEvaluation.h"

#include "eval/EvaluateGenome.h"
#include "eval/RunContext.h"

CreationEvaluator MakeWorkerEvaluator(const EvaluationTarget& target, EvalWorkspace& workspace, GPGenome* reference) {
  // The target is copied but the workspace is held by reference, so it must outlive the evaluator.
  // The run context is rebuilt each call because it points at that call's error.
  return [target, &workspace, reference](GPGenome& genome, BuildRetErr& error) {
    RunContext run;
    run.cancelEvent = target.cancelEvent;
    run.continueFlag = target.continueFlag;
    run.error = &error;
    run.messages = target.messages;
    run.descriptorTable = target.descriptorTable;
    return Evaluate(genome, reference, *target.markets, target.pauseGate, *target.bars, target.onBuildMarkets,
                    workspace, run);
  };
}
