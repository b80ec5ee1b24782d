// The main window's strategy-file commands: import and export of strategy
// files, the code files of the selected strategy, its trades for the trade
// analysis product and the deep networks. Export and Save DNNs work on the
// selected rows of the results pane that holds the project's selection.

#include <QDockWidget>

#include "app/frame/CommandIds.h"
#include "app/views/ResultsCommands.h"
#include "app/windows/MainFrame.h"
#include "app/windows/views/ResultsPane.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/SettingsStore.h"

namespace {

// The selected rows of a pane that shows this project; none when it shows another.
std::vector<std::int32_t> SelectedMembersOf(const QDockWidget* dock, const CVarkelDoc& project) {
  const ResultsPane* pane = dock != nullptr ? dock->findChild<ResultsPane*>() : nullptr;
  if (pane == nullptr || pane->Model().Document() != &project) return {};
  return pane->SelectedMembers();
}

}  // namespace

void MainFrame::RunStrategyFileCommand(int command) {
  CVarkelDoc* project = Project();
  if (project == nullptr) return;
  const bool top = project->showBuildResults == 0;
  switch (command) {
    case cmd::kImportStrategies: {
      const std::int32_t hint = project->ImportStrategies();
      if (hint >= 0) OnResultsChanged(hint);
      break;
    }
    case cmd::kExportStrategies:
      ExportStrategies(*project, top,
                       SelectedMembersOf(Pane(top ? cmd::kPaneTopResults : cmd::kPaneBuildResults), *project));
      break;
    case cmd::kSaveDNNs: {
      std::wstring folder = options_.DNNFolder;
      SaveNetworks(*project, top, SelectedMembersOf(Pane(top ? cmd::kPaneTopResults : cmd::kPaneBuildResults), *project),
                   folder);
      // The folder chosen is where the next save starts, in this run and the next.
      if (folder != options_.DNNFolder) {
        options_.DNNFolder = folder;
        settings_.WriteString(kSettingsSection, L"DNNFolder", folder);
      }
      break;
    }
    case cmd::kSaveNinjaScript: project->SaveNinjaScriptStrategy(settings_); break;
    case cmd::kSaveMT4: project->SaveMT4Strategy(); break;
    case cmd::kSaveToPNR: project->SaveTradesToPNR(); break;
    default: break;
  }
}
