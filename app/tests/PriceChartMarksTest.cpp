/*
 * Checks what the price chart draws over its bars: trade markers, ideal-trade brackets,
 * predictions and the texts that go with them. Trades and predictions are first matched to the
 * chart's market and to bars by date, and the results then feed the tooltip. The expected numbers
 * follow from generated bars whose prices rise by one per bar, so a wrong bar index shows up as a
 * wrong price.
 */
#include <gtest/gtest.h>

#include "app/views/PriceChartMarks.h"
#include "data/BarTypes.h"
#include "data/GPPrices.h"
#include "genome/GPGenome.h"
#include "platform/WideString.h"

namespace {

// Bar b is dated day 45000 + b and has open 10 + b, high 12 + b, low 9 + b and close 11 + b. Bar 2
// thus reads 12, 14, 11, 13. The count is kept apart from the arrays and must be set to match
// them.
GPPrices Bars(int count) {
  GPPrices prices;
  prices.symbol.Symbol = L"ES";
  for (int b = 0; b < count; ++b) {
    prices.dates.Add(platform::DateTime(45000.0 + b));
    prices.open.Add(10.0 + b);
    prices.high.Add(12.0 + b);
    prices.low.Add(9.0 + b);
    prices.close.Add(11.0 + b);
    prices.volume.Add(100.0);
  }
  prices.barCount = count;
  return prices;
}

TradeData Trade(const wchar_t* symbol, double entryDay, double exitDay, bool open = false) {
  TradeData t;
  t.symbol = SymbolName(symbol);
  t.direction = 0;
  t.quantity = 100.0f;
  t.entryPrice = 12.5f;
  t.exitPrice = 14.0f;
  t.entryDate = platform::DateTime(entryDay);
  t.exitDate = platform::DateTime(exitDay);
  t.isOpen = open ? 1 : 0;
  return t;
}

}  // namespace

TEST(PriceChartMarks, TrianglesSitBesideTheBar) {
  // A long entry hangs below the price, left of the bar; its exit stands above, right of it.
  const auto entry = TradeTriangle(100, 50, 10, 0, 0);
  // With a size of 10, the left corner is 100 - 10 = 90. Screen y grows downwards, so 50 + 10 = 60
  // lies below the price and 40 above it.
  EXPECT_DOUBLE_EQ(entry[0].x, 90);
  EXPECT_DOUBLE_EQ(entry[0].y, 50);
  EXPECT_DOUBLE_EQ(entry[1].x, 100);
  EXPECT_DOUBLE_EQ(entry[2].y, 60);
  const auto exit = TradeTriangle(100, 50, 10, 0, 1);
  EXPECT_DOUBLE_EQ(exit[1].x, 110);
  EXPECT_DOUBLE_EQ(exit[1].y, 40);
  EXPECT_EQ(TradeMarkerColour(0, 0), Rgb(0, 128, 0));
  EXPECT_EQ(TradeMarkerColour(1, 0), Rgb(255, 0, 0));
  EXPECT_EQ(TradeMarkerColour(1, 1), Rgb(0, 0, 0));
  // A capped exit bracket lacks its closing tick; an empty box draws nothing.
  EXPECT_EQ(IdealBracket(0, 50, 20, 5, 0, 1, 1).size(), 3u);
  EXPECT_EQ(IdealBracket(0, 50, 20, 5, 0, 1, 0).size(), 4u);
  EXPECT_TRUE(IdealBracket(10, 10, 20, 5, 0, 0, 0).empty());
  // The last argument switches the colour between 35 and 36, so both sides of the limit are
  // checked.
  EXPECT_EQ(IdealMarkerColour(0, 1, 35), Rgb(255, 255, 255));
  EXPECT_EQ(IdealMarkerColour(0, 1, 36), Rgb(0, 0, 0));
}

TEST(PriceChartMarks, TradesOfTheChartsSymbolOnTheirBars) {
  const GPPrices prices = Bars(10);
  GPGenome strategy;
  // A reference, so the trades go into the strategy itself. The trade count is stored separately
  // and has to be set along with them.
  CMetric& combined = strategy.Results.metrics[ResultAllSegs];
  combined.trades.Add(Trade(L"ES", 45002.0, 45004.0));
  combined.trades.Add(Trade(L"NQ", 45003.0, 45005.0));
  combined.trades.Add(Trade(L"ES", 45004.0, 45009.0, true));
  combined.tradeCount = 3;
  const ChartTrades marks = MarkTrades(strategy, prices);
  // The first trade gives an entry on bar 2 and an exit on bar 4, the open one an entry on bar 4,
  // and the NQ trade is left out: three markers.
  ASSERT_EQ(marks.marks.size(), 3u);  // the open trade has no exit marker
  ASSERT_EQ(marks.events.at(4).size(), 2u);
  // Bar 4 carries the exit of the first trade and the entry of the open one; events keep the order
  // of the trades, so the exit comes first.
  EXPECT_EQ(marks.events.at(4)[0].isExit, 1);
  EXPECT_EQ(BarTooltip(prices, 2, &marks.events.at(2), {}),
            L"03/17/2023 00:00\nO: 12\nH: 14\nL: 11\nC: 13\nBuy 100 at 12.5");
  // Direction 1 with the exit flag is the closing of a short, which is worded as a purchase.
  EXPECT_EQ(BarTradeText({1, 1, 2.5, 61.25}), L"Buy to cover 2.5 at 61.25");
}

TEST(PriceChartMarks, IdealWindowsTitlesAndNotices) {
  GPPrices prices = Bars(60);
  IdealTrade ideal;
  ideal.side = 0;
  // Windows are given in bar indices with both ends included. The exit window 5 to 55 covers 51
  // bars, one beyond the cap, and needs more bars than the other tests use.
  ideal.entryFirst = 1, ideal.entryLast = 3, ideal.exitFirst = 5, ideal.exitLast = 55;
  prices.idealTrades.Add(ideal);
  const auto markers = IdealTradeMarkers(prices);
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_DOUBLE_EQ(markers[0].price, 10.0);  // the lowest low of the entry window
  EXPECT_DOUBLE_EQ(markers[1].lastBar - markers[1].firstBar + 1, 51.0);  // 50-bar window over 51 bars
  EXPECT_EQ(markers[1].capped, 1);
  // The exit takes the highest high of its window, that of bar 55: 12 + 55 = 67.
  EXPECT_DOUBLE_EQ(markers[1].price, 12.0 + 55);

  EXPECT_EQ(PriceChartTitle(true, L"ES, Daily", 4123.25, 3), L"ES, Daily, Last: 4123.25, Strategy #3");
  // Strategy number 0 means none and is left out of the title.
  EXPECT_EQ(PriceChartTitle(true, L"ES, Daily", 4123.25, 0), L"ES, Daily, Last: 4123.25");
  EXPECT_EQ(PriceChartTitle(false, L"ES", 1, 3), L"Price data not available.");
  // Up to 5000 trades the notice appears on request; from 5001 on the warning comes even when the
  // second argument is false.
  EXPECT_EQ(IdealTradeNotice(5000, false), L"");
  EXPECT_EQ(IdealTradeNotice(5000, true), L"5000 ideal trades will be displayed on the chart.");
  EXPECT_NE(IdealTradeNotice(5001, false).find(L" WARNING: A large number"), std::wstring::npos);
}

TEST(PriceChartMarks, PriceFileDialogStartsOnTheFiltersOfTheCurrentFile) {
  // The filter follows the last extension of the file name, ignoring case. In es.csv.txt the .txt
  // decides, and a dot in a folder name, as in /data.csv/ES, does not count.
  const struct {
    const wchar_t* fileName;
    std::size_t filter;
  } cases[] = {{L"ES.txt", 0},          {L"ES.csv", 1},          {L"C:\\Data\\ES.CSV", 1},
               {L"/data/es.csv.txt", 0}, {L"/data.csv/ES", 0},   {L"", 0}};
  for (const auto& c : cases) {
    const platform::FileDialogRequest request = PriceFileRequest(c.fileName);
    EXPECT_EQ(request.selectedFilter, c.filter) << platform::ToUtf8(c.fileName);
    EXPECT_TRUE(request.open);
    EXPECT_EQ(request.fileName, c.fileName);
  }
  const platform::FileDialogRequest request = PriceFileRequest(L"ES.txt");
  EXPECT_EQ(request.title, L"Select Price File");
  EXPECT_EQ(request.defaultExtension, L"txt");
  EXPECT_EQ(request.filter, L"Text Files (*.txt)|*.txt|Comma Separated Files (*.csv)|*.csv|All Files (*.*)|*.*||");
}

TEST(PriceChartMarks, PredictionsOfTheChartsMarketStandOnTheBarsTheyPredict) {
  GPPrices prices = Bars(10);
  prices.barType = kBarIntraday;
  prices.barSize = 5;
  GPGenome strategy;
  // Each prediction looks two bars ahead, which sets the distance between the bar it is made on
  // and the bar it is drawn on.
  strategy.NeuralNet.horizon = 2;
  const auto addRecord = [&](const wchar_t* symbol, std::int32_t barType, double barSize, std::vector<float> values) {
    PriceResults record;
    record.prices.symbol.Symbol = symbol;
    record.prices.barType = barType;
    record.prices.barSize = barSize;
    // The records start on bar 3, so value k was made on bar 3 + k.
    record.firstDate = prices.dates[3];
    for (float v : values) record.predicted.Add(v);
    strategy.NeuralNet.results.priceResults.Add(record);
  };
  addRecord(L"NQ", kBarIntraday, 5, {9.f});   // another symbol
  addRecord(L"ES", kBarIntraday, 15, {8.f});  // another minute size
  addRecord(L"ES", kBarIntraday, 5, {1.f, 2.f, 3.f, 4.f, 5.f});

  const ChartPredictions found = FindPredictions(strategy, prices);
  // Symbol, bar type and minute size must agree; the first two records each fail on one of them.
  ASSERT_EQ(found.values, (std::vector<float>{1.f, 2.f, 3.f, 4.f, 5.f}));
  const PredictionLink link = LinkPredictions(found, prices);
  EXPECT_EQ(link.firstBar, 3);
  // First bar 3 plus horizon 2 gives 5, the bar the first value predicts.
  EXPECT_EQ(link.offsetBar, 5);
  // Prediction k on bar 5 + k, the last `horizon` ones predict beyond the data.
  const std::vector<PredictionPoint> line = PredictionLine(link, found.horizon, prices.barCount);
  // Five values less the horizon of two leave three points, on bars 5, 6 and 7 with the values 1,
  // 2 and 3, although bars 8 and 9 exist.
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line.front().bar, 5);
  EXPECT_EQ(line.back().bar, 7);
  EXPECT_DOUBLE_EQ(line.back().value, 3.0);

  struct Case {
    std::int32_t bar;
    std::wstring lines;  // after the prices
  };
  // Bar 6 shows both uses: value 6 - 3 = 3 is the prediction made there, which is 4, and value 6 -
  // 5 = 1 is the one made for it, which is 2. Bar 4 lies before the first predicted bar, so the
  // second line is absent.
  const Case cases[] = {{2, L""},
                        {3, L"\nDNN Predict: 1"},
                        {4, L"\nDNN Predict: 2"},
                        {6, L"\nDNN Predict: 4\nDNN Close: 2"},
                        {8, L""}};  // beyond the predictions
  for (const Case& c : cases) {
    const std::wstring tip = BarTooltip(prices, c.bar, nullptr, link);
    // Cuts off everything up to the close: four characters for the label, then the digits of 11 +
    // bar, which prints without decimals.
    EXPECT_EQ(tip.substr(tip.find(L"\nC: ") + 4 + std::to_wstring(11 + c.bar).size()), c.lines) << c.bar;
  }

  // Daily bars compare no bar size; a market without its record gets nothing.
  prices.barType = kBarDaily;
  // The records are intraday, so none of them matches a daily chart of the same symbol.
  EXPECT_TRUE(FindPredictions(strategy, prices).values.empty());
  prices.symbol.Symbol = L"CL";
  // The link's values are a pointer, and null tells callers such as the tooltip that there is
  // nothing to show.
  EXPECT_TRUE(LinkPredictions(FindPredictions(strategy, prices), prices).values == nullptr);
}
