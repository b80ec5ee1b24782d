/*
 * Draws the progress of a build as six line series on two charts and keeps them up to date while
 * the build runs. Each update tells ProgressPoints how much is already plotted, takes back the
 * missing points under the document's results lock, appends them and then fits the axes. The
 * constructor fixes which series belongs to which chart and axis, and the update relies on those
 * attachments. Closing goes through accept or reject, which may hand the decision to a callback
 * instead of closing the dialog.
 */
#include "app/windows/views/BuildProgressDlg.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include "app/frame/ThemeColours.h"
#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"
#include "platform/UserPrompts.h"
#include "ui/ThemePalette.h"
#include "ui/WideText.h"

namespace {

// The axis belongs to the chart, but it scales no series until attachAxis links the two.
QValueAxis* Axis(const QString& title, QChart* chart, Qt::Alignment side) {
  auto* axis = new QValueAxis(chart);
  axis->setTitleText(title);
  chart->addAxis(axis, side);
  return axis;
}

// The view takes ownership of the chart and the parent owns the view, so neither needs deleting by
// hand.
QChartView* MakeChart(const QString& objectName, const QString& title, QWidget* parent) {
  auto* chart = new QChart;
  chart->setTitle(title);
  QFont font = chart->titleFont();
  font.setPixelSize(14);
  chart->setTitleFont(font);
  auto* view = new QChartView(chart, parent);
  view->setObjectName(objectName);
  view->setMinimumSize(100, 100);
  view->setRenderHint(QPainter::Antialiasing);
  return view;
}

}  // namespace

BuildProgressDlg::BuildProgressDlg(QWidget* parent)
    : QDialog(parent),
      failure_(MakeChart(QStringLiteral("chart_1273"), QStringLiteral("Build Failure Tracking"), this)),
      termination_(MakeChart(QStringLiteral("chart_1274"), QStringLiteral("Build Termination Tracking"), this)) {
  setObjectName(QStringLiteral("buildProgress"));
  setWindowTitle(QStringLiteral("Build Progress"));
  setModal(false);
  const auto& names = ProgressSeriesNames();
  for (int s = 0; s < kProgressSeriesCount; ++s) {
    // Created without a parent; addSeries below passes ownership to the chart.
    auto* series = new QLineSeries;
    series->setName(ui::Q(names[static_cast<std::size_t>(s)]));
    // Every series but the moving averages marks its points.
    series->setPointsVisible(s != 1 && s != 5);
    series->setMarkerSize(5);
    series_[static_cast<std::size_t>(s)] = series;
  }
  QChart* failure = failure_->chart();
  QChart* termination = termination_->chart();
  QValueAxis* failureX = Axis(QStringLiteral("Generation"), failure, Qt::AlignBottom);
  QValueAxis* failureY = Axis(QStringLiteral("Fitness"), failure, Qt::AlignLeft);
  metricAxis_ = Axis(QStringLiteral("Ave Metric"), failure, Qt::AlignRight);
  QValueAxis* terminationX = Axis(QStringLiteral("Generation"), termination, Qt::AlignBottom);
  QValueAxis* terminationY = Axis(QStringLiteral("Fitness"), termination, Qt::AlignLeft);
  for (QValueAxis* x : {failureX, terminationX}) x->setLabelFormat(QStringLiteral("%.0f"));
  // Series 0 to 2 go to the failure chart and the rest to the termination chart. Series 2 has its
  // own right-hand axis, so its scale does not flatten the fitness curves. A series must be in the
  // chart before an axis is attached to it, hence addSeries first. Series 4, for example, gets
  // terminationX and terminationY.
  for (int s = 0; s < kProgressSeriesCount; ++s) {
    QChart* chart = s < 3 ? failure : termination;
    chart->addSeries(series_[static_cast<std::size_t>(s)]);
    series_[static_cast<std::size_t>(s)]->attachAxis(s < 3 ? failureX : terminationX);
    series_[static_cast<std::size_t>(s)]->attachAxis(s == 2 ? metricAxis_ : (s < 3 ? failureY : terminationY));
  }

  auto* layout = new QVBoxLayout(this);
  auto* charts = new QHBoxLayout;
  charts->setSpacing(20);
  charts->addWidget(failure_);
  charts->addWidget(termination_);
  layout->addLayout(charts, 1);
  auto* buttons = new QHBoxLayout;
  auto* help = new QPushButton(QStringLiteral("  Help"), this);
  help->setObjectName(QStringLiteral("button_1107"));
  help->setToolTip(QStringLiteral("Open Build Progress help topic"));
  connect(help, &QPushButton::clicked, this, [] { platform::OpenHelpTopic(L"Results_BuildProgress.htm"); });
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("button_1"));
  close->setToolTip(QStringLiteral("Close window. To open again, go to View menu."));
  connect(close, &QPushButton::clicked, this, &BuildProgressDlg::accept);
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  resize(900, 420);
  ApplyThemeColours();
  // No document is set yet, so this call clears the series and returns.
  UpdateChart(false);
}

// The colours are copied into the charts, so this has to run again after a change of theme.
void BuildProgressDlg::ApplyThemeColours() {
  const ThemeColours& theme = CurrentThemeColours();
  const QColor back = ToQColor(theme.WindowBackColour), text = ToQColor(theme.PaneTextColour);
  for (QChartView* view : {failure_, termination_}) {
    QChart* chart = view->chart();
    chart->setBackgroundBrush(back);
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart->axes()) {
      axis->setLabelsColor(text);
      axis->setTitleBrush(text);
    }
    view->setBackgroundBrush(back);
  }
  update();
}

// The flag also reaches ProgressPoints at the next update; hiding the view alone does not change
// which points are requested.
void BuildProgressDlg::SetSingleChart(bool single) {
  single_ = single;
  failure_->setVisible(!single);
}

void BuildProgressDlg::Refresh(int hint) { UpdateChart(hint == 5 || hint == 6); }

// Without a document the series are emptied and nothing else happens. A full update empties them
// first, so the counts reported below are 0 and the whole history is requested again.
void BuildProgressDlg::UpdateChart(bool full) {
  if (document_ == nullptr || full)
    for (QLineSeries* series : series_) series->clear();
  if (document_ == nullptr) return;
  std::array<ProgressSeriesState, kProgressSeriesCount> shown;
  for (int s = 0; s < kProgressSeriesCount; ++s) {
    const QLineSeries* series = series_[static_cast<std::size_t>(s)];
    shown[static_cast<std::size_t>(s)].count = static_cast<int>(series->count());
    // The last value is filled in only for a series that has points, so it means something only
    // with a count above 0.
    if (series->count() > 0) shown[static_cast<std::size_t>(s)].last = series->at(series->count() - 1).y();
  }
  ProgressAppend append;
  {
    // The lock covers just the reading of the build results, so a running build is not held up
    // while the charts are changed.
    platform::EventLock lock(document_->resultsLock);
    append = ProgressPoints(document_->buildResults, shown, !single_);
  }
  for (int s = 0; s < kProgressSeriesCount; ++s) {
    QLineSeries* series = series_[static_cast<std::size_t>(s)];
    QList<QPointF> points;
    // The x value is the point's position in its series. With three points already plotted at 0, 1
    // and 2, the next ones get 3, 4 and so on.
    int k = static_cast<int>(series->count());
    for (double y : append.points[static_cast<std::size_t>(s)]) points.append(QPointF(k++, y));
    if (!points.isEmpty()) series->append(points);
  }
  // The axes follow the data, except a restart metric that stays 0.
  for (QChartView* view : {failure_, termination_}) {
    for (QAbstractAxis* axis : view->chart()->axes()) {
      auto* values = qobject_cast<QValueAxis*>(axis);
      if (values == nullptr) continue;
      double low = 0.0, high = 0.0;
      bool any = false;
      for (QAbstractSeries* attached : view->chart()->series()) {
        // Only series attached to this axis count, so the metric does not widen the fitness range.
        // The range is taken over all their points, not just the new ones.
        if (!attached->attachedAxes().contains(axis)) continue;
        for (const QPointF& p : static_cast<QLineSeries*>(attached)->points()) {
          const double v = values->orientation() == Qt::Horizontal ? p.x() : p.y();
          low = any ? std::min(low, v) : v;
          high = any ? std::max(high, v) : v;
          any = true;
        }
      }
      if (!any) continue;
      // Equal limits would give an axis without extent. A single point at x 0 is shown on -0.5 to
      // 0.5, and a constant 5 on 4.5 to 5.5.
      if (high - low < 1e-9) low -= 0.5, high += 0.5;
      values->setRange(low, high);
    }
  }
  // Has to follow the loop, which has just fitted this axis to its data.
  if (append.metricAxisFixed) metricAxis_->setRange(-1.0, 1.0);
}

// Closing between builds leaves the option alone; closing during one sets it to 0.
void BuildProgressDlg::Closing() {
  if (showForBuilds_ != nullptr && document_ != nullptr && document_->buildRunning != 0) *showForBuilds_ = 0;
}

// With a callback set, the dialog stays open here and the callback decides what becomes of it.
// Closing runs first because the callback may destroy the window.
void BuildProgressDlg::accept() {
  Closing();
  if (closeRequest_) closeRequest_(1);
  else QDialog::accept();
}

// Escape and the title bar's close button also arrive here, as QDialog turns both into a reject.
void BuildProgressDlg::reject() {
  Closing();
  if (closeRequest_) closeRequest_(2);
  else QDialog::reject();
}
