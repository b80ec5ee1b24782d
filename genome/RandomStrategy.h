#pragma once
// A complete random strategy under a genome's build settings: rule trees of the
// sides in use, entry and exit orders, the exit trees of "Exit at Market", the
// network inputs, position sizing and bar size; then its evaluation.

#include <cstdint>
#include <functional>

class GPGenome;
class GPMarkets;
struct BuildRetErr;

// The evaluation of a new strategy (GPGenome::Evaluate with the creation flag set
// and the caller's reference genome and run arguments): 1, or 0 with the error
// record's code set.
using CreationEvaluator = std::function<std::int32_t(GPGenome&, BuildRetErr&)>;

// 1 when the strategy was made and evaluated, 0 with the error code set.
std::int32_t CreateRandomStrategy(GPGenome& genome, const GPMarkets& markets, BuildRetErr& error,
                                  const CreationEvaluator& evaluate);

// The inputs of the network indicator or of the deep network from random
// condition trees; 1, or 0 when a tree could not be grown or walked.
std::int32_t CreateRandomNNInputs(GPGenome& genome, const GPMarkets& markets, BuildRetErr& error);
