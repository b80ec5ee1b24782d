/*
 * Tests the trade list from single cells up to whole orders: the text of a cell, the running
 * equity, the sorted index lists and the segment a trade falls in. Small builders make the trades
 * and the metric that holds them. The sort tests compute the equity first, because the sort takes
 * it as an argument, and expected orders are indexes into the metric's trades, not trade values.
 */
#include <gtest/gtest.h>

#include "app/views/TradeList.h"
#include "results/CMetric.h"
#include "results/GPResults.h"
#include "results/TradeData.h"

namespace {

// The exit is 0.01 day, about 14.4 minutes, after the entry, so exit dates follow the same order
// as entry dates. Open trades get an exit date too, which lets the tests show that it is not
// displayed.
TradeData Trade(double entryDays, float net, float costs, float quantity, bool open = false) {
  TradeData trade;
  trade.entryDate = platform::DateTime(entryDays);
  trade.exitDate = platform::DateTime(entryDays + 0.01);
  trade.netProfit = net;
  trade.costs = costs;
  trade.quantity = quantity;
  trade.direction = 0;
  trade.isOpen = open ? 1 : 0;
  return trade;
}

CMetric Combined(std::initializer_list<TradeData> trades) {
  CMetric metric;
  metric.startEquity = 100000.0;
  for (const TradeData& t : trades) metric.trades.Add(t);
  // The count is a separate field from the array's own and has to be set after the trades are
  // added.
  metric.tradeCount = metric.trades.count;
  return metric;
}

}  // namespace

TEST(TradeList, OpenTradeTextsAndQuantities) {
  const TradeData open = Trade(45000.0, 250.0f, 10.0f, 100.0f, true);
  EXPECT_EQ(TradeCellText(open, 0, kTradeExitDate, 0.0), L"open");
  EXPECT_EQ(TradeCellText(open, 0, kTradeExitPrice, 0.0), L"NA");
  EXPECT_EQ(TradeCellText(open, 0, kTradeExitSignalPrice, 0.0), L"NA");
  EXPECT_EQ(TradeCellText(open, 0, kTradeCosts, 0.0), L"NA");
  EXPECT_EQ(TradeCellText(open, 0, kTradeStopPrice, 0.0), L"NA");
  EXPECT_EQ(TradeCellText(open, 0, kTradeProfitLoss, 0.0), L"250.00");  // no costs added while open
  EXPECT_EQ(TradeCellText(open, 0, kTradeQuantity, 0.0), L"100");
  // A whole quantity prints without decimals, a fractional one with six.
  EXPECT_EQ(TradeCellText(Trade(1.0, 0, 0, 100.5f), 0, kTradeQuantity, 0.0), L"100.500000");
  EXPECT_EQ(TradeCellText(open, 0, kTradeDirection, 0.0), L"Long");
  // The trade index counts from 0 and the number shown from 1, so index 4 reads 5.
  EXPECT_EQ(TradeCellText(open, 4, kTradeNumber, 0.0), L"5");
  EXPECT_EQ(TradeCellText(open, 0, 99, 0.0), L"???");
}

TEST(TradeList, EquityAndSorts) {
  // Two trades of one day, minutes apart, listed out of time order; then an open one.
  const CMetric combined = Combined({Trade(45000.0 + 10.0 / 1440, 100.0f, 5.0f, 1.0f),
                                     Trade(45000.0 + 8.0 / 1440, -40.0f, 5.0f, 1.0f),
                                     Trade(44000.0, 15.5f, 0.0f, 1.0f, true)});
  const auto equity = RunningEquity(combined, ListedTradeCount(combined));
  ASSERT_EQ(equity.size(), 3u);
  // The sum is 100075.5: the costs of 5 are not taken off the net profits again, and the open
  // trade's 15.5 counts.
  EXPECT_DOUBLE_EQ(equity.back(), 100000.0 + 100.0 - 40.0 + 15.5);

  // Day 44000 comes first, then minute 8 before minute 10 of day 45000, so the time of day decides
  // within a day.
  EXPECT_EQ(SortedTradeOrder(combined, equity, kTradeEntryDate, true), (std::vector<std::int32_t>{2, 1, 0}));
  // The open trade sorts last by exit date.
  EXPECT_EQ(SortedTradeOrder(combined, equity, kTradeExitDate, true), (std::vector<std::int32_t>{1, 0, 2}));
  // Equal keys keep trade order both ways.
  EXPECT_EQ(SortedTradeOrder(combined, equity, kTradeQuantity, false), (std::vector<std::int32_t>{0, 1, 2}));
  // Descending by net profit: 100, 15.5, -40.
  EXPECT_EQ(SortedTradeOrder(combined, equity, kTradeNetProfitLoss, false), (std::vector<std::int32_t>{0, 2, 1}));
}

TEST(TradeList, SymbolsSortByCodeUnitsAndSegmentsColour) {
  CMetric combined = Combined({Trade(1, 0, 0, 1), Trade(2, 0, 0, 1), Trade(3, 0, 0, 1)});
  combined.trades[0].symbol = SymbolName(L"es");
  combined.trades[1].symbol = SymbolName(L"ZN");
  combined.trades[2].symbol = SymbolName(L"ES");
  const auto equity = RunningEquity(combined, 3);
  // Capitals come before small letters: E is 0x45, Z is 0x5A and e is 0x65, giving ES, ZN, es. A
  // sort that ignored case would put ZN last.
  EXPECT_EQ(SortedTradeOrder(combined, equity, kTradeSymbol, true), (std::vector<std::int32_t>{2, 1, 0}));

  // With counts 2, 1 and 1, trades 0 and 1 are training, 2 is test and 3 is validation. When the
  // last argument is true, trade 0 already falls in segment 1.
  GPResults results;
  results.metrics[ResultTrain].tradeCount = 2;
  results.metrics[ResultTest].tradeCount = 1;
  results.metrics[ResultValidate].tradeCount = 1;
  EXPECT_EQ(TradeSegment(results, 1, false), 0);
  EXPECT_EQ(TradeSegment(results, 2, false), 1);
  EXPECT_EQ(TradeSegment(results, 3, false), 2);
  EXPECT_EQ(TradeSegment(results, 0, true), 1);
}
