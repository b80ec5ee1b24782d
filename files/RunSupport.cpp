/*
 * Helpers that runs share: time keeping, ranking and history of a generation, the test for top
 * strategies, code text, the results lock and the reading of prices. MakeTopList ranks the
 * members, and RecordGenerationHistory takes such a list to add one entry to each fitness series.
 * MeetsTopConditions decides on one strategy by applying MeetsCondition to each rule. The
 * functions keep no state of their own and work on the objects passed in, apart from the global
 * memory flag and data folders used in reading.
 */
#include "files/RunSupport.h"

#include <algorithm>
#include <cmath>

#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "data/BuildRecords.h"
#include "data/GPMarkets.h"
#include "data/GPSettings.h"
#include "files/CVarkelDoc.h"
#include "files/GPCodeDoc.h"
#include "platform/Timeout.h"
#include "platform/WideString.h"

namespace {
constexpr double kLongestSpanDays = 3615897.0;

// A metric of one result set; 0 for an id the set holds no value for.
double SetMetric(const GPGenome& genome, std::int32_t set, std::int32_t metric) {
  // The set number is used as an index unchecked, so callers must pass a valid one; only the
  // metric id is checked.
  const GPArrayF<double>& values = genome.Results.metrics[static_cast<std::size_t>(set)].values;
  return metric >= 0 && metric < values.count ? values[metric] : 0.0;
}
}  // namespace

platform::DateTime RunNow(const RunClock& clock) { return clock ? clock() : platform::DateTime::Now(); }

platform::DateTimeSpan RunElapsed(const platform::DateTime& now, const platform::DateTime& start,
                                  const platform::DateTimeSpan* prior) {
  // A null prior span makes the result null, not invalid, so this test comes before the
  // arithmetic.
  if (prior != nullptr && prior->GetStatus() == platform::DateTimeSpan::Null) return platform::DateTimeSpan::MakeNull();
  platform::DateTimeSpan span = now - start;
  if (prior != nullptr) span += *prior;
  const bool invalid = now.GetStatus() != platform::DateTime::Valid || start.GetStatus() != platform::DateTime::Valid ||
                       (prior != nullptr && prior->GetStatus() != platform::DateTimeSpan::Valid);
  // The limit is applied to the sum with the prior time and in both directions, so a large
  // negative span is invalid too.
  if (invalid || std::fabs(span.GetTotalDays()) > kLongestSpanDays) span.SetStatus(platform::DateTimeSpan::Invalid);
  return span;
}

std::int32_t TopListLength(const GPSettings& settings) {
  // The floor of 1 comes before the population limit: 0 asked for with 500 members gives 1, 50
  // with 20 gives 20, and a PopSize of 0 still gives 0.
  return std::min(std::max(1, settings.NumTopStrats), settings.PopSize);
}

std::vector<std::int32_t> MakeTopList(const GPPopulation& population, const GPSettings& settings) {
  std::vector<std::int32_t> order(static_cast<std::size_t>(population.members.count));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  // Highest fitness first, with equal members kept in population order so that the list is
  // repeatable. Fitness 3, 7, 7, 1 and a length of 3 give the indices 1, 2, 0, which hold only
  // until the members are reordered.
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    return population.members[a].Results.fitness[0] > population.members[b].Results.fitness[0];
  });
  const std::int32_t t = std::max(0, TopListLength(settings));
  if (order.size() > static_cast<std::size_t>(t)) order.resize(static_cast<std::size_t>(t));
  return order;
}

double MeanOfLastN(const GPArrayF<double>& values, std::int32_t n) {
  // Early generations average what there is: n = 3 over 1, 2, 3, 4, 5 gives 4, over 1, 2 it gives
  // 1.5. An empty series or an n of 0 or less gives 0.
  const std::int32_t k = std::min(n, values.count);
  if (k <= 0) return 0.0;
  double sum = 0.0;
  for (std::int32_t i = values.count - k; i < values.count; ++i) sum += values[i];
  return sum / k;
}

void RecordGenerationHistory(const std::vector<std::int32_t>& topList, const GPSettings& settings,
                             GPPopulation& population) {
  population.meanTrainFitness.Add(population.MeanMemberMetric(0));
  // This generation's mean must be added before the two moving averages, which read the same
  // series and are meant to include it.
  population.meanTestFitness.Add(population.MeanMemberMetric(1));
  population.testFitnessMA.Add(MeanOfLastN(population.meanTestFitness, settings.StopMALength));
  population.rebuildFitnessMA.Add(MeanOfLastN(population.meanTestFitness, settings.RestartMAPeriod));
  // Divided by the count asked for, not by the number summed: a short top list
  // lowers the value, as the rebuild threshold was chosen against.
  const std::int32_t count = std::min<std::int32_t>(settings.RestartTopN, static_cast<std::int32_t>(topList.size()));
  // With RestartTopN 10 and a list of four whose metrics sum to 8, the entry is 0.8 and not 2. A
  // RestartTopN of 0 sums nothing and records 0.
  double sum = 0.0;
  for (std::int32_t k = 0; k < count; ++k) {
    sum += SetMetric(population.members[topList[static_cast<std::size_t>(k)]], 1, settings.RestartMetric);
  }
  population.topTestMetric.Add(settings.RestartTopN > 0 ? sum / settings.RestartTopN : sum);
}

bool MeetsCondition(const GPGenome& genome, const FilterRule& rule) {
  // Segments 0 to 2 pick their own result set; every other number picks set 3.
  const std::int32_t set = rule.Segment >= 0 && rule.Segment <= 2 ? rule.Segment : 3;
  // A metric the set lacks reads as 0 and can therefore satisfy a rule such as "at most 5".
  const double value = SetMetric(genome, set, rule.Metric);
  switch (rule.Operator) {
    case 0: return value >= rule.Value1;
    case 1: return value <= rule.Value1;
    // Equality allows a difference of 2^-23, about 0.00000012, since computed metrics seldom match
    // exactly.
    case 2: return std::fabs(value - rule.Value1) <= std::ldexp(1.0, -23);
    // The bounds may come in either order: 10 and 2 accept the same values as 2 and 10.
    case 3: return std::min(rule.Value1, rule.Value2) <= value && value <= std::max(rule.Value1, rule.Value2);
    default: return false;
  }
}

bool MeetsTopConditions(const GPGenome& genome, const GPSettings& settings) {
  // An empty rule list would pass everything in the loop below, so it is refused here: without
  // conditions no strategy qualifies.
  if (settings.TopConds.count < 1) return false;
  for (const FilterRule& rule : settings.TopConds) {
    if (!MeetsCondition(genome, rule)) return false;
  }
  return true;
}

void WriteStrategyCode(GPGenome& genome, const std::wstring& projectPath) {
  GPCodeDoc writer;
  // Only the QWGenome part is assigned to the writer's genome, and only the code text and its type
  // come back, so generating code leaves the strategy's other fields alone.
  static_cast<QWGenome&>(writer.genome) = genome;
  writer.GenerateCode(L"", projectPath);
  genome.CodeText = writer.genome.CodeText;
  genome.CodeTextType = writer.genome.CodeTextType;
}

ResultsLockScope::ResultsLockScope(CVarkelDoc& document) : document_(document) {
  // The event serves as the lock: waiting takes it and the destructor sets it again on every way
  // out of the scope. It knows no owner, so a second scope on the same document within the first
  // would wait forever.
  document_.resultsLock.WaitAndReset(platform::kInfinite);
}
ResultsLockScope::~ResultsLockScope() { document_.resultsLock.Set(); }

bool ReadRunMarkets(GPMarkets& markets, GPPopulation& population, bool keepRawBars) {
  PostOutputMessage(L"Processing symbol data...", kProgressText);
  for (std::int32_t i = 0; i < markets.GetNumMarkets(); ++i) {
    MarketData& market = markets.GetMarket(i);
    // Bars kept from the last run are not read again. A failed read ends the loop at once, with
    // the markets before it already loaded.
    if (market.barCount <= 0) {
      if (market.ReadPriceFile(1, &MemoryExceededFlag, DataFolderList, &population.cancelEvent, nullptr) != 1) {
        return false;
      }
      PostOutputMessage(platform::FormatW(L"%d bars of data read from symbol file.", market.barCount), kProgressText);
    }
    // Ideal trades are counted afresh for every run.
    market.ClearSeries(keepRawBars ? 0 : 1, 0);
  }
  return true;
}

bool EvaluationKeepsRawBars(const GPPopulation& population, std::int32_t memberIndex, bool all,
                            const GPSettings& settings) {
  if (settings.DNNMode != 0 || settings.UseOptimalBarSize == 0) return false;
  if (all) {
    // One member that searched its bar size is enough, because all members are evaluated on the
    // same market set.
    for (const GPGenome& member : population.members)
      if (member.BuildSettings.TryBarSizes != 0) return true;
    return false;
  }
  // An index outside the population is answered with false instead of being used.
  return memberIndex >= 0 && memberIndex < population.members.count &&
         population.members[memberIndex].BuildSettings.TryBarSizes != 0;
}

bool RunScalesPrices(const GPSettings& settings) { return settings.DNNMode != 0 || settings.IncludeDNN != 0; }
