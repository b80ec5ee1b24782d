#pragma once
// The result-view panes of the main window: what each pane id holds, and the
// refresh that a results-changed notice plans for them.

class CVarkelDoc;
class QWidget;
struct RefreshPlan;
struct ResultsViewHost;

// The content of the Build Results, Top Results, Trade List or Equity Curve
// pane; null for any other pane id.
QWidget* MakeResultViewPane(int paneId);

// Gives every result-view pane among the window's children the project and the
// host, then rebuilds what the plan names: the grids (reset, refilled or
// re-sorted) and the selected strategy's trade list and equity curve.
void RefreshResultViews(QWidget* window, CVarkelDoc* document, const ResultsViewHost& host, const RefreshPlan& plan);
