// Every command of the main window's ribbon, application menu, Theme menu and
// keyboard, reached as a user reaches it: enabled exactly when it should be,
// without a project and with one, and when enabled it does something a user
// sees (a pane, window, dialog, question, file dialog, help topic, clipboard
// text, message, run or changed setting).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonLayout.h"
#include "app/frame/ThemeColours.h"
#include "app/windows/MainFrameEditors.h"
#include "app/windows/MessagesPane.h"
#include "app/windows/tests/FrameTestBase.h"
#include "build/GPPopulation.h"
#include "core/OutputMessages.h"
#include "files/tests/StatementFixture.h"
#include "results/MetricIds.h"
#include "files/tests/StrategyFileFixture.h"
#include "ui/RibbonBar.h"
#include "ui/model/VisualThemes.h"

namespace {

// What a command did that a user sees.
struct Effects {
  // Filled by the fixture's handlers while a command runs and emptied by Prepare, so what it holds
  // belongs to one command.
  QStringList seen;
  void Add(const QString& what) { seen << what; }
};

// The state of the window that commands change, as one comparable text.
QString Fingerprint(MainFrame& frame) {
  // Taken before and after a command; a difference in any part counts as a visible effect. An
  // effect this text does not cover has to reach the test through Effects or the output messages,
  // or the command is taken to have done nothing. The count of visible top-level widgets also
  // catches pop-ups and windows that have no entry of their own.
  QStringList parts;
  for (int id : {cmd::kPaneBuildResults, cmd::kPaneTopResults, cmd::kPaneEquityCurve, cmd::kPaneStrategyCode,
                 cmd::kPaneTradeList, cmd::kPanePerformanceReport, cmd::kPaneBuildReport, cmd::kPaneMessages,
                 cmd::kPaneSymbols})
    parts << QString::number(frame.IsPaneVisible(id)) << frame.Pane(id)->windowTitle();
  parts << QString::number(frame.BuildProgress() != nullptr) << QString::number(frame.TradingOrders() != nullptr)
        << QString::number(frame.Convergence() != nullptr) << QString::number(frame.Welcome() != nullptr)
        << QString::number(frame.ViewDataOpen()) << QString::number(frame.statusBar()->isVisible())
        << QString::number(CurrentThemeColours().VisualThemeId) << frame.windowTitle()
        << QString::number(frame.RunState().AnyRun()) << QString::number(frame.Messages()->count())
        << QString::number(std::ranges::count_if(QApplication::topLevelWidgets(), &QWidget::isVisible));
  if (CVarkelDoc* project = frame.Project()) parts << QString::number(project->modified);
  // Looks for gallery items 0 to 5 by name and skips those that do not exist, so galleries of
  // different length need no separate handling.
  for (int gallery : {cmd::kCodeType, cmd::kInputMode})
    for (int i = 0; i < 6; ++i)
      if (auto* item = frame.findChild<QAbstractButton*>(QStringLiteral("command_%1_item_%2").arg(gallery).arg(i)))
        parts << QString::number(item->isChecked());
  return parts.join(QLatin1Char(','));
}

// A strategy with code text and one trade, so that the commands which copy code, list trades or
// save them have something to work on. The trade count and the metric value are set by hand to
// agree with the trade added.
GPGenome Member(std::int32_t number) {
  GPGenome genome(files_test::LongStrategy(files_test::SampleEntryTree()));
  for (CMetric& set : genome.Results.metrics) set.Reset();
  genome.MemberNumber = number;
  genome.CodeText = L"// strategy\r\nint x;";
  // This type is what makes kSaveNinjaScript expected with a project and kSaveMT4 expected never.
  genome.CodeTextType = 8;  // NinjaTrader 8
  TradeData trade;
  trade.symbol = SymbolName(L"ES");
  trade.netProfit = 10.0f;
  genome.Results.metrics[ResultAllSegs].trades.Add(trade);
  genome.Results.metrics[ResultAllSegs].tradeCount = 1;
  // The value is written only when the array reaches that index.
  if (genome.Results.metrics[ResultAllSegs].values.GetSize() > MetricNumTrades)
    genome.Results.metrics[ResultAllSegs].values[MetricNumTrades] = 1.0;
  return genome;
}

// Replaces the places where a command would wait for a person, such as message boxes, file dialogs
// and modal dialogs, by handlers that note the call and cancel it. A command can thus run to its
// end unattended and still leave a trace in `effects`.
class EveryCommandTest : public FrameTestBase {
 protected:
  void SetUp() override {
    UseFolder("every-command");
    // Written before StartApp, so that the flag is already in place when the application starts.
    MakeProgramSettings().WriteInt(kSettingsSection, L"WelcomeDlgFlag", 1);
    StartApp();
    QApplication::setActiveWindow(frame);
    // Commands that depend on the keyboard focus, such as kCopy, need an active window, so there
    // is no point in going on without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // No editor program: starting one is reported, and nothing keeps running.
    frame->Editors().SetProgram("/nonexistent/QuenlorEditor");
    QObject::connect(frame, &MainFrame::commandUnhandled, frame, [this](int id) { unhandled << id; });
    // The clipboard outlives the fixture. With the frame as context object the connection ends
    // when the frame is destroyed, and the lambda cannot run on a fixture that is gone.
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, frame,
                     [this] { effects.Add(QStringLiteral("clipboard")); });
    platform::SetMessageBoxHandler([this](std::wstring_view caption, std::wstring_view, int) {
      effects.Add(QStringLiteral("box ") + QString::fromStdWString(std::wstring(caption)));
      // Cancel stops what asked the question; for kExit with a modified project that keeps the
      // window open for the commands still to come.
      return platform::kIdCancel;
    });
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      effects.Add(QStringLiteral("file dialog ") + QString::fromStdWString(request.title));
      // An empty list stands for a cancelled file dialog, as the empty string below does for a
      // cancelled folder dialog.
      return std::vector<std::wstring>{};
    });
    platform::SetFolderDialogHandler([this](std::wstring_view title, std::wstring_view) {
      effects.Add(QStringLiteral("folder dialog ") + QString::fromStdWString(std::wstring(title)));
      return std::wstring();
    });
    platform::SetHelpTopicHandler(
        [this](std::wstring_view topic) { effects.Add(QStringLiteral("help ") + QString::fromStdWString(std::wstring(topic))); });
    // The dialog is not run; its object name is noted and the caller gets the result of a rejected
    // one, so its settings stay as they were.
    ui::SetModalHandler([this](QDialog& dialog) {
      effects.Add(QStringLiteral("dialog ") + dialog.objectName());
      return static_cast<int>(QDialog::Rejected);
    });
  }
  void TearDown() override {
    platform::SetFolderDialogHandler(nullptr);
    platform::SetHelpTopicHandler(nullptr);
    FrameTestBase::TearDown();
  }

  // No project, or a new one whose Build Results hold two strategies, the
  // second selected; the panes show it.
  void Prepare(bool withProject) {
    // A settings pop-up left open by the command before is closed.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != frame && window->isVisible() && window->windowFlags().testFlag(Qt::Popup)) window->close();
    // Has to come before the project is closed or replaced: a modified one would raise the save
    // question, the handler would answer Cancel, and the old project would stay.
    if (frame->Project() != nullptr) frame->Project()->modified = false;
    if (!withProject) {
      frame->Projects().CloseProject();
    } else {
      frame->Projects().OpenProject(L"");
      // Fetched after OpenProject, since that call puts a new project in the frame.
      CVarkelDoc* project = frame->Project();
      for (std::int32_t number : {5, 6}) project->buildResults.AddMember(Member(number));
      project->showBuildResults = 1;
      project->selectedBuild = 1;
      frame->OnResultsChanged(kHintFull);
      // Cleared last, so that a command which changes the project shows in the fingerprint as
      // modified going from 0 to 1.
      project->modified = false;
    }
    frame->UpdateCommandUI();
    // Messages and effects caused by the preparation itself are dropped here, or they would be
    // credited to the command under test.
    DiscardOutputMessages();
    effects = {};
  }

  // Whether the command's element, menu item or shortcut is enabled, and
  // activating it as a user does; false when the window offers no way to it.
  bool Reach(int id, bool& enabled, std::function<void()>& activate) {
    // Tries the ribbon element first, then a menu action, then a keyboard shortcut, and stops at
    // the first one found. `enabled` is read now, while `activate` only captures the widget to be
    // used later; when nothing is found both stay untouched.
    ui::RibbonBar* ribbon = frame->Ribbon();
    if (QWidget* element = ribbon->element(id)) {
      enabled = element->isEnabled();
      if (auto* edit = qobject_cast<QLineEdit*>(element)) {
        activate = [edit, id] {
          // setText does not send editingFinished, so it is emitted by hand to make the window
          // take the value.
          edit->setText(id == cmd::kStartingEquity ? QStringLiteral("12345") : QStringLiteral("7"));
          emit edit->editingFinished();
        };
      } else if (auto* button = qobject_cast<QAbstractButton*>(element)) {
        activate = [button] { button->click(); };
      } else {
        // A gallery: the item after the one chosen.
        activate = [this, id] {
          QList<QAbstractButton*> items;
          // Items are numbered without gaps, so the search ends at the first missing number, and
          // the list's size serves as the next number to try.
          while (auto* item = frame->findChild<QAbstractButton*>(
                     QStringLiteral("command_%1_item_%2").arg(id).arg(items.size())))
            items << item;
          int chosen = 0;
          while (chosen < items.size() && !items[chosen]->isChecked()) ++chosen;
          // The remainder wraps round the end: of four items with number 3 checked, item 0 is
          // clicked. With none checked `chosen` is 4, and 5 % 4 gives item 1. The gallery must
          // have at least one item.
          items[(chosen + 1) % items.size()]->click();
        };
      }
      return true;
    }
    // An object name of the form command_<id> is enough by itself. A matching data value counts
    // only for the application menu's own actions, because other actions may keep something else
    // there.
    for (QAction* action : frame->findChildren<QAction*>())
      if (action->objectName() == QStringLiteral("command_%1").arg(id) ||
          (action->data().toInt() == id && ribbon->applicationMenu()->actions().contains(action))) {
        enabled = action->isEnabled();
        activate = [action] { action->trigger(); };
        return true;
      }
    if (auto* shortcut = frame->findChild<QShortcut*>(QStringLiteral("accelerator_%1").arg(id))) {
      // The state is asked from the frame by command id, and the activated signal is emitted
      // directly instead of sending keys.
      enabled = frame->IsEnabled(id);
      activate = [shortcut] { emit shortcut->activated(); };
      return true;
    }
    return false;
  }

  // Every command id the window offers.
  std::set<int> OfferedCommands() const {
    // A command may stand in the ribbon, the quick-access bar, a menu and the accelerators at
    // once; the set keeps it once, so it is tested by the first way that Reach finds.
    std::set<int> ids;
    for (int id : frame->Ribbon()->commandIds()) ids.insert(id);
    for (int id : frame->Ribbon()->quickAccessCommands()) ids.insert(id);
    for (const RibbonMenuItem& item : ribbon::ApplicationMenu()) ids.insert(item.id);
    for (const RibbonMenuItem& item : ribbon::ApplicationMenuBottom()) ids.insert(item.id);
    for (const ThemeMenuEntry& entry : ribbon::ThemeMenu()) ids.insert(entry.command);
    for (const Accelerator& accelerator : ribbon::Accelerators()) ids.insert(accelerator.command);
    return ids;
  }

  Effects effects;
  QList<int> unhandled;
};

struct Expected {
  bool withoutProject;
  bool withProject;
};

TEST_F(EveryCommandTest, EnabledWhenItShouldBeAndThenItDoesSomething) {
  using namespace cmd;
  constexpr Expected kAlways{true, true}, kProject{false, true}, kNever{false, false};
  // Says for each command whether it should be enabled without and with a project. A command added
  // to the window needs an entry here, as the loop below fails on one it does not find.
  std::map<int, Expected> expected;
  const auto set = [&](std::initializer_list<int> ids, Expected e) {
    for (int id : ids) expected[id] = e;
  };
  set({kPaneBuildResults, kPaneTopResults, kPaneEquityCurve, kPaneStrategyCode, kPaneTradeList,
       kPanePerformanceReport, kPaneBuildReport, kPaneMessages, kPaneSymbols, kStrategyVarkel, kStatusBar, kInputMode,
       kCopy, kHelpFinder, kHelp, kContextHelp, kAbout, kExit, kBuildProgress, kTradingOrders, kDNNConvergence,
       kWelcome, kOpenEditor, kRibbonOptions, kCodeType, kResetLayout, kNewProject, kOpenProject, kProgramOptions},
      kAlways);
  // Theme commands come from the same table that OfferedCommands reads, so a new theme is covered
  // without a change here.
  for (const ThemeMenuEntry& entry : ribbon::ThemeMenu()) expected[entry.command] = kAlways;
  set({kCloseProject, kSaveProjectAs, kProperties, kEditStrategy, kImportStrategies, kExportStrategies, kBuild,
       kDNNBuild, kBuildSymbols, kEvaluationSymbols, kBuildMetrics, kDeepNNSettings, kGPSettings, kStressTesting,
       kLockOptions, kIndicators, cmd::kOrderTypes, kStrategyLogic, kNeuralNetIndicator, kParameterRanges, kOrderPlacing,
       kCopyEquityCurve, kCopyStrategyCode, kCopyTradeList, kCopyPerformanceReport, kCopyBuildReport, kEvaluate,
       kEvaluateAll, kSignificanceTest, kLongOnly, kShortOnly, kLongShort, kStartingEquity, kApplyStressTests,
       kOptimalBarSize, kNumberOfSamples, kRunTestAfterBuild, kSizeFixed, kSizeConstantValue, kSizePercentEquity,
       kSizeFixedFractional, kSizeFixedRatio, kSizeFixedAmount, kSizeParameter, kMinSize, kMaxSize, kRoundToNearest,
       kIncrement, kDontEvolveSizing, kEvolveParameter, kEvolveMethod, kAccumulateEquity, kEnteredEquity,
       kRevertSizing, kClone, kSaveToPNR, kSaveNinjaScript, kPrint},
      kProject);
  // Runs that are not running, a network the strategy lacks, code of another
  // platform, an unmodified project, and the editing keys outside an editor.
  set({kPauseResume, kCancelBuild, kDNNPause, kDNNCancel, kCancelEvaluation, kDNNRetrain, kDNNFineTune, kDNNEvaluate,
       kSaveDNNs, kSaveMT4, kSaveProject, kCut, kPaste, kUndo},
      kNever);

  // Commands whose choice is already the project's: the project starts elsewhere.
  std::map<int, std::function<void(GPSettings&)>> elsewhere = {
      {kLongOnly, [](GPSettings& s) { s.MarketSides = 2; }},
      {kShortOnly, [](GPSettings& s) { s.MarketSides = 0; }},
      {kLongShort, [](GPSettings& s) { s.MarketSides = 0; }},
      {kSizeFixed, [](GPSettings& s) { s.SizingMethod = 1; }},
      {kDontEvolveSizing, [](GPSettings& s) { s.EvolveSizing = 1; }},
      {kEvolveParameter, [](GPSettings& s) { s.EvolveSizing = 0; }},
      {kEvolveMethod, [](GPSettings& s) { s.EvolveSizing = 0; }},
      {kAccumulateEquity, [](GPSettings& s) { s.AccumulateEquity = 0; }},
      {kEnteredEquity, [](GPSettings& s) { s.AccumulateEquity = 1; }},
      {kRevertSizing, [](GPSettings& s) { s.SizingMethod = 5; }}};

  for (int id : OfferedCommands()) {
    const auto found = expected.find(id);
    // Recent-file commands have no entry in the table, so they are skipped before the assertion on
    // `found`.
    if (id >= kRecentFirst && id <= kRecentLast) continue;
    ASSERT_NE(found, expected.end()) << "command " << id << " has no expectation";
    for (bool withProject : {false, true}) {
      Prepare(withProject);
      // Choosing what is already chosen would change nothing and look like a command without
      // effect. For kLongOnly, MarketSides is therefore set to 2 first. This comes after Prepare,
      // which makes a new project, and before the fingerprint.
      if (withProject && elsewhere.contains(id)) elsewhere[id](frame->Project()->settings);
      // Raised before UpdateCommandUI, so the state of kPrint is worked out with the Performance
      // Report in front.
      if (id == kPrint) frame->Pane(kPanePerformanceReport)->raise();
      if (id == kCopy) {  // the Messages list has the focus
        QApplication::setActiveWindow(frame);
        frame->Messages()->setFocus();
      }
      if (id == kExit && withProject) frame->Project()->modified = true;  // the save question keeps the window
      frame->UpdateCommandUI();
      bool enabled = false;
      std::function<void()> activate;
      ASSERT_TRUE(Reach(id, enabled, activate)) << id;
      const bool shouldBe = withProject ? found->second.withProject : found->second.withoutProject;
      EXPECT_EQ(enabled, shouldBe) << "command " << id << (withProject ? " with" : " without") << " a project";
      // Compares the frame's own answer as well as the widget's, so that a button showing one
      // state while the command has the other is noticed.
      EXPECT_EQ(frame->IsEnabled(id), shouldBe) << "command " << id << (withProject ? " with" : " without");
      if (!enabled) continue;
      if (id == kExit && !withProject) continue;  // would close the window for good
      // A theme command chooses a theme other than the current one.
      if (const VisualTheme* theme = ThemeByCommand(id); theme != nullptr &&
                                                          theme->themeNumber == CurrentThemeColours().VisualThemeId)
        frame->RunCommand(id == 596 ? 595 : 596);
      const QString before = Fingerprint(*frame);
      activate();
      std::vector<std::wstring> posted;
      // Messages still waiting in the queue are collected here, as the Messages pane may not have
      // shown them yet and its count would then be unchanged.
      DrainOutputMessages([&](const std::wstring& text) { posted.push_back(text); });
      const bool changed = Fingerprint(*frame) != before;
      EXPECT_TRUE(changed || !effects.seen.isEmpty() || !posted.empty())
          << "command " << id << (withProject ? " with" : " without") << " a project did nothing to be seen";
      // A run the command started ends before the next command.
      if (frame->RunState().AnyRun()) {
        // The argument is false while a build is running and true for the other runs.
        frame->Runs().Cancel(frame->RunState().buildRunning == 0);
        // A run does not have to be over when Cancel returns. The wait keeps the event loop going
        // until it is, because the next Prepare replaces the project the run is working on.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->RunState().AnyRun(), 60000);
      }
    }
  }
  // Checked once after the loop, so one missing handler does not hide the results of the other
  // commands; the message names the first id collected.
  EXPECT_TRUE(unhandled.isEmpty()) << "no handler for command " << unhandled.value(0);
  // Leaves no modified project behind, so closing the window in TearDown has no reason to ask
  // about saving.
  if (frame->Project() != nullptr) frame->Project()->modified = false;
}

}  // namespace
