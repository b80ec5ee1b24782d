#pragma once
// The five drivers of the population's work on worker threads. Each splits its
// items into slices, starts one worker per slice, waits for all of them and
// turns their error records into one message. The genome work itself goes
// through `ops`.

#include <cstdint>

class GenomeOperations;
class GPMarkets;
class GPPopulation;
class GPSettings;

// Makes the initial population: copies the best `priorCount` members of `prior`
// when `copyBest` is set, then random members. 1 = built, 0 = failed.
std::int32_t InitPopulation(GPPopulation& population, GPPopulation* prior, std::int32_t priorCount,
                            std::int32_t copyBest, const GPMarkets& markets, const GPSettings& settings,
                            GenomeOperations& ops);

// Evaluates members first..last again. With `strict` 1 a member that fails stops
// the evaluation; with 0 it is skipped. Returns the number evaluated.
std::int32_t EvaluatePopulation(GPPopulation& population, std::int32_t first, std::int32_t last,
                                const GPMarkets& markets, const GPSettings& settings, std::int32_t strict,
                                GenomeOperations& ops);

// One generation (g counts from 0). 1 = bred, 0 = a worker failed or the
// generation was cut short.
std::int32_t BreedGeneration(GPPopulation& population, std::int32_t g, const GPPopulation* prior,
                             const GPMarkets& markets, const GPSettings& settings, GenomeOperations& ops);

// Replaces each member that duplicates another by a mutated and evaluated copy.
void ReplaceDuplicates(GPPopulation& population, const GPMarkets& markets, const GPPopulation* prior,
                       const GPSettings& settings, GenomeOperations& ops);

// One sample of `PopSize` random strategies; returns the best all-segments
// fitness among them (0 when there is none).
double RunSignificanceTest(GPPopulation& population, const GPMarkets& markets, const GPSettings& settings,
                           GenomeOperations& ops);
