#pragma once
// The nine docking panes of the main window and their default layout.

#include <string>
#include <vector>

enum class DockSide { Left, Right, Bottom };

struct PaneSpec {
  int id;                // also the command that shows or hides the pane
  std::wstring caption;
  DockSide side;
  int width;             // default size at 96 dpi
  int height;
};

// The eight panes made together, in creation order, then the Symbols pane.
const std::vector<PaneSpec>& Panes();
const PaneSpec* FindPane(int id);

// One step of the default layout: dock a pane on its side, or add it as a tab
// of a pane docked before.
struct DockStep {
  int pane;
  int tabOf;       // 0: docked on its own
  bool activate;   // made the visible tab of its group
};

// In order: Messages; Build Results; Top Results as its tab (Build Results stays
// active); Symbols; Equity Curve; Strategy Code as its tab and active; Trade List,
// Performance Report and Build Report as further tabs, not active.
const std::vector<DockStep>& DefaultLayout();

// The panes that the "Strategy Varkel" toggle shows or hides.
const std::vector<int>& StrategyVarkelPanes();

// Help topic of the active ribbon category ("Build", "View", ...); empty for any
// other name, which leaves the default help.
std::wstring HelpTopicOfCategory(const std::wstring& categoryName);
