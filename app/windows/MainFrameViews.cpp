// The main window's result views: the results panes refreshed by each
// results-changed notice, and the Build Progress, Trading Orders and View Data
// windows that the window owns, opens on demand and destroys on close.

#include <QDockWidget>
#include <QScreen>
#include <utility>

#include "app/frame/CodePaneContent.h"
#include "app/frame/CommandIds.h"
#include "app/frame/PaneLayout.h"
#include "app/frame/RefreshPlan.h"
#include "app/frame/ResultViewCaptions.h"
#include "app/views/ResultsViewHost.h"
#include "app/windows/MainFrame.h"
#include "app/windows/views/BuildProgressDlg.h"
#include "app/windows/views/PriceViewDlg.h"
#include "app/windows/views/ResultViewPanes.h"
#include "app/windows/views/TradingOrdersDlg.h"
#include "build/GPPopulation.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"
#include "platform/SettingsStore.h"
#include "ui/WideText.h"

namespace {

// Show commands as the window placement keeps them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// Where the Build Progress window goes without a stored place: in from the
// main window's top right corner.
constexpr int kProgressInset = 20;

}  // namespace

BuildProgressDlg* MainFrame::BuildProgress() const { return buildProgress_; }
TradingOrdersDlg* MainFrame::TradingOrders() const { return tradingOrders_; }
PriceViewDlg* MainFrame::ViewDataWindow() const { return viewData_; }

// Builds a new set of callbacks on each call. They capture the frame and read its members when
// invoked, so they give current values but must not be used after the frame is destroyed.
ResultsViewHost MainFrame::ViewHost() {
  ResultsViewHost host;
  host.paused = [this] { return runs_.paused != 0; };
  host.resultsChanged = [this](int hint) { OnResultsChanged(hint); };
  host.runCommand = [this](int command) { RunCommand(command); };
  host.tradingOrdersOpen = [this] { return tradingOrders_ != nullptr; };
  host.networkFolder = [this] { return options_.DNNFolder; };
  host.setNetworkFolder = [this](const std::wstring& folder) {
    options_.DNNFolder = folder;
    settings_.WriteString(kSettingsSection, L"DNNFolder", folder);
  };
  return host;
}

void MainFrame::RefreshResultViewsFor(int hint, const RefreshPlan& plan) {
  CVarkelDoc* project = Project();
  RefreshResultViews(this, project, ViewHost(), plan);
  if (plan.grids) {
    // The flag beside each pane id tells the caption builder whether it is the top results list.
    // The title is rebuilt from the pane's fixed caption, not from the current title, so additions
    // can't pile up with each refresh.
    for (const auto& [id, top] : {std::pair{cmd::kPaneBuildResults, false}, std::pair{cmd::kPaneTopResults, true}})
      if (QDockWidget* pane = Pane(id)) pane->setWindowTitle(ui::Q(ResultsListCaption(FindPane(id)->caption, project, top)));
  }
  if (plan.panes) {
    for (int id : {cmd::kPaneEquityCurve, cmd::kPaneTradeList})
      if (QDockWidget* pane = Pane(id)) pane->setWindowTitle(ui::Q(SelectedStrategyCaption(FindPane(id)->caption, project)));
  }
  if (plan.buildProgress && buildProgress_ != nullptr) {
    buildProgress_->SetDocument(project);
    // Set again on each refresh, because the project or its kind of build may have changed since
    // the window was opened.
    buildProgress_->SetSingleChart(project != nullptr && project->buildResults.dnnBuild != 0);
    buildProgress_->Refresh(hint);
  }
  if (plan.charts) RefreshChartWindows(hint);
  // The orders window shows the selected strategy, as the equity curve and trade list do, so it
  // follows the same flag.
  if (plan.panes) RefreshTradingOrders();
}

// Empties the result views by passing a null project, and puts back the plain pane captions
// without a strategy or list suffix.
void MainFrame::DetachResultViews() {
  RefreshResultViews(this, nullptr, ViewHost(), RefreshPlan{});
  for (int id : {cmd::kPaneBuildResults, cmd::kPaneTopResults, cmd::kPaneEquityCurve, cmd::kPaneTradeList})
    if (QDockWidget* pane = Pane(id)) pane->setWindowTitle(ui::Q(FindPane(id)->caption));
  if (buildProgress_ != nullptr) {
    buildProgress_->SetDocument(nullptr);
    buildProgress_->Refresh(kHintFullNoNetwork);
  }
  // This one takes no project argument: it shows whatever Project() returns at this moment, not
  // the null used above.
  RefreshTradingOrders();
}

void MainFrame::ShowBuildProgress() {
  if (buildProgress_ != nullptr) return;
  if (runs_.buildRunning != 0) options_.ShowProgWnd = 1;
  buildProgress_ = new BuildProgressDlg(this);
  // The dialog gets the option's address, so it works on the same value that the line above may
  // just have set to 1.
  buildProgress_->SetShowForBuilds(&options_.ShowProgWnd);
  buildProgress_->SetCloseRequest([this](int) { CloseBuildProgress(); });
  const std::vector<std::int32_t>& stored = options_.BuildProgRect;
  const QRect frame = frameGeometry();
  // The stored values are left and top relative to the main window's frame, then width and height.
  // With the frame at (100, 50), {30, 40, 500, 300} gives a 500 by 300 window at (130, 90). With
  // fewer than four values the default corner is used.
  if (stored.size() >= 4) {
    buildProgress_->resize(stored[2], stored[3]);
    buildProgress_->move(frame.left() + stored[0], frame.top() + stored[1]);
  } else {
    // At 144 dots per inch the inset is 20 * 144 / 96 = 30 pixels.
    const int inset = qRound(kProgressInset * logicalDpiX() / 96.0);
    buildProgress_->move(frame.right() - inset - buildProgress_->frameGeometry().width(), frame.top() + inset);
  }
  // Size and position are set before showing, so a window that starts minimized or maximized has a
  // normal place to return to.
  switch (options_.BuildProgShowCmd) {
    case kShowMinimized: buildProgress_->showMinimized(); break;
    case kShowMaximized: buildProgress_->showMaximized(); break;
    default: buildProgress_->show(); break;
  }
  CVarkelDoc* project = Project();
  buildProgress_->SetDocument(project);
  buildProgress_->SetSingleChart(project != nullptr && project->buildResults.dnnBuild != 0);
  buildProgress_->Refresh(kHintFullNoNetwork);
}

void MainFrame::ToggleBuildProgress() {
  if (buildProgress_ != nullptr) {
    CloseBuildProgress();
  } else {
    ShowBuildProgress();
  }
}

// Does the reverse of the placement in ShowBuildProgress: a window at (130, 90) in front of a
// frame at (100, 50) is stored with the offsets 30 and 40, so it follows the main window when that
// has moved. The values go into options_ only.
void MainFrame::RecordBuildProgressPlacement() {
  if (buildProgress_ == nullptr) return;
  const QRect frame = frameGeometry();
  const QRect window = buildProgress_->isMaximized() || buildProgress_->isMinimized()
                           ? buildProgress_->normalGeometry()
                           : buildProgress_->frameGeometry();
  options_.BuildProgRect = {window.left() - frame.left(), window.top() - frame.top(), buildProgress_->width(),
                            buildProgress_->height()};
  // Minimized is tested first because a Qt window can carry the minimized and maximized states
  // together.
  options_.BuildProgShowCmd = buildProgress_->isMinimized()   ? kShowMinimized
                              : buildProgress_->isMaximized() ? kShowMaximized
                                                              : kShowNormal;
}

void MainFrame::CloseBuildProgress() {
  if (buildProgress_ == nullptr) return;
  // Must come before buildProgress_ is cleared, since the recording returns at once on a null
  // pointer.
  RecordBuildProgressPlacement();
  BuildProgressDlg* window = buildProgress_;
  // Cleared before hiding, so that code reached from here on sees no open window and a repeated
  // close request returns early.
  buildProgress_ = nullptr;
  window->hide();
  // The request may come from the window's own button: it goes once that returns.
  window->deleteLater();
  UpdateCommandUI();
}

void MainFrame::ToggleTradingOrders() {
  if (tradingOrders_ != nullptr) {
    TradingOrdersDlg* window = tradingOrders_;
    tradingOrders_ = nullptr;
    window->hide();
    window->deleteLater();
    UpdateCommandUI();
    return;
  }
  tradingOrders_ = new TradingOrdersDlg(this);
  tradingOrders_->SetCloseRequest([this](int) {
    // Without this test, a close request arriving after the window was given up would toggle it
    // open again.
    if (tradingOrders_ != nullptr) ToggleTradingOrders();
  });
  tradingOrders_->show();
  RefreshTradingOrders();
}

void MainFrame::RefreshTradingOrders() {
  if (tradingOrders_ == nullptr) return;
  CVarkelDoc* project = Project();
  tradingOrders_->setWindowTitle(ui::Q(TradingOrdersCaption(project)));
  // Without a project there is no results lock to take, so the window is emptied and the function
  // ends here.
  if (project == nullptr) {
    tradingOrders_->SetStrategy(nullptr);
    tradingOrders_->UpdateOrders();
    return;
  }
  // The orders are read, and their superseded exits pruned, while no run publishes.
  platform::EventLock lock(project->resultsLock);
  // The lock lasts to the end of the function, so picking the strategy and updating the orders
  // happen under the same hold.
  tradingOrders_->SetStrategy(project->SelectedStrategy());
  tradingOrders_->UpdateOrders();
}

// Shows the prices in the one View Data window, creating it on first use and reusing it for later
// symbols. The order matters: old workers are closed, prices and limit are set, and only then does
// loading start.
void MainFrame::ViewData(const GPPrices& prices, std::optional<platform::DateTime> stopAfter) {
  if (viewData_ == nullptr) {
    viewData_ = new PriceViewDlg(this);
    viewData_->SetCloseRequest([this] {
      if (viewData_ == nullptr) return;
      PriceViewDlg* window = viewData_;
      viewData_ = nullptr;
      window->hide();
      window->deleteLater();
    });
  }
  // Every worker of the previous symbol ends before its prices are replaced.
  viewData_->Data().Close();
  viewData_->Data().Prices() = prices;
  // Set on each call, even when empty, so a limit from an earlier symbol does not carry over.
  viewData_->Data().SetStopAfter(stopAfter);
  viewData_->LoadData();
  viewData_->show();
  RaiseViewData();
}

// Looks only at the prices the window holds, so it can be true while the window is hidden;
// ViewDataOpen tests visibility as well.
bool MainFrame::ViewDataShows(const SymbolData& symbol) const {
  return viewData_ != nullptr && viewData_->Data().Prices().symbol == symbol;
}

bool MainFrame::ViewDataOpen() const { return viewData_ != nullptr && viewData_->isVisible(); }

void MainFrame::RaiseViewData() {
  if (viewData_ == nullptr) return;
  // raise() changes just the stacking order; activateWindow() is needed as well to ask for the
  // keyboard focus.
  viewData_->raise();
  viewData_->activateWindow();
}
