#include "app/tour/MainProgramTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QThread>
#include <functional>

#include "app/frame/CommandIds.h"
#include "app/frame/PaneLayout.h"
#include "app/windows/MainFrame.h"
#include "app/windows/settings/SettingsPopup.h"
#include "app/windows/views/PriceViewDlg.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "ui/RibbonBar.h"
#include "ui/WideText.h"

namespace {

constexpr int kPopupCommands[] = {cmd::kGPSettings,     cmd::kStressTesting,      cmd::kLockOptions,
                                  cmd::kIndicators,     cmd::kOrderTypes,         cmd::kStrategyLogic,
                                  cmd::kParameterRanges, cmd::kNeuralNetIndicator, cmd::kOrderPlacing};

// The dialogs each dialog opens in turn, by the buttons a user presses.
std::map<QString, ui::ModalTour::Step> NestedDialogs() {
  auto press = [](std::initializer_list<const char*> names) {
    std::vector<QString> buttons;
    for (const char* name : names) buttons.emplace_back(QLatin1String(name));
    return [buttons](QDialog& dialog) {
      for (const QString& name : buttons) ui::ClickNamed(dialog, name);
    };
  };
  std::map<QString, ui::ModalTour::Step> steps;
  // Markets: Add..., then Properties... and Set All... on the first row.
  steps[QStringLiteral("dialog_419")] = [](QDialog& dialog) {
    ui::ClickNamed(dialog, QStringLiteral("button_1004"));
    if (auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("grid_1001")); grid != nullptr && grid->rowCount() > 0) {
      grid->setCurrentCell(0, 2);
      grid->selectRow(0);
      ui::ClickNamed(dialog, QStringLiteral("button_599"));
      ui::ClickNamed(dialog, QStringLiteral("button_1280"));
    }
  };
  steps[QStringLiteral("dialog_409")] = press({"button_1090"});  // Data File Format...
  steps[QStringLiteral("dialog_322")] = press({"button_1392"});  // Specify Data Format...
  steps[QStringLiteral("dialog_312")] = press({"button_1144", "button_1147", "button_1150"});
  steps[QStringLiteral("dialog_338")] = press({"button_1016", "button_1249"});
  steps[QStringLiteral("dialog_340")] = press({"button_1359"});
  steps[QStringLiteral("dialog_451")] = press({"button_genetic", "button_select"});
  return steps;
}

// Runs the event loop until `done` holds or `limitMs` passed (work on a
// worker thread posts its results through it), then lets the windows settle.
void WaitUntil(const std::function<bool()>& done, int limitMs) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < limitMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  ui::Settle();
}

}  // namespace

bool OpenBuiltSampleProject(MainFrame& frame, const std::filesystem::path& folder, const std::filesystem::path& prices) {
  CVarkelDoc doc;
  std::wstring error;
  if (!NewProjectFromFiles(doc, {prices}, error)) return false;
  doc.settings.PopSize = 16;
  doc.settings.NumTopStrats = 4;
  doc.settings.MaxGens = 2;
  doc.AddChartMarket(doc.buildMarkets.markets[0], 1);
  const std::filesystem::path path = folder / "tour.gpstrat";
  SaveProjectFile(doc, path);
  if (!frame.Projects().OpenProject(path.wstring())) return false;
  frame.RunCommand(cmd::kBuild);
  WaitUntil([&] { return frame.RunState().buildRunning.load() == 0; }, 120000);
  // The Build Progress window opened for the build; the tour opens it itself.
  if (frame.BuildProgress() != nullptr) frame.RunCommand(cmd::kBuildProgress);
  const CVarkelDoc* project = frame.Project();
  return frame.RunState().buildRunning.load() == 0 && project != nullptr && project->buildResults.members.GetSize() > 0;
}

void TourMainProgram(MainFrame& frame, const ui::TourVisit& visit) {
  ui::Settle();
  visit(QStringLiteral("Main Window"), frame);
  // Each category of the ribbon in front.
  ui::RibbonBar& ribbon = *frame.Ribbon();
  for (int c = 1; c < ribbon.categoryCount(); ++c) {
    ribbon.setActiveCategory(c);
    ui::Settle();
    visit(QStringLiteral("Ribbon, ") + ribbon.categoryName(c), frame);
  }
  ribbon.setActiveCategory(0);

  // Each pane in front of the panes it shares a tab group with; then the panes
  // that were in front come back.
  std::vector<QDockWidget*> inFront;
  for (const PaneSpec& spec : Panes())
    if (QDockWidget* pane = frame.Pane(spec.id); pane != nullptr && pane->isVisible()) inFront.push_back(pane);
  for (const PaneSpec& spec : Panes()) {
    QDockWidget* pane = frame.Pane(spec.id);
    if (pane == nullptr) continue;
    const bool hidden = pane->isHidden();
    pane->show();
    pane->raise();
    ui::Settle();
    visit(ui::Q(spec.caption) + QStringLiteral(" Pane"), *pane);
    if (hidden) pane->hide();
  }
  for (QDockWidget* pane : inFront) pane->raise();
  ui::Settle();

  for (int command : kPopupCommands) {
    frame.RunCommand(command);
    ui::Settle();
    for (SettingsPopup* popup : frame.findChildren<SettingsPopup*>())
      if (popup->isVisible()) {
        const QWidget* button = frame.Ribbon()->element(command);
        const auto* tool = qobject_cast<const QAbstractButton*>(button);
        visit(tool != nullptr ? tool->text().remove(QLatin1Char('&')) : popup->objectName(), *popup);
      }
    frame.RunCommand(command);  // pressed again: closed
    ui::Settle();
  }

  {
    ui::ModalTour modal(visit, NestedDialogs());
    for (int command : {cmd::kBuildSymbols, cmd::kEvaluationSymbols, cmd::kBuildMetrics, cmd::kProgramOptions,
                        cmd::kProperties, cmd::kClone, cmd::kDeepNNSettings, cmd::kAbout, cmd::kRibbonOptions})
      frame.RunCommand(command);
  }

  // The modeless windows, each opened and closed by its command; the Welcome
  // window of the start is closed first.
  if (frame.Welcome() != nullptr) frame.RunCommand(cmd::kWelcome);
  ui::Settle();
  for (int command : {cmd::kWelcome, cmd::kBuildProgress, cmd::kTradingOrders, cmd::kDNNConvergence}) {
    QWidgetList before;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible()) before << window;
    frame.RunCommand(command);
    ui::Settle();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && !before.contains(window)) visit(window->windowTitle(), *window);
    frame.RunCommand(command);
    ui::Settle();
  }
  if (CVarkelDoc* project = frame.Project(); project != nullptr && project->buildMarkets.markets.GetSize() > 0) {
    frame.ViewData(project->buildMarkets.markets[0]);
    ui::Settle();
    if (PriceViewDlg* data = frame.ViewDataWindow()) {
      // The file is read on a worker: show the window with its bars, not its waiting row.
      WaitUntil([&] { return !data->Data().MessageMode(); }, 30000);
      visit(data->windowTitle(), *data);
      data->close();
      ui::Settle();
    }
  }
}
