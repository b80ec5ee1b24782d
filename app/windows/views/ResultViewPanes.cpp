/*
 * Creates result panes by id and passes the host, the document and a refresh plan on to those
 * found under a window. The plan's flags decide which panes refill, sort again or redraw.
 */
#include "app/windows/views/ResultViewPanes.h"

#include <QWidget>

#include "app/frame/CommandIds.h"
#include "app/frame/RefreshPlan.h"
#include "app/windows/views/EquityPane.h"
#include "app/windows/views/ResultsPane.h"
#include "app/windows/views/TradesPane.h"

// The pane is created without a parent, so the caller must take ownership. An unknown id gives
// null.
QWidget* MakeResultViewPane(int paneId) {
  switch (paneId) {
    case cmd::kPaneBuildResults: return new ResultsPane(false);
    case cmd::kPaneTopResults: return new ResultsPane(true);
    case cmd::kPaneTradeList: return new TradesPane();
    case cmd::kPaneEquityCurve: return new EquityPane();
    default: return nullptr;
  }
}

void RefreshResultViews(QWidget* window, CVarkelDoc* document, const ResultsViewHost& host, const RefreshPlan& plan) {
  for (ResultsPane* pane : window->findChildren<ResultsPane*>()) {
    pane->SetHost(host);
    const bool top = pane->Model().TopResults();
    if (pane->Model().Document() != document) {
      // A pane that gets another document skips the plan's refill and sort steps.
      pane->SetDocument(document);
      continue;
    }
    if (!plan.grids) continue;
    // A refill starts the rows afresh; the re-sort after new results puts the
    // user's order back.
    const std::int32_t column = pane->Model().SortColumn();
    // Read before the refill, which may reset the order that Resort puts back.
    const bool ascending = pane->Model().Ascending();
    if (top ? plan.refillTop : plan.refillBuild) pane->Refresh(top ? plan.resetTopOrder : plan.resetBuildOrder);
    if (plan.resort) pane->Resort(column, ascending);
  }
  for (TradesPane* pane : window->findChildren<TradesPane*>()) {
    pane->SetHost(host);
    pane->SetDocument(document);
    // Without a document the pane is refreshed whatever the plan says, so it does not keep showing
    // the old one.
    if (plan.panes || document == nullptr) pane->UpdateTrades();
  }
  for (EquityPane* pane : window->findChildren<EquityPane*>()) {
    pane->SetHost(host);
    pane->SetDocument(document);
    if (plan.panes || document == nullptr) pane->Redraw();
  }
}
