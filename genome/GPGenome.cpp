/*
 * Joins a strategy with the state of its evaluation and offers copying, clearing, comparing and
 * scoring on both. Assignment has two depths, with or without trades, which share CopyEvolvingFrom
 * after the base part is assigned. ResetEvaluation is the common starting state for Clear and for
 * a genome made from a plain strategy. The scoring and comparing methods read the metric sets in
 * Results, so these must be filled before the calls mean anything.
 */
#include "genome/GPGenome.h"

#include <cmath>

#include "data/RealTolerance.h"
#include "genome/Fitness.h"
#include "genome/MutationRates.h"
#include "genome/OrderListQueries.h"
#include "results/MetricIds.h"

namespace {

constexpr std::int32_t kNoCodeYet = 10;  // code type "Unknown"
constexpr std::int32_t kDefaultSampleCount = 50;

// The metrics by which two members count as duplicates, in the order compared.
constexpr GPMetric kDuplicateMetrics[] = {MetricNetProfit, MetricNumTrades,  MetricPctWins,    MetricProfitFactor,
                                          MetricDrawdown,  MetricCorrCoeff,  MetricAveBars,    MetricAveMAE,
                                          MetricMaxMAE,    MetricRatioLSProfit, MetricOpenProfit};

}  // namespace

GPGenome::GPGenome() { Clear(); }

// The fields are listed by hand here and again in CopyEvolvingFrom. A new field has to be added in
// both places, or copies made one way will lack it.
GPGenome::GPGenome(const GPGenome& other)
    : QWGenome(other),
      Results(other.Results),
      TestFirst(other.TestFirst),
      RunStartDate(other.RunStartDate),
      RunEndDate(other.RunEndDate),
      TrainingErrors(other.TrainingErrors),
      StressTested(other.StressTested),
      SampleCount(other.SampleCount),
      KeepEquityCurve(other.KeepEquityCurve),
      EndPositions(other.EndPositions),
      NextBarOrders(other.NextBarOrders),
      MutationRates(other.MutationRates) {}

// Takes over the strategy but none of its history: the evaluation starts from the reset state, the
// mutation rates from their initial values and TrainingErrors from its default.
GPGenome::GPGenome(const QWGenome& strategy) : QWGenome(strategy) {
  ResetEvaluation();
  InitMutationRates(MutationRates);
}

GPGenome& GPGenome::operator=(const GPGenome& other) {
  if (this == &other) return *this;
  QWGenome::operator=(other);
  CopyEvolvingFrom(other, true);
  return *this;
}

// Differs from assignment only in Results, which goes through AssignScores instead of a full copy.
void GPGenome::AssignAsParent(const GPGenome& other) {
  if (this == &other) return;
  QWGenome::operator=(other);
  CopyEvolvingFrom(other, false);
}

// Does not touch the QWGenome part, so both callers assign the base first.
void GPGenome::CopyEvolvingFrom(const GPGenome& other, bool withTrades) {
  if (withTrades) {
    Results = other.Results;
  } else {
    Results.AssignScores(other.Results);
  }
  TestFirst = other.TestFirst;
  RunStartDate = other.RunStartDate;
  RunEndDate = other.RunEndDate;
  TrainingErrors = other.TrainingErrors;
  StressTested = other.StressTested;
  SampleCount = other.SampleCount;
  KeepEquityCurve = other.KeepEquityCurve;
  EndPositions = other.EndPositions;
  NextBarOrders = other.NextBarOrders;
  MutationRates = other.MutationRates;
}

std::unique_ptr<platform::Serializable> GPGenome::CreateObject() { return std::make_unique<GPGenome>(); }

// Leaves MutationRates and TrainingErrors alone; Clear and the constructor from a strategy see to
// them where needed.
void GPGenome::ResetEvaluation() {
  RunStartDate = platform::DateTime::MakeNull();
  RunEndDate = platform::DateTime::MakeNull();
  Results.Reset(1);
  TestFirst = 0;
  StressTested = 0;
  SampleCount = kDefaultSampleCount;
  KeepEquityCurve = 0;
  EndPositions.RemoveAll();
  NextBarOrders.RemoveAll();
}

void GPGenome::Clear() {
  // What the editor left (its version, the edited flag), the price band and a
  // load error survive clearing.
  const std::int32_t editorVersion = EditorVersion;
  const std::int32_t edited = EditedInEditor;
  const double priceBand = PriceBandSize;
  std::wstring loadError = std::move(LoadError);
  QWGenome::Clear();
  EditorVersion = editorVersion;
  EditedInEditor = edited;
  PriceBandSize = priceBand;
  LoadError = std::move(loadError);
  LongOrders.RemoveAll();
  ShortOrders.RemoveAll();
  // Has to follow the base class's Clear, which could otherwise overwrite it.
  CodeTextType = kNoCodeYet;
  ResetEvaluation();
  InitMutationRates(MutationRates);
  TrainingErrors.RemoveAll();
}


// Compares the metric sets over all segments and stops at the first difference. A metric that
// either genome lacks means "not the same", so genomes without results are not taken for
// duplicates.
std::int32_t GPGenome::HasSameResults(const GPGenome& other) const {
  const GPArrayF<double>& a = Results.metrics[ResultAllSegs].values;
  const GPArrayF<double>& b = other.Results.metrics[ResultAllSegs].values;
  for (GPMetric metric : kDuplicateMetrics) {
    if (metric >= a.count || metric >= b.count) return 0;
    // The negated test also rejects NaN, whose comparisons are false. Profits of 1000.00 and
    // 1000.01 differ by more than the tolerance and give 0.
    if (!(std::fabs(a[metric] - b[metric]) < kSettingsRealTolerance)) return 0;
  }
  return 1;
}

// The type order outranks the list order: a money stop at index 4 is returned before a percent
// stop at index 2. The search starts at 1 to pass over the entry, and -1 means that there is no
// protective stop.
std::int32_t GPGenome::FindStopOrder(std::int32_t side) const {
  const GPArray<GPOrder>& orders = side != 0 ? ShortOrders : LongOrders;
  for (GPOrderType type : {kProtectiveStopMoney, kProtectiveStopPercent, kProtectiveStopPrice})
    for (std::int32_t i = 1; i < orders.count; ++i)
      if (orders[i].type == type) return i;
  return -1;
}

// Set 0 reads the long results, 1 the short ones and any other value both sides together. The
// metric index is not checked, so the caller must keep it within the filled values.
double GPGenome::GetSegmentMetric(std::int32_t metric, std::int32_t set) const {
  const ResultSet from = set == 0 ? ResultAllLong : set == 1 ? ResultAllShort : ResultAllSegs;
  return Results.metrics[from].values[metric];
}

// The leading :: picks the free function; without it the method would call itself without end.
void GPGenome::AdaptMutationRates(GPArrayF<double>& rates, double x) { ::AdaptMutationRates(rates, x); }

// The same segment number selects the metrics read and the fitness slot written, so the ranges
// passed in should be those of that segment. A number outside the segments changes nothing.
void GPGenome::ComputeFitness(const GPArrayF<double>& minimums, const GPArrayF<double>& maximums, std::int32_t s,
                              const GPSettings& settings) {
  if (s < 0 || s >= kSegmentCount) return;
  Results.fitness[static_cast<std::size_t>(s)] = ObjectiveFitness(Results.metrics[static_cast<std::size_t>(s)],
                                                                   minimums, maximums, settings.Objectives);
}
