#pragma once
// Bars of history a rule tree needs before it gives its first value.

#include <cstdint>

#include "rules/GPNode.h"

class GPSettings;

// The look-back of the subtree at `index`, advancing `index` past it; the node's
// parent type and bar shift shape the look-back of constants and shifted nodes.
// An indicator of a price input adds its input's look-back to its own; other
// nodes take the largest of their arguments, crossings one bar more. 0 for an
// empty tree or an index outside the nodes.
std::int32_t MaxBarsBackOfTree(std::int32_t& index, const RuleTree& tree, GPNodeType parentType,
                               std::int32_t parentShift, const GPSettings& settings);

// The look-back of a whole tree, from its root under no parent.
std::int32_t MaxBarsBackOfTree(const RuleTree& tree, const GPSettings& settings);
