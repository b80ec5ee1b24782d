#include "app/windows/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/frame/CloseSequence.h"
#include "app/frame/CommandIds.h"
#include "app/frame/MemoryWatch.h"
#include "app/frame/PaneLayout.h"
#include "app/frame/RibbonLayout.h"
#include "app/frame/ThemeColours.h"
#include "ui/model/VisualThemes.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/MessagesPane.h"
#include "app/windows/reports/ReportDisplay.h"
#include "app/windows/settings/SettingsCommands.h"
#include "app/windows/settings/SettingsPopups.h"
#include "app/windows/views/ResultViewPanes.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "platform/MemoryStatus.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "ui/DockPane.h"
#include "ui/RibbonBar.h"
#include "ui/WideText.h"

namespace {

using ui::Q;

QString TipOf(int command) {
  const ribbon::CommandPrompt prompt = ribbon::PromptOf(command);
  if (prompt.title.empty()) return Q(prompt.description);
  return QStringLiteral("%1\n%2").arg(Q(prompt.title), Q(prompt.description));
}

Qt::DockWidgetArea AreaOf(DockSide side) {
  switch (side) {
    case DockSide::Left: return Qt::LeftDockWidgetArea;
    case DockSide::Right: return Qt::RightDockWidgetArea;
    default: return Qt::BottomDockWidgetArea;
  }
}

QKeySequence KeysOf(const Accelerator& a) {
  int key = a.key != 0 ? static_cast<int>(a.key) : Qt::Key_F1 + a.functionKey - 1;
  if (a.ctrl) key |= Qt::ControlModifier;
  if (a.shift) key |= Qt::ShiftModifier;
  return QKeySequence(key);
}

QByteArray ToBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

std::vector<std::uint8_t> FromBytes(const QByteArray& bytes) {
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

bool IsToggle(int command) {
  return FindPane(command) != nullptr || command == cmd::kStrategyVarkel || command == cmd::kStatusBar;
}

}  // namespace

MainFrame::MainFrame(platform::SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), options_(LoadAppOptions(settings)) {
  setObjectName(QStringLiteral("mainFrame"));
  setWindowTitle(QString::fromWCharArray(L"Varkel"));
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks | QMainWindow::GroupedDragging);
  setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
}

MainFrame::~MainFrame() = default;

bool MainFrame::Create() {
  charts_ = new QMdiArea(this);
  charts_->setObjectName(QStringLiteral("chartTabs"));
  charts_->setViewMode(QMdiArea::TabbedView);
  charts_->setTabPosition(QTabWidget::South);
  charts_->setTabsClosable(true);
  charts_->setDocumentMode(true);
  setCentralWidget(charts_);

  CreateRibbon();
  CreateStatusBar();

  memoryTimer_ = new QTimer(this);
  memoryTimer_->setObjectName(QStringLiteral("timer2"));
  connect(memoryTimer_, &QTimer::timeout, this, &MainFrame::WatchMemory);
  memoryTimer_->start(710);

  if (!CreateDockingPanes()) return false;
  ApplyDefaultLayout();
  settings_.WriteBinary(kSettingsSection, kDefaultLayoutValue, FromBytes(saveState()));

  drainTimer_ = new QTimer(this);
  drainTimer_->setObjectName(QStringLiteral("timer5"));
  connect(drainTimer_, &QTimer::timeout, this, &MainFrame::DrainMessages);
  drainTimer_->start(310);

  // The frame refreshes its commands' states when idle, as often as a user can see.
  updateTimer_ = new QTimer(this);
  connect(updateTimer_, &QTimer::timeout, this, &MainFrame::UpdateCommandUI);
  updateTimer_->start(200);

  CreateAccelerators();
  UpdateCommandUI();
  return true;
}

void MainFrame::CreateRibbon() {
  ribbon_ = new ui::RibbonBar(this);
  ribbon_->setApplicationButton(Q(std::wstring(ribbon::kApplicationButtonText)),
                                Q(std::wstring(ribbon::kApplicationButtonKeyTip)));
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), Q(ribbon::PromptOf(item.id).description),
                                    item.separatorAfter);
  ribbon_->setRecentFiles(Q(std::wstring(ribbon::kRecentDocumentsCaption)), cmd::kRecentFirst, {});
  ribbon_->addApplicationMenuSeparator();
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), Q(ribbon::PromptOf(item.id).description), false);

  for (const ribbon::QuickAccessCommand& quick : ribbon::QuickAccessDefaults())
    if (quick.shown) ribbon_->addQuickAccessButton(quick.id, Q(ribbon::PromptOf(quick.id).title), TipOf(quick.id));

  auto* themeMenu = new QMenu(this);
  themeMenu->setObjectName(QStringLiteral("themeMenu"));
  QMap<QString, QMenu*> groups;
  for (const ThemeMenuEntry& entry : ribbon::ThemeMenu()) {
    QMenu* into = themeMenu;
    if (!entry.group.empty()) {
      const QString group = Q(entry.group);
      if (!groups.contains(group)) groups.insert(group, themeMenu->addMenu(group));
      into = groups.value(group);
    }
    QAction* action = into->addAction(Q(entry.text));
    action->setObjectName(QStringLiteral("command_%1").arg(entry.command));
    action->setCheckable(true);
    themeActions_.append(action);
    const int command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  }
  ribbon_->addTabRowButton(0, QStringLiteral("&Theme"), QStringLiteral("Theme"), themeMenu);
  ribbon_->addTabRowButton(cmd::kAbout, QStringLiteral("&About"), QStringLiteral("About Varkel"));
  ribbon_->addTabRowButton(cmd::kHelpFinder, QStringLiteral("&Help"), TipOf(cmd::kHelpFinder));

  for (const RibbonCategory& category : ribbon::Categories()) {
    ribbon_->addCategory(Q(category.name));
    for (const RibbonPanel& panel : category.panels) {
      ribbon_->addPanel(Q(panel.caption), Q(panel.keyTip));
      int row = 0;
      for (const RibbonElement& e : panel.elements) {
        if (e.group != row) {
          if (row != 0) ribbon_->endRow();
          if (e.group != 0) ribbon_->beginRow();
          row = e.group;
        }
        const QString text = Q(ribbon::TextWithMnemonic(e.text, e.keyTip));
        const QString tip = e.tooltip.empty() ? TipOf(e.id) : Q(e.tooltip);
        QWidget* made = nullptr;
        switch (e.kind) {
          case RibbonElementKind::Button: {
            // Buttons without a text show their tooltip title, as no pictures are drawn.
            const QString shown = e.text.empty() ? Q(ribbon::PromptOf(e.id).title) : text;
            made = ribbon_->addButton(e.id, shown, e.largeImage >= 0, tip);
            break;
          }
          case RibbonElementKind::CheckBox: made = ribbon_->addCheckBox(e.id, text, tip); break;
          case RibbonElementKind::Radio: made = ribbon_->addRadioButton(e.id, text, tip); break;
          case RibbonElementKind::Label: made = ribbon_->addLabel(Q(e.text), tip); break;
          case RibbonElementKind::Edit: made = ribbon_->addEdit(e.id, e.width, Q(e.text)); break;
          case RibbonElementKind::Separator: ribbon_->addSeparator(); break;
          case RibbonElementKind::Gallery: {
            const auto& items = e.id == cmd::kCodeType ? ribbon::CodeTypeGallery() : ribbon::InputModeGallery();
            QStringList labels, tips;
            for (const GalleryItem& item : items) {
              labels << Q(item.label);
              tips << Q(item.tooltip);
            }
            const double scale = devicePixelRatioF();
            made = ribbon_->addGallery(e.id, text, labels, tips, ribbon::GalleryIconsPerRow(e.id, scale));
            break;
          }
        }
        if (made != nullptr) made->setProperty("keyTip", Q(e.keyTip));
      }
      if (row != 0) ribbon_->endRow();
    }
  }
  ribbon_->setGallerySelection(cmd::kInputMode, 0);
  connect(ribbon_, &ui::RibbonBar::commandTriggered, this, &MainFrame::RunCommand);
  connect(ribbon_, &ui::RibbonBar::galleryItemChosen, this, [this](int id, int index) {
    emit commandRequested(id);
    if (id == cmd::kInputMode) ribbon_->setTouchSpacing(index == 1);
  });
  setMenuWidget(ribbon_);
}

void MainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  auto* prompt = new QLabel(QStringLiteral("For Help, press F1"), bar);
  prompt->setObjectName(QStringLiteral("statusPane_522"));
  bar->addWidget(prompt, 1);
  auto* label = new QLabel(QStringLiteral("Memory Usage"), bar);
  label->setObjectName(QStringLiteral("statusPane_523"));
  bar->addPermanentWidget(label);
  memoryGauge_ = new QProgressBar(bar);
  memoryGauge_->setObjectName(QStringLiteral("statusPane_524"));
  memoryGauge_->setRange(0, 100);
  memoryGauge_->setValue(0);
  memoryGauge_->setFixedSize(150, 23);
  memoryGauge_->setAccessibleName(QStringLiteral("Memory Usage"));
  memoryGauge_->setTextVisible(false);
  bar->addPermanentWidget(memoryGauge_);
}

bool MainFrame::CreateDockingPanes() {
  for (const PaneSpec& spec : Panes()) {
    QWidget* content = nullptr;
    if (spec.id == cmd::kPaneMessages) {
      messages_ = new MessagesList();
      content = messages_;
    } else if (spec.id == cmd::kPaneBuildReport || spec.id == cmd::kPanePerformanceReport) {
      auto* display = new ReportDisplay(spec.id == cmd::kPaneBuildReport ? ReportDisplay::BuildReport
                                                                         : ReportDisplay::PerformanceReport);
      display->SetRunningQuery([this] { return runs_.AnyRun(); });
      content = display;
    } else if (QWidget* view = MakeResultViewPane(spec.id)) {
      content = view;
    } else {
      // The pane's own view belongs to a later part of the program; until then it is empty.
      content = new QWidget();
      content->setObjectName(QStringLiteral("paneContent_%1").arg(spec.id));
      content->setAutoFillBackground(true);
      content->setBackgroundRole(QPalette::Base);
    }
    QDockWidget* pane = ui::MakeDockPane(spec.id, Q(spec.caption), content, this);
    if (pane == nullptr) return false;
    pane->widget()->setMinimumSize(60, 40);
  }
  return true;
}

void MainFrame::ApplyDefaultLayout() {
  for (const DockStep& step : DefaultLayout()) {
    QDockWidget* pane = Pane(step.pane);
    pane->setFloating(false);
    if (step.tabOf != 0) {
      tabifyDockWidget(Pane(step.tabOf), pane);
    } else if (step.pane == cmd::kPaneMessages || FindPane(step.pane)->side != DockSide::Bottom) {
      addDockWidget(AreaOf(FindPane(step.pane)->side), pane);
    } else {
      // The results group sits above the Messages pane.
      addDockWidget(Qt::BottomDockWidgetArea, pane);
      splitDockWidget(pane, Pane(cmd::kPaneMessages), Qt::Vertical);
    }
    pane->show();
  }
  for (const DockStep& step : DefaultLayout())
    if (step.activate) Pane(step.pane)->raise();

  QList<QDockWidget*> sized;
  QList<int> widths, heights;
  for (int id : {cmd::kPaneSymbols, cmd::kPaneEquityCurve}) {
    sized << Pane(id);
    widths << FindPane(id)->width;
  }
  resizeDocks(sized, widths, Qt::Horizontal);
  sized.clear();
  for (int id : {cmd::kPaneBuildResults, cmd::kPaneMessages}) {
    sized << Pane(id);
    heights << FindPane(id)->height;
  }
  resizeDocks(sized, heights, Qt::Vertical);
}

void MainFrame::RestoreSavedLayout() {
  const auto placement = settings_.GetBinary(kSettingsSection, kWindowPlacementValue);
  if (!placement.empty()) restoreGeometry(ToBytes(placement));
  const auto layout = settings_.GetBinary(kSettingsSection, kLayoutValue);
  if (!layout.empty()) restoreState(ToBytes(layout));
}

void MainFrame::CreateAccelerators() {
  for (const Accelerator& accelerator : ribbon::Accelerators()) {
    auto* shortcut = new QShortcut(KeysOf(accelerator), this);
    shortcut->setObjectName(QStringLiteral("accelerator_%1").arg(accelerator.command));
    shortcut->setContext(Qt::WindowShortcut);
    const int command = accelerator.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
  }
}

QDockWidget* MainFrame::Pane(int id) const { return ui::FindDockPane(this, id); }

bool MainFrame::IsPaneVisible(int id) const {
  const QDockWidget* pane = Pane(id);
  return pane != nullptr && !pane->isHidden();
}

void MainFrame::UpdateCommandUI() {
  if (ribbon_ == nullptr) return;
  FrameView view;
  view.strategyVarkelOn = options_.StratVarkel != 0;
  for (int id : ribbon_->commandIds()) {
    ribbon_->setCommandEnabled(id, IsCommandEnabled(id, view, runs_));
    if (FindPane(id) != nullptr) ribbon_->setCommandChecked(id, IsPaneVisible(id));
  }
  ribbon_->setCommandChecked(cmd::kStrategyVarkel, options_.StratVarkel != 0);
  ribbon_->setCommandChecked(cmd::kStatusBar, statusBar()->isVisibleTo(this));
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu())
    ribbon_->setCommandEnabled(item.id, IsCommandEnabled(item.id, view, runs_));
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom())
    ribbon_->setCommandEnabled(item.id, IsCommandEnabled(item.id, view, runs_));
  for (QAction* action : themeActions_)
    if (const VisualTheme* theme = ThemeByCommand(action->objectName().mid(8).toInt()))
      action->setChecked(theme->themeNumber == CurrentThemeColours().VisualThemeId);
}

void MainFrame::RunCommand(int command) {
  emit commandRequested(command);
  FrameView view;
  view.strategyVarkelOn = options_.StratVarkel != 0;
  if (!IsCommandEnabled(command, view, runs_)) return;

  if (FindPane(command) != nullptr) {
    TogglePane(command);
  } else if (ThemeByCommand(command) != nullptr) {
    if (themeHandler_) themeHandler_(command);
  } else {
    switch (command) {
      case cmd::kStrategyVarkel: ToggleStrategyVarkel(); break;
      case cmd::kStatusBar: statusBar()->setVisible(!statusBar()->isVisibleTo(this)); break;
      case cmd::kResetLayout: ResetLayout(); break;
      case cmd::kCopy: CopyFromFocus(); break;
      case cmd::kCopyBuildReport:
        if (auto* report = Pane(cmd::kPaneBuildReport)->findChild<ReportDisplay*>())
          report->RunCommand(ReportDisplay::kCommandCopy);
        break;
      case cmd::kHelpFinder:
      case cmd::kHelp: ShowHelpOfActiveCategory(); break;
      case cmd::kAbout: {
        AboutDialog about(this);
        about.exec();
        break;
      }
      case cmd::kExit: close(); break;
      default: OpenSettingsPopup(command); break;
    }
  }
  if (IsToggle(command)) UpdateCommandUI();
}

void MainFrame::OpenSettingsPopup(int command) {
  // The symbols, metrics, program options, properties and clone dialogs run modally.
  if (IsModalSettingsCommand(command)) {
    SettingsCommandContext context;
    if (projectAccess_) context.project = projectAccess_();
    context.options = &options_;
    context.store = &settings_;
    RunSettingsCommand(command, context, this);
    return;
  }
  const RibbonElement* element = ribbon::FindElement(command);
  if (element == nullptr || element->popupDialog == 0 || !projectAccess_) return;
  if (settingsPopups_ == nullptr) settingsPopups_ = new SettingsPopupHost(this);
  settingsPopups_->Toggle(command, ribbon_->element(command), projectAccess_(),
                          [this](bool on) { ribbon_->setCommandChecked(cmd::kApplyStressTests, on); });
}

void MainFrame::TogglePane(int id) {
  QDockWidget* pane = Pane(id);
  if (pane == nullptr) return;
  if (IsPaneVisible(id)) {
    pane->hide();
  } else {
    pane->show();
    pane->raise();
  }
}

void MainFrame::ToggleStrategyVarkel() {
  const bool show = options_.StratVarkel == 0;
  for (int id : StrategyVarkelPanes())
    if (QDockWidget* pane = Pane(id)) pane->setVisible(show);
  if (show) Pane(cmd::kPaneStrategyCode)->raise(), Pane(cmd::kPaneBuildResults)->raise();
  options_.StratVarkel = show ? 1 : 0;
}

void MainFrame::ResetLayout() {
  const int answer = platform::ShowMessageBox(L"Reset Window Layout",
                                              L"Reset the window/pane layout to its default configuration?",
                                              platform::kMbYesNo, platform::kMbUserIcon);
  if (answer != platform::kIdYes) return;
  ApplyDefaultLayout();
}

void MainFrame::CopyFromFocus() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* list = qobject_cast<MessagesList*>(focus)) {
    list->copySelection();
  } else if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    edit->copy();
  } else if (auto* text = qobject_cast<QTextEdit*>(focus)) {
    text->copy();
  }
}

void MainFrame::ShowHelpOfActiveCategory() {
  const std::wstring topic = HelpTopicOfCategory(ribbon_->activeCategoryName().toStdWString());
  if (!topic.empty()) platform::OpenHelpTopic(topic);
}

void MainFrame::AddMessage(const QString& text) {
  if (messages_ != nullptr) messages_->addMessage(text);
}

void MainFrame::ApplyThemeColours() {
  if (messages_ != nullptr) messages_->applyThemeColours();
  if (charts_ != nullptr) charts_->setBackground(QApplication::palette().color(QPalette::Window).darker(110));
  UpdateCommandUI();
}

void MainFrame::DrainMessages() {
  DrainOutputMessages([this](const std::wstring& text) { AddMessage(QString::fromStdWString(text)); });
}

void MainFrame::WatchMemory() {
  const platform::MemoryStatus status = platform::QueryMemoryStatus();
  const RunKind running = runs_.buildRunning != 0 ? RunKind::Build
                          : (runs_.evaluationRunning != 0 || runs_.significanceRunning != 0) ? RunKind::Evaluation
                                                                                              : RunKind::None;
  const MemoryTick tick = MemoryWatchTick(status.valid ? status.loadPercent : 0, running);
  memoryGauge_->setValue(tick.gaugePosition);
  memoryGauge_->setToolTip(Q(tick.gaugeTip));
  for (const std::wstring& line : tick.messages) AddMessage(Q(line));
}

void MainFrame::WriteCloseState() {
  options_.StratVarkel = IsPaneVisible(cmd::kPaneBuildResults) ? 1 : 0;
  // No project can be open yet, so there is none to reopen at the next start.
  SaveCloseOptions(settings_, options_, L"");
  settings_.WriteBinary(kSettingsSection, kLayoutValue, FromBytes(saveState()));
  settings_.WriteBinary(kSettingsSection, kWindowPlacementValue, FromBytes(saveGeometry()));
}

void MainFrame::closeEvent(QCloseEvent* event) {
  CloseSteps steps;
  steps.buildRunning = [this] { return runs_.buildRunning != 0; };
  steps.anyRun = [this] { return runs_.AnyRun(); };
  // Cancelling tells every run to stop; the run commands add their own cancel events.
  steps.cancelBuild = [] { GlobalStopFlag = 1; };
  steps.cancelEvaluation = [] { GlobalStopFlag = 1; };
  steps.waitForRunThreads = [this] {
    for (platform::Thread& thread : runThreads_) thread.Join();
    runThreads_.clear();
  };
  steps.stopTimers = [this] {
    memoryTimer_->stop();
    drainTimer_->stop();
    updateTimer_->stop();
  };
  steps.discardMessages = [] { DiscardOutputMessages(); };
  steps.writeOptions = [this] { WriteCloseState(); };
  if (!RunCloseSequence(steps)) {
    event->ignore();
    return;
  }
  event->accept();
}
