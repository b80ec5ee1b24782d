/*
 * Runs the modal dialogs behind the settings commands and carries their results back to the
 * program options or the document. RunSettingsCommand is the entry: Program Options is dispatched
 * before the check for an open project, the other commands after it. The return value says whether
 * the command could run, so a cancelled dialog still gives true, while missing options, a missing
 * document or missing evaluation markets give false.
 */
#include "app/windows/settings/SettingsCommands.h"

#include "app/dialogs/ProgramOptionsModel.h"
#include "app/dialogs/ProjectPropertiesModel.h"
#include "app/frame/CommandIds.h"
#include "app/shell/AppOptions.h"
#include "app/windows/library/AddSymbolsDlg.h"
#include "app/windows/library/DataFoldersDlg.h"
#include "app/windows/library/SetSymPropsDlg.h"
#include "app/windows/library/SymbolPropsDlg.h"
#include "app/windows/settings/BuildSymSettingsDlg.h"
#include "app/windows/settings/CloneDlg.h"
#include "app/windows/settings/MetricsDlg.h"
#include "app/windows/settings/ProgramOptionsDlg.h"
#include "app/windows/settings/PropertyDlg.h"
#include "app/windows/settings/SelectMetricsDlg.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "ui/ModalRun.h"

namespace {

bool RunProgramOptions(const SettingsCommandContext& context, QWidget* parent) {
  if (context.options == nullptr) return false;
  const ProjectAccess& project = context.project;
  // Capturing `project` by reference works because the dialog is modal and ends inside this
  // function, while the caller's context is still alive.
  auto chooseMetrics = [&project, parent](const std::vector<std::int32_t>& from) {
    return PickMetrics(from, project, parent);
  };
  // A folder chooser from the context wins. Otherwise DataFoldersDlg does the job, with nullopt
  // for Cancel so that it can be told from an accepted empty list.
  auto chooseFolders = context.chooseFolders;
  if (!chooseFolders)
    chooseFolders = [parent](const std::vector<std::wstring>& from) -> std::optional<std::vector<std::wstring>> {
      DataFoldersDlg dialog(from, parent);
      if (ui::RunModal(dialog) != QDialog::Accepted) return std::nullopt;
      return dialog.Model().Folders();
    };
  ProgramOptionsDlg dialog(*context.options, project.metrics, chooseMetrics, chooseFolders, parent);
  // Cancel leaves before the save and the notifications.
  if (ui::RunModal(dialog) != QDialog::Accepted) return true;
  if (context.store != nullptr) SaveProgramOptions(*context.store, *context.options);
  // The project is marked modified first and then told that its metric list changed. Either
  // callback may be empty, and calling an empty std::function would throw.
  if (dialog.MetricsChanged()) {
    if (project.markModified) project.markModified();
    if (project.metricListChanged) project.metricListChanged();
  }
  return true;
}

// The symbol windows the markets table opens.
SymbolDialogHooks SymbolHooks(const SettingsCommandContext& context, QWidget* parent) {
  // The hooks outlive this call, so they take copies of what they need (the library pointer, the
  // parent, the callbacks) and no reference to `context`.
  SymbolDialogHooks hooks;
  if (context.library != nullptr) {
    const SymbolLib* library = context.library;
    hooks.addSymbols = [library, parent](const GPMarkets& markets) -> std::optional<GPMarkets> {
      AddSymbolsDlg dialog(*library, markets, parent);
      // OK with no symbol selected gives the same nullopt as Cancel, so the caller sees no new
      // market list.
      if (ui::RunModal(dialog) != QDialog::Accepted || dialog.Model().SelectedSymbols().empty()) return std::nullopt;
      return dialog.Model().Markets();
    };
  }
  hooks.symbolProperties = [parent](SymbolData& symbol, GPSettings& settings, bool& settingsChanged) {
    return EditSymbolProperties(parent, symbol, settings, false, settingsChanged);
  };
  // `choice` seeds the dialog and is assigned only after OK.
  hooks.setProperties = [parent](const std::wstring& names, BuildSymbolsModel::SetAllChoice& choice) {
    SetSymPropsDlg dialog(SetSymPropsModel{choice, names}, parent);
    if (ui::RunModal(dialog) != QDialog::Accepted) return false;
    choice = dialog.Values().choice;
    return true;
  };
  hooks.plotSymbol = context.plotSymbol;
  hooks.viewData = context.viewData;
  return hooks;
}

bool RunProperties(const SettingsCommandContext& context, QWidget* parent) {
  CVarkelDoc* document = context.project.document;
  if (document == nullptr) return false;
  ProjectPropertiesModel model;
  model.Load(document->pathName, document->fileVersion, document->buildResults.buildDate, document->notes,
             document->buildMarkets, DataFolderList);
  // The result of the run is not looked at: the dialog gets the notes and markModified itself, so
  // any write-back is up to it.
  PropertyDlg dialog(model, document->notes, context.project.markModified, parent);
  ui::RunModal(dialog);
  return true;
}

bool RunClone(const SettingsCommandContext& context, QWidget* parent) {
  CVarkelDoc* document = context.project.document;
  if (document == nullptr) return false;
  // The values are positional, so their order has to match CloneSettings: copies, exact,
  // paramsOnly, replacement.
  CloneSettings stored{document->cloneCount, document->cloneExact, document->cloneParamsOnly, document->cloneReplace};
  CloneDlg dialog(stored, parent);
  if (ui::RunModal(dialog) != QDialog::Accepted) return true;
  bool modified = false;
  // `modified` decides whether the settings go to the document, the returned flag whether a clone
  // is made. They are tested separately, so saving does not depend on cloning.
  const bool clone = ApplyCloneResult(dialog.Result(), stored, modified);
  if (modified) {
    document->cloneCount = stored.copies;
    document->cloneExact = stored.exact;
    document->cloneParamsOnly = stored.paramsOnly;
    document->cloneReplace = stored.replacement;
    if (context.project.markModified) context.project.markModified();
  }
  // Cloning comes after the write-back, so a callback that reads the document finds the new
  // settings there.
  if (clone && context.cloneStrategy) context.cloneStrategy(stored);
  return true;
}

}  // namespace

// Lists the same commands that RunSettingsCommand handles; a command added to one switch has to go
// into the other too.
bool IsModalSettingsCommand(int command) {
  switch (command) {
    case cmd::kBuildSymbols:
    case cmd::kEvaluationSymbols:
    case cmd::kBuildMetrics:
    case cmd::kProgramOptions:
    case cmd::kProperties:
    case cmd::kClone: return true;
    default: return false;
  }
}

bool RunSettingsCommand(int command, const SettingsCommandContext& context, QWidget* parent) {
  if (command == cmd::kProgramOptions) return RunProgramOptions(context, parent);
  const ProjectAccess& project = context.project;
  if (!project.IsOpen()) return false;
  switch (command) {
    case cmd::kBuildSymbols:
    case cmd::kEvaluationSymbols: {
      // Both symbol commands share this case and need the evaluation markets; only the mode passed
      // to the dialog differs.
      if (project.evalMarkets == nullptr) return false;
      BuildSymSettingsDlg dialog(command == cmd::kBuildSymbols ? BuildSymbolsModel::kBuild : BuildSymbolsModel::kEvaluation,
                                 project, parent, SymbolHooks(context, parent));
      ui::RunModal(dialog);
      return true;
    }
    case cmd::kBuildMetrics: {
      MetricsDlg dialog(project, parent);
      ui::RunModal(dialog);
      return true;
    }
    case cmd::kProperties: return RunProperties(context, parent);
    case cmd::kClone: return RunClone(context, parent);
    default: return false;
  }
}
