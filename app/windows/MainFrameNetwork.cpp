// The main window's deep networks: the DNN Settings dialog, the network runs
// (DNN Build, Retrain, Fine Tune, Evaluate) and the training convergence window.

#include <QTimer>
#include <optional>

#include "app/frame/CommandIds.h"
#include "app/windows/MainFrame.h"
#include "app/windows/settings/ConvergenceWnd.h"
#include "app/windows/settings/DnnSelectDlg.h"
#include "app/windows/settings/DnnSettingsDlg.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"
#include "platform/SettingsStore.h"
#include "ui/ModalRun.h"

namespace {

// Run modes of the network commands: train from scratch, go on training, use the weights.
constexpr std::int32_t kRetrainMode = 0;
constexpr std::int32_t kFineTuneMode = 1;
constexpr std::int32_t kInferenceMode = 2;

// The placement's show states as they are stored.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;

}  // namespace

ConvergenceWnd* MainFrame::Convergence() const { return convergence_; }

void MainFrame::OpenDnnSettings() {
  if (Project() == nullptr || !projectAccess_) return;
  auto storeFolder = [this] { settings_.WriteString(kSettingsSection, L"DNNFolder", options_.DNNFolder); };
  auto chooseNetwork = [this](const DnnSettingsDlg::Selection& current) -> std::optional<DnnSettingsDlg::Selection> {
    DnnSelectDlg dialog(current.path, current.folder, this);
    if (ui::RunModal(dialog) != QDialog::Accepted) return std::nullopt;
    return DnnSettingsDlg::Selection{dialog.Model().SelectedPath(), dialog.Model().Folder()};
  };
  DnnSettingsDlg dialog(projectAccess_(), options_.DNNFolder, storeFolder, chooseNetwork, this);
  ui::RunModal(dialog);
  LoadRibbonSettings();
}

void MainFrame::RunNetworkCommand(int command) {
  bool started = false;
  bool training = true;
  switch (command) {
    case cmd::kDNNBuild: started = runCommands_->NetworkBuild(options_.AutoSave); break;
    case cmd::kDNNRetrain: started = runCommands_->NetworkRun(kRetrainMode); break;
    case cmd::kDNNFineTune: started = runCommands_->NetworkRun(kFineTuneMode); break;
    case cmd::kDNNEvaluate:
      started = runCommands_->NetworkRun(kInferenceMode);
      training = false;
      break;
    default: return;
  }
  if (!started) return;
  runTimer_->start(300);
  if (training && options_.ShowDNNConvergeWnd != 0) ShowConvergence();
}

void MainFrame::ToggleConvergence() {
  if (convergence_ != nullptr)
    CloseConvergence();
  else
    ShowConvergence();
}

void MainFrame::ShowConvergence() {
  if (convergence_ != nullptr) return;
  // Opened by hand during a build: later builds open it again by themselves.
  if (runs_.buildRunning != 0) options_.ShowDNNConvergeWnd = 1;
  auto* window = new ConvergenceWnd(this);
  convergence_ = window;
  connect(window, &ConvergenceWnd::closeRequested, this, [this](int) { CloseConvergence(); });

  const QRect frame = geometry();
  const std::vector<std::int32_t>& stored = options_.DNNConvergeRect;
  if (stored.size() >= 4) {
    window->setGeometry(frame.left() + stored[0], frame.top() + stored[1], stored[2], stored[3]);
  } else {
    const int inset = 20 * logicalDpiX() / 96;
    window->move(frame.right() - inset - window->width(), frame.top() + inset);
  }
  if (options_.DNNConvergeShowCmd == kShowMinimized)
    window->showMinimized();
  else if (options_.DNNConvergeShowCmd == kShowMaximized)
    window->showMaximized();
  else
    window->show();
  // Connected after the placement, so that the window's own first events keep what was stored.
  connect(window, &ConvergenceWnd::placementChanged, this, [this, window](const QRect& placed) {
    const QRect frameNow = geometry();
    options_.DNNConvergeRect = {placed.left() - frameNow.left(), placed.top() - frameNow.top(), placed.width(),
                                placed.height()};
    options_.DNNConvergeShowCmd = window->isMinimized()   ? kShowMinimized
                                  : window->isMaximized() ? kShowMaximized
                                                          : kShowNormal;
  });
  RefreshConvergence(true);
}

void MainFrame::CloseConvergence() {
  ConvergenceWnd* window = convergence_;
  if (window == nullptr) return;
  convergence_ = nullptr;
  // Closed during a build: later builds leave it closed.
  if (Project() != nullptr && runs_.buildRunning != 0) options_.ShowDNNConvergeWnd = 0;
  // Deleted later: the request may come from the window's own Close button.
  window->deleteLater();
}

void MainFrame::RefreshConvergence(bool reset, bool idle) {
  if (convergence_ == nullptr) return;
  bool attached = false;
  std::int32_t number = 0;
  if (CVarkelDoc* project = Project()) {
    // Runs add errors under the results lock. A notice waits for it at most a
    // second, an idle refresh only tries; a busy lock skips the redraw.
    platform::EventLock held(project->resultsLock, idle ? 0 : ConvergenceModel::kLockWaitMs);
    if (!held) return;
    if (const GPGenome* member = project->SelectedStrategy()) {
      number = member->MemberNumber;
      convergenceErrors_ = member->TrainingErrors;
      attached = true;
    }
  }
  convergence_->Attach(&convergenceLock_, number, attached ? &convergenceErrors_ : nullptr);
  convergence_->UpdateChart(reset);
}
