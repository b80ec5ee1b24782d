/*
 * Builds the performance report of one strategy as marked-up text lines from metrics already
 * stored in its genome. The entry point that takes a project locks the results, copies the
 * selected strategy, chooses the market set its results belong to and hands the copy to the second
 * entry point. That one runs the writer's sections in a fixed order: header, column titles,
 * statistics, drawdowns, end of table. The titles open the table and the last section closes it,
 * so everything between them shares one set of columns. Two flags set on construction decide for
 * titles and rows alike whether Long and Short cells appear.
 */
#include "reports/PerformanceReport.h"

#include <cmath>
#include <optional>

#include "build/GPPopulation.h"
#include "core/UtilitiesDateTime.h"
#include "data/GPMarkets.h"
#include "genome/GPGenome.h"
#include "genome/GenomeTexts.h"
#include "network/PRMetricTexts.h"
#include "platform/EventLock.h"
#include "platform/WideString.h"
#include "results/MetricIds.h"
#include "results/MetricTable.h"
#include "results/MetricValueText.h"

namespace {

// Metric sides of the genome's accessors.
constexpr std::int32_t kSideLong = 0;
// OpenTrades compares the side values directly with a trade's direction field, so long and short
// must keep the numbers used there. The combined value is no direction and is handled apart.
constexpr std::int32_t kSideShort = 1;
constexpr std::int32_t kSideAll = 2;

// Must equal the number of labels in EndOfTable, where the loop index serves both as the label's
// position and as the metric id, 0 to 12.
constexpr std::int32_t kNetworkMetricCount = 13;
constexpr std::int32_t kNetworkAllData = 3;

// A side that is neither long nor short falls through to the combined set. The result refers into
// the genome, so it is valid only while the genome lives.
const CMetric& SetOfSide(const GPGenome& g, std::int32_t side) {
  const std::int32_t set = side == kSideLong ? ResultAllLong : side == kSideShort ? ResultAllShort : ResultAllSegs;
  return g.Results.metrics[set];
}

// A backslash begins a markup code in report lines, so each one in a file name is doubled. A path
// such as C:\temp would otherwise contain the same two characters as the table code \t.
std::wstring Escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\\') out += L'\\';
    out += c;
  }
  return out;
}

// Keeps references to the genome and the output list, so both must outlive the writer. Sections
// only append, which leaves lines already in the list untouched.
class PerformanceWriter {
 public:
  PerformanceWriter(GPGenome& g, std::vector<std::wstring>& lines) : g_(g), lines_(lines) {
    // The columns are decided once, from the closed trades of each side. A side that has only open
    // trades therefore gets no column, though its trades still count in the All figures.
    longColumn_ = g.GetSegmentMetric(MetricNumTrades, kSideLong) > 0;
    shortColumn_ = g.GetSegmentMetric(MetricNumTrades, kSideShort) > 0;
  }

  void Header() {
    const GPMarkets& markets = g_.EvalMarkets;
    const std::int32_t count = markets.GetNumMarkets();
    // Zero markets also take the singular heading. The loop below then adds nothing, and the hint
    // to evaluate stands in place of the market list.
    Line(count >= 2 ? L"\\bMarkets:" : L"\\bMarket:");
    if (count == 0) Line(L"     Unknown: Click \"Evaluate\" button (F5) to update");
    for (std::int32_t i = 0; i < count; ++i) {
      const MarketData& m = markets.GetMarket(i);
      // A market without a symbol is shown as NA, but its file name still follows, so the data
      // source can be recognised.
      const std::wstring description =
          m.symbol.Symbol.empty()
              ? std::wstring(L"NA")
              : MarketDescription(m.symbol.SymbolType, m.symbol.Symbol, m.barType, m.barSize, m.dataSeries);
      Line(L"    " + description + L", " + Escaped(m.symbol.FileName));
    }
    Line(L"All Segments, Combined");
    Line(g_.StressTested != 0
             ? platform::FormatW(L"Monte Carlo: Stress Test Results at %d%% Confidence", StressConfidence())
             : std::wstring(L"Monte Carlo: OFF"));
    Line(L"\\s");
  }

  // Takes the line by value because it is extended here. Titles must be added in the same order
  // and under the same flags as the cells in Row, or headings would stand above the wrong figures.
  void ColumnTitles(std::wstring line) {
    line += L"All Trades\\f";
    if (longColumn_) line += L"Long\\f";
    if (shortColumn_) line += L"Short\\f";
    Line(line);
  }

  // A row of stored metric values: All, then Long and Short where shown.
  void Row(const wchar_t* label, std::int32_t metric, bool allOnly = false) {
    // The label brings its own leading codes and its closing \f, so the first value lands in the
    // second cell. With both sides shown a row has four cells: label, All, Long, Short. With
    // allOnly it has two, and the side columns stay blank for that row.
    std::wstring line = label;
    Cell(line, Metric(metric, kSideAll));
    if (!allOnly) {
      if (longColumn_) Cell(line, Metric(metric, kSideLong));
      if (shortColumn_) Cell(line, Metric(metric, kSideShort));
    }
    Line(line);
  }

  void Spacer() { Line(L"\\s"); }

  void TradeStatistics(bool idealMatchesUsed) {
    Row(L"\\nClosed Trade Net Profit\\f", MetricNetProfit);
    Row(L"  Gross Profit\\f", MetricGrossProfit);
    Row(L"  Gross Loss\\f", MetricGrossLoss);
    Row(L"Profit Factor\\f", MetricProfitFactor);
    Row(L"Ratio L/S Net Profit\\f", MetricRatioLSProfit, true);
    Row(L"Open Trade Profit/Loss\\f", MetricOpenProfit);
    // The external part is not read from a stored metric but is what remains of the total after
    // closed and open profit. A total of 12000 with 9000 closed and 500 open leaves 2500. The row
    // appears only when an equity curve is among the evaluated markets.
    if (HasEquityCurveMarket()) {
      const double external = Value(MetricTotalNetProfit, kSideAll) -
                              (Value(MetricNetProfit, kSideAll) + Value(MetricOpenProfit, kSideAll));
      Line(L"External Equity Curve Net Profit\\f" + FormatMetricValue(MetricFinalEquity, external, 0) + L"\\f");
    }
    Row(L"Total Net Profit\\f", MetricTotalNetProfit);
    Spacer();

    // These values are fields of the combined metric set, not numbered metrics, so they bypass
    // Row. Each borrows the id of a stored metric of the same kind, a date or an equity amount, to
    // get its text format.
    const CMetric& all = SetOfSide(g_, kSideAll);
    const std::wstring first = FormatMetricValue(MetricDateMaxDrawdown, all.startDate.Value(), 0);
    const std::wstring last = FormatMetricValue(MetricDateMaxDrawdown, all.endDate.Value(), 0);
    const std::wstring span = FormatDuration(all.endDate - all.startDate, 0);
    Line(L"Trading Period\\f" + first + L" to " + last + L" (" + span + L")\\f");
    // A day count below one is shown as NA, not as a zero or negative number.
    Line(L"Number of Trading Days\\f" +
         (all.dayCount < 1 ? std::wstring(L"NA") : platform::FormatW(L"%d", all.dayCount)) + L"\\f");
    Line(L"Starting Account Equity\\f" + FormatMetricValue(MetricFinalEquity, all.startEquity, 0) + L"\\f");
    Row(L"Highest Equity\\f", MetricEquityHigh, true);
    Row(L"Lowest Equity\\f", MetricEquityLow, true);
    Row(L"Final Account Equity\\f", MetricFinalEquity, true);
    Row(L"Return on Starting Equity\\f", MetricAccountReturn, true);
    Spacer();

    Row(L"Number of Closed Trades\\f", MetricNumTrades);
    Row(L"  Number of Winning Trades\\f", MetricNumWins);
    Row(L"  Number of Losing Trades\\f", MetricNumLosses);
    Row(L"  Trades Not Taken\\f", MetricNumSkipped);
    Row(L"Percent Profitable\\f", MetricPctWins);
    Row(L"Ratio L/S Number of Trades\\f", MetricRatioLSTrades, true);
    {
      // Open trades are computed by OpenTrades, so the row is put together by hand. It has to test
      // the same column flags as Row to stay aligned with the titles.
      std::wstring line = L"Number of Open Trades\\f";
      Cell(line, OpenTrades(kSideAll));
      if (longColumn_) Cell(line, OpenTrades(kSideLong));
      if (shortColumn_) Cell(line, OpenTrades(kSideShort));
      Line(line);
    }
    // The labels come from MetricName here, so the closing \f of the label cell is added in the
    // loop. PerPeriod replaces rates that are not positive with NA.
    for (std::int32_t metric : {MetricTradesPerYear, MetricTradesPerMonth, MetricTradesPerWeek, MetricTradesPerDay}) {
      std::wstring line = MetricName(metric) + L"\\f";
      Cell(line, PerPeriod(metric, kSideAll));
      if (longColumn_) Cell(line, PerPeriod(metric, kSideLong));
      if (shortColumn_) Cell(line, PerPeriod(metric, kSideShort));
      Line(line);
    }
    Spacer();

    Row(L"Max Position Size\\f", MetricMaxShares);
    Row(L"Minimum Position Size\\f", MetricMinShares);
    Row(L"Average Position Size\\f", MetricAveShares);
    Spacer();

    Row(L"Largest Winning Trade\\f", MetricMaxWin);
    Row(L"Largest Winning Trade (%)\\f", MetricMaxWinPct);
    Row(L"Average Winning Trade\\f", MetricAveWin);
    Row(L"Average Winning Trade (%)\\f", MetricAveWinPct);
    Row(L"Average Bars in Wins\\f", MetricAveBarsWins);
    Row(L"Average Length of Wins\\f", MetricAveLengthWins);
    Row(L"Max Number Consecutive Wins\\f", MetricMaxConsecWins);
    Row(L"Average R-Multiple, Wins\\f", MetricAveRMultWins);
    Spacer();

    Row(L"Largest Losing Trade\\f", MetricMaxLoss);
    Row(L"Largest Losing Trade (%)\\f", MetricMaxLossPct);
    Row(L"Average Losing Trade\\f", MetricAveLoss);
    Row(L"Average Losing Trade (%)\\f", MetricAveLossPct);
    Row(L"Average Bars in Losses\\f", MetricAveBarsLosses);
    Row(L"Average Length of Losses\\f", MetricAveLengthLosses);
    Row(L"Max Number Consecutive Losses\\f", MetricMaxConsecLosses);
    Row(L"Average R-Multiple, Losses\\f", MetricAveRMultLosses);
    Spacer();

    Row(L"Average Trade (Expectation)\\f", MetricAveTrade);
    Row(L"Average Trade (%)\\f", MetricAveTradePct);
    Row(L"Trade Standard Deviation\\f", MetricTradeStdDev);
    Row(L"Trade Standard Deviation (%)\\f", MetricTradeStdDevPct);
    Row(L"Average Bars in Trades\\f", MetricAveBars);
    Row(L"Average Length of Trades\\f", MetricAveTradeLength);
    Row(L"Min Bars in Trades\\f", MetricMinBars);
    Row(L"Max Bars in Trades\\f", MetricMaxBars);
    Spacer();

    Row(L"Percent Time in Market\\f", MetricTimeInMarketPct);
    Row(L"Total Net Profit per Share\\f", MetricTotalPLPerShare);
    Row(L"Adjusted Net Profit per Share\\f", MetricAdjTotalPLPerShare);
    Row(L"Buy&Hold Profit per Share\\f", MetricBuyHoldPLPerShare, true);
    Row(L"Net Profit/Buy&Hold Ratio\\f", MetricPLBuyHoldRatio);
    Row(L"Adjusted Net Profit/Buy&Hold Ratio\\f", MetricAdjPLBuyHoldRatio);
    Spacer();

    Row(L"Average MAE\\f", MetricAveMAE);
    Row(L"Average MAE (%)\\f", MetricAveMAEPct);
    Row(L"Maximum MAE\\f", MetricMaxMAE);
    Row(L"Maximum MAE (%)\\f", MetricMaxMAEPct);
    Row(L"Average MFE\\f", MetricAveMFE);
    Row(L"Average MFE (%)\\f", MetricAveMFEPct);
    Row(L"Minimum MFE\\f", MetricMinMFE);
    Row(L"Minimum MFE (%)\\f", MetricMinMFEPct);
    Row(L"Maximum MFE\\f", MetricMaxMFE);
    Row(L"Maximum MFE (%)\\f", MetricMaxMFEPct);
    Spacer();

    Row(L"Win/Loss Ratio\\f", MetricWinLossRatio);
    Row(L"Win/Loss Ratio (%)\\f", MetricWinLossRatioPct);
    Row(L"Return/Drawdown Ratio\\f", MetricReturnDDRatio);
    Row(L"Profit/Drawdown Ratio\\f", MetricPLDDRatio);
    Row(L"Sharpe Ratio\\f", MetricSharpeRatio);
    Row(L"Sortino Ratio\\f", MetricSortinoRatio);
    Row(L"MAR Ratio\\f", MetricMARRatio);
    Row(L"DoF Ratio\\f", MetricDoFRatio);
    Row(L"Correlation Coefficient\\f", MetricCorrCoeff);
    Row(L"Trade Significance\\f", MetricTradeSig);
    Row(L"Strategy Complexity\\f", MetricComplexity, true);
    Spacer();

    Row(L"Average Risk\\f", MetricAveRisk);
    Row(L"Average Risk (%)\\f", MetricAveRiskPct);
    Row(L"Average R-Multiple (Expectancy)\\f", MetricAveRMult);
    Row(L"R-Multiple Standard Deviation\\f", MetricRMultStdDev);
    Row(L"Total R\\f", MetricTotalRMult);
    Row(L"Van Tharp SQN\\f", MetricVanTharpSQN);
    Row(L"Average Leverage\\f", MetricAveLeverage);
    Row(L"Maximum Leverage\\f", MetricMaxLeverage);
    Row(L"Risk of Ruin\\f", MetricRiskOfRuin);
    Row(L"Kelly f\\f", MetricKellyF);
    // The row is left out altogether when the market set does not use the metric, so the table's
    // row count depends on this flag.
    if (idealMatchesUsed) Row(L"Ideal Matches\\f", MetricIdealMatchesPct);
    Spacer();

    Row(L"Average Entry Efficiency\\f", MetricAveEntryEfficiency);
    Row(L"Average Exit Efficiency\\f", MetricAveExitEfficiency);
    Row(L"Average Total Efficiency\\f", MetricAveTotalEfficiency);
    Spacer();

    Row(L"Average Annual Profit/Loss\\f", MetricAveAnnualPL);
    Row(L"Ave Annual Compounded Return\\f", MetricAveAnnualReturn);
    Row(L"Average Monthly Profit/Loss\\f", MetricAveMonthlyPL);
    Row(L"Ave Monthly Compounded Return\\f", MetricAveMonthlyReturn);
    Row(L"Average Weekly Profit/Loss\\f", MetricAveWeeklyPL);
    Row(L"Ave Weekly Compounded Return\\f", MetricAveWeeklyReturn);
    Row(L"Average Daily Profit/Loss\\f", MetricAveDailyPL);
    Row(L"Ave Daily Compounded Return\\f", MetricAveDailyReturn);
    Spacer();
  }

  void Drawdowns() {
    // The title carries the heading code but no \t, so it continues the table begun by the first
    // title row. The drawdown figures thus keep the column positions of the statistics above.
    ColumnTitles(L"\\hIntra-bar Equity Drawdowns\\f");
    Row(L"\\nNumber of Drawdowns\\f", MetricNumDrawdowns);
    Row(L"Average Drawdown\\f", MetricAveDrawdown);
    Row(L"Average Drawdown (%)\\f", MetricAveDrawdownPct);
    Row(L"Average Length of Drawdowns\\f", MetricAveLengthDrawdowns);
    Row(L"Average Trades in Drawdowns\\f", MetricAveTradesDrawdowns);
    Spacer();
    Row(L"\\nWorst Case Drawdown\\f", MetricDrawdown);
    Row(L"Date at Trough\\f", MetricDateMaxDrawdown);
    Row(L"Length of Drawdown\\f", MetricLengthMaxDrawdown);
    Row(L"Trades in Drawdown\\f", MetricTradesMaxDrawdown);
    Row(L"Return on Drawdown\\f", MetricReturnOnDD);
    Spacer();
    Row(L"Worst Case Drawdown (%)\\f", MetricMaxDrawdownPct);
    Row(L"Date at Trough\\f", MetricDateMaxPctDrawdown);
    Row(L"Length of Drawdown\\f", MetricLengthMaxPctDrawdown);
    Row(L"Trades in Drawdown\\f", MetricTradesMaxPctDrawdown);
    Spacer();
    Row(L"Longest Drawdown\\f", MetricLongestDrawdown);
    Row(L"  Start of Drawdown\\f", MetricStartLongestDrawdown);
    Row(L"  End of Drawdown\\f", MetricEndLongestDrawdown);
    Row(L"  Percent of Equity\\f", MetricPctEquityLongestDrawdown);
    Spacer();
    Row(L"Longest Flat Period\\f", MetricMaxFlatPeriod);
  }

  // Has to run last. Both paths finish with one line carrying \e, and the layout computes the
  // shared column widths only when it meets that line.
  void EndOfTable() {
    // Either flag is enough to bring in the network rows; only when both are zero does the table
    // end here.
    if (g_.IsDNN == 0 && g_.CodeSettings.IncludeDNN == 0) {
      Line(L"\\s\\e");
      return;
    }
    Spacer();
    static constexpr const wchar_t* kNetworkRows[kNetworkMetricCount] = {
        L"\\nMean Squared Error\\f",       L"\\Net Points\\f",          L"\\Net Points per Bar\\f",
        L"\\Percent Gain per Bar\\f",      L"\\Gain Ratio\\f",          L"\\Direction Correct (%)\\f",
        L"\\Average Error (%)\\f",         L"\\Average Error (Points)\\f", L"\\Maximum Error (%)\\f",
        L"\\Maximum Error (Points)\\f",    L"\\Minimum Error (%)\\f",   L"\\Minimum Error (Points)\\f",
        L"\\DNN Complexity\\f"};
    Line(L"\\hDeep Neural Network (DNN) Metrics\\f");
    // One validity flag governs the whole set. When it is zero, each of the rows shows "..." and
    // no stored value is read.
    const PRMetrics& metrics = g_.NeuralNet.results.metrics[kNetworkAllData];
    for (std::int32_t id = 0; id < kNetworkMetricCount; ++id) {
      const std::wstring value =
          metrics.valid == 0 ? std::wstring(L"...") : FormatPRMetricValue(id, metrics.Value(id));
      // Network metrics have no long or short split, so a row holds just its label and one value.
      Line(kNetworkRows[id] + value + L"\\f");
    }
    Line(L"\\s\\e");
  }

 private:
  void Line(const std::wstring& text) { lines_.push_back(text); }
  // Every cell is closed by \f, the last one included, so further cells can be appended to a line
  // without checking whether it is the first.
  static void Cell(std::wstring& line, const std::wstring& text) { line += text + L"\\f"; }
  double Value(std::int32_t metric, std::int32_t side) const { return g_.GetSegmentMetric(metric, side); }
  std::wstring Metric(std::int32_t metric, std::int32_t side) const {
    return FormatMetricValue(metric, Value(metric, side), 0);
  }
  // The side's closed and open trades less its closed ones. Stored results keep
  // only the all-trades list, so a side's trades are counted there by direction.
  std::wstring OpenTrades(std::int32_t side) const {
    const GPArray<TradeData>& all = g_.Results.metrics[ResultAllSegs].trades;
    std::int32_t listed = all.count;
    if (side != kSideAll) {
      listed = 0;
      for (std::int32_t t = 0; t < all.count; ++t) listed += all[t].direction == side ? 1 : 0;
    }
    // With 12 listed trades and 10 closed ones, 2 are open. If 7 of the 12 are long and 6 longs
    // are closed, the long cell shows 1. The stored count is a double, so its fraction is cut
    // before subtracting, and the id of another trade count supplies the format.
    const double open = listed - std::trunc(Value(MetricNumTrades, side));
    return FormatMetricValue(MetricNumSkipped, open, 0);
  }
  std::wstring PerPeriod(std::int32_t metric, std::int32_t side) const {
    // Zero, negative and NaN rates all fail the comparison and are shown as NA.
    return Value(metric, side) > 0 ? Metric(metric, side) : std::wstring(L"NA");
  }
  bool HasEquityCurveMarket() const {
    for (std::int32_t i = 0; i < g_.EvalMarkets.GetNumMarkets(); ++i)
      if (IsEquityCurveMarket(g_.EvalMarkets.GetMarket(i))) return true;
    return false;
  }
  // The evaluation keeps the confidence of its stress tests in SampleCount (50 after a reset).
  std::int32_t StressConfidence() const { return g_.SampleCount; }

  GPGenome& g_;
  std::vector<std::wstring>& lines_;
  bool longColumn_ = false;
  bool shortColumn_ = false;
};

}  // namespace

void GeneratePerformanceReportOf(GPGenome& strategy, bool idealMatchesUsed, std::vector<std::wstring>& lines) {
  // The trade list of all trades, open ones included, is the has-trades flag.
  if (strategy.Results.metrics[ResultAllSegs].trades.count <= 0) return;
  // The list may already hold lines, so capacity is requested on top of its present size. The 150
  // is only a hint; a longer report still grows the list.
  lines.reserve(lines.size() + 150);
  PerformanceWriter writer(strategy, lines);
  writer.Header();
  writer.ColumnTitles(L"\\t\\h  \\f");
  writer.TradeStatistics(idealMatchesUsed);
  writer.Drawdowns();
  writer.EndOfTable();
}

void GeneratePerformanceReport(const ReportProject& project, std::vector<std::wstring>& lines) {
  // The lock is optional because a project may come without one. Declared first, it is released
  // last, so the copying, the reading of the market set and the writing all happen while it is
  // held.
  std::optional<platform::EventLock> lock;
  if (project.resultsLock != nullptr) lock.emplace(*project.resultsLock);
  GPGenome copy;
  // Without a copied selection the function returns before anything is appended.
  if (!project.CopySelected(copy)) return;
  // The flag must come from the market set the results were computed on, which the strategy
  // records in onBuildMarkets. A null set counts as not using ideal matches.
  const GPMarkets* markets = copy.Results.onBuildMarkets == 1 ? project.buildMarkets : project.evalMarkets;
  GeneratePerformanceReportOf(copy, markets != nullptr && markets->idealTradesUsed != 0, lines);
}
