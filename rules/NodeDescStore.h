#pragma once
// Where descriptors live once filled. Nodes refer to their descriptor by plain
// pointer, so that copying trees on many threads at once touches no shared
// counter; a stored descriptor therefore lives as long as the program. Each
// distinct descriptor is kept once: rebuilding the table under unchanged settings
// stores nothing new, and memory grows only with settings that change the rule
// language.

#include "rules/GPNodeDesc.h"

// The stored descriptor equal to `desc`, storing it when new. Null when memory
// runs out (counted as a failed array allocation). Safe from any thread.
const GPNodeDesc* StoreNodeDesc(const GPNodeDesc& desc);

// The number of distinct descriptors stored so far.
std::size_t StoredNodeDescCount();
