#pragma once
// Parent selection, the choice of the member a child replaces, and the search
// for members that duplicate others.

#include <cstdint>

#include "core/GPArray.h"

class GPGenome;
class GPPopulation;
class GPSettings;

// Tournament of `TournSize` uniform draws (repeats allowed) from `indices` by
// training fitness: returns the winner's member index and copies the winner into
// `genome` as a parent (GPGenome::AssignAsParent: without its trade lists and
// equity points). Ties keep the earlier draw; when no draw beats -1e11 the first
// random entry is returned and `genome` is left as it was. 0 for an empty
// population or list. A member that may win is read again and copied under its lock.
std::int32_t TournamentSelect(GPPopulation& population, const GPArrayF<std::int32_t>& indices, GPGenome& genome,
                              const GPSettings& settings);

// Negative tournament: the member index with the lowest training fitness of
// `TournSize` draws, redrawn while it is the list's fittest member (at most as
// many times as the list is long). 0 for an empty population or list. While
// breeding, fitness is read as published beside the member locks.
std::int32_t SelectReplacement(GPPopulation& population, const GPArrayF<std::int32_t>& indices,
                               const GPSettings& settings);

// Lists every member that duplicates another, keeping one of each group (member
// 0 when it is in the group, else the group's last member); returns the count.
// Runs while no worker does.
std::int32_t FindDuplicates(const GPPopulation& population, GPArrayF<std::int32_t>& duplicates,
                            const GPSettings& settings);

// Whether two members count as the same strategy: in a deep-network build by
// equal network input trees, otherwise by training fitness within 0.01 and equal
// results.
bool SameMember(const GPGenome& a, const GPGenome& b, std::int32_t dnnBuild);
