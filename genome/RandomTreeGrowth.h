#pragma once
// Random rule trees grown node by node to a depth, honouring the must-use
// indicators of the build settings. Shared by random creation, the tree
// mutations and crossover.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNode.h"

class GPMarkets;
class GPSettings;
struct BuildRetErr;

// Result of BuildRandomSubtree when the must-use indicators could not be placed.
inline constexpr std::int32_t kGrowMustUseFailed = -3;

// Makes `tree` a random condition tree of at most `depth` levels (empty below
// depth 1). `exit` is 0 for an entry tree, 1 for an exit tree. 1, or 0 with the
// error code set (1 growth failed, 2 out of memory) and the tree empty.
std::int32_t CreateRandomTree(std::int32_t depth, RuleTree& tree, std::int32_t exit, const GPSettings& settings,
                              const GPMarkets& markets, BuildRetErr& error);

// Grows a random subtree from index 0 of `tree` that will stand in argument
// `argPosition` of `parent` beside `sibling` (a None parent for a whole condition
// tree). Returns its node count, with the tree's count set to it, or a negative
// code (kGrowMustUseFailed when the must-use indicators could not be placed).
std::int32_t BuildRandomSubtree(std::int32_t depth, std::int32_t argPosition, const GPNode& parent,
                                const GPNode& sibling, RuleTree& tree, std::int32_t exit, const GPSettings& settings,
                                const GPMarkets& markets);

// The node types that carry the open must-use indicators, one per indicator, in
// ascending type order; each hit clears its entry of the working copy.
void ListMustUseNodeTypes(GPArrayF<std::int32_t>& mustUse, GPArrayF<GPNodeType>& types);

// A price node: Open to Close, their [N] forms, "Price", "Price[N]" and the day prices.
bool IsPriceNodeType(GPNodeType type);
