#pragma once
// What the main window refreshes when it is told that the project's results
// changed: the notices of the run threads and of the results panes, and for each
// update hint the grids, windows and panes it concerns.

#include <cstdint>

// The window's private notices, as a run reports them to its sink.
inline constexpr std::uint32_t kRunFinishedNotice = 32769;
inline constexpr std::uint32_t kRefreshNotice = 32770;

// Hints of kRefreshNotice: what changed.
enum UpdateHint : int {
  kHintFullNoNetwork = 0,
  kHintSelection = 1,
  kHintGeneration = 2,
  kHintTopResults = 3,
  kHintValues = 4,
  kHintPopulationReset = 5,
  kHintFull = 6,
  kHintEvaluated = 7,
  kHintColumns = 8,
  kHintMembers = 9,
  kHintCloneToTop = 10,
  kHintTrainingBegan = 11,
  kHintTrainingAdvanced = 12,
};

// Where one run's notices go. The run engine calls it from its own threads; the
// window's side queues each notice to the window thread and never blocks the
// caller on the window.
class RunNoticeSink {
 public:
  virtual ~RunNoticeSink() = default;
  virtual void RunFinished() = 0;
  // `genome` is the strategy concerned (0 for none), as the sender gives it.
  virtual void Refresh(std::uintptr_t genome, int hint) = 0;
};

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
