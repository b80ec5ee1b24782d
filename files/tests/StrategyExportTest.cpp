/*
 * Checks the text of the exported trades and equity curve, and the way such a text reaches a file.
 * Trades are packed into a CMetric, which the trades export takes directly and the equity curve
 * export reads from a strategy's all-segments result. SaveExportFile is tested with plain strings,
 * while PromptScript gives the answers to the file dialog and the message box and records what was
 * asked. The last test runs the whole path from the document's command to the file on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/ExportFileSave.h"
#include "files/StrategyExportText.h"
#include "files/tests/PromptScript.h"
#include "genome/GPGenome.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"
#include "testsupport/CommaLocale.h"
#include "testsupport/ScratchFolder.h"

using platform::DateTime;
using namespace files_test;

namespace {

// The prices and the risk are fixed and appear unchanged in the expected lines. Net profit is
// given separately and is not worked out from the prices, so tests can choose it freely.
TradeData MakeTrade(DateTime entry, DateTime exit, std::int32_t direction, float quantity, float netProfit) {
  TradeData trade;
  trade.entryDate = entry;
  trade.exitDate = exit;
  trade.direction = direction;
  trade.quantity = quantity;
  trade.netProfit = netProfit;
  trade.entryPrice = 10.5f;
  trade.exitPrice = 11.25f;
  trade.risk = 3.0f;
  return trade;
}

// The number of trades is passed apart from the list, so a test can make the metric value disagree
// with the trades stored. Reset comes first so that it cannot wipe what is filled in after it.
CMetric MakeAllSegments(const std::vector<TradeData>& trades, double numTrades) {
  CMetric metric;
  metric.Reset();
  for (const TradeData& t : trades) metric.trades.Add(t);
  metric.tradeCount = static_cast<std::int32_t>(trades.size());
  metric.values[MetricNumTrades] = numTrades;
  metric.startEquity = 100000.0;
  return metric;
}

}  // namespace

TEST(UsDateTimeText, WritesMonthDayYearAnd12HourTime) {
  // Month, day and hour have no leading zero; minutes and seconds have two digits.
  EXPECT_EQ(UsDateTimeText(DateTime(2020, 1, 5, 15, 4, 5)), L"1/5/2020 3:04:05 PM");
  // Hour 0 is written as 12 AM.
  EXPECT_EQ(UsDateTimeText(DateTime(2020, 12, 25, 0, 30, 0)), L"12/25/2020 12:30:00 AM");
  EXPECT_EQ(UsDateTimeText(DateTime(2020, 1, 5)), L"1/5/2020");  // midnight: the date alone
  EXPECT_EQ(UsDateTimeText(DateTime::MakeNull()), L"");
  // A null date gives an empty text, but an invalid one is spelled out, so the two can be told
  // apart in the file.
  EXPECT_EQ(UsDateTimeText(DateTime(0.0, DateTime::Invalid)), L"Invalid DateTime");
}

TEST(TradesCsv, WritesDirectionQuantityAndOnlyTheCountedTrades) {
  std::vector<TradeData> trades = {
      MakeTrade(DateTime(2020, 1, 5, 15, 4, 5), DateTime(2020, 1, 6), 0, 100.0f, 250.0f),
      MakeTrade(DateTime(2020, 1, 7), DateTime(2020, 1, 8, 9, 30, 0), 1, 2.5f, -12.5f),
      MakeTrade(DateTime(2020, 1, 9), DateTime(2020, 1, 10), 0, 1.0f, 1.0f),
  };
  // Only the first trade gets a symbol and only the second a stop price, so the two lines show
  // both fields set and unset.
  trades[0].symbol = SymbolName(L"ES");
  trades[1].stopPrice = 9.0f;
  const std::wstring text = ComposeTradesCsv(MakeAllSegments(trades, 2.0));  // No. Trades below the stored count
  // Direction 0 is written as 1 and direction 1 as -1. The whole quantity 100 has no decimals,
  // while 2.5 gets six. A missing symbol leaves its comma at the end of the line, and the last
  // line has no line break.
  EXPECT_EQ(text,
            L"1/5/2020 3:04:05 PM,10.500000,1/6/2020,11.250000,0.000000,1,250.00,3.00,100,ES\r\n"
            L"1/7/2020,10.500000,1/8/2020 9:30:00 AM,11.250000,9.000000,-1,-12.50,3.00,2.500000,");
}

TEST(TradesCsv, SymbolWithSeparatorsStaysOneField) {
  std::vector<TradeData> trades = {MakeTrade(DateTime(2020, 1, 5), DateTime(2020, 1, 6), 0, 1.0f, 0.0f)};
  trades[0].symbol = SymbolName(L"A,\"B\"\r\nC");
  const std::wstring text = ComposeTradesCsv(MakeAllSegments(trades, 1.0));
  // Both searches would also agree if neither found anything; the next check rules that out by
  // asking for the whole quoted field, with its inner quotes doubled.
  EXPECT_EQ(text.find(L"\r\n"), text.find(L"\r\nC"));  // the only line break is inside the quotes
  EXPECT_NE(text.find(L",\"A,\"\"B\"\"\r\nC\""), std::wstring::npos);
}

TEST(TradesCsv, NumbersUseAPointWhateverTheLocale) {
  // With a decimal comma 10.5 would become 10,500000 and split into two fields. A machine without
  // such a locale cannot show this, so the test is skipped there.
  CommaLocaleSwitch comma;
  if (!comma.Enter()) GTEST_SKIP() << "no decimal-comma locale on this machine";
  std::vector<TradeData> trades = {MakeTrade(DateTime(2020, 1, 5), DateTime(2020, 1, 6), 0, 2.5f, 1.5f)};
  const std::wstring text = ComposeTradesCsv(MakeAllSegments(trades, 1.0));
  EXPECT_NE(text.find(L"10.500000"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"2.500000"), std::wstring::npos) << text;
}

TEST(EquityCurveCsv, TradeModeStartsWithTheStartingEquity) {
  GPGenome strategy;
  strategy.Results.metrics[ResultAllSegs] = MakeAllSegments(
      {MakeTrade(DateTime(2020, 1, 2), DateTime(2020, 1, 3), 0, 1, 100.0f),
       MakeTrade(DateTime(2020, 1, 4), DateTime(2020, 1, 5), 0, 1, -50.0f),
       MakeTrade(DateTime(2020, 1, 6), DateTime(2020, 1, 7, 13, 0, 0), 1, 1, 25.5f)},
      3.0);
  // The first point is the starting equity on the first trade's entry date. Each trade then adds
  // its net profit on its exit date: 100000 + 100 = 100100, - 50 = 100050, + 25.5 = 100075.50.
  EXPECT_EQ(ComposeEquityCurveCsv(strategy),
            L"1/2/2020,100000.00\r\n1/3/2020,100100.00\r\n1/5/2020,100050.00\r\n1/7/2020 1:00:00 PM,100075.50");

  // Stress-test results: only the base run's trades make up the curve.
  strategy.StressTested = 1;
  strategy.Results.metrics[ResultAllSegs].trades[1].stressRun = 1;
  // The third trade is missing as well, although its stressRun was not touched: the curve ends at
  // the first trade of another run.
  EXPECT_EQ(ComposeEquityCurveCsv(strategy), L"1/2/2020,100000.00\r\n1/3/2020,100100.00");

  // A listed count beyond the stored trades reads no further than they go.
  strategy.StressTested = 0;
  strategy.Results.metrics[ResultAllSegs].tradeCount = 50;
  const std::wstring capped = ComposeEquityCurveCsv(strategy);
  // Three line breaks separate four points, the starting equity and the three stored trades,
  // although the count says 50.
  EXPECT_EQ(std::count(capped.begin(), capped.end(), L'\n'), 3);
}

TEST(EquityCurveCsv, WithoutTradesWritesTheStartingEquityOnly) {
  GPGenome strategy;
  CMetric& all = strategy.Results.metrics[ResultAllSegs];
  all = MakeAllSegments({}, 0.0);
  // With no trade to give an entry date, the single point takes the start date of the metric.
  all.startDate = DateTime(2019, 6, 3);
  EXPECT_EQ(ComposeEquityCurveCsv(strategy), L"6/3/2019,100000.00");
}

TEST(EquityCurveCsv, DetailedModeWritesThePoints) {
  GPGenome strategy;
  CMetric& all = strategy.Results.metrics[ResultAllSegs];
  all = MakeAllSegments({MakeTrade(DateTime(2020, 1, 2), DateTime(2020, 1, 3), 0, 1, 10.0f)}, 1.0);
  // Four points against one trade, so the two cases below give different lengths: four when the
  // curve was computed bar by bar, and 1 + 1 = 2 when it was not.
  for (int day = 1; day <= 4; ++day) all.equityPoints.Add(DateValue{100.0f * day, DateTime(2020, 2, day)});
  strategy.KeepEquityCurve = 1;
  strategy.Results.keepEquityCurve = 1;  // computed bar by bar: every point
  EXPECT_EQ(ComposeEquityCurveCsv(strategy), L"2/1/2020,100.00\r\n2/2/2020,200.00\r\n2/3/2020,300.00\r\n2/4/2020,400.00");
  strategy.Results.keepEquityCurve = 0;  // asked for but not computed: trades + 1 points
  EXPECT_EQ(ComposeEquityCurveCsv(strategy), L"2/1/2020,100.00\r\n2/2/2020,200.00");
}

TEST(ExportFileSave, CancelReplaceAndOverwrite) {
  ScratchFolder folder;
  const std::filesystem::path target = folder.path() / "trades.csv";
  PromptScript prompts;
  const ExportSaveRequest request{L"Save Trades", L"csv", L".csv", L"Comma Separated Text (*.csv)|*.csv||", L""};

  // Cancel writes nothing.
  EXPECT_TRUE(SaveExportFile(request, "a,b").empty());
  // An empty returned path means that nothing was saved; a successful save returns the path
  // written.
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_FALSE(prompts.requests[0].open);
  EXPECT_EQ(prompts.requests[0].title, L"Save Trades");

  // An empty existing file is overwritten without a question.
  { std::ofstream(target, std::ios::binary); }
  prompts.dialogAnswer = {target.wstring()};
  EXPECT_EQ(SaveExportFile(request, "first"), target);
  // The existing file has no contents to lose, so no confirmation is asked for.
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_EQ(ReadFile(target), "first");  // no zero byte at the end

  // A non-empty one asks; No leaves it untouched, Yes replaces it.
  prompts.boxAnswer = platform::kIdNo;
  EXPECT_TRUE(SaveExportFile(request, "second").empty());
  // The questions add up over the test, so one entry also confirms that the earlier saves asked
  // nothing.
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0], L"Are you sure you want to replace contents of " + target.wstring() + L"?");
  EXPECT_EQ(ReadFile(target), "first");
  prompts.boxAnswer = platform::kIdYes;
  // The dialog answer set earlier still holds; only the answer to the message box has changed.
  EXPECT_EQ(SaveExportFile(request, "second"), target);
  EXPECT_EQ(ReadFile(target), "second");
}

TEST(ExportFileSave, UnwritableFolderPostsTheFailure) {
  ScratchFolder folder;
  PromptScript prompts;
  // Empties the messages left by earlier tests, because the comparison below expects exactly one.
  DrainMessages();
  // The folder "missing" is never created, so the file cannot be opened for writing.
  prompts.dialogAnswer = {(folder.path() / "missing" / "trades.csv").wstring()};
  const ExportSaveRequest request{L"Save Trades", L"csv", L".csv", L"", L""};
  // The result is the same empty path as after Cancel; the posted message is what tells a failure
  // from a cancelled save.
  EXPECT_TRUE(SaveExportFile(request, "x").empty());
  EXPECT_EQ(DrainMessages(), std::vector<std::wstring>{L"Saving failed. Possible solutions: (1) change file "
                                                        L"permissions, (2) close file if currently open."});
}

TEST(CVarkelDocExports, WithoutSelectedStrategyWritesAnEmptyFile) {
  ScratchFolder folder;
  PromptScript prompts;
  CVarkelDoc doc;
  const std::filesystem::path target = folder.path() / "out.csv";
  prompts.dialogAnswer = {target.wstring()};
  // A new document has no strategy selected. The command still asks for a file and creates it,
  // with no contents.
  doc.SaveTradesToCSV();
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(ReadFile(target), "");
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].filter, L"Comma Separated Text (*.csv)|*.csv|All Files (*.*)|*.*||");
  // With no strategy selected, the suggested name is the bare extension.
  EXPECT_EQ(prompts.requests[0].fileName, L".csv");
  EXPECT_EQ(prompts.requests[0].defaultExtension, L"csv");
}
