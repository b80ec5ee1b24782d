/*
 * Turns an update hint and the window's state into a set of flags and touches no window itself.
 * The switch decides about the grids and the code after it about the other windows, so a hint
 * without a case there can still refresh charts and panes.
 */
#include "app/frame/RefreshPlan.h"

RefreshPlan PlanRefresh(int hint, const RefreshState& state) {
  RefreshPlan plan;
  switch (hint) {
    case kHintFullNoNetwork: case kHintFull: case kHintEvaluated:
      plan.grids = plan.refillBuild = plan.refillTop = true;
      // These hints reset a grid's order only if a reset is pending, while a new generation resets
      // both regardless.
      plan.resetBuildOrder = state.pendingResetBuild;
      plan.resetTopOrder = state.pendingResetTop;
      break;
    case kHintSelection:
      plan.grids = true;  // captions only
      break;
    case kHintGeneration: case kHintPopulationReset: case kHintMembers: case kHintCloneToTop:
      plan.grids = plan.resetBuildOrder = plan.resetTopOrder = true;
      plan.refillBuild = plan.refillTop = plan.resort = true;
      break;
    case kHintTopResults:
      plan.grids = plan.resetTopOrder = plan.refillTop = true;
      break;
    case kHintValues:
      plan.grids = plan.refillBuild = plan.refillTop = true;
      break;
    default:
      break;
  }

  plan.buildProgress = hint == kHintFullNoNetwork || hint == kHintGeneration || hint == kHintTopResults ||
                       hint == kHintPopulationReset || hint == kHintFull;
  const bool networkHint = hint == kHintSelection || hint == kHintFull || hint == kHintTrainingBegan ||
                           hint == kHintTrainingAdvanced;
  plan.network = networkHint && state.concernsSelection;
  plan.networkLayout = plan.network && hint != kHintTrainingAdvanced;
  // Training notices touch the network window only, and keep the pending resets.
  if (hint == kHintTrainingBegan || hint == kHintTrainingAdvanced) return plan;

  if (hint != kHintValues && hint != kHintCloneToTop) {
    // With an unevaluated Top Results member selected, the panes are left alone but the charts are
    // still refreshed.
    const bool shown = state.selectionInBuildResults || state.topResultsEvaluated;
    plan.panes = hint != kHintColumns && shown;
    plan.charts = true;
  }
  // While the selection lies in Build Results, the evaluated mark is kept for a later refresh.
  plan.clearTopEvaluated = !state.selectionInBuildResults;
  plan.clearPendingResets = true;
  return plan;
}
