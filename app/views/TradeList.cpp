/*
 * Turns the trades of a combined result set into cell texts, sort keys, running equity and a row
 * order, holding no state of its own. Callers take the listed count, build the equity for that
 * many trades, then pass that equity on for sorting and for cell text. Equity is indexed by trade
 * number, not by displayed row. Cells that read "open" or "NA" get a sort key beyond real values,
 * so text and key rules must change together.
 */
#include "app/views/TradeList.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/UtilitiesLocale.h"
#include "core/UtilitiesNumberText.h"
#include "platform/LocaleUser.h"
#include "platform/WideString.h"
#include "results/CMetric.h"
#include "results/GPResults.h"
#include "results/TradeData.h"
#include "rules/GPOrder.h"

namespace {

// Indexed by TradeListColumn, so the entries must follow the order of that enum. A new column
// needs its heading at the matching place, or later titles shift and the last one is null.
constexpr TradeListHeading kHeadings[kTradeColumnCount] = {
    {L"Trade", 60},        {L"Symbol", 60},     {L"Entry Date", 130},      {L"Signal Price", 80},
    {L"Entry Price", 80},  {L"Entry Signal", 70}, {L"Exit Date", 130},     {L"Signal Price", 80},
    {L"Exit Price", 80},   {L"Exit Signal", 70}, {L"Stop Price", 80},      {L"Direction", 60},
    {L"Quantity", 60},     {L"Profit/Loss", 100}, {L"Costs", 80},          {L"Net Profit/Loss", 100},
    {L"Risk", 100},        {L"Equity", 100},
};

// Open trades and missing values sort after every real value ascending.
constexpr double kLast = std::numeric_limits<float>::max();

std::wstring Price(float value) { return platform::FormatW(L"%.6f", static_cast<double>(value)); }
std::wstring Money(double value) { return FormatSignificantMin2Decimals(value, 7, 1); }

// The date and, unless it is midnight, the time, in the user's short form.
std::wstring DateText(const platform::DateTime& date) {
  const double days = date.Value();
  // A whole number of days is midnight: 45000.0 shows the date alone, 45000.5 adds the time
  // 12:00:00 PM.
  const bool midnight = days == std::floor(days);
  return date.Format(midnight ? L"%#m/%#d/%Y" : L"%#m/%#d/%Y %#I:%M:%S %p");
}

double GrossProfit(const TradeData& trade) {
  // A closed trade's net profit already has its costs taken off, so they are added back: net 95
  // with costs 5 gives 100. An open trade's figure is used as it stands.
  return trade.isOpen != 0 ? trade.netProfit : static_cast<double>(trade.netProfit) + trade.costs;
}

// Gives the numeric key that matches the cell's text. Symbol has no case here because
// SortedTradeOrder compares it as text before reaching this function.
double TradeKey(const TradeData& trade, std::int32_t k, std::int32_t column, double equity) {
  const bool open = trade.isOpen != 0;
  switch (column) {
    case kTradeNumber: return k + 1;
    case kTradeEntryDate: return trade.entryDate.Value();
    case kTradeEntrySignalPrice: return trade.entrySignalPrice;
    case kTradeEntryPrice: return trade.entryPrice;
    case kTradeEntrySignal: return trade.entryOrderType;
    case kTradeExitDate: return open ? kLast : trade.exitDate.Value();
    case kTradeExitSignalPrice: return open ? kLast : trade.exitSignalPrice;
    case kTradeExitPrice: return open ? kLast : trade.exitPrice;
    case kTradeExitSignal: return open ? kLast : trade.exitOrderType;
    // A stop price of zero or less means none; the cell shows "NA" and sorts last ascending, first
    // descending.
    case kTradeStopPrice: return trade.stopPrice > 0.0f ? trade.stopPrice : kLast;
    case kTradeDirection: return trade.direction == 0 ? 0 : 1;
    case kTradeQuantity: return trade.quantity;
    case kTradeProfitLoss: return GrossProfit(trade);
    case kTradeCosts: return open ? kLast : trade.costs;
    case kTradeNetProfitLoss: return trade.netProfit;
    // Only a zero risk counts as missing; a negative one is a real value and sorts as such.
    case kTradeRisk: return std::fabs(trade.risk) > 0.0f ? trade.risk : kLast;
    // An open trade still shows its equity in the cell, yet sorts with the missing values.
    case kTradeEquity: return open ? kLast : equity;
    default: return kLast;
  }
}

// Stable insertion of k at its place in `order` by the comparison "sorts after".
template <typename Key, typename After>
void Insert(std::vector<Key>& keys, std::vector<std::int32_t>& order, const Key& key, std::int32_t k, After after) {
  // Scans back from the end and stops at the first key that need not move, so equal keys stay in
  // arrival order. Ascending keys 3, 1, 3 give the order 1, 0, 2. Both vectors are inserted at the
  // same place to stay parallel. Input already in order costs one comparison per trade, reversed
  // input a full scan.
  std::size_t at = keys.size();
  while (at > 0 && after(keys[at - 1], key)) --at;
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
  order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), k);
}

}  // namespace

// The index is not checked: it must be from 0 to kTradeColumnCount - 1.
const TradeListHeading& TradeListColumnHeading(std::int32_t column) { return kHeadings[column]; }

std::int32_t ListedTradeCount(const CMetric& combined) {
  // The stated count and the stored trades can differ, so the smaller one wins: 120 stated with
  // 100 stored lists 100. A negative count lists none.
  return std::max(0, std::min(combined.tradeCount, combined.trades.count));
}

std::vector<double> RunningEquity(const CMetric& combined, std::int32_t count) {
  std::vector<double> equity;
  equity.reserve(static_cast<std::size_t>(std::max(count, 0)));
  double running = combined.startEquity;
  for (std::int32_t i = 0; i < count && i < combined.trades.count; ++i) {
    // Starting at 10000, net profits of 200 and -50 give 10200 and 10150. An open trade's net
    // profit is included too.
    running += combined.trades[i].netProfit;
    equity.push_back(running);
  }
  return equity;
}

std::wstring TradeCellText(const TradeData& trade, std::int32_t k, std::int32_t column, double equity) {
  const bool open = trade.isOpen != 0;
  switch (column) {
    case kTradeNumber: return platform::FormatW(L"%d", k + 1);
    case kTradeSymbol: return trade.symbol;
    case kTradeEntryDate: return DateText(trade.entryDate);
    case kTradeEntrySignalPrice: return Price(trade.entrySignalPrice);
    case kTradeEntryPrice: return Price(trade.entryPrice);
    case kTradeEntrySignal: return OrderTypeShortName(trade.entryOrderType);
    case kTradeExitDate: return open ? L"open" : DateText(trade.exitDate);
    case kTradeExitSignalPrice: return open ? L"NA" : Price(trade.exitSignalPrice);
    case kTradeExitPrice: return open ? L"NA" : Price(trade.exitPrice);
    case kTradeExitSignal: return open ? L"NA" : OrderTypeShortName(trade.exitOrderType);
    case kTradeStopPrice: return trade.stopPrice > 0.0f ? Price(trade.stopPrice) : L"NA";
    case kTradeDirection: return trade.direction != 0 ? L"Short" : L"Long";
    case kTradeQuantity: {
      const double whole = std::trunc(static_cast<double>(trade.quantity));
      // Fractions above a tiny tolerance show six decimals, others a whole number: 2.5 gives
      // "2.500000", 3 gives "3".
      if (trade.quantity - whole > std::ldexp(1.0, -23)) return Price(trade.quantity);
      return platform::FormatW(L"%d", static_cast<std::int32_t>(whole));
    }
    case kTradeProfitLoss: return Money(GrossProfit(trade));
    case kTradeCosts: return open ? L"NA" : Money(trade.costs);
    case kTradeNetProfitLoss: return Money(trade.netProfit);
    case kTradeRisk: return std::fabs(trade.risk) > 0.0f ? Money(trade.risk) : L"NA";
    case kTradeEquity: return FormatLocaleNumber(equity, 1, 1, platform::UserDefaultLocaleId());
    default: return L"???";
  }
}

std::vector<std::int32_t> SortedTradeOrder(const CMetric& combined, const std::vector<double>& equity,
                                           std::int32_t column, bool ascending) {
  // The length of `equity` sets how many trades are sorted, so a caller limits the rows by
  // shortening it.
  const std::int32_t count = std::min(static_cast<std::int32_t>(equity.size()), combined.trades.count);
  std::vector<std::int32_t> order;
  order.reserve(static_cast<std::size_t>(std::max(count, 0)));
  if (column == kTradeSymbol) {
    std::vector<std::wstring> keys;
    for (std::int32_t k = 0; k < count; ++k) {
      Insert(keys, order, combined.trades[k].symbol.Text(), k, [ascending](const std::wstring& a, const std::wstring& b) {
        return ascending ? a > b : a < b;
      });
    }
    return order;
  }
  std::vector<double> keys;
  for (std::int32_t k = 0; k < count; ++k) {
    const double key = TradeKey(combined.trades[k], k, column, equity[static_cast<std::size_t>(k)]);
    // Descending flips the comparison instead of reversing the result, which keeps equal keys in
    // trade order: 5, 8, 5 descending gives 1, 0, 2.
    Insert(keys, order, key, k, [ascending](double a, double b) { return ascending ? a > b : a < b; });
  }
  return order;
}

// Finds the segment from the trade's position, as the combined set holds the segments one after
// another with validation last. With counts 50, 20 and 10, trade 55 is segment 1; with testFirst,
// trades 0 to 19 are segment 1 and trade 55 is segment 0. A position past all three counts gives
// 0.
std::int32_t TradeSegment(const GPResults& results, std::int32_t k, bool testFirst) {
  const std::int32_t c0 = results.metrics[ResultTrain].tradeCount;
  const std::int32_t c1 = results.metrics[ResultTest].tradeCount;
  const std::int32_t c2 = results.metrics[ResultValidate].tradeCount;
  if (k >= c0 + c1 && k < c0 + c1 + c2) return 2;
  const std::int32_t firstTest = testFirst ? 0 : c0;
  if (k >= firstTest && k < firstTest + c1) return 1;
  return 0;
}
