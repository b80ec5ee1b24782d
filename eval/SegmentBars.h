#pragma once
// The bars of each market that a genome's run may use and the data segments
// they fall into (training, test, validation), written into the markets'
// simulation records before every run.

#include <cstdint>

#include "core/GPArray.h"

class GPGenome;
class GPMarkets;
struct CalcData;

// Writes the segment bounds of every used market into `states` (sized by the
// caller to the used markets) and sets `invalidFlags[i]` to 1 for a market with
// no usable bar. With `onBuildMarkets` 1 the run is the build's own; otherwise
// the run's markets and dates are placed against the genome's build markets:
// bars before the build period go to segment 0, inside it to 1, after it to 2,
// and markets foreign to the build put everything into segment 2.
void SetSegmentBars(GPGenome& genome, GPArray<CalcData>& states, const GPMarkets& markets,
                    GPArrayF<std::int32_t>& invalidFlags, std::int32_t onBuildMarkets);
