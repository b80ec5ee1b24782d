/*
 * Creates the dialog for a ribbon settings command and keeps at most one of them open per host.
 * Toggle first closes the current pop-up, then opens the requested one unless it was the one just
 * closed. The QPointer clears itself when a pop-up is deleted, so one closed by OK or Cancel
 * leaves no dangling pointer behind.
 */
#include "app/windows/settings/SettingsPopups.h"

#include "app/frame/CommandIds.h"
#include "app/windows/settings/BuildListDlg.h"
#include "app/windows/settings/CheckOptionsDlgs.h"
#include "app/windows/settings/GPOptionsDlg.h"
#include "app/windows/settings/ParamRangesDlg.h"
#include "app/windows/settings/StratLogicDlg.h"
#include "app/windows/settings/StressTestDlg.h"

#include <QWidget>

SettingsPopup* MakeSettingsPopup(int command, const ProjectAccess& project, std::function<void(bool)> stressTestsOn,
                                 QWidget* parent) {
  if (!project.IsOpen()) return nullptr;
  switch (command) {
    case cmd::kGPSettings: return new GPOptionsDlg(project, parent);
    case cmd::kStressTesting: return new StressTestDlg(project, std::move(stressTestsOn), parent);
    case cmd::kLockOptions: return new LockOptionsDlg(project, parent);
    case cmd::kIndicators: return new BuildListDlg(BuildListDlg::kIndicators, project, parent);
    case cmd::kOrderTypes: return new BuildListDlg(BuildListDlg::kOrderTypes, project, parent);
    case cmd::kNeuralNetIndicator: return new NNSettingsDlg(project, parent);
    case cmd::kStrategyLogic: return new StratLogicDlg(project, parent);
    case cmd::kParameterRanges: return new ParamRangesDlg(project, parent);
    case cmd::kOrderPlacing: return new LimitOptionsDlg(project, parent);
    default: return nullptr;
  }
}

SettingsPopup* SettingsPopupHost::Open() const { return open_.data(); }

bool SettingsPopupHost::Toggle(int command, QWidget* anchor, const ProjectAccess& project,
                               std::function<void(bool)> stressTestsOn) {
  // Worked out before the old pop-up is dropped, since open_ is null after that.
  const bool same = open_ != nullptr && openCommand_ == command;
  if (open_ != nullptr) {
    // reject() closes without calling Store, so unsaved entries are lost. It also emits finished,
    // which already asks for deletion; repeating deleteLater is harmless.
    open_->reject();
    open_->deleteLater();
    open_ = nullptr;
  }
  if (same) return true;
  SettingsPopup* popup = MakeSettingsPopup(command, project, std::move(stressTestsOn), anchor ? anchor->window() : nullptr);
  if (popup == nullptr) return false;
  open_ = popup;
  openCommand_ = command;
  // Deletion waits for the event loop, so the pop-up survives the slot that is closing it.
  connect(popup, &QDialog::finished, popup, &QObject::deleteLater);
  popup->ShowBelow(anchor);
  return true;
}
