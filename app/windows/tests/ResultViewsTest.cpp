/*
 * Feeds hand-made strategies to the result panes, charts and dialogs and checks what their grids,
 * series, images and texts show. Member builds a strategy, the fixture puts three in a document,
 * and the views get that document by pointer, so a test changes the document and then refreshes
 * the view. The selection is a zero-based index into the members, which differs from a member's
 * number and, once the grid is sorted, from its row. Price files load and save in the background,
 * so those tests poll for the end.
 */
#include <gtest/gtest.h>

#include <QChartView>
#include <QComboBox>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <QHeaderView>
#include <QImage>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include "app/frame/CommandIds.h"
#include "app/views/TradeList.h"
#include "app/views/ViewCommandIds.h"
#include "app/frame/RefreshPlan.h"
#include "app/windows/views/BuildProgressDlg.h"
#include "app/windows/views/ConsiderIncludeCtrl.h"
#include "app/windows/views/EquityPane.h"
#include "app/windows/views/PriceChartView.h"
#include "app/windows/views/PriceViewDlg.h"
#include "app/windows/views/ResultViewPanes.h"
#include "app/windows/views/ResultsPane.h"
#include "app/windows/views/TradesPane.h"
#include "app/windows/views/TradingOrdersDlg.h"
#include "core/OutputMessages.h"
#include "files/CVarkelDoc.h"
#include "files/RunParams.h"
#include "data/GPPrices.h"
#include "platform/Paths.h"
#include "platform/WideString.h"
#include "platform/UserPrompts.h"
#include "results/MetricIds.h"
#include "ui/VirtualGrid.h"

namespace {

// Builds a strategy with one trade per profit, starting from an equity of 100000. Profits of 100
// and -20 give two trades and a final equity of 100080; without profits the strategy has a fitness
// but no trades.
GPGenome Member(std::int32_t number, double fitness, std::initializer_list<float> profits = {}) {
  GPGenome g;
  for (CMetric& set : g.Results.metrics) set.Reset();
  g.MemberNumber = number;
  g.Results.metrics[0].hasResults = 1;
  g.Results.fitness[0] = fitness;
  CMetric& combined = g.Results.metrics[ResultAllSegs];
  combined.startEquity = 100000.0;
  for (float p : profits) {
    TradeData t;
    t.symbol = SymbolName(L"ES");
    t.netProfit = p;
    t.quantity = 1.0f;
    t.direction = 0;
    combined.trades.Add(t);
  }
  // The same count is written in three places, the combined set's counter and metric and the
  // training set's metric, so views agree whichever one they read.
  combined.tradeCount = combined.trades.count;
  combined.values[MetricNumTrades] = combined.trades.count;
  g.Results.metrics[ResultTrain].values[MetricNumTrades] = combined.trades.count;
  return g;
}

// Holds members 1, 2 and 3 at indexes 0, 1 and 2 with fitness 0.5, 0.9 and 0.1. The order by
// fitness thus differs from the order stored, which the sorting tests need.
class ResultViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.DeleteContents();
    doc.metrics.SetSize(0);
    doc.buildResults.AddMember(Member(1, 0.5, {100.0f, -20.0f}));
    doc.buildResults.AddMember(Member(2, 0.9, {5.0f}));
    doc.buildResults.AddMember(Member(3, 0.1));
    // Records the hints a pane sends to its host, so tests can check which change was announced.
    host.resultsChanged = [this](int hint) { hints.push_back(hint); };
    platform::SetClipboard(nullptr);
  }
  CVarkelDoc doc;
  ResultsViewHost host;
  std::vector<int> hints;
};

// Finds a column by its header text so that tests don't depend on its position. Returns -1 when no
// header matches.
int ColumnTitled(const ui::VirtualGrid* grid, const QString& title) {
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == title) return c;
  return -1;
}

}  // namespace

TEST_F(ResultViewsTest, ResultsPaneSortsSelectsAndCopies) {
  ResultsPane pane(false);
  pane.SetHost(host);
  pane.SetDocument(&doc);
  pane.resize(600, 300);
  pane.show();
  auto* grid = pane.findChild<ui::VirtualGrid*>(QStringLiteral("resultsGrid"));
  auto* tables = pane.findChild<QComboBox*>(QStringLiteral("tableList"));
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->itemText(0), QStringLiteral("Population, Training"));
  ASSERT_EQ(grid->model()->rowCount(), 3);

  const int fitness = ColumnTitled(grid, QStringLiteral("Fitness"));
  // Emitting the header's signal plays a click. The first click sorts ascending, which puts member
  // 3 with fitness 0.1 on top.
  emit grid->horizontalHeader()->sectionClicked(fitness);
  EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("3"));

  grid->selectRow(2);  // member 2, the fittest
  // The pane must turn row 2 of the sorted grid back into index 1 of the document.
  EXPECT_EQ(doc.selectedBuild, 1);
  EXPECT_EQ(hints, (std::vector<int>{kHintSelection}));
  // Sorting the other way keeps the selected strategy current.
  emit grid->horizontalHeader()->sectionClicked(fitness);
  // Descending order moves member 2 from the last row to the first, and the current row has to
  // follow it.
  EXPECT_EQ(grid->currentIndex().row(), 0);

  pane.RunCommand(cmd::kCopy);
  const std::string copied = platform::InProcessClipboardBytes();
  EXPECT_EQ(copied.rfind("Strategy\tMember\t", 0), 0u);
  // The first line after the header is the top row of the sorted grid: strategy 2, member number
  // 2. The copy follows the order on screen.
  EXPECT_NE(copied.find("\r\n2\t2\t"), std::string::npos);

  // The menu is made without a parent, so the caller must delete it.
  std::unique_ptr<QMenu> menu(pane.MakeContextMenu(nullptr));
  EXPECT_EQ(menu->objectName(), QStringLiteral("Results"));
  EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("command_593")), nullptr);
}

TEST_F(ResultViewsTest, DeleteKeyWaitsForTheRun) {
  ResultsPane pane(false);
  pane.SetHost(host);
  pane.SetDocument(&doc);
  pane.show();
  auto* grid = pane.findChild<ui::VirtualGrid*>(QStringLiteral("resultsGrid"));
  grid->selectRow(0);
  // While a build runs the key is ignored and the 3 members stay. The same key works once the flag
  // is back to 0, which shows that the flag was what held it.
  doc.buildRunning = 1;
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(doc.buildResults.members.count, 3);
  doc.buildRunning = 0;
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(doc.buildResults.members.count, 2);
  EXPECT_EQ(hints.back(), kHintMembers);
}

TEST_F(ResultViewsTest, TradesPaneListsTheSelectedStrategy) {
  TradesPane pane;
  pane.SetDocument(&doc);
  pane.UpdateTrades();
  auto* grid = pane.findChild<ui::VirtualGrid*>(QStringLiteral("tradesGrid"));
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->columnCount(), kTradeColumnCount);
  // The second row shows the running equity: 100000 + 100 - 20.
  EXPECT_EQ(grid->model()->index(1, kTradeEquity).data().toString().contains(QStringLiteral("100,080")), true);
  EXPECT_TRUE(pane.CommandEnabled(cmd::kSaveTradesText));
  // Index 2 is member 3. The refresh must empty the grid and also disable saving, as there is
  // nothing left to write.
  doc.selectedBuild = 2;  // no trades
  pane.UpdateTrades();
  EXPECT_EQ(grid->model()->rowCount(), 0);
  EXPECT_FALSE(pane.CommandEnabled(cmd::kSaveTradesText));
}

TEST_F(ResultViewsTest, EquityPaneDrawsCurvesAndFlatOnes) {
  EquityPane pane;
  pane.SetDocument(&doc);
  // The chart is drawn straight onto an image, so this part needs no visible window.
  QImage image(500, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  EXPECT_TRUE(pane.DrawChart(painter, image.rect()));
  // A flat curve still draws.
  doc.buildResults.members[0] = Member(1, 0.5, {0.0f, 0.0f});
  EXPECT_TRUE(pane.DrawChart(painter, image.rect()));
  doc.selectedBuild = 2;  // fewer than two points: background only
  EXPECT_FALSE(pane.DrawChart(painter, image.rect()));
  EXPECT_FALSE(pane.DrawChart(painter, QRect(0, 0, 20, 20)));

  pane.resize(400, 300);
  pane.show();
  // The pane has to be on screen and painted once before NeedsRedraw can be false; grab does the
  // painting.
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&pane));
  pane.grab();
  EXPECT_FALSE(pane.NeedsRedraw());
  pane.resize(401, 300);  // a pixel of docking jitter
  EXPECT_FALSE(pane.NeedsRedraw());
  // The last drawing was made at a width of 400. One pixel more was tolerated, but 403 is three
  // away and asks for a new drawing.
  pane.resize(403, 300);
  EXPECT_TRUE(pane.NeedsRedraw());
}

TEST_F(ResultViewsTest, EquityCurveKeepsClearOfTheLegendBand) {
  // A falling curve ends at its lowest value, bottom right.
  doc.buildResults.members[0] = Member(1, 0.5, {-50.0f, -50.0f, -50.0f, -50.0f, -50.0f, -50.0f});
  EquityPane pane;
  pane.SetDocument(&doc);
  QImage image(500, 300, QImage::Format_RGB32);
  QPainter painter(&image);
  // Must stop here on failure: an image without a curve would also have no curve pixels and pass
  // the check below.
  ASSERT_TRUE(pane.DrawChart(painter, image.rect()));
  // The plot runs from 20 to 280; the legend's line stands in its last 20 pixels.
  const QRgb curve = qRgb(102, 102, 204);
  int curvePixels = 0;
  // Scans the right half of the picture, x from 250 to 484, in the rows of the legend band. Six
  // losses of 50 take the curve to its lowest point there, so a curve drawn too low would be
  // counted.
  for (int y = 264; y < 277; ++y)
    for (int x = image.width() / 2; x < image.width() - 15; ++x) curvePixels += image.pixel(x, y) == curve ? 1 : 0;
  EXPECT_EQ(curvePixels, 0);
}

TEST_F(ResultViewsTest, TradingOrdersOfANeverEvaluatedStrategy) {
  TradingOrdersDlg dialog;
  dialog.SetStrategy(&doc.buildResults.members[0]);
  dialog.UpdateOrders();
  auto* positions = dialog.findChild<QPlainTextEdit*>(QStringLiteral("edit_1308"));
  auto* orders = dialog.findChild<QPlainTextEdit*>(QStringLiteral("edit_1310"));
  ASSERT_NE(positions, nullptr);
  EXPECT_EQ(positions->toPlainText(),
            QStringLiteral("   Orders not available. Evaluate strategy or Reload chart to update.\n"));
  EXPECT_EQ(orders->toPlainText(), QStringLiteral("   Not available.\n"));
  int closed = 0;
  // The dialog reports how it was closed through this callback. closed starts at 0, so the 2 must
  // come from reject.
  dialog.SetCloseRequest([&closed](int how) { closed = how; });
  dialog.reject();
  EXPECT_EQ(closed, 2);
}

TEST_F(ResultViewsTest, BuildProgressPlotsTheHistory) {
  // Gives five histories three points each, as after three generations.
  for (double f : {0.1, 0.2, 0.3}) {
    doc.buildResults.meanTestFitness.Add(f);
    doc.buildResults.meanTrainFitness.Add(f + 0.1);
    doc.buildResults.testFitnessMA.Add(f);
    doc.buildResults.rebuildFitnessMA.Add(f);
    doc.buildResults.topTestMetric.Add(0.0);
  }
  BuildProgressDlg dialog;
  dialog.SetDocument(&doc);
  dialog.Refresh(0);
  EXPECT_EQ(dialog.Series(0)->name(), QStringLiteral("Test Fit"));
  EXPECT_EQ(dialog.Series(3)->name(), QStringLiteral("Train"));
  EXPECT_EQ(dialog.Series(5)->name(), QStringLiteral("Test MA"));
  EXPECT_EQ(dialog.Series(4)->count(), 3);
  // Extends the test histories but not the training one. After the refresh, series 4 has four
  // points while series 3 stays at three, so the lengths may differ.
  doc.buildResults.meanTestFitness.Add(0.4);
  doc.buildResults.testFitnessMA.Add(0.4);
  dialog.Refresh(kHintGeneration);
  EXPECT_EQ(dialog.Series(4)->count(), 4);
  EXPECT_EQ(dialog.Series(3)->count(), 3);
  // A full refresh must replace the points. Adding them again would give 8 instead of 4.
  dialog.Refresh(kHintFull);
  EXPECT_EQ(dialog.Series(4)->count(), 4);

  // Closing during a build switches off the option that opens the window for builds.
  int showForBuilds = 1;
  // The dialog keeps the pointer and writes the option through it, so the local variable shows the
  // change.
  dialog.SetShowForBuilds(&showForBuilds);
  dialog.SetCloseRequest([](int) {});
  // No build is running, so this close leaves the option at 1. The close during a build below sets
  // it to 0.
  dialog.reject();
  EXPECT_EQ(showForBuilds, 1);
  doc.buildRunning = 1;
  dialog.accept();
  EXPECT_EQ(showForBuilds, 0);
  doc.buildRunning = 0;

  // A network build shows one chart.
  dialog.SetSingleChart(true);
  // Shown first because Qt reports a child of a hidden window as not visible, which would make
  // both charts look hidden.
  dialog.show();
  EXPECT_FALSE(dialog.FailureChart()->isVisible());
  EXPECT_TRUE(dialog.TerminationChart()->isVisible());
}

TEST_F(ResultViewsTest, PanesOfTheMainWindowRefreshByPlan) {
  QWidget window;
  for (int id : {cmd::kPaneBuildResults, cmd::kPaneTopResults, cmd::kPaneTradeList, cmd::kPaneEquityCurve})
    MakeResultViewPane(id)->setParent(&window);
  // An id that is not a result view gives null, so callers must check before using the pane.
  EXPECT_EQ(MakeResultViewPane(cmd::kPaneMessages), nullptr);
  RefreshPlan plan;
  plan.panes = true;
  RefreshResultViews(&window, &doc, host, plan);
  auto* build = window.findChild<ResultsPane*>(QStringLiteral("buildResultsPane"));
  ASSERT_NE(build, nullptr);
  EXPECT_EQ(build->Grid()->model()->rowCount(), 3);
  // The trade list is filled by the same call and shows the two trades of the selected member 1.
  EXPECT_EQ(window.findChild<TradesPane*>()->Grid()->model()->rowCount(), 2);

  doc.buildResults.AddMember(Member(4, 0.3));
  // The grid gets its new row through a plan that asks for the build grid to be refilled.
  plan.grids = plan.refillBuild = true;
  RefreshResultViews(&window, &doc, host, plan);
  EXPECT_EQ(build->Grid()->model()->rowCount(), 4);
  RefreshResultViews(&window, nullptr, host, plan);  // the project closed
  EXPECT_EQ(build->Grid()->model()->rowCount(), 0);
}

TEST_F(ResultViewsTest, ANewGenerationKeepsTheUsersSortAndSelection) {
  QWidget window;
  MakeResultViewPane(cmd::kPaneBuildResults)->setParent(&window);
  RefreshResultViews(&window, &doc, host, PlanRefresh(kHintFull, RefreshState{true, false, true, true}));
  auto* pane = window.findChild<ResultsPane*>(QStringLiteral("buildResultsPane"));
  ASSERT_NE(pane, nullptr);
  const int fitness = ColumnTitled(pane->Grid(), QStringLiteral("Fitness"));
  emit pane->Grid()->horizontalHeader()->sectionClicked(fitness);
  emit pane->Grid()->horizontalHeader()->sectionClicked(fitness);  // descending: 2, 1, 3
  doc.selectedBuild = 0;  // member 1, in the middle

  doc.buildResults.AddMember(Member(4, 0.7));
  // The new member with 0.7 goes between 0.9 and 0.5. Member 1 therefore moves from row 1 to row
  // 2, and the highlight has to move with it.
  RefreshResultViews(&window, &doc, host, PlanRefresh(kHintGeneration, RefreshState{true, false, false, false}));
  EXPECT_EQ(pane->Model().SortColumn(), fitness);
  EXPECT_FALSE(pane->Model().Ascending());
  QStringList order;
  for (int row = 0; row < pane->Grid()->model()->rowCount(); ++row)
    order << pane->Grid()->model()->index(row, 0).data().toString();
  EXPECT_EQ(order, (QStringList{"2", "4", "1", "3"}));
  // The highlighted row is the selected strategy's, not the row it stood in before.
  EXPECT_EQ(pane->Grid()->currentIndex().row(), 2);

  // Opening a project starts the order afresh.
  RefreshResultViews(&window, &doc, host, PlanRefresh(kHintFull, RefreshState{true, false, true, true}));
  // -1 means that no sort column is set.
  EXPECT_EQ(pane->Model().SortColumn(), -1);
}

TEST_F(ResultViewsTest, PriceChartTitleMarkersAndTooltip) {
  GPPrices prices;
  prices.symbol.Symbol = L"ES";
  prices.symbol.FileName = L"/nonexistent/none.txt";
  PriceChartView chart;
  chart.SetProject(&doc);
  chart.SetPrices(&prices);
  // The file does not exist yet in this first pass, so the chart must report that through its
  // title and stay unloaded.
  chart.UpdateChart(6);
  EXPECT_FALSE(chart.DataLoaded());
  EXPECT_EQ(chart.Title(), QStringLiteral("Price data not available."));

  prices.symbol.FileName = platform::FromNativePath(std::filesystem::path(VARKEL_SAMPLES_DIR) / "daily.txt");
  // A range from 1900 to 9000 keeps every bar of the sample.
  prices.startDate = platform::DateTime(1900, 1, 1);
  prices.endDate = platform::DateTime(9000, 1, 1);
  prices.symbol.ColumnLabels.RemoveAll();
  for (ColLabels label : {ColDate, ColOpen, ColHigh, ColLow, ColClose, ColVolume}) prices.symbol.ColumnLabels.Add(label);
  GPGenome& strategy = doc.buildResults.members[0];
  // A reference into the document's own trade, so the dates set below are what the chart reads.
  // The second trade gets no dates; the two marks expected later are the entry and exit of this
  // one.
  TradeData& trade = strategy.Results.metrics[ResultAllSegs].trades[0];
  trade.entryDate = platform::DateTime(2015, 1, 5);
  trade.exitDate = platform::DateTime(2015, 1, 7);
  trade.entryPrice = 2009.0f;
  trade.quantity = 100.0f;
  chart.LinkSelectedStrategy();
  chart.UpdateChart(6);
  std::wstring reasons;
  // Collects the queued messages so that a failed load prints its reason in the test output.
  DrainOutputMessages([&reasons](const std::wstring& text) { reasons += text + L"\n"; });
  ASSERT_TRUE(chart.DataLoaded()) << platform::ToUtf8(reasons);
  EXPECT_TRUE(chart.Title().endsWith(QStringLiteral(", Strategy #1")));
  ASSERT_EQ(chart.Trades().marks.size(), 2u);
  EXPECT_EQ(chart.Trades().marks[0].bar, 1);

  chart.resize(600, 400);
  QImage image(600, 400, QImage::Format_RGB32);
  // Paints the chart at 600 by 400 without showing it, before the tooltip is asked for at x = 530.
  chart.render(&image);
  // The chart ends at the newest bar; the tooltip of a bar names its prices.
  const QString tip = chart.TooltipAt(chart.width() - 70);
  EXPECT_TRUE(tip.contains(QStringLiteral("\nO: "))) << tip.toStdString();
}

namespace {

// Writes three bars, for 2, 5 and 6 January 2015, with a header line and no time column. The
// caller removes the file.
std::filesystem::path WriteOhlcFile() {
  const auto path = std::filesystem::temp_directory_path() / ("varkel-ohlc-" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out << "Date,Open,High,Low,Close\r\n01/02/2015,10,12,9,11\r\n01/05/2015,11,13,10,12\r\n01/06/2015,12,14,11,13\r\n";
  return path;
}

// Polls for up to 200 turns of 10 ms, about two seconds, and processes events in between. It
// returns in silence when the time runs out, so the checks after it have to notice an unfinished
// load.
void WaitForLoad(PriceViewDlg& dialog) {
  for (int i = 0; i < 200 && !dialog.Data().PollLoad(); ++i) QTest::qWait(10);
}

}  // namespace

TEST(PriceViewTest, MissingFileShowsTheFailureRow) {
  PriceViewDlg dialog;
  dialog.Data().Prices().symbol.FileName = L"/nonexistent/missing.txt";
  dialog.LoadData();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("View Data: missing.txt"));
  EXPECT_EQ(dialog.Grid()->model()->index(0, 0).data().toString(),
            QStringLiteral("Loading data. Please wait or click the close button to cancel..."));
  WaitForLoad(dialog);
  // A failed load replaces the columns with a single wide one that holds the message.
  ASSERT_EQ(dialog.Data().Columns().size(), 1u);
  EXPECT_EQ(dialog.Data().Columns()[0].width, 700);
  EXPECT_EQ(dialog.Data().CellText(0, 0), L"Problem reading data. Please see message(s) in Messages window.");
  // Empties the shared message queue so that this failure doesn't turn up in a later test.
  DrainOutputMessages([](const std::wstring&) {});
}

TEST(PriceViewTest, PriceColumnsSaveAndCloseDuringACopy) {
  const auto file = WriteOhlcFile();
  PriceViewDlg dialog;
  GPPrices& prices = dialog.Data().Prices();
  prices.symbol.FileName = platform::FromNativePath(file);
  prices.startDate = platform::DateTime(1900, 1, 1);
  prices.endDate = platform::DateTime(9000, 1, 1);
  prices.symbol.ColumnLabels.RemoveAll();
  for (ColLabels label : {ColDate, ColOpen, ColHigh, ColLow, ColClose}) prices.symbol.ColumnLabels.Add(label);
  dialog.LoadData();
  WaitForLoad(dialog);
  std::vector<std::wstring> titles;
  for (const PriceViewColumn& column : dialog.Data().Columns()) titles.push_back(column.title);
  // Seven columns come from five in the file: the view adds the bar number and a time.
  EXPECT_EQ(titles, (std::vector<std::wstring>{L"Bar", L"Date", L"Time", L"Open", L"High", L"Low", L"Close"}));
  EXPECT_EQ(dialog.Data().RowCount(), 3);
  // Row 1 is 5 January and column 3 is Open, so the text is 11.
  EXPECT_EQ(dialog.Data().CellText(1, 3), L"11");

  // With a stop date the reader ends after the first bar past it.
  dialog.Data().SetStopAfter(platform::DateTime(2015, 1, 3));
  dialog.LoadData();
  WaitForLoad(dialog);
  // With the stop at 3 January, the bar of the 2nd is read and the 5th is the first one past it.
  // That bar is kept, which makes two rows.
  EXPECT_EQ(dialog.Data().RowCount(), 2);
  EXPECT_EQ(dialog.Data().CellText(1, 1), L"01/05/2015");
  // Removes the limit. The next load brings back all three bars.
  dialog.Data().SetStopAfter(std::nullopt);
  dialog.LoadData();
  WaitForLoad(dialog);
  EXPECT_EQ(dialog.Data().RowCount(), 3);

  const auto saved = file.string() + ".csv";
  // The save goes on in the background, so the file is read after Saving turns false.
  ASSERT_TRUE(dialog.Data().StartSave(platform::FromNativePath(saved)));
  EXPECT_FALSE(dialog.Data().StartCopy());  // never both at once
  while (dialog.Data().Saving()) QTest::qWait(5);
  std::ifstream in(saved, std::ios::binary);
  std::string first;
  std::getline(in, first);
  // The saved file starts with a bar and has no header line. The missing time is written as
  // 00:00:00.
  EXPECT_EQ(first.rfind("01/02/2015,00:00:00,", 0), 0u) << first;
  // getline removes the line feed, so a carriage return left at the end shows that lines end in
  // both.
  EXPECT_EQ(first.back(), '\r');

  // Closing while a copy runs waits for it before the prices are freed.
  platform::SetMessageBoxHandler([](std::wstring_view, std::wstring_view, int) { return platform::kIdYes; });
  int closed = 0;
  dialog.SetCloseRequest([&closed] { ++closed; });
  dialog.Data().StartCopy();
  dialog.close();
  EXPECT_EQ(closed, 1);
  // A count of 0 shows that the prices were freed, and the next line that the copy had ended by
  // then.
  EXPECT_EQ(dialog.Data().Prices().barCount, 0);
  EXPECT_FALSE(dialog.Data().Copying());
  platform::SetMessageBoxHandler(nullptr);
  DrainOutputMessages([](const std::wstring&) {});
  std::filesystem::remove(file);
  std::filesystem::remove(saved);
}

TEST(ConsiderIncludeCtrlTest, GreyUnavailableRowsAndHeaderSorts) {
  ConsiderIncludeCtrl list(QStringLiteral("Indicator"), true);
  list.SetItems({{L"Close", true, false, true}, {L"Average", false, true, false}}, true);
  // Stops here if the rows are missing, because the cells are used through pointers below.
  ASSERT_EQ(list.rowCount(), 2);
  EXPECT_EQ(list.columnCount(), 4);
  EXPECT_EQ(list.item(1, 3)->text(), QStringLiteral("X"));
  // The last flag of the second item is false, which greys its text.
  EXPECT_EQ(list.item(1, 2)->foreground().color(), QColor(128, 128, 128));
  EXPECT_TRUE(list.item(0, 2)->font().bold());
  emit list.horizontalHeader()->sectionClicked(1);
  // Sorting by name puts Average before Close, so the items change rows.
  EXPECT_EQ(list.item(0, 1)->text(), QStringLiteral("Average"));
  int clickedItem = -1;
  QObject::connect(&list, &ConsiderIncludeCtrl::itemCellClicked, [&clickedItem](int item, int) { clickedItem = item; });
  emit list.cellClicked(0, 2);
  // The signal carries the item's index in the list given to SetItems. Average now stands in row 0
  // but is still item 1.
  EXPECT_EQ(clickedItem, 1);
}
