/*
 * Joins the genome library to the evaluation binding: creation and evaluation end in evaluation_,
 * while breeding and depth checks go straight to the library. PrepareRun has to succeed before
 * workers evaluate, since Prepare sorts the bars they share and makes the workspace that each slot
 * indexes.
 */
#include "build/EngineOperations.h"

#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/RandomStrategy.h"

bool WorkspaceEvaluation::Prepare(const GPMarkets& markets, std::int32_t slots) {
  // A refused sort returns before any workspace is touched.
  SortMarketBars(sortedBars_, markets);
  if (sortedBars_.error != 0) return false;
  while (static_cast<std::int32_t>(workspaces_.size()) < slots) workspaces_.push_back(std::make_unique<EvalWorkspace>());
  // The pool only grows: a call for 2 slots after one for 8 keeps all 8. The loop still visits
  // every workspace, so one left idle by this call cannot carry old markets into a later one.
  const std::int64_t share = SeriesCache::WorkerBytes(slots);
  for (const std::unique_ptr<EvalWorkspace>& ws : workspaces_) {
    ForgetMarkets(*ws);
    ws->SharedSeries.SetBound(share);
  }
  return true;
}

EngineOperations::EngineOperations(std::unique_ptr<EvaluationBinding> evaluation)
    : evaluation_(std::move(evaluation)) {}

bool EngineOperations::PrepareRun(const GPMarkets& markets, std::int32_t slots) {
  return evaluation_->Prepare(markets, slots);
}

std::int32_t EngineOperations::CreateRandom(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                            const WorkerRun& run, BuildRetErr& error) {
  // The library calls back with its own genome and error record, so the lambda evaluates `made`,
  // not `genome`. With creating set, EngineEvaluation replaces the mode 0 given here by 1.
  return CreateRandomStrategy(genome, markets, error, [&](GPGenome& made, BuildRetErr& madeError) {
    return evaluation_->Evaluate(made, reference, markets, 0, true, run, madeError);
  });
}

std::int32_t EngineOperations::Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                        std::int32_t mode, const WorkerRun& run, BuildRetErr& error) {
  return evaluation_->Evaluate(genome, reference, markets, mode, false, run, error);
}

std::int32_t EngineOperations::EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets,
                                                 const GPSettings& settings, const WorkerRun& run,
                                                 BuildRetErr& error) {
  return evaluation_->EvaluateNeuralNet(genome, markets, settings, run, error);
}

void EngineOperations::Crossover(GPGenome& parent1, GPGenome& parent2, GPGenome& child1, GPGenome& child2,
                                 const GPMarkets& markets, const GPSettings& settings) {
  CrossoverGenomes(parent1, parent2, child1, child2, markets, settings);
}

void EngineOperations::Mutate(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) {
  MutateGenome(child, parent, markets, 0);
}

bool EngineOperations::TreeTooDeep(const GPGenome& genome, const GPSettings& settings) {
  return genome.TreeTooDeep(settings.NNInputs) != 0;
}

void EngineOperations::LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) {
  ::LimitTreeDepth(child, parent, markets);
}
