/*
 * Hosts a price chart on the window's private copy of a chart record and keeps the view, the
 * project and the tab text in step. Update relinks the view to the project before refreshing it,
 * and Detach cuts that link before the project goes away. Closing asks first unless the window is
 * detached.
 */
#include "app/windows/ChartWindow.h"

#include <QCloseEvent>

#include "app/frame/ChartWindowRules.h"
#include "app/windows/views/PriceChartView.h"
#include "files/CVarkelDoc.h"
#include "platform/UserPrompts.h"
#include "ui/WideText.h"

ChartWindow::ChartWindow(const ChartObject& record, CVarkelDoc* project, const ResultsViewHost& host, QWidget* parent)
    : QMdiSubWindow(parent), chart_(), project_(project), view_(new PriceChartView(this)) {
  chart_.prices = record.prices;
  chart_.showTrades = record.showTrades;
  chart_.showIdeal = record.showIdeal;
  chart_.chartNumber = record.chartNumber;
  // SavedName reads the chart number, so the record has to be copied before this line.
  setObjectName(QStringLiteral("chartWindow_") + SavedName());
  setAttribute(Qt::WA_DeleteOnClose);
  // A chart window has no system menu of its own; the tab closes it.
  setWindowFlags(windowFlags() & ~Qt::WindowSystemMenuHint);
  view_->SetHost(host);
  // The view gets the address of the window's own copy, not of the project's record.
  view_->SetChart(&chart_);
  view_->SetProject(project);
  setWidget(view_);
  ShowTabText();
}

QString ChartWindow::SavedName() const { return ui::Q(ChartSavedName(chart_.chartNumber)); }

void ChartWindow::Update(CVarkelDoc* project, int hint) {
  project_ = project;
  view_->SetProject(project);
  view_->LinkSelectedStrategy();
  if (hint != 4) view_->UpdateChart(hint);
  ShowTabText();
}

void ChartWindow::ShowTabText() { setWindowTitle(ui::Q(ChartTabText(view_->FrameText().toStdWString()))); }

void ChartWindow::Detach() {
  detached_ = true;
  project_ = nullptr;
  view_->SetProject(nullptr);
  view_->LinkSelectedStrategy();
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  if (!detached_) {
    const std::wstring text = ChartTabText(view_->FrameText().toStdWString());
    if (platform::ShowMessageBox(L"Quenlor Varkel", ChartRemovalQuestion(text), platform::kMbYesNo,
                                 platform::kMbIconQuestion) != platform::kIdYes) {
      event->ignore();
      return;
    }
    // The project counts as modified only if a record with this number was really removed.
    if (project_ != nullptr && RemoveChartRecord(project_->charts, chart_.chartNumber)) project_->modified = true;
  }
  closed_ = true;
  QMdiSubWindow::closeEvent(event);
}
