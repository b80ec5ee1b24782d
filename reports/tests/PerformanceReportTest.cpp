/*
 * Checks the performance report's header, its table of metrics and the network block that can
 * follow. The fixture starts each test with a strategy of 30 closed long trades and one open one;
 * tests adjust metrics, trades or markets and compare the generated lines. Most checks call the
 * generator for a single strategy, while the last test goes through ReportProject and so covers
 * the selection and the results lock. Expected rows are raw markup, with "\f" ending each cell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build/GPPopulation.h"
#include "genome/GPGenome.h"
#include "platform/Event.h"
#include "reports/PerformanceReport.h"
#include "reports/ReportProject.h"
#include "results/MetricIds.h"
#include "results/TradeData.h"

namespace {

// A strategy with `longTrades` closed long trades and `open` open ones, no short trades.
class PerformanceReportTest : public ::testing::Test {
 protected:
  // The reset comes first, as the trade counts are stored among the same metrics.
  void SetUp() override {
    for (CMetric& set : g.Results.metrics) set.Reset();
    Trades(30, 1);
  }
  // Stored results keep their trades, closed and open, in the all-trades list only.
  void Trades(int closed, int open) {
    // The counts cover closed trades only. The short set gets none, which is why the reports of
    // this fixture have just the "All Trades" and "Long" columns.
    for (int set : {ResultAllSegs, ResultAllLong}) g.Results.metrics[set].values[MetricNumTrades] = closed;
    GPArray<TradeData>& all = g.Results.metrics[ResultAllSegs].trades;
    all.SetSize(closed + open);
    for (int t = 0; t < all.count; ++t) {
      all[t].direction = 0;
      // Closed trades come first: with 30 closed and 1 open, indices 0 to 29 are closed and 30 is
      // open.
      all[t].isOpen = t >= closed ? 1 : 0;
    }
  }
  void AddMarket(const wchar_t* symbol, const wchar_t* file, std::int32_t type = kSymbolFutures) {
    MarketData m;
    m.used = 1;
    m.symbol.Symbol = symbol;
    m.symbol.FileName = file;
    m.symbol.SymbolType = type;
    g.EvalMarkets.markets.Add(m);
    g.EvalMarkets.UpdateIncluded();
  }
  std::vector<std::wstring> Report(bool ideal = false) {
    std::vector<std::wstring> lines;
    GeneratePerformanceReportOf(g, ideal, lines);
    return lines;
  }
  static std::wstring Find(const std::vector<std::wstring>& lines, const std::wstring& label) {
    for (const std::wstring& line : lines)
      if (line.rfind(label, 0) == 0) return line;
    // The placeholder puts the missing label into the failure message, and Has recognises a miss
    // by its beginning.
    return L"<missing " + label + L">";
  }
  static bool Has(const std::vector<std::wstring>& lines, const std::wstring& label) {
    return Find(lines, label).rfind(L"<missing", 0) != 0;
  }
  GPGenome g;
};

TEST_F(PerformanceReportTest, LongOnlyStrategyHasTheLongColumn) {
  AddMarket(L"ES", L"C:\\Data\\ES.txt");
  const std::vector<std::wstring> lines = Report();
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[0], L"\\bMarket:");
  EXPECT_NE(lines[1].find(L", C:\\\\Data\\\\ES.txt"), std::wstring::npos);
  EXPECT_EQ(lines[2], L"All Segments, Combined");
  EXPECT_EQ(lines[3], L"Monte Carlo: OFF");
  EXPECT_EQ(lines[4], L"\\s");
  EXPECT_EQ(lines[5], L"\\t\\h  \\fAll Trades\\fLong\\f");
  EXPECT_EQ(Find(lines, L"Number of Open Trades"), L"Number of Open Trades\\f1\\f1\\f");
  EXPECT_EQ(Find(lines, L"Number of Closed Trades"), L"Number of Closed Trades\\f30\\f30\\f");
  EXPECT_EQ(Find(lines, L"Ratio L/S Net Profit"), L"Ratio L/S Net Profit\\f0.000\\f");  // All only
  EXPECT_EQ(Find(lines, L"Trades Per Year"), L"Trades Per Year\\fNA\\fNA\\f");
  EXPECT_EQ(Find(lines, L"\\hIntra-bar"), L"\\hIntra-bar Equity Drawdowns\\fAll Trades\\fLong\\f");
  EXPECT_FALSE(Has(lines, L"External Equity Curve Net Profit"));
  EXPECT_FALSE(Has(lines, L"Ideal Matches"));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), L"\\s\\e");
  // The closing spacer is the last line, so the line before it must be the last metric row.
  EXPECT_EQ(lines[lines.size() - 2].rfind(L"Longest Flat Period\\f", 0), 0u);
}

TEST_F(PerformanceReportTest, OpenTradesOfEachSideAreCountedInTheAllTradesList) {
  // 10 long trades closed and 1 open, 5 short closed and 2 open.
  const int sides[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  GPArray<TradeData>& all = g.Results.metrics[ResultAllSegs].trades;
  all.SetSize(18);
  // Sides 0 and 1 are long and short. The open trades are what the list holds beyond the closed
  // counts: 18 - 15 = 3 in all, 11 - 10 = 1 long and 7 - 5 = 2 short.
  for (int t = 0; t < all.count; ++t) all[t].direction = sides[t];
  g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 15;
  g.Results.metrics[ResultAllLong].values[MetricNumTrades] = 10;
  g.Results.metrics[ResultAllShort].values[MetricNumTrades] = 5;
  EXPECT_EQ(Find(Report(), L"Number of Open Trades"), L"Number of Open Trades\\f3\\f1\\f2\\f");
}

TEST_F(PerformanceReportTest, ComputedCellsAndFormats) {
  AddMarket(L"ES", L"es.txt");
  // The second market turns the title into "Markets:", and its type brings in the external equity
  // curve row, which the futures-only test expects to be absent.
  AddMarket(L"EQ", L"eq.txt", kSymbolEquityCurve);
  // Zero days are shown as "NA" and not as 0. The row has a single value cell even though there is
  // a long column.
  g.Results.metrics[ResultAllSegs].dayCount = 0;
  g.Results.metrics[ResultAllSegs].values[MetricTradesPerYear] = 12.5;
  EXPECT_EQ(Find(Report(), L"Number of Trading Days"), L"Number of Trading Days\\fNA\\f");
  g.Results.metrics[ResultAllSegs].dayCount = 250;
  EXPECT_EQ(Find(Report(), L"Number of Trading Days"), L"Number of Trading Days\\f250\\f");
  EXPECT_EQ(Find(Report(), L"Trades Per Year"), L"Trades Per Year\\f12.50\\fNA\\f");

  // The number of decimals falls as the value grows, so that each case shows four digits after any
  // leading zero.
  for (auto [value, text] : {std::pair{0.5, L"0.5000%"}, {5.0, L"5.000%"}, {50.0, L"50.00%"}}) {
    g.Results.metrics[ResultAllSegs].values[MetricTradeSig] = value;
    const std::wstring prefix = std::wstring(L"Trade Significance\\f") + text + L"\\f";
    EXPECT_EQ(Find(Report(), L"Trade Significance").rfind(prefix, 0), 0u) << prefix;
  }
  // A whole size prints without decimals and a fractional one with three; the two cells of a row
  // are formatted independently.
  g.Results.metrics[ResultAllLong].values[MetricMaxShares] = 100.5;
  g.Results.metrics[ResultAllSegs].values[MetricMaxShares] = 100;
  EXPECT_EQ(Find(Report(), L"Max Position Size"), L"Max Position Size\\f100\\f100.500\\f");

  const std::vector<std::wstring> lines = Report(true);
  EXPECT_EQ(lines[0], L"\\bMarkets:");
  EXPECT_TRUE(Has(lines, L"External Equity Curve Net Profit\\f"));
  EXPECT_TRUE(Has(lines, L"Ideal Matches\\f"));
}

TEST_F(PerformanceReportTest, HeaderWithoutMarketsAndWithStressTests) {
  g.StressTested = 1;
  g.SampleCount = 90;
  // No market was added, so the header shows the "Unknown" line in place of a symbol and keeps the
  // singular title.
  const std::vector<std::wstring> lines = Report();
  EXPECT_EQ(lines[0], L"\\bMarket:");
  EXPECT_EQ(lines[1], L"     Unknown: Click \"Evaluate\" button (F5) to update");
  EXPECT_EQ(lines[2], L"All Segments, Combined");
  EXPECT_EQ(lines[3], L"Monte Carlo: Stress Test Results at 90% Confidence");
}

TEST_F(PerformanceReportTest, NetworkStrategyEndsWithTheNetworkBlock) {
  g.IsDNN = 1;
  std::vector<std::wstring> lines = Report();
  EXPECT_EQ(lines.back(), L"\\s\\e");
  EXPECT_EQ(Find(lines, L"\\hDeep Neural"), L"\\hDeep Neural Network (DNN) Metrics\\f");
  // "\D" is not a markup code, so ParseReportLine takes it as a plain "D" and the row reads "DNN
  // Complexity". The value cell shows "..." until the network's metrics are marked valid.
  EXPECT_EQ(Find(lines, L"\\DNN Complexity"), L"\\DNN Complexity\\f...\\f");

  PRMetrics& all = g.NeuralNet.results.metrics[3];
  all.valid = 1;
  all.values[12] = 57;
  all.values[5] = 61.234;
  all.values[10] = 0.5;
  lines = Report();
  EXPECT_EQ(Find(lines, L"\\DNN Complexity"), L"\\DNN Complexity\\f57\\f");
  EXPECT_EQ(Find(lines, L"\\Direction Correct"), L"\\Direction Correct (%)\\f61.23%\\f");
  EXPECT_EQ(Find(lines, L"\\Minimum Error (%)"), L"\\Minimum Error (%)\\f0.500%\\f");
  const auto flat = std::find_if(lines.begin(), lines.end(),
                                 [](const std::wstring& l) { return l.rfind(L"Longest Flat Period", 0) == 0; });
  ASSERT_NE(flat, lines.end());
  // With a network the metric table does not end after its last row: this spacer has no "\e", and
  // the table closes only after the network block.
  EXPECT_EQ(*(flat + 1), L"\\s");
}

TEST_F(PerformanceReportTest, NothingForNoSelectionOrNoTrades) {
  GPPopulation build, top;
  build.members.Add(g);
  platform::Event lock(true, true);
  // The values are positional and follow the member order of ReportProject; moving a member there
  // means changing this line too.
  ReportProject project{&build, &top, 1, -1, -1, &lock, nullptr, nullptr, L""};
  std::vector<std::wstring> lines;
  GeneratePerformanceReport(project, lines);
  EXPECT_TRUE(lines.empty());
  // The build list has one member, so index 1 is the first invalid one.
  project.selectedBuild = 1;  // beyond the list
  GeneratePerformanceReport(project, lines);
  EXPECT_TRUE(lines.empty());
  // The event must be found set after calls that produce nothing as well as after the successful
  // one below, or the next user of the lock would wait.
  EXPECT_TRUE(lock.IsSet());

  project.selectedBuild = 0;
  GeneratePerformanceReport(project, lines);
  EXPECT_FALSE(lines.empty());
  EXPECT_TRUE(lock.IsSet());

  lines.clear();
  Trades(0, 0);
  // Trades changes only g, so the population's member has to be assigned again. The list was
  // cleared before, because it still held the previous report.
  build.members[0] = g;
  GeneratePerformanceReport(project, lines);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
