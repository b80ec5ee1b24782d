#pragma once
// Stand-in genome operations for the driver tests: every genome "evaluates" to
// a training net profit drawn from the worker's own generator, and each
// operation can be told to fail, hang or count.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "build/GenomeOperations.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/GPSettings.h"
#include "genome/GPGenome.h"
#include "platform/EventLock.h"
#include "platform/Random.h"

namespace build_test {

// Gives the genome a result: net profit v on every segment.
inline void SetResult(GPGenome& genome, double v) {
  for (std::int32_t s = 0; s < kSegmentCount; ++s) genome.Results.metrics[static_cast<std::size_t>(s)].values[0] = v;
}

inline double DrawResult() { return platform::Rand() + platform::Rand() / 32768.0; }

class FakeOperations : public GenomeOperations {
 public:
  // Return 1 to succeed; 0 with the record filled to fail. Null: succeed.
  std::function<std::int32_t(GPGenome&, const WorkerRun&, BuildRetErr&)> onCreate, onEvaluate;
  std::function<void(const WorkerRun&)> onBeginWorker;
  bool prepareOk = true;

  std::atomic<std::int32_t> createCalls{0}, evaluateCalls{0}, beginCalls{0}, prepareCalls{0};
  std::atomic<std::int32_t> slotsAsked{0};

  bool PrepareRun(const GPMarkets&, std::int32_t slots) override {
    ++prepareCalls;
    slotsAsked = slots;
    return prepareOk;
  }
  void BeginWorker(const WorkerRun& run) override {
    ++beginCalls;
    if (onBeginWorker) onBeginWorker(run);
  }
  std::int32_t CreateRandom(GPGenome& genome, const GPGenome*, const GPMarkets&, const WorkerRun& run,
                            BuildRetErr& error) override {
    ++createCalls;
    if (onCreate) return onCreate(genome, run, error);
    SetResult(genome, DrawResult());
    return 1;
  }
  std::int32_t Evaluate(GPGenome& genome, const GPGenome*, const GPMarkets&, std::int32_t, const WorkerRun& run,
                        BuildRetErr& error) override {
    ++evaluateCalls;
    if (onEvaluate) return onEvaluate(genome, run, error);
    return 1;
  }
  std::int32_t EvaluateNeuralNet(GPGenome&, const GPMarkets&, const GPSettings&, const WorkerRun&,
                                 BuildRetErr&) override {
    return 1;
  }
  void Crossover(GPGenome& parent1, GPGenome& parent2, GPGenome& child1, GPGenome& child2, const GPMarkets&,
                 const GPSettings&) override {
    child1 = parent1;
    child2 = parent2;
    SetResult(child1, DrawResult());
    SetResult(child2, DrawResult());
  }
  void Mutate(GPGenome& child, const GPGenome& parent, const GPMarkets&) override {
    child = parent;
    SetResult(child, DrawResult());
  }
  bool TreeTooDeep(const GPGenome&, const GPSettings&) override { return false; }
  void LimitTreeDepth(GPGenome& child, const GPGenome& parent, const GPMarkets&) override { child = parent; }
};

// Settings of a small build: maximise net profit, tournament of 2.
inline GPSettings SmallBuildSettings(std::int32_t popSize) {
  GPSettings settings;
  settings.PopSize = popSize;
  settings.TournSize = 2;
  settings.CrossoverPct = 60.0;
  settings.NumSubpops = 1;
  settings.MixSubpopsEvery = 1;
  settings.Objectives.RemoveAll();
  settings.Objectives.Add(BuildObjective{0, 1, 1.0});
  settings.BuildConds.RemoveAll();
  return settings;
}

// The texts waiting in the Messages queue, oldest first; empties the queue.
inline std::vector<std::wstring> TakeMessages() {
  std::vector<std::wstring> texts;
  platform::EventLock hold(OutputMessageLock);
  for (const OutputMessage& m : OutputMessageQueue) texts.push_back(m.text);
  OutputMessageQueue.clear();
  return texts;
}

inline std::int32_t CountText(const std::vector<std::wstring>& texts, const std::wstring& text) {
  std::int32_t n = 0;
  for (const std::wstring& t : texts) n += t == text ? 1 : 0;
  return n;
}

// Sets the run limits and clears the run flags for one test; restores them after.
class RunLimits {
 public:
  RunLimits(std::int32_t processes, std::int32_t waitMs = 20000, std::int32_t tries = 5)
      : processes_(MaxProcesses), wait_(MaxWaitTime), tries_(MaxBuildTries) {
    MaxProcesses = processes;
    MaxWaitTime = waitMs;
    MaxBuildTries = tries;
    GlobalStopFlag = 0;
    MemoryExceededFlag = 0;
    TakeMessages();
  }
  ~RunLimits() {
    MaxProcesses = processes_;
    MaxWaitTime = wait_;
    MaxBuildTries = tries_;
    GlobalStopFlag = 0;
    MemoryExceededFlag = 0;
    TakeMessages();
  }

 private:
  std::int32_t processes_, wait_, tries_;
};

// A population ready for a run: timers for the workers, the gate open.
inline void ReadyForRun(GPPopulation& population) {
  population.InitTimers();
  population.cancelEvent.Reset();
  population.pauseGate.Set();
}

}  // namespace build_test
