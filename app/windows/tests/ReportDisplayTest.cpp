#include <gtest/gtest.h>

#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/reports/ReportExport.h"
#include "app/windows/reports/ReportDisplay.h"
#include "build/GPPopulation.h"
#include "genome/GPGenome.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"

namespace {

class ReportDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("varkel-reports-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    GPGenome g;
    for (CMetric& set : g.Results.metrics) set.Reset();
    g.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 3;
    g.Results.metrics[ResultAllSegs].trades.SetSize(3);
    population.members.Add(g);
    project.buildResults = &population;
    project.topResults = &top;
    project.selectedBuild = 0;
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
  ReportDisplay display{ReportDisplay::PerformanceReport};
};

TEST_F(ReportDisplayTest, MenuCommandsAndTheirStates) {
  QMenu* menu = display.ContextMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->objectName(), QStringLiteral("reportMenu"));
  QStringList texts;
  for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(texts, (QStringList{"&Copy", "-", "&Save to File...", "&Print...", "-", "&Help..."}));

  auto enabled = [&](int command) {
    return display.ContextMenu()->findChild<QAction*>(QStringLiteral("command_%1").arg(command))->isEnabled();
  };
  EXPECT_FALSE(enabled(ReportDisplay::kCommandCopy));  // no document yet
  EXPECT_TRUE(enabled(ReportDisplay::kCommandHelp));
  display.UpdateReport(&project);
  EXPECT_TRUE(enabled(ReportDisplay::kCommandCopy));
  bool running = true;
  display.SetRunningQuery([&running] { return running; });
  for (int c : {ReportDisplay::kCommandCopy, ReportDisplay::kCommandSave, ReportDisplay::kCommandPrint})
    EXPECT_FALSE(enabled(c)) << c;
  EXPECT_TRUE(enabled(ReportDisplay::kCommandHelp));
  running = false;
  display.UpdateReport(nullptr);  // keeps the lines, shows nothing
  EXPECT_FALSE(display.Lines().empty());
  EXPECT_FALSE(enabled(ReportDisplay::kCommandCopy));
}

TEST_F(ReportDisplayTest, CopyPutsThePlainTextOnTheClipboard) {
  display.UpdateReport(&project);
  ASSERT_GT(display.Lines().size(), 100u);
  EXPECT_TRUE(display.verticalScrollBar()->isVisible());
  display.RunCommand(ReportDisplay::kCommandCopy);
  std::string expected = EncodeWindows1252(ReportPlainText(display.TextModel()));
  expected.push_back('\0');
  EXPECT_EQ(platform::InProcessClipboardBytes(), expected);
}

TEST_F(ReportDisplayTest, PrintsToPdfAndReportsAPrinterThatCannotStart) {
  display.UpdateReport(&project);
  const int screenWidth = display.TextModel().totalWidth;
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((folder / "report.pdf").string()));
    display.PrintTo(printer);
  }
  std::ifstream pdf(folder / "report.pdf", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(pdf), {}};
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
  broken.setOutputFileName(QString::fromStdString((folder / "missing" / "x.pdf").string()));
  display.PrintTo(broken);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Print Performance Report: Printer wouldn't initalize");
  EXPECT_EQ(display.TextModel().leftMargin, 15);
  EXPECT_EQ(display.TextModel().printing, 0);
}

}  // namespace
