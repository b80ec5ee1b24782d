#pragma once
// Follows the account equity of one metric set bar by bar during the results
// pass: highs and lows, drawdowns with their depth, length and trades, the
// longest flat period and the monthly returns; writes the drawdown, equity,
// Sharpe and Sortino metrics when the pass ends.

#include <cstdint>

#include "core/GPArray.h"
#include "platform/DateTime.h"

class CMetric;
struct TradeData;

// A length of time in days; null or invalid spans take part in no comparison.
struct DaySpan {
  double days = 0.0;
  std::int32_t status = 0;  // 0 valid, 1 invalid, 2 null
  static DaySpan Between(const platform::DateTime& from, const platform::DateTime& to);
  DaySpan operator+(const DaySpan& other) const;
  bool Valid() const { return status == 0; }
};

class EquityStats {
 public:
  EquityStats() = default;
  explicit EquityStats(std::int32_t marketCount) { Start(marketCount); }
  // Ready for a new pass over `marketCount` markets; keeps its storage.
  void Start(std::int32_t marketCount);

  // One event: equity before it, its money change, its favourable and adverse
  // excursions (from the equity before), the bar's date, market and place in
  // the merged bars, and the trade behind it (-1 none) in `trades`.
  void Update(double before, double change, double favourable, double adverse, const platform::DateTime& date,
              std::int32_t market, std::int32_t barIndex, std::int32_t trade, const GPArray<TradeData>& trades,
              CMetric& metric);
  void Finish(CMetric& metric);

  double equity = 0.0;

 private:
  void EndDrawdown(const platform::DateTime& end, CMetric& metric);

  std::int32_t drawdownCount = 0;
  double sumDrawdown = 0.0, sumDrawdownPct = 0.0, sumDrawdownTrades = 0.0;
  double curDrawdown = 0.0, curDrawdownPct = 0.0;
  double periodMaxDrawdown = 0.0, periodMaxDrawdownPct = 0.0;
  double maxDrawdown = 0.0, maxDrawdownPct = 0.0;
  std::int32_t tradesInMaxDrawdown = 0;
  DaySpan lengthMaxDrawdown;
  std::int32_t tradesInMaxDrawdownPct = 0;
  DaySpan lengthMaxDrawdownPct;
  std::int32_t drawdownTrades = 0, inDrawdown = 0, newMaxDrawdown = 0, newMaxDrawdownPct = 0;
  platform::DateTime drawdownStart = platform::DateTime::MakeNull();
  platform::DateTime drawdownEnd = platform::DateTime::MakeNull();
  DaySpan sumDrawdownLength, longestDrawdown;
  double equityHigh = 0.0, equityLow = 0.0, prevEquity = 0.0;
  std::int32_t lastBarIndex = -1;
  platform::DateTime lastDate = platform::DateTime::MakeNull();  // of the last update
  DaySpan flatPeriod, maxFlatPeriod;
  platform::DateTime lastChangeDate = platform::DateTime::MakeNull();
  GPArrayF<double> monthlyReturns;
  double lastMonthReturn = 0.0, monthStartEquity = 0.0;
  GPArrayF<std::int32_t> lastTradeByMarket;
  std::int32_t month = 0, year = 0, started = 0;
};
