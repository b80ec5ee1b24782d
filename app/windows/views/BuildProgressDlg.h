#pragma once
// "Build Progress": two charts of a running build, generation by generation.
// "Build Failure Tracking" plots the mean test fitness, its moving average for
// the restart rule and the restart metric; "Build Termination Tracking" the
// mean training and test fitness and the moving average for the stop rule. A
// deep-network build shows only the second chart.

#include <QDialog>
#include <array>
#include <functional>

#include "app/views/BuildProgressPoints.h"

class CVarkelDoc;
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

class BuildProgressDlg : public QDialog {
  Q_OBJECT

 public:
  explicit BuildProgressDlg(QWidget* parent = nullptr);

  void SetDocument(CVarkelDoc* document) { document_ = document; }
  void SetSingleChart(bool single);
  // A results-changed hint: 5 and 6 plot the whole history again, others add
  // the generations recorded since the last update.
  void Refresh(int hint);
  void UpdateChart(bool full);
  // The charts take the current visual theme's background and text colours.
  void ApplyThemeColours();
  // Asked to close: 1 after Close, 2 after Cancel; the main window destroys the window.
  void SetCloseRequest(std::function<void(int)> request) { closeRequest_ = std::move(request); }
  // The program option that opens the window for every build; closing the
  // window during a build switches it off.
  void SetShowForBuilds(int* option) { showForBuilds_ = option; }

  QLineSeries* Series(int index) const { return series_[static_cast<std::size_t>(index)]; }
  QChartView* FailureChart() const { return failure_; }
  QChartView* TerminationChart() const { return termination_; }

  void accept() override;
  void reject() override;

 private:
  CVarkelDoc* document_ = nullptr;
  bool single_ = false;
  QChartView* failure_;
  QChartView* termination_;
  QValueAxis* metricAxis_ = nullptr;
  std::array<QLineSeries*, kProgressSeriesCount> series_{};
  std::function<void(int)> closeRequest_;
  int* showForBuilds_ = nullptr;

  void Closing();
};
