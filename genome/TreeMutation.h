#pragma once
// The six mutations of one rule tree, chosen by mutation type: 0 node types and
// values in place, 1 subtree replacement, 2 simplification, 3 complication,
// 4 pruning, 5 growth. Cuts, joins and growth happen at condition nodes only.
// Every draw comes from the calling thread's generator.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/GPNode.h"

class GPMarkets;
class GPSettings;

inline constexpr std::int32_t kMutateNodes = 0;
inline constexpr std::int32_t kMutateReplace = 1;
inline constexpr std::int32_t kMutateSimplify = 2;
inline constexpr std::int32_t kMutateComplicate = 3;
inline constexpr std::int32_t kMutatePrune = 4;
inline constexpr std::int32_t kMutateGrow = 5;

// One mutation of `tree` under the strategy's build settings. `kind` is 0 for an
// entry tree, 1 for an exit tree; `forced` is 1 for a network input tree; with
// `valuesOnly` only values change (and an empty tree may still gain a subtree).
void MutateTree(RuleTree& tree, std::int32_t kind, std::int32_t type, std::int32_t forced, const GPSettings& settings,
                const GPMarkets& markets, std::int32_t valuesOnly);

void MutateNodes(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets,
                 std::int32_t valuesOnly);
void ReplaceSubtree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets);
void SimplifyTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets);
// 1 on success, 0 when no subtree could be made more complex.
std::int32_t ComplicateTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets);
void PruneTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets);
void GrowTree(RuleTree& tree, std::int32_t kind, const GPSettings& settings, const GPMarkets& markets);

// The must-use node types of nodes first..last: each must-use indicator adds the
// type of its first node there.
void CollectMustUseTypes(const RuleTree& tree, GPArrayF<GPNodeType>& types, std::int32_t first, std::int32_t last,
                         const GPSettings& settings);

// Every type of the list is the type of some node of the tree outside first..last.
bool TypesOccurOutside(const RuleTree& tree, const GPArrayF<GPNodeType>& types, std::int32_t first, std::int32_t last);

// A node of the table's descriptor of the type, as a template for tree growth.
GPNode TemplateNode(GPNodeType type);
