#include "app/frame/CommandState.h"

#include "app/frame/CommandIds.h"
#include "app/frame/PaneLayout.h"
#include "app/frame/RibbonLayout.h"
#include "app/frame/SettingsCommandState.h"
#include "rules/CodeTypeQueries.h"
#include "ui/model/VisualThemes.h"

bool IsCommandEnabled(int command, const FrameView& view, const FrameRunState& runs) {
  if (FindPane(command) != nullptr || ThemeByCommand(command) != nullptr) return true;
  switch (command) {
    case cmd::kStrategyVarkel:
    case cmd::kStatusBar:
    case cmd::kInputMode:
    case cmd::kCodeType:
    case cmd::kCopy:
    case cmd::kClearAll:
    case cmd::kHelpFinder:
    case cmd::kHelp:
    case cmd::kAbout:
    case cmd::kExit:
    case cmd::kBuildProgress:
    case cmd::kTradingOrders:
    case cmd::kContextHelp:
    case cmd::kRibbonOptions:
      return true;
    // The Clipboard category copies what the panes show; Print prints a report.
    case cmd::kCopyEquityCurve:
    case cmd::kCopyTradeList:
    case cmd::kCopyPerformanceReport:
    case cmd::kCopyBuildReport:
    case cmd::kPrint:
      return view.projectOpen;
    case cmd::kResetLayout:
      return !view.projectOpen || !runs.AnyRun();

    // Project files: nothing replaces or closes the project under a run; a paused
    // run lets the project be saved.
    case cmd::kNewProject:
    case cmd::kOpenProject:
      return !view.projectOpen || !runs.AnyRun();
    case cmd::kCloseFile:
    case cmd::kCloseProject:
      return view.projectOpen && !runs.AnyRun();
    case cmd::kSaveProject:
      return view.projectOpen && view.modified && (!runs.AnyRun() || runs.paused != 0);
    case cmd::kSaveProjectAs:
      return view.projectOpen && (!runs.AnyRun() || runs.paused != 0);
    case cmd::kProperties:
      return view.projectOpen;
    case cmd::kCopyStrategyCode:
      return view.projectOpen && view.selectedExists && runs.buildRunning == 0 && runs.evaluationRunning == 0;

    // Strategy files and the editor. Exports and imports are allowed while a
    // run is paused; the editor takes strategies only while none runs.
    case cmd::kOpenEditor:
      return true;
    case cmd::kEditStrategy:
      return view.projectOpen && !runs.AnyRun();
    case cmd::kImportStrategies:
    case cmd::kExportStrategies:
      return view.projectOpen && (!runs.AnyRun() || runs.paused != 0);
    case cmd::kSaveDNNs:
      return view.projectOpen && view.selectedExists && view.selectedHasNetwork && (!runs.AnyRun() || runs.paused != 0);
    case cmd::kSaveNinjaScript:
      return view.projectOpen && (!runs.AnyRun() || runs.paused != 0) && view.selectedExists &&
             (view.selectedCodeType == kCodeNT7 || view.selectedCodeType == kCodeNT8);
    case cmd::kSaveMT4:
      return view.projectOpen && (!runs.AnyRun() || runs.paused != 0) && view.selectedExists &&
             view.selectedCodeType == kCodeMQL4;
    case cmd::kSaveToPNR:
      return view.projectOpen && (!runs.AnyRun() || runs.paused != 0) && view.selectedExists && view.selectedTrades >= 1;

    // Runs: one at a time.
    case cmd::kBuild:
      return view.projectOpen && !runs.AnyRun();
    case cmd::kCancelBuild:
    case cmd::kPauseResume:
    case cmd::kDNNPause:
      return runs.buildRunning != 0;
    case cmd::kDNNCancel:
      return runs.buildRunning != 0 || runs.evaluationRunning != 0;
    case cmd::kCancelEvaluation:
      return runs.evaluationRunning != 0 || runs.significanceRunning != 0;
    case cmd::kEvaluate:
    case cmd::kEvaluateAll:
      return view.projectOpen && !runs.AnyRun() && view.selectedListCount > 0;
    case cmd::kSignificanceTest:
      return view.projectOpen && !runs.AnyRun() && view.fileVersion >= 17211 && view.buildCount > 0;

    default:
      if (IsSettingsStateCommand(command)) return SettingsCommandEnabled(command, view, runs);
      break;
  }
  if (command >= cmd::kRecentFirst && command <= cmd::kRecentLast) return !view.projectOpen || !runs.AnyRun();
  // The settings pop-ups of the ribbon edit the open project's settings; a run works on
  // copies, so they stay open to edits during one.
  const RibbonElement* element = ribbon::FindElement(command);
  if (element != nullptr && element->popupDialog != 0) return view.projectOpen;
  return false;
}
