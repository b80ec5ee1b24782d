#pragma once
// The performance of a strategy on one data segment and one side of the market:
// the 116 metric values, the segment's dates and starting equity, its trades
// and, where kept, the points of its equity curve.

#include <cstdint>

#include "core/GPArray.h"
#include "platform/DateTime.h"
#include "platform/Serializable.h"
#include "results/DateValue.h"
#include "results/TradeData.h"

class CMetric : public platform::Serializable {
 public:
  GPArrayF<double> values;  // indexed by metric id; 116 entries after a reset
  platform::DateTime startDate;  // earliest first bar of the segment over the markets
  platform::DateTime endDate;    // latest last bar of the segment over the markets
  double startEquity = 0.0;
  GPArray<TradeData> trades;
  GPArray<DateValue> equityPoints;  // only the All Segs set keeps them
  std::int32_t tradeCount = 0;  // entries of `trades`, open ones included, when computed
  std::int32_t hasResults = 0;  // 1 once the segment had bars and was computed
  std::int32_t dayCount = 0;    // days behind the per-day figures

  CMetric();
  CMetric(const CMetric&) = default;
  CMetric(CMetric&&) noexcept = default;
  CMetric& operator=(CMetric&&) noexcept = default;
  // The other set's contents; the values, trades and points reuse this set's
  // storage when it is large enough, so that copying a member into a worker's
  // genome or back asks for no storage run after run.
  CMetric& operator=(const CMetric& other);
  // The other set's values, dates, equity and counts without its trades and
  // points, which are emptied (storage kept): all a breeding parent is judged by.
  void AssignScores(const CMetric& other);

  // 116 zero values, day numbers of both dates 0 (status kept), no trades or
  // points, counts and equity 0. When the values cannot be allocated the array
  // stays empty with its error flag set.
  void Reset();
  // The same, but the values, trades and points keep their storage (emptied),
  // so that an evaluation run after run asks for none.
  void ResetKeepingStorage();

  // Loading reads by the archive's schema number (the file version). A count
  // beyond the data left or storage that cannot be obtained raises an
  // ArchiveException, and the record is then left reset or partly read.
  void Serialize(platform::Archive& archive) override;
  const char* ClassName() const override { return "CMetric"; }

 private:
  void LoadFrom(platform::Archive& archive, std::int32_t version);
};
