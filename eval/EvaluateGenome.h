#pragma once
// The one way a genome is scored: its network step when it has a deep
// network, then one trading run, or with stress tests one plain run and N
// sample runs with randomised prices, inputs or starting bar whose metrics are
// reduced to the value at the confidence level.

#include <cstdint>

#include "core/GPArray.h"

class GPGenome;
class GPMarkets;
struct EvalWorkspace;
struct RunContext;
struct SortedBars;
namespace platform {
class Event;
}

// 1 when the genome was evaluated (also when the run was cancelled: code 5 in
// the error record), 0 with the code otherwise. The genome's strategy inputs
// are those it came with, on every way out. Random draws come from the
// calling thread's generator.
std::int32_t Evaluate(GPGenome& genome, GPGenome* reference, const GPMarkets& markets, platform::Event* pauseGate,
                      const GPArrayF<SortedBars>& bars, std::int32_t onBuildMarkets, EvalWorkspace& workspace,
                      const RunContext& run);
