#pragma once
// What the Trade List pane shows of the selected strategy's trades: the columns,
// the running equity, the text and sort key of every cell, the stable row order
// and the segment of each trade, which picks its colours.

#include <cstdint>
#include <string>
#include <vector>

class CMetric;
class GPResults;
struct TradeData;

enum TradeListColumn : std::int32_t {
  kTradeNumber = 0,
  kTradeSymbol,
  kTradeEntryDate,
  kTradeEntrySignalPrice,
  kTradeEntryPrice,
  kTradeEntrySignal,
  kTradeExitDate,
  kTradeExitSignalPrice,
  kTradeExitPrice,
  kTradeExitSignal,
  kTradeStopPrice,
  kTradeDirection,
  kTradeQuantity,
  kTradeProfitLoss,
  kTradeCosts,
  kTradeNetProfitLoss,
  kTradeRisk,
  kTradeEquity,
  kTradeColumnCount,
};

struct TradeListHeading {
  const wchar_t* title;
  std::int32_t width;  // pixels at 96 DPI
};
const TradeListHeading& TradeListColumnHeading(std::int32_t column);

// The trades listed: the combined set's trades (at most its trade count).
std::int32_t ListedTradeCount(const CMetric& combined);
// Equity after each listed trade, in trade order, from the set's starting equity.
std::vector<double> RunningEquity(const CMetric& combined, std::int32_t count);

// The cell text of trade k; `equity` is its running equity.
std::wstring TradeCellText(const TradeData& trade, std::int32_t k, std::int32_t column, double equity);

// The rows sorted by a column, stable both ways. Dates sort as doubles, so
// trades of one day keep their time order; "Symbol" sorts by UTF-16 code units.
std::vector<std::int32_t> SortedTradeOrder(const CMetric& combined, const std::vector<double>& equity,
                                           std::int32_t column, bool ascending);

// The data segment (0, 1 or 2) a trade's colours follow.
std::int32_t TradeSegment(const GPResults& results, std::int32_t k, bool testFirst);
