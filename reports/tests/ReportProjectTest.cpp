/*
 * Checks how a document is turned into the input of the report generators, and that exports do not
 * depend on the device used for layout. The first test fills both result lists with different
 * trade counts, so the count printed in a report tells which list and member it came from. The
 * second compares the exports of two layouts made from the same lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "files/CVarkelDoc.h"
#include "genome/GPGenome.h"
#include "reports/BuildReport.h"
#include "reports/PerformanceReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportProject.h"
#include "reports/tests/ReportTestSupport.h"
#include "results/MetricIds.h"

namespace {

// Reset gives the metric array its full size, so the indexed write below is in range. The metric
// and the length of the trade list are set to the same number.
GPGenome WithTrades(int trades) {
  GPGenome g;
  for (CMetric& set : g.Results.metrics) set.Reset();
  g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = trades;
  g.Results.metrics[ResultAllSegs].trades.SetSize(trades);
  return g;
}

bool HasLine(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ReportProjectOf, ReadsTheActiveListsSelectionAndThePath) {
  CVarkelDoc doc;
  doc.OnNewDocument();  // frees the locks, as opening or starting a project does
  doc.buildResults.members.Add(WithTrades(2));
  for (int trades : {7, 9}) doc.topResults.members.Add(WithTrades(trades));
  // These selections point at 2 trades in the build list and 9 in the top list; showBuildResults
  // decides which of them is reported.
  doc.selectedBuild = 0;
  doc.selectedTop = 1;
  doc.showBuildResults = 0;
  doc.pathName = L"C:\\Strategies\\ES.gpstrat";

  std::vector<std::wstring> lines;
  GeneratePerformanceReport(ReportProjectOf(doc), lines);
  EXPECT_TRUE(HasLine(lines, L"Number of Closed Trades\\f9\\f"));
  EXPECT_TRUE(doc.resultsLock.IsSet());

  // Cleared before each further report, so that a match cannot come from lines of an earlier one.
  lines.clear();
  GenerateBuildReport(ReportProjectOf(doc), lines);
  // A backslash starts a markup code, so those of the path are doubled in the line.
  EXPECT_TRUE(HasLine(lines, L"Project File: C:\\\\Strategies\\\\ES.gpstrat"));

  doc.showBuildResults = 1;
  lines.clear();
  GeneratePerformanceReport(ReportProjectOf(doc), lines);
  EXPECT_TRUE(HasLine(lines, L"Number of Closed Trades\\f2\\f"));

  doc.selectedBuild = 5;  // outside the list: no report
  lines.clear();
  GeneratePerformanceReport(ReportProjectOf(doc), lines);
  GenerateBuildReport(ReportProjectOf(doc), lines);
  EXPECT_TRUE(lines.empty());
}

// The exports count characters, so a layout without a device gives the same files.
TEST(ReportProjectOf, ExportsLaidOutWithoutADeviceMatchAMeasuredLayout) {
  GPGenome g = WithTrades(12);
  std::vector<std::wstring> lines;
  GeneratePerformanceReportOf(g, false, lines);
  // Makes sure there is a full report to compare, as two nearly empty exports would match without
  // proving much.
  ASSERT_GT(lines.size(), 100u);
  Report measured, headless;
  FixedMetricsCanvas canvas;
  measured.Layout(lines, 300, 400, canvas);
  LayOutForExport(headless, lines);
  for (ReportFileFormat format : {ReportFileFormat::TabText, ReportFileFormat::Csv, ReportFileFormat::Html})
    EXPECT_EQ(ReportExportText(headless, format), ReportExportText(measured, format));
  EXPECT_EQ(ReportPlainText(headless), ReportPlainText(measured));
}

}  // namespace
