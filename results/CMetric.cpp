/*
 * Copies, clears and archives the metric record of one segment. Copying and the storage-keeping
 * reset reuse the arrays' blocks, so repeated evaluations need few allocations. Storing writes one
 * current layout; loading first resets the record and then reads by file version, so whatever an
 * older file lacks keeps its reset value. Array sizes that cannot be obtained while loading end in
 * an archive exception, whereas in a copy they show only in the array's error flag.
 */
#include "results/CMetric.h"

#include <algorithm>
#include <string>

#include "core/CountedArrayArchive.h"
#include "platform/Archive.h"
#include "results/ArchiveVersions.h"
#include "results/MetricIds.h"

namespace {

using platform::Archive;
using platform::ArchiveException;

// Stored sizes in bytes, used to test a count against the data left before storage is requested
// for it.
constexpr std::size_t kDoubleSize = 8;
constexpr std::size_t kDateSize = 12;

constexpr RefusedStorage kRefused{"out of memory for a metric record", ArchiveException::Cause::ReadFailed};

template <class Array>
void SizeOrFail(Archive& archive, Array& array, std::int32_t count) {
  // A refusal can show as the error flag or as a wrong count, so both are tested. A count of 0
  // needs no storage and passes.
  array.SetSize(count);
  if (count > 0 && (array.error != 0 || array.count != count))
    archive.Fail(kRefused.cause, std::string(kRefused.detail));
}

platform::DateTime WithDayNumber(const platform::DateTime& date, double days) {
  return platform::DateTime(days, date.GetStatus());
}

// Copies the elements into the block `to` already has when it is large enough.
// Otherwise a fresh copy gets just the elements' size, and a block that is
// reused copy after copy (a worker's genome, a population member) at least
// doubles, so that it soon stops asking for storage.
template <class Array>
void AssignKeepingStorage(Array& to, const Array& from) {
  to.growBy = from.growBy;
  if (!to.AssignElements(from, 2 * to.capacity)) return;  // refused: empty, error set
  // The array now holds a full copy, so a flag left by an earlier refusal no longer applies.
  to.error = 0;
}

}  // namespace

CMetric::CMetric() { Reset(); }

// tradeCount is copied although the trades are emptied, so afterwards it can differ from
// trades.count. The self check matters: without it, a record assigned to itself would lose its
// trades and points.
void CMetric::AssignScores(const CMetric& other) {
  if (this == &other) return;
  AssignKeepingStorage(values, other.values);
  startDate = other.startDate;
  endDate = other.endDate;
  startEquity = other.startEquity;
  trades.count = 0;
  equityPoints.count = 0;
  tradeCount = other.tradeCount;
  hasResults = other.hasResults;
  dayCount = other.dayCount;
}

// Each array is copied on its own. If one is refused it ends up empty with its error flag set
// while the other members are still copied, so the flags tell whether the copy is complete.
CMetric& CMetric::operator=(const CMetric& other) {
  if (this == &other) return *this;
  AssignKeepingStorage(values, other.values);
  startDate = other.startDate;
  endDate = other.endDate;
  startEquity = other.startEquity;
  AssignKeepingStorage(trades, other.trades);
  AssignKeepingStorage(equityPoints, other.equityPoints);
  tradeCount = other.tradeCount;
  hasResults = other.hasResults;
  dayCount = other.dayCount;
  return *this;
}

void CMetric::Reset() {
  values.RemoveAll();
  values.SetSize(kMetricCount);
  // If the storage was refused the range is empty and this does nothing.
  std::fill(values.begin(), values.end(), 0.0);
  startDate = WithDayNumber(startDate, 0.0);
  endDate = WithDayNumber(endDate, 0.0);
  startEquity = 0.0;
  tradeCount = 0;
  hasResults = 0;
  dayCount = 0;
  trades.RemoveAll();
  equityPoints.RemoveAll();
}

// The quick path needs exactly kMetricCount values. After a refused allocation, or a load from a
// file with more metrics, the full Reset restores that size.
void CMetric::ResetKeepingStorage() {
  if (values.count != kMetricCount) {
    Reset();
    return;
  }
  std::fill(values.begin(), values.end(), 0.0);
  startDate = WithDayNumber(startDate, 0.0);
  endDate = WithDayNumber(endDate, 0.0);
  startEquity = 0.0;
  tradeCount = 0;
  hasResults = 0;
  dayCount = 0;
  trades.count = 0;
  equityPoints.count = 0;
}

void CMetric::Serialize(Archive& archive) {
  if (archive.IsStoring()) {
    // The order of these writes is the order in which LoadFrom reads; a change here needs a new
    // version branch there.
    archive.WriteInt32(values.count);
    for (double value : values) archive.WriteDouble(value);
    archive << startDate << endDate << startEquity << tradeCount << hasResults << dayCount;
    archive.WriteInt32(trades.count);
    for (const TradeData& trade : trades) trade.Store(archive);
    archive.WriteInt32(equityPoints.count);
    for (const DateValue& point : equityPoints) archive << point.value << point.date;
    return;
  }
  const std::int32_t version = archive.GetSchema();
  Reset();
  LoadFrom(archive, version);
}

void CMetric::LoadFrom(Archive& archive, std::int32_t version) {
  using namespace archive_version;
  if (version <= kNoMetrics) return;

  const std::int32_t stored = archive.ReadCount(kDoubleSize);
  // A file with 100 values still gives 116 entries, the last 16 zero; one with 120 keeps all 120.
  SizeOrFail(archive, values, std::max(stored, kMetricCount));
  std::fill(values.begin(), values.end(), 0.0);  // metrics added since the file was written stay 0
  for (std::int32_t i = 0; i < stored; ++i) values[i] = archive.ReadDouble();

  if (version > kNoTradeSizes) archive >> startDate >> endDate >> startEquity;
  if (version > kLegacyMetricBlock) {
    archive >> tradeCount >> hasResults;
    if (version > kNoDayCount) {
      archive >> dayCount;
    } else if (version <= kSeparateOpenProfit) {
      // Here the open profit follows the counts as a separate number. With 50 open and a net
      // profit of 200, the total becomes 250. This must come after the loop that fills the values.
      const double openProfit = archive.ReadDouble();
      values[MetricOpenProfit] = openProfit;
      values[MetricTotalNetProfit] = openProfit + values[MetricNetProfit];
    }
  } else {
    // These files store no counts, so the flag is derived from the number of trades. The block
    // after it is read and dropped to bring the archive to the trades.
    hasResults = values[MetricNumTrades] > 0 ? 1 : 0;
    const std::int32_t dropped = archive.ReadCount(kDoubleSize);
    for (std::int32_t i = 0; i < dropped; ++i) archive.ReadDouble();
  }

  LoadCountedArray(archive, trades, TradeData::MinArchiveSize(version), kRefused,
                   [&](TradeData& trade) { trade.Load(archive, version); });
  // Has to wait until the trades are loaded, as their number is the count.
  if (version <= kLegacyMetricBlock) tradeCount = trades.count;

  if (version <= kNoEquityPoints) return;
  const bool doubles = version <= kDoublePrices;
  // A point takes at least 20 bytes with a double value and 16 with a float.
  LoadCountedArray(archive, equityPoints, (doubles ? kDoubleSize : sizeof(float)) + kDateSize, kRefused,
                   [&](DateValue& point) {
                     point.value = doubles ? static_cast<float>(archive.ReadDouble()) : archive.ReadFloat();
                     point.date = archive.ReadDateTime();
                   });
}
