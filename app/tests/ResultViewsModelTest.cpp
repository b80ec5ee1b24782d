/*
 * Checks the models behind the trades pane, the equity chart, the trading orders text and the
 * consider/include list, without opening a window. Trade and Strategy build small strategies in
 * memory: the trades go into the combined result set, while the three segments get only counts and
 * net profits. The trades pane reads its strategy through a document's selection; the chart and
 * order functions take a strategy directly, and the include list is fed its items.
 */
#include <gtest/gtest.h>

#include "app/views/ConsiderIncludeList.h"
#include "app/views/EquityAxes.h"
#include "app/views/EquityChart.h"
#include "app/views/TradeList.h"
#include "app/views/TradesPaneModel.h"
#include "app/views/TradingOrdersText.h"
#include "files/CVarkelDoc.h"
#include "results/MetricIds.h"

namespace {

// The fields a caller does not pass are the same for each trade, so tests differ only in symbol,
// market, net profit and open state.
TradeData Trade(const wchar_t* symbol, std::int32_t market, float net, bool open = false) {
  TradeData trade;
  trade.symbol = SymbolName(symbol);
  trade.marketIndex = market;
  trade.netProfit = net;
  trade.quantity = 1.0f;
  trade.direction = 0;
  trade.isOpen = open ? 1 : 0;
  trade.entryDate = platform::DateTime(45000.0);
  trade.exitDate = platform::DateTime(45001.0);
  return trade;
}

// A strategy with the trades in its combined set and, per segment, a trade count and net profit.
GPGenome Strategy(std::initializer_list<TradeData> trades, std::array<int, 3> counts = {0, 0, 0},
                  std::array<double, 3> nets = {0, 0, 0}) {
  GPGenome g;
  // Each set is reset first, so the values a test reads are the ones written below or the reset
  // state.
  for (CMetric& set : g.Results.metrics) set.Reset();
  CMetric& combined = g.Results.metrics[ResultAllSegs];
  combined.startEquity = 100000.0;
  for (const TradeData& t : trades) combined.trades.Add(t);
  combined.tradeCount = combined.trades.count;
  // The count is kept both as a field and as a metric value; the two must agree, whichever one the
  // code under test reads.
  combined.values[MetricNumTrades] = combined.trades.count;
  for (int s = 0; s < 3; ++s) {
    g.Results.metrics[s].values[MetricNumTrades] = counts[s];
    g.Results.metrics[s].tradeCount = counts[s];
    g.Results.metrics[s].values[MetricNetProfit] = nets[s];
  }
  g.Results.onBuildMarkets = 1;
  return g;
}

}  // namespace

TEST(TradesPaneModel, RowsFollowTheSelectionAndStressRunsAreNotListed) {
  CVarkelDoc doc;
  doc.DeleteContents();
  GPGenome a = Strategy({Trade(L"b", 0, 10.0f), Trade(L"B", 0, -4.0f), Trade(L"a", 0, 6.0f, true)});
  GPGenome b = Strategy({Trade(L"x", 0, 1.0f), Trade(L"x", 0, 2.0f)});
  b.StressTested = 1;
  // One of this strategy's two trades now belongs to stress run 1, so a single row is expected
  // once it is selected.
  b.Results.metrics[ResultAllSegs].trades[1].stressRun = 1;
  doc.buildResults.AddMember(a);
  doc.buildResults.AddMember(b);
  TradesPaneModel model;
  model.SetDocument(&doc);
  model.Update();
  ASSERT_EQ(model.RowCount(), 3);
  // The curve adds each net profit to the starting equity, open trade included: 100010, 100006,
  // 100012.
  EXPECT_DOUBLE_EQ(model.Equity().back(), 100000.0 + 10.0 - 4.0 + 6.0);
  EXPECT_EQ(model.CellText(2, kTradeExitDate), L"open");

  // By code unit B is 0x42, a is 0x61 and b is 0x62, so the rows read B, a, b.
  model.ClickColumn(kTradeSymbol);  // code-unit order: upper case first
  EXPECT_EQ(model.CellText(0, kTradeSymbol), L"B");
  EXPECT_EQ(model.CellText(1, kTradeSymbol), L"a");
  model.Update();  // the same strategy and count keep the sort
  EXPECT_EQ(model.CellText(0, kTradeSymbol), L"B");

  doc.selectedBuild = 1;  // another strategy: trade order again, base run only
  model.Update();
  EXPECT_EQ(model.RowCount(), 1);
  EXPECT_EQ(model.SortColumn(), kTradeNumber);
  EXPECT_TRUE(model.HasTrades());
}

TEST(EquityChart, AxesStepsAndFlatCurves) {
  // The data range is 22500. With a step of 5000 the low end already lies on a step, and 102500 is
  // rounded up to 105000.
  const EquityAxes axes = MakeEquityAxes(0, 12, 80000, 102500);
  EXPECT_DOUBLE_EQ(axes.stepY, 5000.0);
  EXPECT_DOUBLE_EQ(axes.yLow, 80000.0);
  EXPECT_DOUBLE_EQ(axes.yHigh, 105000.0);
  EXPECT_DOUBLE_EQ(axes.stepX, 2.0);
  // X counts trades, so even a range of 0 to 3 keeps a step of one whole trade.
  EXPECT_DOUBLE_EQ(MakeEquityAxes(0, 3, 0, 1).stepX, 1.0);
  // Equal lowest and highest values give a range of zero; the step must still be positive, as axis
  // marks cannot advance by zero.
  const EquityAxes flat = MakeEquityAxes(0, 2, 100000, 100000);
  EXPECT_GT(flat.stepY, 0.0);
  // Hue is a fraction of a full turn. Value 0.8 gives the strongest channel 0.8 * 255 = 204, and
  // saturation 0.5 leaves the others at half of that, 102.
  EXPECT_EQ(HsvToColour(0.333333, 0.5, 0.8), Rgb(102, 204, 102));
  EXPECT_EQ(HsvToColour(0.666667, 0.5, 0.8), Rgb(102, 102, 204));
  EXPECT_EQ(HsvToColour(0.0, 0.5, 0.8), Rgb(204, 102, 102));
}

TEST(EquityChart, CurvesPerMarketAndSegmentLegend) {
  const GPGenome three = Strategy({Trade(L"ES", 0, 100), Trade(L"NQ", 1, -50), Trade(L"CL", 2, 20), Trade(L"ES", 0, 5)},
                                  {2, 1, 1}, {105, -50, 20});
  const EquitySeries series = PrepareEquitySeries(three);
  // Four trades give five points, because the curve begins with the starting equity at x = 0.
  ASSERT_EQ(series.first.xs.size(), 5u);
  // The equity runs 100000, 100100, 100050, 100070, 100075, so the peak comes after the first
  // trade.
  EXPECT_DOUBLE_EQ(series.yMax, 100100.0);
  EXPECT_DOUBLE_EQ(series.xMax, 4.0);
  // Three different markets plus the portfolio curve make four; the second ES trade adds no curve
  // of its own.
  EXPECT_EQ(CurveCount(three, false), 4);
  EXPECT_EQ(CurveLabel(three, 0), L"Portfolio");
  EXPECT_EQ(CurveLabel(three, 1), L"ES");
  EXPECT_EQ(CurveLabel(three, 3), L"CL");
  // A market's curve keeps the trades' places in the whole list.
  EXPECT_EQ(GroupCurve(three, 0).xs, (std::vector<double>{0, 1, 4}));

  const EquityColours colours = EquitySegmentColours(0);
  const auto legend = SegmentLegend(three, colours);
  ASSERT_EQ(legend.size(), 4u);
  EXPECT_EQ(legend[0].text + legend[1].text + legend[2].text + legend[3].text, L"Training | Test | Validation");
  EXPECT_EQ(legend[0].colour, colours.trainingBlue);
  EXPECT_EQ(legend[2].colour, colours.testGrey);
  // The validation segment has a net profit of 20, and the last legend entry carries the profit
  // colour.
  EXPECT_EQ(legend[3].colour, kLegendProfit);
  const SegmentBoundaries bounds = EquityBoundaries(three, false);
  EXPECT_TRUE(bounds.line1 && bounds.line2);
  // Boundaries are running sums of the segment trade counts 2, 1, 1: the first line is at 2, the
  // second at 2 + 1 = 3.
  EXPECT_DOUBLE_EQ(bounds.b1, 2.0);
  EXPECT_DOUBLE_EQ(bounds.b2, 3.0);

  const GPGenome one = Strategy({Trade(L"ES", 0, 100), Trade(L"ES", 0, 5)});
  // With a single market the portfolio curve would repeat that market's curve, so there is one
  // curve and it bears the symbol.
  EXPECT_EQ(CurveCount(one, false), 1);
  EXPECT_EQ(CurveLabel(one, 0), L"ES");
}

TEST(TradingOrdersText, NeverEvaluatedAndPrunedExits) {
  GPGenome strategy;
  EXPECT_EQ(OpenPositionsText(&strategy), L"   Orders not available. Evaluate strategy or Reload chart to update.\r\n");
  EXPECT_EQ(NewOrdersText(&strategy), L"   Not available.\r\n");
  EXPECT_EQ(OpenPositionsText(nullptr), L"");

  TradePosInfo flat(5);  // a market index outside the strategy's markets
  // One stored end position is enough to count as evaluated: the texts change from not available
  // to Flat and None.
  strategy.EndPositions.Add(flat);
  EXPECT_EQ(OpenPositionsText(&strategy), L"symbol:\r\n   Flat\r\n\r\n");
  EXPECT_EQ(NewOrdersText(&strategy), L"   None\r\n");

  TradeOrder market, stop, entry;
  market.category = 1, market.priceKind = 0, market.marketIndex = 5, market.action = 1;
  // This order shares category, market and action with the one above and differs in price kind.
  // The expected text leaves it out, while the order of category 0 stays.
  stop.category = 1, stop.priceKind = 1, stop.marketIndex = 5, stop.action = 1, stop.price = 61.25;
  entry.category = 0, entry.priceKind = 2, entry.marketIndex = 5;
  strategy.NextBarOrders.Add(market);
  strategy.NextBarOrders.Add(stop);
  strategy.NextBarOrders.Add(entry);
  const std::wstring text = NewOrdersText(&strategy);
  EXPECT_EQ(text, L"symbol:\r\n   " + market.GetText(L"symbol") + L"\r\n\r\nsymbol:\r\n   " + entry.GetText(L"symbol") +
                      L"\r\n\r\n");
  // The stored orders stay whole.
  EXPECT_EQ(strategy.NextBarOrders.count, 3);
}

TEST(ConsiderIncludeList, ClicksAlternateAndRebuildsKeepTheOrder) {
  ConsiderIncludeList list;
  // The last field of an item is its availability, and the first flag is the mark shown in column
  // 2. The true argument starts a fresh list, while the later call with false keeps the row order.
  list.SetItems({{L"b", true, false, true}, {L"A", false, false, true}, {L"c", true, true, false}}, true);
  EXPECT_EQ(ConsiderIncludeList::Columns(L"Indicator", false)[1].width, 160);
  EXPECT_EQ(ConsiderIncludeList::Columns(L"Indicator", true)[2].width, 60);

  list.ClickColumn(2);  // first click ascending: empty marks before "X"
  EXPECT_EQ(list.ItemOfRow(0), 1);
  EXPECT_EQ(list.ItemOfRow(1), 0);
  EXPECT_EQ(list.ItemOfRow(2), 2);
  list.ClickColumn(1);  // second click descending, whatever the column; names without case
  EXPECT_EQ(list.CellText(0, 1), L"c");
  EXPECT_EQ(list.CellText(2, 1), L"A");
  EXPECT_FALSE(list.RowAvailable(0));

  // Item b loses its mark here, but the rows stay in the order c, b, A from the last click, so row
  // 1 now shows an empty mark.
  list.SetItems({{L"b", false, false, true}, {L"A", false, false, true}, {L"c", true, true, false}}, false);
  EXPECT_EQ(list.CellText(0, 1), L"c");
  EXPECT_EQ(list.CellText(1, 2), L"");
  // The third click is ascending again, since the direction alternates over the whole list and not
  // per column.
  list.ClickColumn(0);  // by item number
  EXPECT_EQ(list.CellText(0, 0), L"1");
  EXPECT_EQ(list.CellText(2, 0), L"3");
}
