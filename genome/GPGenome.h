#pragma once
// The strategy genome as the build evolves it: a strategy (QWGenome) with the
// results of its last evaluation, the positions and orders left after the last
// bar, its deep network's training errors, its stress-test state and the
// self-adapting probabilities of its mutation types. The storage an evaluation
// rebuilds belongs to the evaluating thread, not to the genome.

#include <cstdint>
#include <memory>

#include "core/GPArray.h"
#include "genome/QWGenome.h"
#include "genome/SimulationRecords.h"
#include "platform/DateTime.h"
#include "results/GPResults.h"
#include "results/TradeOrder.h"

class GPGenome : public QWGenome {
 public:
  GPResults Results;
  std::int32_t TestFirst = 0;  // the test segment came before the training segment
  platform::DateTime RunStartDate, RunEndDate;  // data range of the last evaluation
  double NetEvalMax = 0.0;  // largest value a network run reported
  GPArrayF<float> TrainingErrors;  // one per training step of the deep network
  std::int32_t StressTested = 0;
  std::int32_t SampleCount = 50;  // stress-test samples of the last evaluation
  std::int32_t StartSkip = 0;     // random start offset of a stress-test sample
  std::int32_t KeepEquityCurve = 0;
  GPArray<TradePosInfo> EndPositions;  // per market, the position after the last bar
  GPArrayF<TradeOrder> NextBarOrders;  // orders for the bar after the last
  // Percent probabilities of the mutation types 0 node values, 1 subtree
  // replacement, 2 simplification, 3 complication, 4 pruning, 5 growth.
  GPArrayF<double> MutationRates;

  GPGenome();
  GPGenome(const GPGenome& other);
  // An evolving genome of a strategy, with no results and fresh mutation rates.
  explicit GPGenome(const QWGenome& strategy);
  GPGenome& operator=(const GPGenome& other);
  // Moves hand over every block and copy nothing, so std::swap of two genomes
  // is cheap; the working values of an evaluation move with them.
  GPGenome(GPGenome&&) noexcept = default;
  GPGenome& operator=(GPGenome&&) noexcept = default;
  ~GPGenome() override = default;
  // Becomes a breeding parent of the other genome: the whole strategy and its
  // scores, but not its trade lists and equity points, which breeding never
  // reads and a child's evaluation makes anew.
  void AssignAsParent(const GPGenome& other);
  static std::unique_ptr<platform::Serializable> CreateObject();

  // Resets the whole genome: empty order lists, code type 10 (no code yet),
  // results reset, fresh mutation rates. The editor version, the edited flag,
  // the price-band size and the load error text stay.
  void Clear();

  // 1 when both genomes' all-segments results agree (within 2^-23) in Net Profit,
  // No. Trades, Pct Wins, Prof Fact, Drawdown, Corr Coeff, Ave Bars, Ave MAE,
  // Max MAE, Ratio L/S Profit and Open Profit.
  std::int32_t HasSameResults(const GPGenome& other) const;
  // The protective stop of the long (side 0) or short orders: the first order
  // after the entry of type 6, else of type 7, else of type 8; -1 when none.
  std::int32_t FindStopOrder(std::int32_t side) const;
  // Metric `metric` of the long set (set 0), the short set (set 1) or the
  // all-segments set (any other set).
  double GetSegmentMetric(std::int32_t metric, std::int32_t set) const;

  // Perturbs and renormalises a list of mutation probabilities (see MutationRates.h).
  static void AdaptMutationRates(GPArrayF<double>& rates, double x);
  // Writes the fitness of segment s (0 Train .. 3 All Segs): the settings'
  // objectives scored within the population's ranges.
  void ComputeFitness(const GPArrayF<double>& minimums, const GPArrayF<double>& maximums, std::int32_t s,
                      const GPSettings& settings);

  // The member's record inside project files; see GPGenomeArchive.cpp.
  std::int32_t Archive(platform::Archive& archive, void* unused, std::int32_t* legacyA, std::int32_t* legacyB,
                       std::wstring* legacyC, std::wstring* legacyD);
  const char* ClassName() const override { return "GPGenome"; }

 private:
  void ResetEvaluation();
  void CopyEvolvingFrom(const GPGenome& other, bool withTrades);
};
