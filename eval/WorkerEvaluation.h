#pragma once
// The evaluation that the genetic operators are handed: Evaluate with one
// worker's workspace and the run it belongs to.

#include <atomic>
#include <cstdint>

#include "core/GPArray.h"
#include "genome/RandomStrategy.h"

class GPGenome;
class GPMarkets;
class NodeDescTableType;
class EvalMessageSink;
struct EvalWorkspace;
struct SortedBars;
namespace platform {
class Event;
}

// What a worker evaluates against; every pointee outlives the evaluator.
struct EvaluationTarget {
  const GPMarkets* markets = nullptr;
  const GPArrayF<SortedBars>* bars = nullptr;
  std::int32_t onBuildMarkets = 1;
  platform::Event* cancelEvent = nullptr;
  platform::Event* pauseGate = nullptr;
  const std::atomic<std::int32_t>* continueFlag = nullptr;
  EvalMessageSink* messages = nullptr;
  const NodeDescTableType* descriptorTable = nullptr;
};

// An evaluator for random creation, mutation and crossover on the calling
// worker: it uses `workspace`, which must be that worker's own.
CreationEvaluator MakeWorkerEvaluator(const EvaluationTarget& target, EvalWorkspace& workspace,
                                      GPGenome* reference = nullptr);
