#pragma once
// The main window of Varkel: the ribbon, nine docking panes, the chart windows as
// tabs, the status bar with the memory gauge, the timers that drain the Messages
// queue and watch memory, and the frame's own commands. What each command may do
// now, and what the ribbon holds, comes from app/frame.

#include <QMainWindow>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs/ProjectAccess.h"
#include "app/frame/CommandState.h"
#include "app/frame/CustomizeCommands.h"
#include "app/frame/RunCommands.h"
#include "app/shell/AppOptions.h"
#include "app/shell/ProjectCommands.h"
#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/Thread.h"

class BuildProgressDlg;
class ChartWindow;
class CVarkelDoc;
class FrameEditors;
class StatusPrompt;
class GenomeOperations;
class GPPrices;
class SymbolData;
class PriceChartView;
class PriceViewDlg;
class ReportDisplay;
class TradingOrdersDlg;
struct RefreshPlan;
struct ResultsViewHost;
class MessagesList;
class QLabel;
class StrategyCodePane;
class SymbolLibraryCustody;
class QAction;
class QDockWidget;
class QMdiArea;
class QProgressBar;
class QTimer;
class SettingsPopupHost;
class ConvergenceWnd;
class SymbolForm;
class WelcomeWnd;

namespace platform {
class SettingsStore;
}
namespace ui {
class RibbonBar;
class RibbonCustomizer;
}

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Reads the program options from the store, as the window is made.
  explicit MainFrame(platform::SettingsStore& settings, QWidget* parent = nullptr);
  ~MainFrame() override;

  // Builds the ribbon, status bar and panes, lays the panes out by default and
  // starts the timers; false when a part could not be made.
  bool Create();
  // Puts back the layout and placement the user left, when there are any.
  void RestoreSavedLayout();

  // Runs a command as the ribbon, a menu or a shortcut would.
  void RunCommand(int command);
  // Whether the command can run now: its state, and for the commands that act on
  // a pane or a report, whether that can do it.
  bool IsEnabled(int command) const;
  // The ribbon's Customize dialog, on the ribbon's page (0) or the Quick Access Toolbar's (1).
  void ShowRibbonCustomizeDialog(int page);
  // Appends a text to the Messages pane with its time stamp.
  void AddMessage(const QString& text);
  void ApplyThemeColours();
  // Enables and ticks the ribbon's elements for the current state.
  void UpdateCommandUI();

  FrameRunState& RunState() { return runs_; }
  AppOptions& Options() { return options_; }
  ui::RibbonBar* Ribbon() const { return ribbon_; }
  MessagesList* Messages() const { return messages_; }
  QDockWidget* Pane(int id) const;
  bool IsPaneVisible(int id) const;
  // Called with the theme command chosen in the Theme menu.
  void SetThemeHandler(std::function<void(int command)> handler) { themeHandler_ = std::move(handler); }
  // What the build-settings pop-ups of the ribbon edit: the open project's
  // settings unless another source is given.
  void SetProjectAccess(std::function<ProjectAccess()> access) { projectAccess_ = std::move(access); }

  // The symbol library the frame saves in the background and at close.
  void SetSymbolLibrary(SymbolLibraryCustody* library) { symbolLibrary_ = library; }
  // The project commands and the open project (null when none is open).
  ProjectCommands& Projects() { return *projects_; }
  CVarkelDoc* Project() const { return projects_->Project(); }
  RunCommands& Runs() { return *runCommands_; }
  StrategyCodePane* CodePane() const { return codePane_; }
  // The project's results changed: refreshes what the hint concerns.
  void OnResultsChanged(int hint);
  // The run's thread has ended.
  void OnRunFinished();
  // "Quenlor Varkel - <project title>".
  void UpdateTitle();
  // What the status bar's information area shows.
  QString StatusText() const;
  // The editor programs started from the window (Edit Strategy, Open Editor).
  FrameEditors& Editors() { return *editors_; }
  // Asks the project's editors to save and close; false keeps the project.
  bool CloseEditorProcesses();

  // Result views: chart windows (MainFrameCharts.cpp) and the Build Progress,
  // Trading Orders and View Data windows (MainFrameViews.cpp).
  // Opens chart record `index` of the project as a tab of the chart area and
  // loads its prices; null without a project or such a record.
  PriceChartView* OpenChartWindow(int index);
  // The chart window a saved layout names by its chart number; null when the
  // project has no such chart.
  PriceChartView* OpenSavedChartWindow(const QString& name);
  QList<ChartWindow*> ChartWindows() const;
  // Plot Symbol: a chart record of the prices in the project, opened as a tab.
  void PlotSymbol(const GPPrices& prices);
  // The View Data window on a symbol's prices, opened when closed; with a stop
  // date it reads up to the first bar past that date.
  void ViewData(const GPPrices& prices, std::optional<platform::DateTime> stopAfter = std::nullopt);
  // The View Data window shows this symbol's data.
  bool ViewDataShows(const SymbolData& symbol) const;
  bool ViewDataOpen() const;
  void RaiseViewData();
  // The modeless windows while they exist, else null.
  BuildProgressDlg* BuildProgress() const;
  TradingOrdersDlg* TradingOrders() const;
  PriceViewDlg* ViewDataWindow() const;

 signals:
  // Every command asked for, enabled or not (shortcuts included).
  void commandRequested(int command);
  // An enabled command that nothing handles: a command id without its handler.
  void commandUnhandled(int command);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateRibbon();
  void CreateStatusBar();
  bool CreateDockingPanes();
  void ApplyDefaultLayout();
  void CreateAccelerators();
  void TogglePane(int id);
  // Drops the settings dialog of a ribbon button down below it, or closes it.
  void OpenSettingsPopup(int command);
  void ToggleStrategyVarkel();
  void ResetLayout();
  void CopyFromFocus();
  // The Clipboard category's copies of the Equity Curve, Trade List and report panes.
  void CopyPane(int command);
  // The report that Print prints: the one with the focus, else the Performance
  // Report or the Build Report, whichever shows; null when neither can print.
  ReportDisplay* PrintTarget() const;
  bool PaneCanRun(int command) const;
  bool EnabledIn(int command, const FrameView& view) const;
  void ShowHelpOfActiveCategory();
  void DrainMessages();
  void WatchMemory();
  void SuperviseRun();
  void WriteCloseState();
  void CreateProjectCommands();
  void ProjectOpened(CVarkelDoc& project);
  void ProjectClosed();
  void RefreshCodePane();
  void RefreshPanes();
  void ShowRunText(const QString& text);
  FrameView CurrentView() const;
  ProjectAccess OpenProjectAccess();
  // The ribbon's settings controls show the open project's settings.
  void LoadRibbonSettings();
  void ShowRecentFiles();
  void SettingsEdited(bool changed);
  // Import, export and the selected strategy's file saves (MainFrameExports.cpp).
  void RunStrategyFileCommand(int command);

  // Settings dialogs, the Symbol Library pane, Welcome and the deep networks
  // (MainFrameSettings.cpp, MainFrameNetwork.cpp).
 public:
  // Opens the Welcome window unless the user chose not to see it at start-up.
  void ShowWelcomeAtStart();
  WelcomeWnd* Welcome() const;
  ConvergenceWnd* Convergence() const;
  SymbolForm* SymbolLibraryForm() const { return symbolForm_; }

 private:
  void RunSettingsDialog(int command);
  QWidget* MakeSymbolForm(int paneId);
  void ToggleWelcome();
  void CloseWelcome();
  bool OpenExample(const std::wstring& path, const std::wstring& fileName);
  void OpenDnnSettings();
  void RunNetworkCommand(int command);
  void ToggleConvergence();
  void ShowConvergence();
  void CloseConvergence();
  // `idle`: only tries the results lock, as the idle refresh must not wait.
  void RefreshConvergence(bool reset, bool idle = false);
  QPointer<WelcomeWnd> welcome_;
  QPointer<ConvergenceWnd> convergence_;
  SymbolForm* symbolForm_ = nullptr;
  // What the convergence window draws: the member's errors copied under the
  // results lock, so that the window never reads a list a run may move.
  platform::Event convergenceLock_{true, true};
  GPArrayF<float> convergenceErrors_;

  // Result views.
  ResultsViewHost ViewHost();
  void RefreshResultViewsFor(int hint, const RefreshPlan& plan);
  void DetachResultViews();
  void ShowBuildProgress();
  void ToggleBuildProgress();
  void CloseBuildProgress();
  void RecordBuildProgressPlacement();
  void ToggleTradingOrders();
  void RefreshTradingOrders();
  ChartWindow* MakeChartWindow(int index);
  void OpenProjectChartWindows();
  void CloseChartWindows();
  void RefreshChartWindows(int hint);
  // The chart tabs of the saved layout: the project's path, the active tab's
  // name, then every tab's name. Kept as the project's tabs close; brought back
  // when that project opens again.
  std::vector<std::wstring> ChartTabsOfLayout() const;
  void RestoreChartTabs();

  platform::SettingsStore& settings_;
  AppOptions options_;
  ui::RibbonCustomizer* customizer_ = nullptr;  // the ribbon's child
  FrameRunState runs_;
  // Threads of a build, evaluation or significance run; closing waits for them.
  std::vector<platform::Thread> runThreads_;
  ui::RibbonBar* ribbon_ = nullptr;
  QMdiArea* charts_ = nullptr;
  MessagesList* messages_ = nullptr;
  QProgressBar* memoryGauge_ = nullptr;
  QTimer* memoryTimer_ = nullptr;
  QTimer* drainTimer_ = nullptr;
  QTimer* updateTimer_ = nullptr;
  QList<QAction*> themeActions_;
  std::function<void(int)> themeHandler_;
  std::function<ProjectAccess()> projectAccess_;
  SettingsPopupHost* settingsPopups_ = nullptr;
  QLabel* statusText_ = nullptr;
  QTimer* runTimer_ = nullptr;
  QTimer* librarySaveTimer_ = nullptr;
  SymbolLibraryCustody* symbolLibrary_ = nullptr;
  StrategyCodePane* codePane_ = nullptr;
  // Set when a project is opened: the grids' row order starts afresh.
  bool pendingResetBuild_ = false, pendingResetTop_ = false;
  std::unique_ptr<ProjectCommands> projects_;
  std::unique_ptr<GenomeOperations> ops_;
  // Carries the run's notices from its thread to this window's; outlives the runs.
  std::unique_ptr<RunNoticeSink> notices_;
  std::unique_ptr<RunCommands> runCommands_;
  // Editor programs with their poll (timer 586), and the status-bar prompt (timer 4).
  FrameEditors* editors_ = nullptr;
  StatusPrompt* statusPrompt_ = nullptr;
  // Result views: the modeless windows, made on demand and destroyed on close.
  QPointer<BuildProgressDlg> buildProgress_;
  QPointer<TradingOrdersDlg> tradingOrders_;
  QPointer<PriceViewDlg> viewData_;
  // The chart tabs to write with the layout, and those a restored layout holds
  // until their project opens.
  std::vector<std::wstring> chartTabs_, savedChartTabs_;
};

// Settings names of the window's own state.
inline constexpr const wchar_t* kDefaultLayoutValue = L"DefaultLayout";
inline constexpr const wchar_t* kLayoutValue = L"Layout";
inline constexpr const wchar_t* kWindowPlacementValue = L"WindowPlacement";
inline constexpr const wchar_t* kChartTabsValue = L"ChartTabs";
