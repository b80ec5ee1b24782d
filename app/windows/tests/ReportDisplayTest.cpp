/*
 * Feeds report displays with small hand-made results and checks their lines, menu states,
 * clipboard bytes, saved file and printed PDF. The first fixture hands one display a bare project
 * of pointers; the second puts two panes in a frame and refreshes them together from a document.
 * Long expected texts come from calling the report and export functions directly, so these tests
 * compare two routes to the same text. Message box, file dialog and help handlers capture locals
 * of a test, so the teardown must clear them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/windows/reports/ReportDisplay.h"
#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"
#include "genome/GPGenome.h"
#include "platform/UserPrompts.h"
#include "reports/BuildReport.h"
#include "reports/PerformanceReport.h"
#include "reports/ReportExport.h"
#include "reports/ReportProject.h"
#include "results/MetricIds.h"

namespace {

class ReportDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folders of test runs going on at the same time apart.
    folder = std::filesystem::temp_directory_path() / ("varkel-reports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    GPGenome g;
    // The sets are reset before the trade count is written, since a later reset would wipe it. The
    // count of 3 and the three trade records are kept equal.
    for (CMetric& set : g.Results.metrics) set.Reset();
    g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 3;
    g.Results.metrics[ResultAllSegs].trades.SetSize(3);
    population.members.Add(g);
    // The project holds plain pointers, so both populations must outlive it. top stays empty.
    project.buildResults = &population;
    project.topResults = &top;
    project.selectedBuild = 0;
    // Small enough that a report of over 100 lines overflows it, which the copy test relies on to
    // see the scroll bar.
    display.resize(400, 300);
    display.show();
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
  GPPopulation population, top;
  ReportProject project;
  // Declared last and so destroyed first, while the project and populations it was given still
  // exist.
  ReportDisplay display{ReportDisplay::PerformanceReport};
};

TEST_F(ReportDisplayTest, MenuCommandsAndTheirStates) {
  QMenu* menu = display.ContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("reportMenu"));
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"&Copy", "-", "&Save to File...", "&Print...", "-", "&Help..."}));

  // Asks for the menu anew on each call, so the state read is the current one. The action is found
  // by its object name, command_ followed by the id.
  auto enabled = [&](int command) {
    return display.ContextMenu()->findChild<QAction*>(QStringLiteral("command_%1").arg(command))->isEnabled();
  };
  EXPECT_FALSE(enabled(ReportDisplay::kCommandCopy));  // no document yet
  EXPECT_TRUE(enabled(ReportDisplay::kCommandHelp));
  display.UpdateReportOf(&project);
  EXPECT_TRUE(enabled(ReportDisplay::kCommandCopy));
  bool running = true;
  // The query captures running by reference, so changing the variable changes the answer without
  // setting the query again.
  display.SetRunningQuery([&running] { return running; });
  for (int c : {ReportDisplay::kCommandCopy, ReportDisplay::kCommandSave, ReportDisplay::kCommandPrint})
    EXPECT_FALSE(enabled(c)) << c;
  EXPECT_TRUE(enabled(ReportDisplay::kCommandHelp));
  // Ends the run first, so that the disabled Copy below is due to the missing project and not to
  // the run.
  running = false;
  display.UpdateReportOf(nullptr);  // keeps the lines, shows nothing
  EXPECT_FALSE(display.Lines().empty());
  EXPECT_FALSE(enabled(ReportDisplay::kCommandCopy));
}

TEST_F(ReportDisplayTest, CopyPutsThePlainTextOnTheClipboard) {
  display.UpdateReportOf(&project);
  ASSERT_GT(display.Lines().size(), 100u);
  EXPECT_TRUE(display.verticalScrollBar()->isVisible());
  display.RunCommand(ReportDisplay::kCommandCopy);
  // The clipboard holds Windows-1252 bytes closed by a zero byte, so the terminator is added to
  // the expected text.
  std::string expected = EncodeWindows1252(ReportPlainText(display.TextModel()));
  expected.push_back('\0');
  EXPECT_EQ(platform::InProcessClipboardBytes(), expected);
}

TEST_F(ReportDisplayTest, PrintsToPdfAndReportsAPrinterThatCannotStart) {
  display.UpdateReportOf(&project);
  // Taken before printing. Finding the same width afterwards shows that the layout for the page
  // was replaced by the one for the screen.
  const int screenWidth = display.TextModel().totalWidth;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder / "report.pdf").string()));
    display.PrintTo(printer);
  }
  std::ifstream pdf(folder / "report.pdf", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(pdf), {}};
  // Stops at a missing or nearly empty file before its first bytes are compared.
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_EQ(display.TextModel().printing, 0);
  EXPECT_EQ(display.TextModel().leftMargin, 15);
  EXPECT_EQ(display.TextModel().totalWidth, screenWidth);

  std::vector<std::wstring> boxes;
  platform::SetMessageBoxHandler([&boxes](std::wstring_view caption, std::wstring_view text, int) {
    boxes.push_back(std::wstring(caption) + L": " + std::wstring(text));
    return platform::kIdOk;
  });
  QPrinter broken(QPrinter::HighResolution);
  broken.setOutputFormat(QPrinter::PdfFormat);
  // The subfolder is never created, so the PDF cannot be opened and printing fails at its start.
  broken.setOutputFileName(QString::fromStdString((folder / "missing" / "x.pdf").string()));
  display.PrintTo(broken);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Print Performance Report: Printer wouldn't initalize");
  // A print that fails to start must leave the same margin and printing flag as one that finished.
  EXPECT_EQ(display.TextModel().leftMargin, 15);
  EXPECT_EQ(display.TextModel().printing, 0);
}

}  // namespace

namespace {

// Both report panes fed by a project document, as the main window's refresh feeds them.
class ReportDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("varkel-report-doc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    doc.OnNewDocument();
    // The members differ in their trade count, 3 and 5, so the report text tells which one was
    // shown.
    for (int trades : {3, 5}) {
      GPGenome g;
      for (CMetric& set : g.Results.metrics) set.Reset();
      g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = trades;
      g.Results.metrics[ResultAllSegs].trades.SetSize(trades);
      doc.buildResults.members.Add(g);
    }
    // The selection counts from 0, so 1 picks the second member, the one with 5 trades.
    doc.selectedBuild = 1;
    // The name holds characters that HTML must escape; the save test looks for them as entities.
    doc.pathName = L"/projects/Prices & <Rules>.gpstrat";
    frame.resize(600, 400);
    // The frame is the Qt parent and deletes both panes. It is declared after doc, so the panes go
    // before the document does.
    perf = new ReportDisplay(ReportDisplay::PerformanceReport, &frame);
    build = new ReportDisplay(ReportDisplay::BuildReport, &frame);
    frame.show();
  }
  void TearDown() override {
    platform::SetMessageBoxHandler(nullptr);
    platform::SetFileDialogHandler(nullptr);
    platform::SetHelpTopicHandler(nullptr);
    std::filesystem::remove_all(folder);
  }
  bool Enabled(ReportDisplay& display, int command) {
    return display.ContextMenu()->findChild<QAction*>(QStringLiteral("command_%1").arg(command))->isEnabled();
  }
  std::filesystem::path folder;
  CVarkelDoc doc;
  QWidget frame;
  ReportDisplay* perf = nullptr;
  ReportDisplay* build = nullptr;
};

TEST_F(ReportDocumentTest, ShowsTheSelectedStrategyOfTheDocument) {
  UpdateReportDisplays(frame, &doc);
  std::vector<std::wstring> expected;
  GeneratePerformanceReport(ReportProjectOf(doc), expected);
  EXPECT_EQ(perf->Lines(), expected);
  // Member 2 (5 trades) is selected, not member 1.
  EXPECT_NE(std::find(expected.begin(), expected.end(), L"Number of Closed Trades\\f5\\f"), expected.end());
  // Emptied so that no performance lines are left in the comparison with the build report.
  expected.clear();
  GenerateBuildReport(ReportProjectOf(doc), expected);
  EXPECT_EQ(build->Lines(), expected);
  EXPECT_TRUE(doc.resultsLock.IsSet());  // the generators gave the results lock back

  // Without a document the old lines stay in place, but Copy is disabled.
  UpdateReportDisplays(frame, nullptr);
  EXPECT_FALSE(Enabled(*perf, ReportDisplay::kCommandCopy));
  EXPECT_FALSE(build->Lines().empty());
}

TEST_F(ReportDocumentTest, RunsOfTheDocumentDisableCopySaveAndPrint) {
  UpdateReportDisplays(frame, &doc);
  // Pointers to members run the same checks for a build and for an evaluation. The flag is put
  // back to 0 at the end of each turn, so one flag at a time is tested.
  for (std::int32_t CVarkelDoc::*flag : {&CVarkelDoc::buildRunning, &CVarkelDoc::evalRunning}) {
    doc.*flag = 1;
    for (ReportDisplay* display : {perf, build}) {
      for (int c : {ReportDisplay::kCommandCopy, ReportDisplay::kCommandSave, ReportDisplay::kCommandPrint})
        EXPECT_FALSE(Enabled(*display, c)) << c;
      EXPECT_TRUE(Enabled(*display, ReportDisplay::kCommandHelp));
    }
    doc.*flag = 0;
    EXPECT_TRUE(Enabled(*perf, ReportDisplay::kCommandSave));
  }
}

TEST_F(ReportDocumentTest, SaveWritesTheExportOfTheExtensionAndHelpOpensTheTopic) {
  UpdateReportDisplays(frame, &doc);
  const std::filesystem::path html = folder / "build.htm";
  // Answers for the user. The .htm ending of the chosen path is what selects the HTML export.
  platform::SetFileDialogHandler([&html](const platform::FileDialogRequest& request) {
    EXPECT_EQ(request.title, L"Save to File");
    return std::vector<std::wstring>{html.wstring()};
  });
  build->RunCommand(ReportDisplay::kCommandSave);
  std::ifstream in(html, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, EncodeWindows1252(ReportExportText(build->TextModel(), ReportFileFormat::Html)));
  // rfind limited to position 0 tests for a prefix. The carriage returns are seen because the file
  // was opened in binary mode.
  EXPECT_EQ(bytes.rfind("<html>\r\n<head>\r\n", 0), 0u);
  EXPECT_NE(bytes.find("Prices &amp; &lt;Rules&gt;.gpstrat"), std::string::npos);  // the path stays text

  std::vector<std::wstring> topics;
  platform::SetHelpTopicHandler([&topics](std::wstring_view topic) { topics.emplace_back(topic); });
  build->RunCommand(ReportDisplay::kCommandHelp);
  perf->RunCommand(ReportDisplay::kCommandHelp);
  EXPECT_EQ(topics, (std::vector<std::wstring>{L"Results_BuildReport.htm", L"Results_PerfReport.htm"}));
}

TEST_F(ReportDocumentTest, BuildReportPrintsToPdf) {
  UpdateReportDisplays(frame, &doc);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((folder / "build.pdf").string()));
  // The printer is still alive when the file is read below, so PrintTo itself must have finished
  // the PDF.
  build->PrintTo(printer);
  std::ifstream pdf(folder / "build.pdf", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(pdf), {}};
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(0, 4), "%PDF");
  EXPECT_EQ(build->TextModel().printing, 0);
}

}  // namespace
