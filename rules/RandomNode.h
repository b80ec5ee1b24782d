#pragma once
// Random rule trees grow one node at a time: the root condition first, then,
// slot by slot and depth first, a node for each argument of its parent. The node
// chosen keeps the tree well typed, stays within the build set, reads a market
// whose bar type it supports, serves the must-use indicators still open and
// avoids comparing a series with itself; constants get a random value and
// indicators a random bar shift.

#include <cstdint>

#include "core/GPArray.h"

class GPMarkets;
class GPNode;
class GPSettings;

// Fills `node` for argument `slot` of `parent` (a root condition when the parent
// is None). The sibling is the node chosen for the previous slot of the same
// parent, or a None node for slot 0. With no depth left only terminal candidates
// are offered; at any depth a candidate that needs more levels than are left is
// passed over while others remain, so that a grown tree fits the depth it was
// grown for. The parent's argument types may be narrowed to the choice. The
// must-use list and its open count are consumed. Returns 1 when a node other
// than None was set.
std::int32_t RandomConditionNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                 std::int32_t slot, std::int32_t exitFlag, const GPSettings& settings,
                                 const GPMarkets& markets, GPArrayF<std::int32_t>& mustUse, std::int32_t& openCount);

// What every choice of one growth reads alike: set up once per growth and
// passed by one pointer, rather than as five arguments to each choice.
struct GrowthContext {
  const GPSettings& settings;
  const GPMarkets& markets;
  GPArrayF<std::int32_t>& mustUse;
  std::int32_t openCount;  // the must-use entries still open; consumed as above
  std::int32_t exitFlag;
};

// RandomConditionNode with the growth's shared inputs in `growth`.
std::int32_t RandomConditionNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                 std::int32_t slot, GrowthContext& growth);

// RandomConditionNode below a parent other than None, as every argument a growth
// loop fills is: the test for a root, false there, is left out.
std::int32_t RandomArgumentNode(GPNode& node, GPNode& parent, const GPNode& sibling, std::int32_t depthLeft,
                                std::int32_t slot, GrowthContext& growth);

// The root of a whole condition tree (RandomConditionNode below a None parent):
// it reads neither parent nor sibling, so a growth of a whole tree needs neither.
std::int32_t RandomRootConditionNode(GPNode& node, std::int32_t depthLeft, const GPSettings& settings);
