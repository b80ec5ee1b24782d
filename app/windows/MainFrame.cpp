/*
 * Runs the program's main window: it builds ribbon, status bar, dock panes and timers, and routes
 * commands to the objects that do the work. Ribbon clicks, menu actions and shortcuts meet in
 * RunCommand, which checks that the command is enabled before dispatching it. Enabling is decided
 * from a FrameView snapshot of project and options plus the run state in runs_. Result notices
 * arrive in OnResultsChanged, where a plan says which views to refresh. Create must succeed before
 * the window is used, RestoreSavedLayout builds on the default layout Create applies, and
 * closeEvent hands the shutdown steps to RunCloseSequence.
 */
#include "app/windows/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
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
#include <fstream>

#include "app/frame/CloseSequence.h"
#include "app/frame/CodePaneContent.h"
#include "app/frame/CommandIcons.h"
#include "app/frame/CommandIds.h"
#include "app/frame/RefreshPlan.h"
#include "app/frame/RibbonControls.h"
#include "app/shell/SymbolLibraryCustody.h"
#include "files/MemoryWatch.h"
#include "app/frame/PaneLayout.h"
#include "app/frame/RibbonLayout.h"
#include "app/frame/SettingsCommandState.h"
#include "app/frame/SelectedStrategyView.h"
#include "app/frame/ThemeColours.h"
#include "ui/model/VisualThemes.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/ChartWindow.h"
#include "app/windows/CodePane.h"
#include "app/windows/MainFrameEditors.h"
#include "app/windows/MessagesPane.h"
#include "app/windows/QueuedNotices.h"
#include "ui/RibbonCustomizer.h"
#include "app/windows/StatusPrompt.h"
#include "app/windows/reports/ReportDisplay.h"
#include "app/windows/settings/SettingsCommands.h"
#include "app/windows/settings/SettingsPopups.h"
#include "app/windows/views/BuildProgressDlg.h"
#include "app/windows/views/EquityPane.h"
#include "app/windows/views/PriceChartView.h"
#include "app/windows/views/TradesPane.h"
#include "app/windows/views/ResultViewPanes.h"
#include "app/windows/views/TradingOrdersDlg.h"
#include "build/EngineEvaluation.h"
#include "build/EngineOperations.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "platform/EventLock.h"
#include "platform/LocaleUser.h"
#include "platform/MemoryStatus.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "ui/DockPane.h"
#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"
#include "ui/WideText.h"
#include "ui/ModalRun.h"

namespace {

using ui::Q;

QString TipOf(int command) { return Q(MainCommandCatalogue().tip(command)); }

// Every side other than Left and Right is docked at the bottom.
Qt::DockWidgetArea AreaOf(DockSide side) {
  switch (side) {
    case DockSide::Left: return Qt::LeftDockWidgetArea;
    case DockSide::Right: return Qt::RightDockWidgetArea;
    default: return Qt::BottomDockWidgetArea;
  }
}

// A zero key marks a function key: functionKey 5 gives Key_F1 + 5 - 1, which is Key_F5. The
// modifiers are bits added to the same integer, the combined form QKeySequence takes.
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

// The editor program beside this one, started on a strategy file without a shell.
EditorStart StartEditorOn(const std::wstring& path) {
  // Existence and permission are tested first because startDetached answers only true or false,
  // and the caller needs to tell the causes apart. The path travels as one list element, so spaces
  // in it need no quoting.
  const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/QuenlorEditor");
  const QFileInfo info(program);
  if (!info.exists()) return EditorStart::kNotFound;
  if (!info.isExecutable()) return EditorStart::kDenied;
  return QProcess::startDetached(program, {QString::fromStdWString(path)}) ? EditorStart::kStarted
                                                                           : EditorStart::kFailed;
}

}  // namespace

// Only settings, commands and hooks are set up here; the ribbon, status bar and panes come in
// Create. Functions that a hook may reach earlier therefore test their widget pointers for null.
MainFrame::MainFrame(platform::SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      options_(LoadAppOptions(settings)) {
  setObjectName(QStringLiteral("mainFrame"));
  setWindowTitle(QString::fromWCharArray(L"Varkel"));
  setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AnimatedDocks | QMainWindow::GroupedDragging);
  // Both lower corners go to the bottom area, so panes docked there span the full width of the
  // window, beneath the left and right panes.
  setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
  setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
  setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::South);
  ui::KeepPaneCaptionsWhole(this);
  // The editors get a function that returns the project, not a pointer, because the open project
  // changes during the window's life.
  editors_ = new FrameEditors(this, [this] { return Project(); }, [this] { OnResultsChanged(kHintSelection); });
  CreateProjectCommands();
  projectAccess_ = [this] { return OpenProjectAccess(); };
}

MainFrame::~MainFrame() = default;

// Wires the project and run commands to the window through callbacks. The engine operations and
// the notice queue are made before RunCommands, which receives them by reference and raw pointer
// and so needs them to live as long as it does.
void MainFrame::CreateProjectCommands() {
  ProjectHooks hooks;
  hooks.opened = [this](CVarkelDoc& project) { ProjectOpened(project); };
  hooks.closed = [this] { ProjectClosed(); };
  hooks.closeChartWindows = [this] {
    // The project that closes leaves its tabs to the saved layout.
    if (Project() != nullptr && !ChartWindows().isEmpty()) chartTabs_ = ChartTabsOfLayout();
    CloseChartWindows();
  };
  hooks.titleChanged = [this] {
    UpdateTitle();
    ShowRecentFiles();
  };
  hooks.startEditor = StartEditorOn;
  hooks.runActive = [this] { return runs_.AnyRun(); };
  hooks.closeEditorProcesses = [this] { return CloseEditorProcesses(); };
  projects_ = std::make_unique<ProjectCommands>(std::move(hooks));
  projects_->Recent().Load(settings_);

  ops_ = std::make_unique<EngineOperations>(std::make_unique<EngineEvaluation>());
  // The first callback passes a result hint on to OnResultsChanged, the second reports the end of
  // a run.
  notices_ = std::make_unique<QueuedNotices>(
      this, [this](std::int32_t hint) { OnResultsChanged(hint); }, [this] { OnRunFinished(); });
  RunHooks runHooks;
  runHooks.addMessage = [this](const std::wstring& text) { AddMessage(Q(text)); };
  runHooks.clearMessages = [this] {
    if (messages_ != nullptr) messages_->clearAll();
  };
  runCommands_ = std::make_unique<RunCommands>(runs_, *ops_, notices_.get(), std::move(runHooks));
}

// The titleChanged hook can call this before Create has made the ribbon; the list is then skipped,
// and Create shows it at its end.
void MainFrame::ShowRecentFiles() {
  if (ribbon_ == nullptr) return;
  ribbon_->setRecentFiles(Q(std::wstring(ribbon::kRecentDocumentsCaption)), cmd::kRecentFirst, projects_->Recent());
}

// Bundles pointers into the open project with callbacks for its changes. Without a project the
// bundle stays as constructed. The pointers belong to the project and must not be used after it
// closes, which is why a fresh bundle is asked for at each use.
ProjectAccess MainFrame::OpenProjectAccess() {
  ProjectAccess access;
  CVarkelDoc* project = Project();
  if (project == nullptr) return access;
  access.settings = &project->settings;
  access.buildMarkets = &project->buildMarkets;
  access.evalMarkets = &project->evalMarkets;
  access.metrics = &project->metrics;
  access.markModified = [project] { project->modified = true; };
  access.document = project;
  // New metric columns: the grids are rebuilt with the values they have.
  access.metricListChanged = [this, project] {
    // The flag is set before the refresh, since the views called from OnResultsChanged work on the
    // project's state at that moment.
    project->topResultsChanged = 1;
    OnResultsChanged(kHintValues);
  };
  access.idealTradesChanged = [this] { OnResultsChanged(kHintColumns); };
  return access;
}

void MainFrame::LoadRibbonSettings() {
  CVarkelDoc* project = Project();
  if (ribbon_ == nullptr || project == nullptr) return;
  const RibbonControlView view = RibbonControlsOf(project->settings, platform::UserDefaultLocaleId());
  // An id whose ribbon element is absent or not a line edit gives a null cast and is passed over.
  for (const auto& [id, text] : view.texts)
    if (auto* edit = qobject_cast<QLineEdit*>(ribbon_->element(id))) edit->setText(Q(text));
  for (const auto& [id, ticked] : view.ticked) ribbon_->setCommandChecked(id, ticked);
  ribbon_->setGallerySelection(cmd::kCodeType, view.galleryItem);
}

// The modified mark is only ever set here, never cleared, so an edit without effect keeps an
// earlier mark. The ribbon is reloaded even when nothing changed, which puts the stored value back
// in place of an entry that was not taken.
void MainFrame::SettingsEdited(bool changed) {
  if (changed && Project() != nullptr) Project()->modified = true;
  LoadRibbonSettings();
  UpdateCommandUI();
}

// Brings the window over to a newly opened project. Editors and run commands switch first, then
// the ribbon, then the chart windows, whose tabs can be restored only once the windows exist. The
// full refresh comes last, when everything it draws from is in place.
void MainFrame::ProjectOpened(CVarkelDoc& project) {
  CloseConvergence();
  editors_->ProjectChanged();
  runCommands_->SetProject(&project);
  LoadRibbonSettings();
  // Both resets are remembered as pending until a refresh plan clears them. If the coming refresh
  // is dropped for want of the view lock, the next one still carries them out.
  pendingResetBuild_ = pendingResetTop_ = true;
  // The running flags start at zero, so a project never opens in a state that claims a run is
  // under way.
  project.buildRunning = 0;
  project.evalRunning = 0;
  DetachResultViews();
  OpenProjectChartWindows();
  RestoreChartTabs();
  OnResultsChanged(kHintFull);
}

// Panes are refreshed with no project, which the null pointer handed to them says, and the result
// views then let go of the project.
void MainFrame::ProjectClosed() {
  editors_->ProjectChanged();
  runCommands_->SetProject(nullptr);
  RefreshPanes();
  DetachResultViews();
}

void MainFrame::UpdateTitle() {
  const std::wstring& title = projects_->Title();
  setWindowTitle(title.empty() ? QStringLiteral("Quenlor Varkel")
                               : QStringLiteral("Quenlor Varkel - %1").arg(Q(title)));
}

// Turns a hint and the current flags into a RefreshPlan, then carries it out under the project's
// view lock. Without a project there is nothing to show and the hint is ignored.
void MainFrame::OnResultsChanged(int hint) {
  CVarkelDoc* project = Project();
  if (project == nullptr) return;
  // A refresh that cannot have the view lock within a second is dropped; the next
  // notice shows the newer state.
  platform::EventLock viewLock(project->viewLock, 1000);
  if (!viewLock.Held()) return;
  RefreshState state;
  state.selectionInBuildResults = project->showBuildResults != 0;
  state.topResultsEvaluated = runCommands_->TopResultsEvaluated();
  state.pendingResetBuild = pendingResetBuild_;
  state.pendingResetTop = pendingResetTop_;
  const RefreshPlan plan = PlanRefresh(hint, state);
  RefreshResultViewsFor(hint, plan);
  if (plan.panes) RefreshPanes();
  if (plan.network) RefreshConvergence(plan.networkLayout);
  // The flags are cleared only after the views have been refreshed, and only when the plan says
  // so. An early return above leaves them standing for the next notice.
  if (plan.clearTopEvaluated) runCommands_->ClearTopResultsEvaluated();
  if (plan.clearPendingResets) pendingResetBuild_ = pendingResetTop_ = false;
}

// Updates the code pane and both report panes for the selected strategy, captions included. The
// project may be null; the reports and captions are then updated for no project.
void MainFrame::RefreshPanes() {
  RefreshCodePane();
  CVarkelDoc* project = Project();
  for (int id : {cmd::kPaneBuildReport, cmd::kPanePerformanceReport}) {
    QDockWidget* pane = Pane(id);
    if (pane == nullptr) continue;
    if (auto* report = pane->findChild<ReportDisplay*>()) report->UpdateReport(project);
    pane->setWindowTitle(Q(SelectedStrategyCaption(FindPane(id)->caption, project)));
  }
}

void MainFrame::RefreshCodePane() {
  if (codePane_ == nullptr) return;
  codePane_->SetProject(Project());
  codePane_->ShowStrategyCode();
  if (QDockWidget* pane = Pane(cmd::kPaneStrategyCode))
    pane->setWindowTitle(Q(SelectedStrategyCaption(L"Strategy Code", Project())));
}

void MainFrame::OnRunFinished() {
  // The run is closed in the run commands first, so the UpdateCommandUI below already sees it as
  // ended and can enable commands again. With the timer stopped, SuperviseRun no longer fills the
  // status text that is emptied next.
  runCommands_->RunFinished();
  if (runTimer_ != nullptr) runTimer_->stop();
  ShowRunText(QString());
  QApplication::beep();
  UpdateCommandUI();
}

void MainFrame::SuperviseRun() { ShowRunText(Q(runCommands_->StatusText())); }

void MainFrame::ShowRunText(const QString& text) {
  if (statusText_ != nullptr) statusText_->setText(text);
}

QString MainFrame::StatusText() const { return statusText_ != nullptr ? statusText_->text() : QString(); }

// Takes a snapshot of what decides whether commands are enabled. Without a project only the
// strategyVarkelOn option is filled in and the other fields keep their initial values.
FrameView MainFrame::CurrentView() const {
  FrameView view;
  view.strategyVarkelOn = options_.StratVarkel != 0;
  const CVarkelDoc* project = Project();
  if (project == nullptr) return view;
  view.projectOpen = true;
  view.modified = project->modified;
  view.fileVersion = project->fileVersion;
  view.buildCount = project->buildResults.members.count;
  // The selected list is the one on show: build results while showBuildResults is nonzero,
  // otherwise the top results.
  const GPPopulation& list = project->showBuildResults != 0 ? project->buildResults : project->topResults;
  view.selectedListCount = list.members.count;
  // SelectedStrategy and FillSettingsView take a project that is not const, hence the casts in
  // this const method. A null strategy leaves the strategy fields at their initial values.
  if (const GPGenome* selected = const_cast<CVarkelDoc*>(project)->SelectedStrategy())
    DescribeSelectedStrategy(*selected, view);
  FillSettingsView(view, *const_cast<CVarkelDoc*>(project));
  return view;
}

// Builds the window in order of dependence: the status prompt needs the status text and the
// ribbon, and the default layout needs every pane. When a pane cannot be made it returns false,
// and the timers and shortcuts created further down do not exist.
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
  statusPrompt_ = new StatusPrompt(this, statusText_, ribbon_);

  memoryTimer_ = new QTimer(this);
  memoryTimer_->setObjectName(QStringLiteral("timer2"));
  connect(memoryTimer_, &QTimer::timeout, this, &MainFrame::WatchMemory);
  memoryTimer_->start(710);

  if (!CreateDockingPanes()) return false;
  ApplyDefaultLayout();
  // The state is stored right after the default layout, before RestoreSavedLayout can apply the
  // user's own, so this value describes the untouched default.
  settings_.WriteBinary(kSettingsSection, kDefaultLayoutValue, FromBytes(saveState()));

  drainTimer_ = new QTimer(this);
  drainTimer_->setObjectName(QStringLiteral("timer5"));
  connect(drainTimer_, &QTimer::timeout, this, &MainFrame::DrainMessages);
  drainTimer_->start(310);

  librarySaveTimer_ = new QTimer(this);
  librarySaveTimer_->setObjectName(QStringLiteral("timer3"));
  connect(librarySaveTimer_, &QTimer::timeout, this, [this] {
    if (symbolLibrary_ != nullptr) symbolLibrary_->AutoSave();
  });
  librarySaveTimer_->start(3000);

  // This timer is created but not started. RunCommand starts it at 300 ms when a run begins, and
  // OnRunFinished stops it.
  runTimer_ = new QTimer(this);
  runTimer_->setObjectName(QStringLiteral("timer1"));
  connect(runTimer_, &QTimer::timeout, this, &MainFrame::SuperviseRun);

  // The frame refreshes its commands' states when idle, as often as a user can see.
  updateTimer_ = new QTimer(this);
  connect(updateTimer_, &QTimer::timeout, this, &MainFrame::UpdateCommandUI);
  updateTimer_->start(200);
  // Qt calls slots in the order they were connected, so each tick refreshes the command states
  // first and the convergence view second, five times a second.
  connect(updateTimer_, &QTimer::timeout, this, [this] { RefreshConvergence(false, true); });

  CreateAccelerators();
  UpdateTitle();
  ShowRecentFiles();
  UpdateCommandUI();
  return true;
}

// Builds the ribbon from the tables in the ribbon namespace: application menu, tab row buttons,
// then categories with their panels and elements. The signals are connected last, and the finished
// ribbon takes the place of the window's menu bar.
void MainFrame::CreateRibbon() {
  ribbon_ = new ui::RibbonBar(this);
  ribbon_->setApplicationButton(Q(std::wstring(ribbon::kApplicationButtonText)),
                                Q(std::wstring(ribbon::kApplicationButtonKeyTip)));
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), Q(ribbon::PromptOf(item.id).description),
                                    item.separatorAfter);
  ribbon_->setRecentFiles(Q(std::wstring(ribbon::kRecentDocumentsCaption)), cmd::kRecentFirst, RecentFiles());
  ribbon_->addApplicationMenuSeparator();
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom())
    ribbon_->addApplicationMenuItem(item.id, Q(item.text), Q(ribbon::PromptOf(item.id).description), false);

  auto* themeMenu = new QMenu(this);
  themeMenu->setObjectName(QStringLiteral("themeMenu"));
  QMap<QString, QMenu*> groups;
  for (const ThemeMenuEntry& entry : ribbon::ThemeMenu()) {
    QMenu* into = themeMenu;
    if (!entry.group.empty()) {
      const QString group = Q(entry.group);
      // A group's submenu is made at its first entry and found again for later ones, so entries of
      // one group need not stand together. Entries without a group go straight into the top menu.
      if (!groups.contains(group)) groups.insert(group, themeMenu->addMenu(group));
      into = groups.value(group);
    }
    QAction* action = into->addAction(Q(entry.text));
    // UpdateCommandUI reads the command number back out of this object name, so the "command_"
    // prefix must stay as long as it expects.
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
      // row holds the group of the open ribbon row, with 0 for none. For groups 0, 1, 1, 2, 0 a
      // row begins before the second element, ends and begins again before the fourth, and ends
      // before the fifth.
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
            // The number of icons in a row depends on the screen's pixel ratio at the time the
            // ribbon is built.
            made = ribbon_->addGallery(e.id, text, labels, tips, ribbon::GalleryIconsPerRow(e.id, scale));
            break;
          }
        }
        // Separators leave made null and so carry no key tip.
        if (made != nullptr) made->setProperty("keyTip", Q(e.keyTip));
      }
      // A row still open after the last element is closed here; otherwise the next panel would
      // begin inside it.
      if (row != 0) ribbon_->endRow();
    }
  }
  ribbon_->setGallerySelection(cmd::kInputMode, 0);
  ribbon_->setThemeIcons([](int id) { return Q(std::wstring(CommandIconName(id))); });
  // The customizer works on the ribbon by reference, so it is made once all categories are in
  // place. Its callback brings the command states up to date after a change.
  customizer_ = new ui::RibbonCustomizer(*ribbon_, MainCommandCatalogue(), settings_, this, [this] { UpdateCommandUI(); });
  connect(ribbon_, &ui::RibbonBar::commandTriggered, this, &MainFrame::RunCommand);
  connect(ribbon_, &ui::RibbonBar::recentPinToggled, this, [this](int id, bool pinned) {
    projects_->Recent().SetPinned(projects_->Recent().EntryOfCommand(id), pinned);
  });
  connect(ribbon_, &ui::RibbonBar::galleryItemChosen, this, [this](int id, int index) {
    // Gallery choices carry an item index, which RunCommand has no room for, so they are handled
    // here and the signal is emitted here as well. Index 1 of the input mode gallery turns touch
    // spacing on, any other turns it off.
    emit commandRequested(id);
    if (id == cmd::kInputMode) ribbon_->setTouchSpacing(index == 1);
    if (id == cmd::kCodeType && Project() != nullptr && !runs_.AnyRun())
      SettingsEdited(ApplyCodeTypeGallery(Project()->settings, index));
  });
  connect(ribbon_, &ui::RibbonBar::editCommitted, this, [this](int id, const QString& text) {
    // A committed text is ignored without a project, during a run or for an id that is no ribbon
    // setting. Otherwise it is interpreted in the user's locale, the same one LoadRibbonSettings
    // uses to show the values.
    if (Project() == nullptr || runs_.AnyRun() || !IsRibbonSettingsCommand(id)) return;
    SettingsEdited(ApplyRibbonEdit(Project()->settings, id, text.toStdWString(), platform::UserDefaultLocaleId()));
  });
  setMenuWidget(ribbon_);
}

void MainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  auto* prompt = new QLabel(QStringLiteral("For Help, press F1"), bar);
  prompt->setObjectName(QStringLiteral("statusPane_522"));
  bar->addWidget(prompt, 1);
  statusText_ = new QLabel(bar);
  statusText_->setObjectName(QStringLiteral("statusRunText"));
  // The prompt and the run text share the free width equally through their stretch of 1, while the
  // memory widgets are permanent and stay at the right.
  bar->addWidget(statusText_, 1);
  auto* label = new QLabel(QStringLiteral("Memory Usage"), bar);
  label->setObjectName(QStringLiteral("statusPane_523"));
  bar->addPermanentWidget(label);
  memoryGauge_ = new QProgressBar(bar);
  memoryGauge_->setObjectName(QStringLiteral("statusPane_524"));
  // The range 0 to 100 lets WatchMemory set the load in percent without conversion.
  memoryGauge_->setRange(0, 100);
  memoryGauge_->setValue(0);
  memoryGauge_->setFixedSize(150, 23);
  memoryGauge_->setAccessibleName(QStringLiteral("Memory Usage"));
  memoryGauge_->setTextVisible(false);
  bar->addPermanentWidget(memoryGauge_);
}

// Makes one dock pane for each PaneSpec. The ids handled by name come first; the two Make
// functions are then asked in turn, and a null answer passes the id on to the next branch. It
// stops with false at the first pane that cannot be made.
bool MainFrame::CreateDockingPanes() {
  for (const PaneSpec& spec : Panes()) {
    QWidget* content = nullptr;
    if (spec.id == cmd::kPaneMessages) {
      messages_ = new MessagesList();
      content = messages_;
    } else if (spec.id == cmd::kPaneStrategyCode) {
      codePane_ = new StrategyCodePane();
      codePane_->SetRunningQuery([this] { return runs_.buildRunning != 0 || runs_.evaluationRunning != 0; });
      // The first callback answers whether a command may run, which also needs a selected
      // strategy; the second runs it through the frame, so the usual check in RunCommand applies
      // again.
      codePane_->SetFrameCommands(
          [this](int command) { return CurrentView().selectedExists && IsCommandEnabled(command, CurrentView(), runs_); },
          [this](int command) { RunCommand(command); });
      content = codePane_;
    } else if (spec.id == cmd::kPaneBuildReport || spec.id == cmd::kPanePerformanceReport) {
      auto* display = new ReportDisplay(spec.id == cmd::kPaneBuildReport ? ReportDisplay::BuildReport
                                                                         : ReportDisplay::PerformanceReport);
      display->SetRunningQuery([this] { return runs_.AnyRun(); });
      content = display;
    } else if (QWidget* view = MakeResultViewPane(spec.id)) {
      content = view;
    } else if (QWidget* form = MakeSymbolForm(spec.id)) {
      content = form;
    } else {
      // The pane's own view belongs to a later part of the program; until then it is empty.
      content = new QWidget();
      content->setObjectName(QStringLiteral("paneContent_%1").arg(spec.id));
      content->setAutoFillBackground(true);
      content->setBackgroundRole(QPalette::Base);
    }
    QDockWidget* pane = ui::MakeDockPane(spec.id, Q(spec.caption), content, this);
    if (pane == nullptr) return false;
    // An explicit minimum takes precedence over the content's own size hint, so panes with large
    // content can still be shrunk to 60 by 40.
    pane->widget()->setMinimumSize(60, 40);
  }
  return true;
}

// Docks every pane by the steps of DefaultLayout, at startup and again on a reset. The order of
// the steps matters: a pane named in tabOf must already be docked, and Messages must be in place
// before a bottom pane is split against it.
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
  // Raising waits for a second pass, because tabs added after a pane was raised could change which
  // one is in front.
  for (const DockStep& step : DefaultLayout())
    if (step.activate) Pane(step.pane)->raise();

  QList<QDockWidget*> sized;
  QList<int> widths, heights;
  for (int id : {cmd::kPaneSymbols, cmd::kPaneEquityCurve}) {
    sized << Pane(id);
    widths << FindPane(id)->width;
  }
  // resizeDocks pairs panes and sizes by position, so both lists are filled in the same loop.
  // Widths are set for one pair of panes and heights for another, hence two calls.
  resizeDocks(sized, widths, Qt::Horizontal);
  sized.clear();
  for (int id : {cmd::kPaneBuildResults, cmd::kPaneMessages}) {
    sized << Pane(id);
    heights << FindPane(id)->height;
  }
  resizeDocks(sized, heights, Qt::Vertical);
}

// Applies what WriteCloseState stored. Missing values are skipped, so a first start keeps the
// default layout. The window's geometry comes before the dock state, whose pane sizes have to fit
// the window.
void MainFrame::RestoreSavedLayout() {
  const auto placement = settings_.GetBinary(kSettingsSection, kWindowPlacementValue);
  if (!placement.empty()) restoreGeometry(ToBytes(placement));
  const auto layout = settings_.GetBinary(kSettingsSection, kLayoutValue);
  if (!layout.empty()) restoreState(ToBytes(layout));
  savedChartTabs_ = ReadStringList(settings_.GetBinary(kSettingsSection, kChartTabsValue));
  RestoreChartTabs();
}

void MainFrame::CreateAccelerators() {
  for (const Accelerator& accelerator : ribbon::Accelerators()) {
    auto* shortcut = new QShortcut(KeysOf(accelerator), this);
    shortcut->setObjectName(QStringLiteral("accelerator_%1").arg(accelerator.command));
    shortcut->setContext(Qt::WindowShortcut);
    // The number is copied for the lambda, which outlives the loop and its reference to the table
    // entry.
    const int command = accelerator.command;
    connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
  }
}

QDockWidget* MainFrame::Pane(int id) const { return ui::FindDockPane(this, id); }

bool MainFrame::IsPaneVisible(int id) const {
  const QDockWidget* pane = Pane(id);
  // isHidden tells whether the pane itself was hidden. isVisible would also be false for a shown
  // pane whenever the main window is not on screen.
  return pane != nullptr && !pane->isHidden();
}

// Asks for one view and uses it for every ribbon, menu and quick access command, so all of them
// are judged on the same state. Commands that are pane ids are also ticked while their pane is
// shown.
void MainFrame::UpdateCommandUI() {
  if (ribbon_ == nullptr) return;
  const FrameView view = CurrentView();
  for (int id : ribbon_->commandIds()) {
    ribbon_->setCommandEnabled(id, EnabledIn(id, view));
    if (FindPane(id) != nullptr) ribbon_->setCommandChecked(id, IsPaneVisible(id));
  }
  ribbon_->setCommandChecked(cmd::kStrategyVarkel, options_.StratVarkel != 0);
  ribbon_->setCommandChecked(cmd::kBuildProgress, buildProgress_ != nullptr);
  ribbon_->setCommandChecked(cmd::kTradingOrders, tradingOrders_ != nullptr);
  ribbon_->setCommandChecked(cmd::kStatusBar, statusBar()->isVisibleTo(this));
  ribbon_->setCommandChecked(cmd::kDNNConvergence, Convergence() != nullptr);
  for (const RibbonMenuItem& item : ribbon::ApplicationMenu())
    ribbon_->setCommandEnabled(item.id, EnabledIn(item.id, view));
  for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom())
    ribbon_->setCommandEnabled(item.id, EnabledIn(item.id, view));
  for (int id : ribbon_->quickAccessCommands()) ribbon_->setCommandEnabled(id, EnabledIn(id, view));
  for (QAction* action : themeActions_)
    if (const VisualTheme* theme = ThemeByCommand(action->objectName().mid(8).toInt()))
      action->setChecked(theme->themeNumber == CurrentThemeColours().VisualThemeId);
}

// Carries out a command from any source. The signal goes out first, even for a command that then
// turns out to be disabled. Ribbon settings take a path of their own and return early, as
// SettingsEdited already renews the command states.
void MainFrame::RunCommand(int command) {
  emit commandRequested(command);
  if (IsRibbonSettingsCommand(command)) {
    CVarkelDoc* project = Project();
    const FrameView view = CurrentView();
    if (project == nullptr || runs_.AnyRun() || !RibbonControlEnabled(command, &project->settings, view.selectedExists))
      return;
    SettingsEdited(ApplyRibbonCommand(project->settings, command, project->SelectedStrategy()));
    return;
  }
  // Shortcuts arrive here without passing a button, and a button's state can be one timer tick
  // old, so the command is checked again against the present state.
  if (!IsEnabled(command)) return;

  // Pane ids and theme ids are recognised by lookup before the switch, which therefore needs no
  // case for them.
  if (FindPane(command) != nullptr) {
    TogglePane(command);
  } else if (ThemeByCommand(command) != nullptr) {
    if (themeHandler_) themeHandler_(command);
  } else {
    switch (command) {
      case cmd::kStrategyVarkel: ToggleStrategyVarkel(); break;
      case cmd::kStatusBar: statusBar()->setVisible(!statusBar()->isVisibleTo(this)); break;
      case cmd::kResetLayout: ResetLayout(); break;
      case cmd::kBuildProgress: ToggleBuildProgress(); break;
      case cmd::kTradingOrders: ToggleTradingOrders(); break;
      case cmd::kCopy: CopyFromFocus(); break;
      case cmd::kCopyEquityCurve:
      case cmd::kCopyTradeList:
      case cmd::kCopyPerformanceReport:
      case cmd::kCopyBuildReport: CopyPane(command); break;
      // PrintTarget cannot be null at this point, because IsEnabled has just asked PaneCanRun,
      // which refuses printing without a target.
      case cmd::kPrint: PrintTarget()->RunCommand(ReportDisplay::kCommandPrint); break;
      case cmd::kRibbonOptions: ShowRibbonCustomizeDialog(0); break;
      case cmd::kCodeType:
      case cmd::kInputMode: break;  // a gallery's choice comes with its item (galleryItemChosen)
      case cmd::kHelpFinder:
      case cmd::kHelp:
      case cmd::kContextHelp: ShowHelpOfActiveCategory(); break;
      case cmd::kAbout: {
        AboutDialog about(this);
        ui::RunModal(about);
        break;
      }
      case cmd::kExit: close(); break;
      case cmd::kCopyStrategyCode:
        if (codePane_ != nullptr) codePane_->CopyStrategy();
        break;
      case cmd::kNewProject: projects_->OnFileNew(); break;
      case cmd::kOpenProject: projects_->OnFileOpen(); break;
      case cmd::kCloseFile:
      case cmd::kCloseProject: projects_->CloseProject(); break;
      case cmd::kSaveProject: projects_->OnFileSave(); break;
      case cmd::kSaveProjectAs: projects_->OnFileSaveAs(); break;
      case cmd::kBuild:
      case cmd::kEvaluate:
      case cmd::kEvaluateAll:
      case cmd::kSignificanceTest: {
        // The four commands share what follows a start. Evaluate gets true for kEvaluateAll and
        // false for kEvaluate. The status timer starts only if the run really did, and the
        // progress window opens by itself only for a build with ShowProgWnd set.
        const bool started = command == cmd::kBuild         ? runCommands_->Build(options_.AutoSave)
                             : command == cmd::kSignificanceTest ? runCommands_->Significance()
                                                                 : runCommands_->Evaluate(command == cmd::kEvaluateAll);
        if (started) runTimer_->start(300);
        if (started && command == cmd::kBuild && options_.ShowProgWnd != 0) ShowBuildProgress();
        break;
      }
      case cmd::kPauseResume:
      case cmd::kDNNPause: runCommands_->PauseResume(); break;
      case cmd::kCancelBuild:
      // The argument of Cancel picks the kind of run: false for a build, true for an evaluation.
      // closeEvent uses the same meaning.
      case cmd::kDNNCancel: runCommands_->Cancel(false); break;
      case cmd::kCancelEvaluation: runCommands_->Cancel(true); break;
      case cmd::kWelcome: ToggleWelcome(); break;
      case cmd::kDeepNNSettings: OpenDnnSettings(); break;
      case cmd::kDNNBuild:
      case cmd::kDNNRetrain:
      case cmd::kDNNFineTune:
      case cmd::kDNNEvaluate: RunNetworkCommand(command); break;
      case cmd::kDNNConvergence: ToggleConvergence(); break;
      case cmd::kEditStrategy: editors_->EditStrategy(); break;
      case cmd::kOpenEditor: editors_->OpenEditor(); break;
      case cmd::kImportStrategies:
      case cmd::kExportStrategies:
      case cmd::kSaveNinjaScript:
      case cmd::kSaveMT4:
      case cmd::kSaveToPNR:
      case cmd::kSaveDNNs: RunStrategyFileCommand(command); break;
      default:
        // Recent files use a block of consecutive ids. The menu is shown again afterwards, since
        // opening an entry can change the list.
        if (command >= cmd::kRecentFirst && command <= cmd::kRecentLast) {
          projects_->OnOpenRecentFile(command);
          ShowRecentFiles();
        } else if (const RibbonElement* element = ribbon::FindElement(command);
                   IsModalSettingsCommand(command) || (element != nullptr && element->popupDialog != 0)) {
          OpenSettingsPopup(command);
        } else {
          // Enabled but handled nowhere: a command id without its handler.
          qWarning("No handler for command %d", command);
          emit commandUnhandled(command);
        }
        break;
    }
  }
  UpdateCommandUI();
}

bool MainFrame::IsEnabled(int command) const { return EnabledIn(command, CurrentView()); }

// Takes the view as an argument so that a caller testing many commands builds it once. Settings
// controls need an open project and no run at all; other commands must pass both the frame's rules
// and the pane's.
bool MainFrame::EnabledIn(int command, const FrameView& view) const {
  // The settings controls of the ribbon edit the open project's settings while no run works on them.
  if (IsRibbonSettingsCommand(command)) {
    const CVarkelDoc* project = Project();
    return project != nullptr && !runs_.AnyRun() && RibbonControlEnabled(command, &project->settings, view.selectedExists);
  }
  return IsCommandEnabled(command, view, runs_) && PaneCanRun(command);
}

// Adds the conditions that lie in a pane's content and not in the FrameView. Commands not listed
// here depend on no pane and pass.
bool MainFrame::PaneCanRun(int command) const {
  switch (command) {
    case cmd::kCopyEquityCurve: {
      const auto* equity = findChild<EquityPane*>();
      return equity != nullptr && equity->CommandEnabled(cmd::kCopy);
    }
    case cmd::kCopyTradeList: {
      const auto* trades = findChild<TradesPane*>();
      return trades != nullptr && trades->CommandEnabled(cmd::kCopy);
    }
    case cmd::kCopyPerformanceReport:
    case cmd::kCopyBuildReport: {
      const QDockWidget* pane = Pane(command == cmd::kCopyBuildReport ? cmd::kPaneBuildReport : cmd::kPanePerformanceReport);
      const auto* report = pane != nullptr ? pane->findChild<ReportDisplay*>() : nullptr;
      return report != nullptr && report->CommandEnabled(ReportDisplay::kCommandCopy);
    }
    case cmd::kCopyStrategyCode: return codePane_ != nullptr && !codePane_->document()->isEmpty();
    case cmd::kPrint: return PrintTarget() != nullptr;
    default: return true;
  }
}

// Finds the report that Print would use, or null. The focused widget and its parents are searched
// first, so a report the user is working in wins over the other one.
ReportDisplay* MainFrame::PrintTarget() const {
  const auto canPrint = [](ReportDisplay* report) {
    // An empty report is no target, even if its print command is enabled.
    return report != nullptr && report->CommandEnabled(ReportDisplay::kCommandPrint) && !report->Lines().empty();
  };
  for (QWidget* focus = QApplication::focusWidget(); focus != nullptr; focus = focus->parentWidget())
    if (auto* report = qobject_cast<ReportDisplay*>(focus); canPrint(report)) return report;
  for (int id : {cmd::kPanePerformanceReport, cmd::kPaneBuildReport}) {
    const QDockWidget* pane = Pane(id);
    // A pane behind another tab is not hidden but has an empty visible region, so only a report
    // the user can see is taken. The performance report is tried before the build report.
    if (pane == nullptr || pane->isHidden() || pane->visibleRegion().isEmpty()) continue;
    if (auto* report = pane->findChild<ReportDisplay*>(); canPrint(report)) return report;
  }
  return nullptr;
}

// Copies from the pane that belongs to the command. The lookups are used without null tests
// because RunCommand gets here only after PaneCanRun has found the same widget; a new caller must
// make that check too.
void MainFrame::CopyPane(int command) {
  if (command == cmd::kCopyEquityCurve) {
    // The picture is copied as the pane shows it: the pane comes to the front first.
    QDockWidget* pane = Pane(cmd::kPaneEquityCurve);
    pane->show();
    pane->raise();
    auto* equity = findChild<EquityPane*>();
    equity->setFocus();
    equity->RunCommand(cmd::kCopy);
  } else if (command == cmd::kCopyTradeList) {
    findChild<TradesPane*>()->RunCommand(cmd::kCopy);
  } else {
    const int id = command == cmd::kCopyBuildReport ? cmd::kPaneBuildReport : cmd::kPanePerformanceReport;
    Pane(id)->findChild<ReportDisplay*>()->RunCommand(ReportDisplay::kCommandCopy);
  }
}

void MainFrame::ShowRibbonCustomizeDialog(int page) { customizer_->ShowDialog(page); }

void MainFrame::OpenSettingsPopup(int command) {
  // The symbols, metrics, program options, properties and clone dialogs run modally.
  if (IsModalSettingsCommand(command)) {
    RunSettingsDialog(command);
    return;
  }
  const RibbonElement* element = ribbon::FindElement(command);
  // Only an element with a popup dialog goes further; any other id is ignored.
  if (element == nullptr || element->popupDialog == 0 || !projectAccess_) return;
  if (settingsPopups_ == nullptr) settingsPopups_ = new SettingsPopupHost(this);
  // The popup is placed by the command's own ribbon element. projectAccess_ is called at each
  // toggle, so the popup works on the project that is open now and not on one from an earlier
  // opening.
  settingsPopups_->Toggle(command, ribbon_->element(command), projectAccess_(),
                          [this](bool on) { ribbon_->setCommandChecked(cmd::kApplyStressTests, on); });
}

void MainFrame::TogglePane(int id) {
  QDockWidget* pane = Pane(id);
  if (pane == nullptr) return;
  // A pane behind another tab counts as shown, so the first use of its command hides it and the
  // second brings it back in front.
  if (IsPaneVisible(id)) {
    pane->hide();
  } else {
    pane->show();
    pane->raise();
  }
}

void MainFrame::ToggleStrategyVarkel() {
  // The option decides the direction, not the panes' present state: from 0 all the panes of the
  // group are shown, from any other value all are hidden, whichever of them the user had toggled
  // singly.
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
  // Any answer other than Yes leaves the layout untouched.
  if (answer != platform::kIdYes) return;
  ApplyDefaultLayout();
  // An open Build Progress window comes back at its default place.
  if (buildProgress_ != nullptr) {
    CloseBuildProgress();
    options_.BuildProgRect.clear();
    ShowBuildProgress();
  }
}

void MainFrame::CopyFromFocus() {
  QWidget* focus = QApplication::focusWidget();
  // The copy goes to the focused widget if it is the message list, a line edit or a text edit;
  // with any other focus, or none, nothing happens.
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
  // The chart area keeps its own background brush, so it has to be set again for a new palette.
  // darker(110) divides the brightness by 1.1, turning a value of 220 into 200.
  if (charts_ != nullptr) charts_->setBackground(QApplication::palette().color(QPalette::Window).darker(110));
  // Everything that draws in the theme's colours is drawn again at once.
  if (buildProgress_ != nullptr) {
    buildProgress_->ApplyThemeColours();
    buildProgress_->repaint();
  }
  RefreshConvergence(false);
  if (tradingOrders_ != nullptr) tradingOrders_->repaint();
  for (ChartWindow* window : ChartWindows()) window->View()->update();
  if (auto* equity = findChild<EquityPane*>()) equity->Redraw();
  if (auto* trades = findChild<TradesPane*>()) trades->UpdateTrades();
  RefreshCodePane();
  UpdateCommandUI();
}

// Called by drainTimer_ every 310 ms, so waiting output lines reach the Messages pane from the
// window's own event loop.
void MainFrame::DrainMessages() {
  DrainOutputMessages([this](const std::wstring& text) { AddMessage(QString::fromStdWString(text)); });
}

void MainFrame::WatchMemory() {
  const platform::MemoryStatus status = platform::QueryMemoryStatus();
  // A reading that is not valid counts as 0 percent, for the gauge as well as for the watch below.
  const int load = status.valid ? status.loadPercent : 0;
  memoryGauge_->setValue(load);
  memoryGauge_->setToolTip(QStringLiteral("%1% Total Computer Memory Usage").arg(load));
  // While a run lasts, its controller watches memory and stops it; the window
  // only reports an episode of its own when idle.
  if (runs_.AnyRun()) return;
  const MemoryTick tick = MemoryWatchTick(load, WatchedRun::None);
  for (const std::wstring& line : tick.messages) AddMessage(Q(line));
}

// Saves options, recent files, layout, chart tabs and window placement. StratVarkel is taken from
// the Build Results pane as it stands, because the user may have shown or hidden panes singly
// since the last toggle.
void MainFrame::WriteCloseState() {
  options_.StratVarkel = IsPaneVisible(cmd::kPaneBuildResults) ? 1 : 0;
  RecordBuildProgressPlacement();
  // The project is reopened at the next start only while its file can be read.
  const CVarkelDoc* project = Project();
  std::wstring lastOpen;
  // The file is opened for reading just to test it. If that fails, or the project has no path yet,
  // lastOpen stays empty.
  if (project != nullptr && !project->pathName.empty() &&
      std::ifstream(platform::ToNativePath(project->pathName), std::ios::binary).good())
    lastOpen = project->pathName;
  SaveCloseOptions(settings_, options_, lastOpen);
  projects_->Recent().Save(settings_);
  settings_.WriteBinary(kSettingsSection, kLayoutValue, FromBytes(saveState()));
  // The tabs are read anew only while chart windows are open. Otherwise chartTabs_ still holds
  // what the closeChartWindows hook kept when the project closed, and that is written.
  if (Project() != nullptr && !ChartWindows().isEmpty()) chartTabs_ = ChartTabsOfLayout();
  settings_.WriteBinary(kSettingsSection, kChartTabsValue, ArchiveStringList(chartTabs_));
  settings_.WriteBinary(kSettingsSection, kWindowPlacementValue, FromBytes(saveGeometry()));
}

// Fills a CloseSteps with callbacks and leaves it to RunCloseSequence to call them. When the
// sequence returns false the event is ignored and the window stays open.
void MainFrame::closeEvent(QCloseEvent* event) {
  CloseSteps steps;
  steps.buildRunning = [this] { return runs_.buildRunning != 0; };
  steps.anyRun = [this] { return runs_.AnyRun(); };
  steps.cancelBuild = [this] { runCommands_->Cancel(false); };
  steps.cancelEvaluation = [this] { runCommands_->Cancel(true); };
  // Waits for the frame's own run threads, then for the run controller if there is one.
  // RunFinished comes last, so the run is marked as ended only after its threads have stopped
  // working.
  steps.waitForRunThreads = [this] {
    for (platform::Thread& thread : runThreads_) thread.Join();
    runThreads_.clear();
    if (RunController* controller = runCommands_->Controller()) controller->Wait();
    runCommands_->RunFinished();
  };
  steps.closeEditors = [this] { return editors_->CloseAllEditors(); };
  steps.canCloseProject = [this] { return projects_->CanCloseProject(); };
  // Stopping updateTimer_ ends both of its connections, the command states and the convergence
  // view. All five timers exist only once Create has run to its end.
  steps.stopTimers = [this] {
    memoryTimer_->stop();
    drainTimer_->stop();
    updateTimer_->stop();
    runTimer_->stop();
    librarySaveTimer_->stop();
  };
  // The close saves without the lock: every other user of the library has ended.
  steps.saveSymbolLibrary = [this] {
    if (symbolLibrary_ != nullptr && symbolLibrary_->Modified()) symbolLibrary_->Save();
  };
  steps.discardMessages = [] { DiscardOutputMessages(); };
  steps.writeOptions = [this] { WriteCloseState(); };
  if (!RunCloseSequence(steps)) {
    event->ignore();
    return;
  }
  event->accept();
}
