/*
 * Holds the fixed tables that describe the docking panes, their default arrangement and the group
 * that is toggled together, and maps ribbon categories to help pages. Each table is built on first
 * use and returned by reference, so the pointer from FindPane stays valid afterwards.
 */
#include "app/frame/PaneLayout.h"

#include "app/frame/CommandIds.h"

const std::vector<PaneSpec>& Panes() {
  static const std::vector<PaneSpec> panes = {
      {cmd::kPaneEquityCurve, L"Equity Curve", DockSide::Right, 650, 400},
      {cmd::kPaneStrategyCode, L"Strategy Code", DockSide::Right, 650, 400},
      {cmd::kPaneTradeList, L"Trade List", DockSide::Right, 650, 400},
      {cmd::kPanePerformanceReport, L"Performance Report", DockSide::Right, 650, 400},
      {cmd::kPaneBuildReport, L"Build Report", DockSide::Right, 650, 400},
      {cmd::kPaneMessages, L"Messages", DockSide::Bottom, 500, 100},
      {cmd::kPaneTopResults, L"Top Results", DockSide::Bottom, 500, 200},
      {cmd::kPaneBuildResults, L"Build Results", DockSide::Bottom, 500, 200},
      {cmd::kPaneSymbols, L"Symbols", DockSide::Left, 250, 300},
  };
  return panes;
}

// Null tells the caller that the id is no pane; IsCommandEnabled separates pane commands from
// others this way.
const PaneSpec* FindPane(int id) {
  for (const PaneSpec& pane : Panes())
    if (pane.id == id) return &pane;
  return nullptr;
}

// A pane named in tabOf must be docked by an earlier step. Four steps name kPaneEquityCurve and
// join its group; the last three do not activate, so Strategy Code stays in front.
const std::vector<DockStep>& DefaultLayout() {
  static const std::vector<DockStep> steps = {
      {cmd::kPaneMessages, 0, true},
      {cmd::kPaneBuildResults, 0, true},
      {cmd::kPaneTopResults, cmd::kPaneBuildResults, false},
      {cmd::kPaneSymbols, 0, true},
      {cmd::kPaneEquityCurve, 0, true},
      {cmd::kPaneStrategyCode, cmd::kPaneEquityCurve, true},
      {cmd::kPaneTradeList, cmd::kPaneEquityCurve, false},
      {cmd::kPanePerformanceReport, cmd::kPaneEquityCurve, false},
      {cmd::kPaneBuildReport, cmd::kPaneEquityCurve, false},
  };
  return steps;
}

// Messages and Symbols are not in the list, so the toggle leaves them as they are.
const std::vector<int>& StrategyVarkelPanes() {
  static const std::vector<int> panes = {cmd::kPaneStrategyCode,        cmd::kPaneTradeList,
                                         cmd::kPanePerformanceReport, cmd::kPaneBuildReport,
                                         cmd::kPaneEquityCurve,       cmd::kPaneTopResults,
                                         cmd::kPaneBuildResults};
  return panes;
}

// The comparison is exact, including case: "View" finds its page, "view" gives the empty string.
std::wstring HelpTopicOfCategory(const std::wstring& categoryName) {
  if (categoryName == L"Build") return L"Settings_Overview.htm";
  if (categoryName == L"Evaluation") return L"Settings_evaluation.htm";
  if (categoryName == L"Position Sizing") return L"Settings_PosSizing.htm";
  if (categoryName == L"View") return L"menu_view.htm";
  if (categoryName == L"Clipboard") return L"menu_edit.htm";
  return L"";
}
