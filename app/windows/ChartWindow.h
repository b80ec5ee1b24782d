#pragma once
// One chart window of the main window: a tab of the chart area holding the
// price chart of one of the project's chart records. The window works on its
// own copy of the record; closing it, once the user agrees, removes the record
// with the window's number from the project.

#include <QMdiSubWindow>
#include <cstdint>

#include "files/ChartObject.h"

class CVarkelDoc;
class PriceChartView;
struct ResultsViewHost;

class ChartWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  ChartWindow(const ChartObject& record, CVarkelDoc* project, const ResultsViewHost& host, QWidget* parent = nullptr);

  PriceChartView* View() const { return view_; }
  const ChartObject& Chart() const { return chart_; }
  std::int32_t ChartNumber() const { return chart_.chartNumber; }
  // The name a saved layout keeps for the window.
  QString SavedName() const;
  // Points the chart at the project and its selected strategy, then refreshes
  // it for a results-changed hint (every hint but 4); the tab text follows.
  void Update(CVarkelDoc* project, int hint);
  // The project closes: the window lets go of it and goes without a question.
  void Detach();
  // Set once the window has agreed to close.
  bool Closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowTabText();

  ChartObject chart_;
  CVarkelDoc* project_;
  PriceChartView* view_;
  bool detached_ = false;
  bool closed_ = false;
};
