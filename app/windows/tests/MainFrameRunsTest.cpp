// The main window's runs, started from its commands: which price files a run
// reads, and the prices a network strategy is evaluated on.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>
#include <filesystem>
#include <functional>
#include <vector>

#include "app/frame/CommandIds.h"
#include "app/windows/MainFrame.h"
#include "app/windows/MessagesPane.h"
#include "app/windows/tests/FrameTestBase.h"
#include "ui/RibbonBar.h"
#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"

namespace {

class MainFrameRunsTest : public FrameTestBase {
 protected:
  void SetUp() override {
    UseFolder("frame-runs");
    MaxProcesses = 2;
    StartApp();
  }
  // A project on the sample daily prices (or on `prices`), saved in the test's folder.
  std::wstring SampleProject(const std::function<void(GPSettings&)>& adjust,
                             const std::filesystem::path& prices = std::filesystem::path(VARKEL_SAMPLES_DIR) /
                                                                   "daily.txt") {
    CVarkelDoc doc;
    std::wstring error;
    EXPECT_TRUE(NewProjectFromFiles(doc, {prices}, error));
    doc.settings.PopSize = 8;
    doc.settings.NumTopStrats = 4;
    doc.settings.MaxGens = 0;
    adjust(doc.settings);
    const std::filesystem::path path = folder_ / "sample.gpstrat";
    SaveProjectFile(doc, path);
    return path.wstring();
  }
  // Runs a command and waits for its run to end; the Messages lines it added.
  QStringList Run(int command) {
    frame->Messages()->clearAll();
    frame->RunCommand(command);
    EXPECT_TRUE(frame->RunState().AnyRun()) << asked.join(QStringLiteral("\n")).toStdString();
    for (int i = 0; i < 1200 && frame->RunState().AnyRun(); ++i) QTest::qWait(100);
    EXPECT_FALSE(frame->RunState().AnyRun());
    QTest::qWait(400);  // the last texts reach the pane with the next drain
    QStringList lines;
    for (int i = 0; i < frame->Messages()->count(); ++i) lines << frame->Messages()->item(i)->text();
    return lines;
  }
  static int Count(const QStringList& lines, const QString& text) {
    int n = 0;
    for (const QString& line : lines) n += line.endsWith(text) ? 1 : 0;
    return n;
  }
};

const QString kRead = QStringLiteral("bars of data read from symbol file.");

TEST_F(MainFrameRunsTest, ARunKeepsTheBarsTheLastRunReadUntilTheMarketChanges) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject([](GPSettings&) {})));
  EXPECT_EQ(Count(Run(cmd::kBuild), kRead), 1);
  ASSERT_GT(frame->Project()->buildResults.members.count, 0);

  const QStringList again = Run(cmd::kEvaluateAll);
  EXPECT_EQ(Count(again, QStringLiteral("Processing symbol data...")), 1);
  EXPECT_EQ(Count(again, kRead), 0);
  EXPECT_EQ(frame->RunState().evaluationRunning.load(), 0);
  EXPECT_TRUE(again.filter(QStringLiteral("Strategy evaluation successfully completed.")).size() == 1)
      << again.join(QStringLiteral("\n")).toStdString();

  // Other dates are other bars: the file is read again.
  MarketData& market = frame->Project()->buildMarkets.markets[0];
  market.startDate = market.startDate + platform::DateTimeSpan(30.0);
  EXPECT_EQ(Count(Run(cmd::kEvaluateAll), kRead), 1);
}

TEST_F(MainFrameRunsTest, ASignificanceTestWhosePricesCannotBeReadStartsNothing) {
  const std::filesystem::path prices = folder_ / "moved.txt";
  std::filesystem::copy_file(std::filesystem::path(VARKEL_SAMPLES_DIR) / "daily.txt", prices);
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject([](GPSettings&) {}, prices)));
  Run(cmd::kBuild);
  std::vector<double> before;
  for (const GPGenome& member : frame->Project()->buildResults.members) before.push_back(member.Results.significance);
  ASSERT_FALSE(before.empty());

  // Opened again after its price file went: no bars are loaded any more.
  const std::wstring path = frame->Project()->pathName;
  frame->RunCommand(cmd::kSaveProject);
  std::filesystem::remove(prices);
  ASSERT_TRUE(frame->Projects().OpenProject(path));
  QTest::qWait(400);  // what the opening said is shown before the command's own texts
  frame->Messages()->clearAll();
  frame->RunCommand(cmd::kSignificanceTest);
  EXPECT_FALSE(frame->RunState().AnyRun());
  frame->UpdateCommandUI();
  EXPECT_TRUE(frame->Ribbon()->element(cmd::kBuild)->isEnabled());
  QTest::qWait(400);  // the reader's message reaches the pane with the next drain
  QStringList lines;
  for (int i = 0; i < frame->Messages()->count(); ++i) lines << frame->Messages()->item(i)->text();
  EXPECT_EQ(lines.filter(QStringLiteral("Can't open data file, moved.txt.")).size(), 1)
      << lines.join(QStringLiteral("\n")).toStdString();
  std::vector<double> after;
  for (const GPGenome& member : frame->Project()->buildResults.members) after.push_back(member.Results.significance);
  EXPECT_EQ(after, before);
}

TEST_F(MainFrameRunsTest, ANetworkIsEvaluatedOnThePricesItWasTrainedOn) {
  // A small network, briefly trained: its figures, not its quality, are compared.
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject([](GPSettings& s) {
    s.PopSize = 2;
    s.NumTopStrats = 2;
    s.DNNNodesPerLayer = 4;
    s.DNNHiddenLayers = 1;
    s.DNNEpochs = 2;
    s.DNNGAPopSize = 2;
    s.DNNGAGens = 1;
  })));
  frame->Options().ShowDNNConvergeWnd = 0;
  Run(cmd::kDNNBuild);
  CVarkelDoc* project = frame->Project();
  ASSERT_GT(project->buildResults.members.count, 0);
  const GPGenome built = project->buildResults.members[0];
  ASSERT_NE(built.IsDNN, 0);
  // Saved and opened again, so that the evaluation reads the prices afresh.
  project->evalMarkets = project->buildMarkets;  // the network is evaluated where it was trained
  project->showBuildResults = 1;
  project->selectedBuild = 0;
  const std::wstring path = project->pathName;
  frame->RunCommand(cmd::kSaveProject);
  ASSERT_TRUE(frame->Projects().OpenProject(path));
  project = frame->Project();
  frame->UpdateCommandUI();
  const QStringList lines = Run(cmd::kDNNEvaluate);
  EXPECT_EQ(lines.filter(QStringLiteral("Strategy evaluation successfully completed.")).size(), 1)
      << lines.join(QStringLiteral("\n")).toStdString();
  const GPGenome& evaluated = project->buildResults.members[0];
  for (int set = 0; set < 4; ++set) {
    EXPECT_EQ(evaluated.Results.fitness[set], built.Results.fitness[set]) << set;
    EXPECT_EQ(evaluated.NeuralNet.results.fitness[set], built.NeuralNet.results.fitness[set]) << set;
  }
}

}  // namespace
