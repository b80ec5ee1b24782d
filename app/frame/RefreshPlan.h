#pragma once
// What the main window refreshes when it is told that the project's results
// changed: the notices of the run threads and of the results panes, and for each
// update hint the grids, windows and panes it concerns.

#include <cstdint>

#include "files/RunParams.h"

// The state the refresh depends on.
struct RefreshState {
  bool selectionInBuildResults = false;
  bool topResultsEvaluated = false;  // a Top Results member was just evaluated
  bool pendingResetBuild = false;    // set when a project was opened
  bool pendingResetTop = false;
  // The notice names no strategy or the selected one.
  bool concernsSelection = true;
};

struct RefreshPlan {
  bool grids = false;  // captions set; the flags below say which grids are rebuilt
  bool resetBuildOrder = false, resetTopOrder = false;
  bool refillBuild = false, refillTop = false, resort = false;
  bool buildProgress = false;
  bool network = false;
  bool networkLayout = false;  // lay the network window out to its size first
  bool panes = false;          // the five selected-strategy panes and Trading Orders
  bool charts = false;
  bool clearTopEvaluated = false;
  bool clearPendingResets = false;
};

RefreshPlan PlanRefresh(int hint, const RefreshState& state);
