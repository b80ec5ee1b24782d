#pragma once
// The pick of a node type from a candidate list, steered toward the indicators
// the user marked as must-use. The must-use list is a working copy of the build
// settings' list (44 built-in indicators, then one entry per custom indicator;
// nonzero = still to be used) with a count of its open entries; both live for
// one strategy's creation and are consumed here.

#include <cstdint>

#include "core/GPArray.h"
#include "rules/RuleTypes.h"

// The representative node type of each built-in indicator.
GPNodeType IndicatorNodeType(std::int32_t indicatorIndex);

// One candidate: uniform while no must-use entry is open; otherwise the list is
// shuffled in place and the first candidate that serves an open entry is taken
// (the first of the shuffled list when none does). None for an empty list.
GPNodeType ChooseNodeType(GPArrayF<GPNodeType>& candidates, GPArrayF<std::int32_t>& mustUse,
                          std::int32_t& openCount);

// 1 when the type serves an open must-use entry: its own indicator (the entry is
// then closed) or, for a combining node, a value type shared with an open
// indicator (the entry stays open). 0 otherwise.
std::int32_t TakeMustUseIndicator(GPNodeType type, GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount);
