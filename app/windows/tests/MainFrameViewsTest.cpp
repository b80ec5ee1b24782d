// The main window's result views with a project: the results panes follow the
// project and a build, the Build Progress and Trading Orders windows open from
// their commands, the chart windows open with the project and remove their
// records when closed, and View Data opens on a symbol.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDockWidget>
#include <QLineSeries>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QChart>
#include <QChartView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <memory>

#include "app/frame/CommandIds.h"
#include "app/windows/ChartWindow.h"
#include "app/windows/MainFrame.h"
#include "app/windows/VarkelApp.h"
#include "app/windows/tests/FrameTestBase.h"
#include "app/frame/ThemeColours.h"
#include "app/windows/CodePane.h"
#include "app/windows/views/BuildProgressDlg.h"
#include "app/windows/views/EquityPane.h"
#include "app/windows/views/PriceChartView.h"
#include "app/windows/views/PriceViewDlg.h"
#include "app/windows/views/ResultsPane.h"
#include "app/windows/views/TradingOrdersDlg.h"
#include "build/GPPopulation.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "files/RunParams.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/RibbonBar.h"
#include "ui/VirtualGrid.h"

namespace {

// Each test gets a freshly started application and drives it through command ids or
// OnResultsChanged, then reads pane titles, row counts and project records. Windows that can close
// are fetched from the frame again, because their old pointers die with them.
class MainFrameViewsTest : public FrameTestBase {
 protected:
  // The folder and MaxProcesses are set before StartApp, so whatever the start reads is already
  // the test's own.
  void SetUp() override {
    UseFolder("frame-views");
    MaxProcesses = 2;
    StartApp();
  }
  // A project on the sample prices with `charts` chart records of its market.
  std::wstring SampleProject(int charts, std::int32_t generations = 2) {
    // The project is built in memory and saved, and only its path is returned, so tests open it
    // the way a user would, through the file. The name is fixed: a second call in the same test
    // overwrites the first project.
    CVarkelDoc doc;
    std::wstring error;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_SAMPLES_DIR) / "daily.txt"}, error));
    // The build test expects exactly this number of rows in the Build Results grid, so the two
    // numbers must change together.
    doc.settings.PopSize = 16;
    doc.settings.NumTopStrats = 4;
    doc.settings.MaxGens = generations;
    // Each record points at the first market. With 0 charts the loop adds none and the project
    // opens without chart windows.
    for (int i = 0; i < charts; ++i) doc.AddChartMarket(doc.buildMarkets.markets[0], 1);
    const std::filesystem::path path = folder_ / "sample.gpstrat";
    SaveProjectFile(doc, path);
    return path.wstring();
  }
  // Null when the pane holds no ResultsPane, which is why the build test asserts on it before use.
  // The pane id itself must exist, as Pane(id) is dereferenced unchecked.
  ResultsPane* ResultsPaneOf(int id) const { return frame->Pane(id)->findChild<ResultsPane*>(); }
  // An element that is missing or is not a check box reads as unticked, so a false result alone
  // does not prove that the command has a box.
  bool Ticked(int command) const {
    auto* box = qobject_cast<QCheckBox*>(frame->Ribbon()->element(command));
    return box != nullptr && box->isChecked();
  }

};

// Follows one project through build, finish, window close, reopen and project close. Each stage
// relies on the state left by the one before, so the steps cannot be reordered.
TEST_F(MainFrameViewsTest, ABuildFillsTheResultPanesAndTheBuildProgressWindow) {
  ASSERT_NE(ResultsPaneOf(cmd::kPaneBuildResults), nullptr);
  ASSERT_NE(ResultsPaneOf(cmd::kPaneTopResults), nullptr);
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(0)));
  ResultsPane* build = ResultsPaneOf(cmd::kPaneBuildResults);
  // The pointers are compared: the pane's model looks at the frame's own document.
  EXPECT_EQ(build->Model().Document(), frame->Project());
  EXPECT_EQ(build->Grid()->model()->rowCount(), 0);

  frame->RunCommand(cmd::kBuild);
  // The flag is already up when RunCommand returns, although the build itself goes on. Otherwise
  // the wait for 0 below could pass before the build had begun.
  ASSERT_EQ(frame->RunState().buildRunning.load(), 1);
  // The window opens for builds.
  ASSERT_NE(frame->BuildProgress(), nullptr);
  // The macro processes events while it polls, so notices from the build can reach the window. The
  // 60 seconds are only a limit; the wait ends as soon as the flag drops.
  QTRY_COMPARE_WITH_TIMEOUT(frame->RunState().buildRunning.load(), 0, 60000);
  // Waits separately, since the grid may be refilled a little after the flag drops. The 16 rows
  // are the PopSize set in SampleProject.
  QTRY_COMPARE_WITH_TIMEOUT(build->Grid()->model()->rowCount(), 16, 5000);
  // Only the start of the title is compared, because the number of the shown strategy depends on
  // how the build went.
  EXPECT_TRUE(frame->Pane(cmd::kPaneBuildResults)->windowTitle().startsWith(QStringLiteral("Build Results (")));
  EXPECT_TRUE(frame->Pane(cmd::kPaneTradeList)->windowTitle().startsWith(QStringLiteral("Trade List (")));
  EXPECT_GT(frame->BuildProgress()->Series(3)->count(), 0);
  EXPECT_TRUE(Ticked(cmd::kBuildProgress));

  // The window's Close button destroys it and keeps where it stood.
  frame->BuildProgress()->findChild<QPushButton*>(QStringLiteral("button_1"))->click();
  // The frame forgets the window during the click itself, so no event loop turn is needed before
  // this check.
  EXPECT_EQ(frame->BuildProgress(), nullptr);
  // The test runs no event loop between the click and the check, so the ribbon state is refreshed
  // by hand.
  frame->UpdateCommandUI();
  EXPECT_FALSE(Ticked(cmd::kBuildProgress));
  frame->RunCommand(cmd::kBuildProgress);
  ASSERT_NE(frame->BuildProgress(), nullptr);
  // The whole history again.
  EXPECT_EQ(frame->BuildProgress()->Series(3)->count(), frame->Project()->buildResults.meanTrainFitness.count);

  // Closing the project detaches the views.
  frame->Project()->modified = false;
  frame->RunCommand(cmd::kCloseProject);
  // The pane outlives the project, so `build` is still valid here and must have let go of the
  // deleted document.
  EXPECT_EQ(build->Model().Document(), nullptr);
  EXPECT_EQ(build->Grid()->model()->rowCount(), 0);
  EXPECT_EQ(frame->Pane(cmd::kPaneBuildResults)->windowTitle(), QStringLiteral("Build Results"));
  // The progress window stays open without a project but loses its points. The command below then
  // closes it, which shows that the command toggles.
  EXPECT_EQ(frame->BuildProgress()->Series(3)->count(), 0);
  frame->RunCommand(cmd::kBuildProgress);
  EXPECT_EQ(frame->BuildProgress(), nullptr);
}

// Changes the project directly and then sends one hint at a time. Any pane that changes must
// therefore have reacted to that hint, and the order runs from the narrowest hint to the widest.
TEST_F(MainFrameViewsTest, EachNoticeRefreshesWhatItsHintConcerns) {
  frame->RunCommand(cmd::kNewProject);
  CVarkelDoc* project = frame->Project();
  ResultsPane* build = ResultsPaneOf(cmd::kPaneBuildResults);
  GPGenome member;
  member.MemberNumber = 12;
  // The member is added without telling the frame, so the panes stay empty until a notice arrives.
  // selectedBuild is an index into this population, while the titles show MemberNumber: index 0,
  // but "(12)".
  project->buildResults.AddMember(member);
  project->selectedBuild = 0;
  project->showBuildResults = 1;

  // Network training notices touch the network window only.
  for (int hint : {kHintTrainingBegan, kHintTrainingAdvanced}) frame->OnResultsChanged(hint);
  // The population already holds one member, so 0 rows proves that the training hints left the
  // grid alone.
  EXPECT_EQ(build->Grid()->model()->rowCount(), 0);
  EXPECT_EQ(frame->Pane(cmd::kPaneBuildResults)->windowTitle(), QStringLiteral("Build Results"));
  // Recomputed values refill the grids and leave the strategy's panes.
  frame->OnResultsChanged(kHintValues);
  EXPECT_EQ(build->Grid()->model()->rowCount(), 1);
  EXPECT_EQ(frame->Pane(cmd::kPaneBuildResults)->windowTitle(), QStringLiteral("Build Results (12)"));
  // The Trade List title still has no number, although the grid's title already shows 12: a values
  // notice stops short of the strategy's panes.
  EXPECT_EQ(frame->Pane(cmd::kPaneTradeList)->windowTitle(), QStringLiteral("Trade List"));
  // A new selection reaches them.
  frame->OnResultsChanged(kHintSelection);
  EXPECT_EQ(frame->Pane(cmd::kPaneTradeList)->windowTitle(), QStringLiteral("Trade List (12)"));
  EXPECT_EQ(frame->Pane(cmd::kPaneEquityCurve)->windowTitle(), QStringLiteral("Equity Curve (12)"));
}

// Checks that an open orders window follows the selection, and that both the command and the
// window's own button close it.
TEST_F(MainFrameViewsTest, TradingOrdersFollowTheSelectionAndToggle) {
  frame->RunCommand(cmd::kNewProject);
  CVarkelDoc* project = frame->Project();
  GPGenome member;
  member.MemberNumber = 12;
  project->buildResults.AddMember(member);
  project->selectedBuild = 0;
  project->showBuildResults = 1;

  // The selection is in place before the window opens, so the first title is read from the project
  // without any notice.
  frame->RunCommand(cmd::kTradingOrders);
  TradingOrdersDlg* orders = frame->TradingOrders();
  ASSERT_NE(orders, nullptr);
  EXPECT_EQ(orders->windowTitle(), QStringLiteral("Trading Orders: Strategy #12"));
  frame->UpdateCommandUI();
  EXPECT_TRUE(Ticked(cmd::kTradingOrders));

  // A refresh while the results lock is free reads the selection again.
  project->buildResults.members[0].MemberNumber = 13;
  frame->OnResultsChanged(kHintSelection);
  // Uses the pointer from before the notice: the window is updated in place and not replaced.
  EXPECT_EQ(orders->windowTitle(), QStringLiteral("Trading Orders: Strategy #13"));

  frame->RunCommand(cmd::kTradingOrders);
  // From here `orders` is dangling, so the rest of the test asks the frame for the window.
  EXPECT_EQ(frame->TradingOrders(), nullptr);
  // Its own button asks the window to close it, too.
  frame->RunCommand(cmd::kTradingOrders);
  ASSERT_NE(frame->TradingOrders(), nullptr);
  frame->TradingOrders()->reject();
  EXPECT_EQ(frame->TradingOrders(), nullptr);
}

// Opens the views first and changes the theme afterwards, so that the new colours have to reach
// windows that already exist.
TEST_F(MainFrameViewsTest, AThemeChangeRecoloursEveryOpenViewAtOnce) {
  frame->RunCommand(cmd::kNewProject);
  CVarkelDoc* project = frame->Project();
  GPGenome member;
  member.MemberNumber = 12;
  member.CodeText = L"{ Entry }\r\nBuy next bar at market;";
  member.CodeTextType = 0;
  project->buildResults.AddMember(member);
  project->selectedBuild = 0;
  project->showBuildResults = 1;
  frame->OnResultsChanged(kHintSelection);
  frame->RunCommand(cmd::kBuildProgress);
  frame->RunCommand(cmd::kTradingOrders);
  auto* equity = frame->findChild<EquityPane*>();
  ASSERT_NE(equity, nullptr);
  equity->grab();  // painted: nothing waits to be drawn
  // Without this precondition, the NeedsRedraw check after the theme change could pass because of
  // an earlier pending redraw.
  ASSERT_FALSE(equity->NeedsRedraw());

  frame->RunCommand(591);  // Visual Studio 2019 Dark
  const ThemeColours& theme = CurrentThemeColours();
  // Stops here if the command did not switch the theme, since the comparisons below would then be
  // made against the old colours.
  ASSERT_EQ(theme.VisualThemeId, 30);
  StrategyCodePane* code = frame->CodePane();
  // QColor::rgb() puts an opaque alpha in the top byte, while the theme values have none. The mask
  // removes it: 0xFF102030 becomes 0x102030.
  EXPECT_EQ(code->palette().color(QPalette::Base).rgb() & 0xFFFFFF, theme.CodeBackColour);
  QTextCursor plain(code->document());
  // "{ Entry }" takes positions 0 to 8 and the line break 9, so "Buy" starts at 10. charFormat()
  // describes the character before the cursor, which at 12 is the "u".
  plain.setPosition(12);  // inside "Buy"
  EXPECT_EQ(plain.charFormat().foreground().color().rgb() & 0xFFFFFF, theme.CodeTextColour);
  QTextCursor comment(code->document());
  // Position 3 follows the "E" of "{ Entry }", so the format is that of the comment in braces.
  comment.setPosition(3);
  EXPECT_EQ(comment.charFormat().foreground().color().rgb() & 0xFFFFFF, theme.CodeCommentColour);
  EXPECT_TRUE(equity->NeedsRedraw());
  EXPECT_EQ(frame->BuildProgress()->FailureChart()->chart()->backgroundBrush().color().rgb() & 0xFFFFFF,
            theme.WindowBackColour);
  EXPECT_EQ(frame->BuildProgress()->TerminationChart()->chart()->titleBrush().color().rgb() & 0xFFFFFF,
            theme.PaneTextColour);
  frame->RunCommand(596);
}

// Builds a prediction record by hand, without training a network, so that the number of points and
// their bars are known exactly.
TEST_F(MainFrameViewsTest, TheChartDrawsTheSelectedNetworksPredictionsAndNamesThemInTheTooltip) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(1)));
  CVarkelDoc* project = frame->Project();
  ASSERT_EQ(frame->ChartWindows().size(), 1);
  PriceChartView* view = frame->ChartWindows()[0]->View();
  ASSERT_TRUE(view->DataLoaded());
  view->resize(800, 400);
  // No member is selected yet, so any points found later come from the record added below.
  EXPECT_TRUE(view->PredictionPoints().empty());

  // A network that predicted the chart's market 2 bars ahead from its tenth-last bar on.
  const GPPrices& bars = frame->ChartWindows()[0]->Chart().prices;
  // With 100 bars, first is 90 and the ten predictions are made on bars 90 to 99.
  const std::int32_t first = bars.barCount - 10;
  GPGenome member;
  member.MemberNumber = 3;
  member.NeuralNet.horizon = 2;
  PriceResults record;
  // The record carries the chart's own symbol, bar type and bar size, so that it describes the
  // same market as the chart.
  record.prices.symbol = bars.symbol;
  record.prices.barType = bars.barType;
  record.prices.barSize = bars.barSize;
  // Ties the first prediction to a bar by date; the values that follow belong to consecutive bars.
  record.firstDate = bars.dates[first];
  for (int k = 0; k < 10; ++k) record.predicted.Add(static_cast<float>(bars.close[first + k] + 1.0));
  member.NeuralNet.results.priceResults.Add(record);
  project->buildResults.AddMember(member);
  project->showBuildResults = 1;
  project->selectedBuild = 0;
  frame->OnResultsChanged(kHintSelection);

  // Each prediction is drawn 2 bars after the bar it was made on. With 100 bars the targets are 92
  // to 101, and the last two lie past bar 99, which leaves 8.
  ASSERT_EQ(view->PredictionPoints().size(), 8u);  // bars first + 2 to the last
  EXPECT_EQ(view->PredictionPoints().front().bar, first + 2);
  QString tip;
  // The pixel column of the last bar depends on the chart's layout, so columns are tried from the
  // left until BarAt names that bar and its tooltip has the text.
  for (int x = 0; x < view->width() && !tip.contains(QStringLiteral("DNN Close")); ++x)
    if (view->BarAt(x) == bars.barCount - 1) tip = view->TooltipAt(x);
  EXPECT_TRUE(tip.contains(QStringLiteral("\nDNN Predict: ")));
  EXPECT_TRUE(tip.contains(QStringLiteral("\nDNN Close: ")));
  project->modified = false;
}

// Takes two chart windows through opening, a settings change, a refused and an accepted close,
// reopening by name, and closing with the project.
TEST_F(MainFrameViewsTest, ChartWindowsOpenWithTheProjectAndRemoveTheirRecords) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(2)));
  CVarkelDoc* project = frame->Project();
  ASSERT_EQ(project->charts.count, 2);
  QList<ChartWindow*> windows = frame->ChartWindows();
  ASSERT_EQ(windows.size(), 2);
  // Windows come in the order of the project's records, which lets the test pair them by index.
  EXPECT_EQ(windows[0]->ChartNumber(), project->charts[0].chartNumber);
  EXPECT_TRUE(windows[0]->View()->DataLoaded());
  EXPECT_EQ(windows[0]->windowTitle(), QString::fromStdWString(project->charts[0].prices.symbol.Symbol));
  EXPECT_EQ(windows[0]->SavedName(), QString::number(project->charts[0].chartNumber));

  // The chart's settings reach the project's record with its number.
  windows[1]->View()->RunCommand(32878);  // Show Trades off
  // Only the second record changes and the first keeps its 1, so the setting goes to the window's
  // own record.
  EXPECT_EQ(project->charts[1].showTrades, 0);
  EXPECT_EQ(project->charts[0].showTrades, 1);
  EXPECT_TRUE(project->modified);
  project->modified = false;

  // No keeps the window and its record; Yes removes exactly that record.
  const std::int32_t second = project->charts[1].chartNumber;
  Answer(platform::kIdNo);
  // The list is a copy taken earlier. Because No keeps the window, windows[0] can be closed again
  // below; after Yes that pointer must not be used.
  windows[0]->close();
  EXPECT_EQ(frame->ChartWindows().size(), 2);
  EXPECT_EQ(project->charts.count, 2);
  ASSERT_FALSE(asked.isEmpty());
  EXPECT_EQ(asked.last(), QStringLiteral("Quenlor Varkel|Remove chart window ") + windows[0]->windowTitle() +
                              QStringLiteral(" from project document?"));
  Answer(platform::kIdYes);
  windows[0]->close();
  EXPECT_EQ(frame->ChartWindows().size(), 1);
  ASSERT_EQ(project->charts.count, 1);
  // The remaining record is the second one with its number unchanged, so chart numbers are not
  // reassigned when a record goes.
  EXPECT_EQ(project->charts[0].chartNumber, second);
  EXPECT_TRUE(project->modified);

  // A saved layout's name opens the chart with that number; other names none.
  EXPECT_EQ(frame->OpenSavedChartWindow(QStringLiteral("999")), nullptr);
  // OpenChartWindow takes an index, not a chart number. The count is one past the last record, so
  // no window opens.
  EXPECT_EQ(frame->OpenChartWindow(project->charts.count), nullptr);
  ASSERT_NE(frame->OpenSavedChartWindow(QString::number(second)), nullptr);
  // One record remains but two windows now show it: opening by name adds a window even when the
  // chart is already open.
  EXPECT_EQ(frame->ChartWindows().size(), 2);

  // Closing the project closes the windows without a question and keeps the records.
  project->modified = false;
  // Cleared so that the check below sees only questions asked while the project closes.
  asked.clear();
  frame->RunCommand(cmd::kCloseProject);
  EXPECT_TRUE(frame->ChartWindows().isEmpty());
  EXPECT_TRUE(asked.isEmpty());
}

// Runs the application twice on the same folder, so the layout has to survive through what the
// first run stored.
TEST_F(MainFrameViewsTest, TheSavedLayoutBringsBackTheChartTabsOfItsProject) {
  const std::wstring path = SampleProject(3);
  ASSERT_TRUE(frame->Projects().OpenProject(path));
  QList<ChartWindow*> windows = frame->ChartWindows();
  ASSERT_EQ(windows.size(), 3);
  // The name is kept rather than the window, as the windows are gone after the restart.
  const QString second = windows[1]->SavedName();
  // The middle tab is chosen because a first or last tab could be in front by default and hide a
  // lost setting.
  frame->findChild<QMdiArea*>(QStringLiteral("chartTabs"))->setActiveSubWindow(windows[1]);
  ASSERT_TRUE(frame->close());

  // The next start restores the layout, then opens the project again: its
  // tabs come back with it, the one that was active in front.
  StopApp();
  StartApp({}, true);
  ASSERT_NE(frame->Project(), nullptr);
  EXPECT_EQ(frame->Project()->pathName, path);
  windows = frame->ChartWindows();
  ASSERT_EQ(windows.size(), 3);
  // currentSubWindow() also answers while the application is not the active one, when
  // activeSubWindow() may return null.
  auto* active = qobject_cast<ChartWindow*>(frame->findChild<QMdiArea*>(QStringLiteral("chartTabs"))->currentSubWindow());
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->SavedName(), second);
  for (ChartWindow* window : windows) EXPECT_TRUE(window->View()->DataLoaded());
}

TEST_F(MainFrameViewsTest, ShowOrdersOfTheChartIsTickedWhileTheTradingOrdersWindowIsOpen) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(1)));
  ASSERT_EQ(frame->ChartWindows().size(), 1);
  PriceChartView* view = frame->ChartWindows()[0]->View();
  // Builds a new menu on every call, so the tick shows the state at that moment. The menu has no
  // parent, so the unique_ptr has to delete it.
  const auto showOrders = [view] {
    std::unique_ptr<QMenu> menu(view->MakeContextMenu(nullptr));
    QAction* action = menu->findChild<QAction*>(QStringLiteral("command_541"));
    EXPECT_NE(action, nullptr);
    return action != nullptr && action->isCheckable() && action->isChecked();
  };
  EXPECT_FALSE(showOrders());
  // The command is given to the chart view, yet the window it opens belongs to the frame.
  view->RunCommand(cmd::kTradingOrders);
  ASSERT_NE(frame->TradingOrders(), nullptr);
  EXPECT_TRUE(showOrders());
  // Closed from its own button, the window takes the tick with it.
  frame->TradingOrders()->reject();
  EXPECT_EQ(frame->TradingOrders(), nullptr);
  EXPECT_FALSE(showOrders());
}

// Empties the trades of an evaluated strategy and checks that Reload brings back the same number.
// One generation is enough, as only a member with trades is needed.
TEST_F(MainFrameViewsTest, ReloadEvaluatesTheShownStrategyAndRedrawsItsTrades) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(1, 1)));
  CVarkelDoc* project = frame->Project();
  frame->RunCommand(cmd::kBuild);
  QTRY_COMPARE_WITH_TIMEOUT(frame->RunState().buildRunning.load(), 0, 60000);
  // The member with the most trades is shown.
  GPPopulation& population = project->buildResults;
  ASSERT_GT(population.members.count, 0);
  std::int32_t busiest = 0;
  for (std::int32_t i = 1; i < population.members.count; ++i)
    if (population.members[i].Results.metrics[ResultAllSegs].tradeCount >
        population.members[busiest].Results.metrics[ResultAllSegs].tradeCount)
      busiest = i;
  CMetric& trades = population.members[busiest].Results.metrics[ResultAllSegs];
  ASSERT_GT(trades.tradeCount, 0);
  // Copied before the record is emptied below; `trades` is a reference and would read 0 by then.
  const std::int32_t evaluatedCount = trades.tradeCount;
  project->showBuildResults = 1;
  project->selectedBuild = busiest;
  // Trades that no longer match the data: the chart shows none of them.
  trades.trades.SetSize(0);
  trades.tradeCount = 0;
  frame->OnResultsChanged(kHintSelection);
  PriceChartView* view = frame->ChartWindows()[0]->View();
  // Trades are switched on, so the missing marks below can only be due to the emptied record.
  ASSERT_TRUE(view->ShowTrades());
  EXPECT_TRUE(view->Trades().marks.empty());

  view->RunCommand(542);  // Reload
  EXPECT_EQ(frame->RunState().evaluationRunning.load(), 1);
  QTRY_COMPARE_WITH_TIMEOUT(frame->RunState().evaluationRunning.load(), 0, 60000);
  // The member is looked up again by index, because the evaluation may have replaced what the
  // earlier references pointed at.
  const GPGenome& shown = project->buildResults.members[busiest];
  EXPECT_EQ(shown.Results.metrics[ResultAllSegs].tradeCount, evaluatedCount);
  // The chart may be redrawn after the evaluation flag drops, so the marks get their own wait.
  QTRY_VERIFY_WITH_TIMEOUT(!view->Trades().marks.empty(), 5000);
  EXPECT_EQ(view->Trades().marks.size(), MarkTrades(shown, frame->ChartWindows()[0]->Chart().prices).marks.size());
}

TEST_F(MainFrameViewsTest, SelectPriceFilePointsTheChartAndItsRecordAtTheChosenFile) {
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(1)));
  CVarkelDoc* project = frame->Project();
  ASSERT_EQ(frame->ChartWindows().size(), 1);
  PriceChartView* view = frame->ChartWindows()[0]->View();
  const std::filesystem::path chosen = std::filesystem::path(VARKEL_SAMPLES_DIR) / "hourly.txt";
  std::vector<platform::FileDialogRequest> requests;
  // Takes the place of the file dialog, keeps each request and returns one chosen path. It refers
  // to local variables and is replaced below by a handler that captures nothing.
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
    requests.push_back(request);
    return std::vector<std::wstring>{chosen.wstring()};
  });
  project->modified = false;
  // A copy, since the command overwrites the record's file name.
  const std::wstring before = project->charts[0].prices.symbol.FileName;
  view->RunCommand(32890);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].title, L"Select Price File");
  EXPECT_EQ(requests[0].fileName, before);
  // The handler returned a full path, but the record holds the bare file name.
  EXPECT_EQ(project->charts[0].prices.symbol.FileName, L"hourly.txt");
  EXPECT_TRUE(project->modified);
  EXPECT_TRUE(view->DataLoaded());

  // Cancelled, nothing changes.
  platform::SetFileDialogHandler([](const platform::FileDialogRequest&) { return std::vector<std::wstring>{}; });
  project->modified = false;
  view->RunCommand(32890);
  EXPECT_EQ(project->charts[0].prices.symbol.FileName, L"hourly.txt");
  EXPECT_FALSE(project->modified);
}

TEST_F(MainFrameViewsTest, ViewDataOpensOnASymbolAndClosesWhenAsked) {
  EXPECT_FALSE(frame->ViewDataOpen());
  GPPrices prices;
  prices.symbol.Symbol = L"ES";
  // The file does not exist. The window still opens, and its title uses only the last part of the
  // path.
  prices.symbol.FileName = L"/nonexistent/folder/none.txt";
  frame->ViewData(prices);
  ASSERT_NE(frame->ViewDataWindow(), nullptr);
  EXPECT_TRUE(frame->ViewDataOpen());
  EXPECT_EQ(frame->ViewDataWindow()->windowTitle(), QStringLiteral("View Data: none.txt"));
  // A second symbol replaces the first in the same window.
  PriceViewDlg* window = frame->ViewDataWindow();
  prices.symbol.FileName = L"/nonexistent/other.txt";
  frame->ViewData(prices);
  // The same pointer comes back, so a second request reuses the open window.
  EXPECT_EQ(frame->ViewDataWindow(), window);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("View Data: other.txt"));
  window->close();
  EXPECT_EQ(frame->ViewDataWindow(), nullptr);
  EXPECT_FALSE(frame->ViewDataOpen());
}

}  // namespace
