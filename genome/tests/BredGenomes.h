#pragma once
// Strategies as the genetic operators make them: two made at random, crossed,
// and one child mutated; all four are kept. The caller seeds the generator and
// chooses the settings of each group of four.

#include <cstdint>
#include <functional>
#include <vector>

#include "genome/GPGenome.h"
#include "genome/GenomeCrossover.h"
#include "genome/GenomeMutation.h"
#include "genome/MutationRates.h"
#include "genome/RandomStrategy.h"
#include "results/BuildRetErr.h"

namespace genome_test {

// `settingsFor` gets the number of strategies made so far.
inline std::vector<GPGenome> BreedGenomes(std::int32_t count, const GPMarkets& markets,
                                          const std::function<GPSettings(std::int32_t made)>& settingsFor) {
  std::vector<GPGenome> made;
  made.reserve(static_cast<std::size_t>(count) + 3);
  while (static_cast<std::int32_t>(made.size()) < count) {
    const GPSettings settings = settingsFor(static_cast<std::int32_t>(made.size()));
    GPGenome a, b;
    for (GPGenome* g : {&a, &b}) {
      g->BuildSettings = settings;
      g->CodeSettings = settings;
      InitMutationRates(g->MutationRates);
      BuildRetErr error;
      CreateRandomStrategy(*g, markets, error, [](GPGenome&, BuildRetErr&) { return 1; });
    }
    GPGenome c, d, e;
    CrossoverGenomes(a, b, c, d, markets, settings);
    MutateGenome(e, c, markets, 0);
    for (GPGenome* g : {&a, &c, &d, &e}) made.push_back(std::move(*g));
  }
  made.resize(static_cast<std::size_t>(count));
  return made;
}

}  // namespace genome_test
