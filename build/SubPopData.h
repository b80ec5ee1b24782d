#pragma once
// The split of a population into subpopulations that breed apart between mixing
// points.

#include <cstdint>

#include "core/GPArray.h"

struct SubPopData {
  GPArrayF<std::int32_t> memberIndices;   // the members of this subpopulation
  GPArrayF<std::int32_t> pairsPerWorker;  // per breeding worker, the pairs of children it makes here
};

// Fills `subpops` with `subpopCount` subpopulations of the members 0..count-1 for
// `workers` breeding workers. With `shuffle` non-zero and more than one
// subpopulation the members are dealt in a uniformly random order (from the
// calling thread's generator), otherwise in index order. Each subpopulation gets
// count / subpopCount members, the last one the remainder as well; its pairs
// (size / 2) are dealt to the workers as evenly as they go, the first ones
// taking one more. With subpopCount < 1 the list is emptied. False when storage
// was refused (the list is then emptied).
bool SplitSubpopulations(GPArray<SubPopData>& subpops, std::int32_t count, std::int32_t subpopCount,
                         std::int32_t workers, std::int32_t shuffle);
