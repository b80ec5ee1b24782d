/*
 * Reads the results part of older project files into a GPResults record and brings its trade lists
 * into their in-memory form. The archive is consumed strictly in sequence, so each version test
 * also decides where the later reads start. Rebuilding the all-segments list takes the training
 * and test trades, so it must run before those are freed.
 */
#include "results/LegacyResults.h"

#include <bit>
#include <utility>

#include "core/CountedArrayArchive.h"
#include "core/SizeForLoad.h"
#include "platform/Archive.h"
#include "results/GPResults.h"
#include "results/MetricIds.h"

using platform::Archive;

// The training fitness and the validation set are not read here and keep what the record held.
void ReadOldResults(Archive& archive, std::int32_t version, GPResults& results) {
  if (version > 17210) {
    results.fitness[ResultTest] = archive.ReadDouble();
    results.fitness[ResultValidate] = archive.ReadDouble();
    results.fitness[ResultAllSegs] = archive.ReadDouble();
    results.significance = archive.ReadDouble();
  }
  results.metrics[ResultTrain].Serialize(archive);
  results.metrics[ResultTest].Serialize(archive);
  if (version > 12310) {
    results.metrics[ResultAllSegs].Serialize(archive);
    results.metrics[ResultAllLong].Serialize(archive);
    results.metrics[ResultAllShort].Serialize(archive);
  }
}

void ReadOldestResults(Archive& archive, std::int32_t version, GPResults& results, OldestGenomeFields& fields) {
  results.fitness[ResultTrain] = archive.ReadDouble();
  CMetric& train = results.metrics[ResultTrain];
  SizeForLoad(archive, train.values, kMetricCount, "a metric record");
  train.values[MetricNetProfit] = archive.ReadDouble();
  // The count is stored as an integer between doubles; it goes both into the metric list and into
  // tradeCount.
  const std::int32_t trades = archive.ReadInt32();
  train.values[MetricNumTrades] = trades;
  train.tradeCount = trades;
  for (GPMetric id : {MetricAveTrade, MetricPctWins, MetricProfitFactor, MetricDrawdown, MetricCorrCoeff,
                      MetricTradeSig})
    train.values[id] = archive.ReadDouble();
  fields.maxBarsBack = archive.ReadInt32();
  fields.creationTime = archive.ReadDouble();
  fields.memberNumber = archive.ReadInt32();
  // Copied before the trades are read, so the list that follows lands in the all-segments set
  // alone.
  results.metrics[ResultAllSegs] = train;
  if (version > 10000) {
    fields.inputCount = archive.ReadInt32();
    // Each trade is four bytes holding the bits of a float, hence the bit cast instead of a
    // numeric conversion.
    LoadCountedArray(archive, results.metrics[ResultAllSegs].trades, 4, {"out of memory for a trade list"},
                     [&](TradeData& t) { t.netProfit = std::bit_cast<float>(archive.ReadInt32()); });
  }
}

void RebuildAllSegments(GPResults& results, std::int32_t testFirst, std::int32_t openAtEnd) {
  const CMetric& train = results.metrics[ResultTrain];
  const CMetric& test = results.metrics[ResultTest];
  CMetric& all = results.metrics[ResultAllSegs];
  if (all.values.GetSize() > MetricNumTrades && train.values.GetSize() > MetricNumTrades &&
      test.values.GetSize() > MetricNumTrades)
    all.values[MetricNumTrades] = train.values[MetricNumTrades] + test.values[MetricNumTrades];
  // With 3 training and 2 test trades and testFirst non-zero, the test trades take places 0 and 1,
  // the training trades 2 to 4, and openAtEnd goes to place 4.
  const CMetric& first = testFirst != 0 ? test : train;
  const CMetric& second = testFirst != 0 ? train : test;
  GPArray<TradeData> list;
  list.SetSize(first.trades.GetSize() + second.trades.GetSize());
  std::int32_t i = 0;
  for (const CMetric* part : {&first, &second})
    for (const TradeData& t : part->trades)
      if (i < list.GetSize()) list[i++] = t;
  all.trades = std::move(list);
  all.tradeCount = all.trades.GetSize();
  if (all.tradeCount > 0) all.trades[all.tradeCount - 1].isOpen = openAtEnd;
}

void FreeSegmentTrades(GPResults& results) {
  for (std::int32_t set : {ResultTrain, ResultTest, ResultValidate, ResultAllLong, ResultAllShort})
    results.metrics[set].trades.RemoveAll();
}
