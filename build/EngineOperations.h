#pragma once
// The genome operations of a real run: random creation, crossover, mutation and
// depth limits from the genome library. The evaluation itself is reached through
// `EvaluationBinding` (EngineEvaluation in a run, a stand-in in benchmarks): it
// owns the bars sorted for a driver call and one evaluation workspace per
// worker slot.

#include <cstdint>
#include <memory>
#include <vector>

#include "build/GenomeOperations.h"
#include "core/GPArray.h"
#include "eval/EvalWorkspace.h"
#include "eval/MarketBarMerge.h"

class EvaluationBinding {
 public:
  virtual ~EvaluationBinding() = default;
  // Sorts the bars of the markets and readies `slots` workspaces; false when
  // storage was refused.
  virtual bool Prepare(const GPMarkets& markets, std::int32_t slots) = 0;
  // The evaluation of one genome on the worker's slot; `creating` is set for a
  // strategy just made at random.
  virtual std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                std::int32_t mode, bool creating, const WorkerRun& run, BuildRetErr& error) = 0;
  virtual std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                         const WorkerRun& run, BuildRetErr& error) = 0;
};

// The binding's shared part: the bars of all markets in time order, sorted once
// per driver call, and one evaluation workspace per worker slot, kept from one
// call to the next so that a grown workspace asks for no storage again.
class WorkspaceEvaluation : public EvaluationBinding {
 public:
  bool Prepare(const GPMarkets& markets, std::int32_t slots) override;

 protected:
  const GPArrayF<SortedBars>& SortedMarketBars() const { return sortedBars_; }
  EvalWorkspace& Workspace(std::int32_t slot) { return *workspaces_[static_cast<std::size_t>(slot)]; }

 private:
  GPArrayF<SortedBars> sortedBars_;
  std::vector<std::unique_ptr<EvalWorkspace>> workspaces_;
};

class EngineOperations : public GenomeOperations {
 public:
  explicit EngineOperations(std::unique_ptr<EvaluationBinding> evaluation);

  bool PrepareRun(const GPMarkets& markets, std::int32_t slots) override;
  std::int32_t CreateRandom(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                            const WorkerRun& run, BuildRetErr& error) override;
  std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets, std::int32_t mode,
                        const WorkerRun& run, BuildRetErr& error) override;
  std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                 const WorkerRun& run, BuildRetErr& error) override;
  void Crossover(GPGenome& parent1, GPGenome& parent2, GPGenome& child1, GPGenome& child2, const GPMarkets& markets,
                 const GPSettings& settings) override;
  void Mutate(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) override;
  bool TreeTooDeep(const GPGenome& genome, const GPSettings& settings) override;
  void LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) override;

 private:
  std::unique_ptr<EvaluationBinding> evaluation_;
};
