#include "app/frame/CommandState.h"

#include "app/frame/CommandIds.h"
#include "app/frame/PaneLayout.h"
#include "ui/model/VisualThemes.h"

bool IsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs) {
  if (FindPane(command) != nullptr || ThemeByCommand(command) != nullptr) return true;
  switch (command) {
    case cmd::kStrategyVarkel:
    case cmd::kStatusBar:
    case cmd::kInputMode:
    case cmd::kCopy:
    case cmd::kClearAll:
    case cmd::kHelpFinder:
    case cmd::kHelp:
    case cmd::kAbout:
    case cmd::kExit:
      return true;
    case cmd::kResetLayout:
      return !view.projectOpen || !runs.AnyRun();
    default:
      return false;
  }
}
