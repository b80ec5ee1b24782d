/*
 * Decides when the settings, welcome and deep-network commands can be used, from the window's
 * state in FrameView and the run flags. The project's part of the view has to be filled in before
 * SettingsCommandEnabled is asked, because it reads nothing from the project itself.
 * IsSettingsStateCommand names the commands answered here, so a command added to one switch
 * belongs in the other too.
 */
#include "app/frame/SettingsCommandState.h"

#include "app/frame/CommandIds.h"
#include "app/frame/CommandState.h"
#include "files/CVarkelDoc.h"

void FillSettingsView(FrameView& view, CVarkelDoc& project) {
  view.buildIsNetworkList = project.buildResults.dnnBuild != 0;
  view.selectedBuild = project.selectedBuild;
}

bool IsSettingsStateCommand(int command) {
  switch (command) {
    case cmd::kBuildSymbols:
    case cmd::kEvaluationSymbols:
    case cmd::kBuildMetrics:
    case cmd::kProgramOptions:
    case cmd::kClone:
    case cmd::kDeepNNSettings:
    case cmd::kDNNBuild:
    case cmd::kDNNRetrain:
    case cmd::kDNNFineTune:
    case cmd::kDNNEvaluate:
    case cmd::kDNNConvergence:
    case cmd::kWelcome: return true;
    default: return false;
  }
}

bool SettingsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs) {
  const bool idle = !runs.AnyRun();
  switch (command) {
    // The symbol dialogs change the markets a run is about to copy.
    case cmd::kBuildSymbols:
    case cmd::kEvaluationSymbols: return view.projectOpen && idle;
    case cmd::kBuildMetrics:
    case cmd::kDeepNNSettings: return view.projectOpen;
    // Worker threads read the program options while a run lasts.
    case cmd::kProgramOptions: return idle;
    case cmd::kClone:
      // Only a strategy build list can be cloned from, and the index must lie inside it: with a
      // buildCount of 5, a selectedBuild of 4 passes and 5 does not.
      return view.projectOpen && idle && !view.buildIsNetworkList && view.buildCount > 0 &&
             view.selectedBuild < view.buildCount;
    case cmd::kDNNBuild: return view.projectOpen && idle;
    case cmd::kDNNRetrain:
    case cmd::kDNNFineTune:
    // These three work on an existing network, while a network build above needs only a project.
    case cmd::kDNNEvaluate: return view.projectOpen && idle && view.selectedHasNetwork;
    case cmd::kDNNConvergence:
    case cmd::kWelcome: return true;
    default: return false;
  }
}
