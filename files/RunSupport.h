#pragma once
// What the build, evaluation and significance runs share: the run's clock and
// elapsed time, the top list, the per-generation history, the top-strategy
// conditions, the code a published strategy carries, and the document's lock.

#include <cstdint>
#include <string>
#include <vector>

#include "core/GPArray.h"
#include "files/RunParams.h"

class GPGenome;
class GPMarkets;
class GPPopulation;
struct FilterRule;

platform::DateTime RunNow(const RunClock& clock);
// now - start, plus `prior` when given; null when `prior` is null, invalid when
// a part is invalid or the span exceeds 3615897 days either way.
platform::DateTimeSpan RunElapsed(const platform::DateTime& now, const platform::DateTime& start,
                                  const platform::DateTimeSpan* prior);

// Member indices by descending training fitness, ties in index order; at most
// min(max(1, NumTopStrats), PopSize) long.
std::int32_t TopListLength(const GPSettings& settings);
std::vector<std::int32_t> MakeTopList(const GPPopulation& population, const GPSettings& settings);

// The mean of the last min(n, count) values; 0 when that is none.
double MeanOfLastN(const GPArrayF<double>& values, std::int32_t n);
void RecordGenerationHistory(const std::vector<std::int32_t>& topList, const GPSettings& settings,
                             GPPopulation& population);

// A top-strategy condition read on its own segment; unknown operators are never met.
bool MeetsCondition(const GPGenome& genome, const FilterRule& rule);
bool MeetsTopConditions(const GPGenome& genome, const GPSettings& settings);

// Reads every market of a run that has no converted bars yet, then frees the raw
// bars unless `keepRawBars` (strategies converted to bar sizes of their own
// convert from them); false when a file cannot be read or the run is stopped.
bool ReadRunMarkets(GPMarkets& markets, GPPopulation& population, bool keepRawBars);
// Whether an evaluation keeps the raw bars: its settings use each strategy's
// own bar size and the strategy chosen (every member: the first built with the
// bar-size search; one member: that one) was built with the search. Never for
// a population of deep networks.
bool EvaluationKeepsRawBars(const GPPopulation& population, std::int32_t memberIndex, bool all,
                            const GPSettings& settings);
// A run with a network (a network build, or strategies that include one) reads
// the closes scaled over the network's look-back.
bool RunScalesPrices(const GPSettings& settings);

// The strategy's code written anew for the code type of its code settings.
void WriteStrategyCode(GPGenome& genome, const std::wstring& projectPath);

// Holds the document's results lock for a scope; waits without a limit.
class ResultsLockScope {
 public:
  explicit ResultsLockScope(CVarkelDoc& document);
  ~ResultsLockScope();
  ResultsLockScope(const ResultsLockScope&) = delete;
  ResultsLockScope& operator=(const ResultsLockScope&) = delete;

 private:
  CVarkelDoc& document_;
};
