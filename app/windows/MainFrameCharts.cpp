// The main window's chart windows: one tab of the chart area per chart record
// of the project, opened with the project or from the symbol windows, refreshed
// with every results-changed notice and closed with the project.

#include <QMdiArea>
#include <algorithm>

#include "app/frame/ChartWindowRules.h"
#include "app/views/ResultsViewHost.h"
#include "app/windows/ChartWindow.h"
#include "app/windows/MainFrame.h"
#include "app/windows/views/PriceChartView.h"
#include "files/CVarkelDoc.h"
#include "files/RunParams.h"

QList<ChartWindow*> MainFrame::ChartWindows() const {
  QList<ChartWindow*> windows;
  if (charts_ == nullptr) return windows;
  for (QMdiSubWindow* window : charts_->subWindowList())
    if (auto* chart = qobject_cast<ChartWindow*>(window); chart != nullptr && !chart->Closed()) windows << chart;
  return windows;
}

ChartWindow* MainFrame::MakeChartWindow(int index) {
  CVarkelDoc* project = Project();
  if (project == nullptr || charts_ == nullptr || index < 0 || index >= project->charts.count) return nullptr;
  auto* window = new ChartWindow(project->charts[index], project, ViewHost());
  charts_->addSubWindow(window);
  window->showMaximized();
  return window;
}

PriceChartView* MainFrame::OpenChartWindow(int index) {
  ChartWindow* window = MakeChartWindow(index);
  if (window == nullptr) return nullptr;
  window->Update(Project(), kHintFull);
  return window->View();
}

void MainFrame::PlotSymbol(const GPPrices& prices) {
  CVarkelDoc* project = Project();
  if (project == nullptr) return;
  project->AddChartMarket(prices, 0);
  project->modified = true;
  OpenChartWindow(project->charts.count - 1);
}

PriceChartView* MainFrame::OpenSavedChartWindow(const QString& name) {
  const CVarkelDoc* project = Project();
  if (project == nullptr) return nullptr;
  const std::int32_t index = ChartIndexOfSavedName(name.toStdWString(), project->charts);
  return index >= 0 ? OpenChartWindow(index) : nullptr;
}

void MainFrame::OpenProjectChartWindows() {
  // Windows of a replaced project would point at a project that is gone.
  CloseChartWindows();
  // The windows load their prices with the full refresh that follows the opening.
  CVarkelDoc* project = Project();
  if (project == nullptr) return;
  for (std::int32_t i = 0; i < project->charts.count; ++i) MakeChartWindow(i);
}

void MainFrame::CloseChartWindows() {
  for (ChartWindow* window : ChartWindows()) {
    window->Detach();
    window->close();
  }
}

void MainFrame::RefreshChartWindows(int hint) {
  CVarkelDoc* project = Project();
  for (ChartWindow* window : ChartWindows()) window->Update(project, hint);
}

std::vector<std::wstring> MainFrame::ChartTabsOfLayout() const {
  const CVarkelDoc* project = Project();
  if (project == nullptr || charts_ == nullptr) return {};
  const auto* active = qobject_cast<const ChartWindow*>(charts_->currentSubWindow());
  std::vector<std::wstring> tabs{project->pathName, active != nullptr ? active->SavedName().toStdWString() : L""};
  for (const ChartWindow* window : ChartWindows()) tabs.push_back(window->SavedName().toStdWString());
  return tabs;
}

void MainFrame::RestoreChartTabs() {
  const CVarkelDoc* project = Project();
  if (project == nullptr || savedChartTabs_.size() < 2 || savedChartTabs_[0] != project->pathName) return;
  const std::vector<std::wstring> tabs = std::move(savedChartTabs_);
  savedChartTabs_.clear();
  // Each tab comes back from its name; one the project's opening made already is kept.
  for (std::size_t i = 2; i < tabs.size(); ++i) {
    const QString name = QString::fromStdWString(tabs[i]);
    const QList<ChartWindow*> open = ChartWindows();
    if (std::none_of(open.begin(), open.end(), [&](const ChartWindow* w) { return w->SavedName() == name; }))
      OpenSavedChartWindow(name);
  }
  for (ChartWindow* window : ChartWindows())
    if (window->SavedName().toStdWString() == tabs[1]) charts_->setActiveSubWindow(window);
}
