#pragma once
// What the worker drivers ask of a genome: make one at random, evaluate it,
// breed children. The drivers reach these only through this interface, so that
// a run can be driven by the real operations or, in tests, by stand-ins that
// fail, hang or count on purpose.
//
// Every call made by a worker names the worker's slot; each slot has its own
// evaluation workspace, reused from one member to the next, so workers never
// share scratch storage. Calls on different slots may run at the same time.

#include <cstdint>

#include "results/BuildRetErr.h"

class GPGenome;
class GPMarkets;
class GPSettings;
class PRNeuralNet;
struct TimerVars;

namespace platform {
class Event;
}

// The run context of one worker's genome operation.
struct WorkerRun {
  std::int32_t slot = 0;                   // the worker's index: its workspace
  platform::Event* stopEvent = nullptr;    // the driver call's stop event
  platform::Event* cancelEvent = nullptr;  // the run's cancel event
  platform::Event* pauseGate = nullptr;    // set while the run may go on
  TimerVars* timer = nullptr;              // the worker's timer: its continue flag ends a long evaluation
};

// Evaluation modes.
inline constexpr std::int32_t kEvalExisting = 0;  // a member evaluated again
inline constexpr std::int32_t kEvalNewChild = 1;  // a child just bred

class GenomeOperations {
 public:
  virtual ~GenomeOperations() = default;

  // Before a driver starts its workers: readies what every evaluation of the
  // call shares (the bars of all markets in time order) and `slots` workspaces.
  // False when that failed for want of memory.
  virtual bool PrepareRun(const GPMarkets& markets, std::int32_t slots) = 0;
  // On the worker's thread, before it confirms its parameters: readies its slot.
  virtual void BeginWorker(const WorkerRun& run) { (void)run; }

  // Makes a random strategy under the genome's build settings and evaluates it;
  // 1, or 0 with the error record filled.
  virtual std::int32_t CreateRandom(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                    const WorkerRun& run, BuildRetErr& error) = 0;
  // Evaluates the genome over the markets; 1, or 0 with the error record filled.
  virtual std::int32_t Evaluate(GPGenome& genome, const GPGenome* reference, const GPMarkets& markets,
                                std::int32_t mode, const WorkerRun& run, BuildRetErr& error) = 0;
  // Trains and evaluates the genome's deep network once, on the driver's thread.
  virtual std::int32_t EvaluateNeuralNet(GPGenome& genome, const GPMarkets& markets, const GPSettings& settings,
                                         const WorkerRun& run, BuildRetErr& error) = 0;

  virtual void Crossover(GPGenome& parent1, GPGenome& parent2, GPGenome& child1, GPGenome& child2,
                         const GPMarkets& markets, const GPSettings& settings) = 0;
  // The child becomes a mutated copy of the parent (logic and values).
  virtual void Mutate(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) = 0;
  // A rule tree deeper than the genome's depth limit, or more network-indicator
  // inputs than the settings allow.
  virtual bool TreeTooDeep(const GPGenome& genome, const GPSettings& settings) = 0;
  // The child becomes the parent with its too-deep trees pruned.
  virtual void LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets& markets) = 0;
};
