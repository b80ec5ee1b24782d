/*
 * Drives the started main window through commands, keys and mouse clicks, and checks what the
 * ribbon, the panes, the messages, the colours and the settings store show afterwards. Questions,
 * dialogs and help topics go to handlers that a test installs before the command that raises them,
 * and the handlers note what they were given. A run is imitated by setting its flag, which the
 * fixture clears before the program ends. State that has to last is checked in the settings store,
 * or by ending and starting the program again on the same folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "app/frame/CommandIds.h"
#include "ui/RibbonCustomizeDlg.h"
#include "app/frame/RibbonLayout.h"
#include "app/frame/ThemeColours.h"
#include "app/shell/AppOptions.h"
#include "app/shell/DialogFont.h"
#include "app/windows/AboutDialog.h"
#include "app/windows/MainFrame.h"
#include "app/windows/MessagesPane.h"
#include "build/GPPopulation.h"
#include "files/CVarkelDoc.h"
#include "app/windows/VarkelApp.h"
#include "app/windows/tests/FrameTestBase.h"
#include "core/OutputMessages.h"
#include "core/SharedGlobals.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "ui/ModalRun.h"
#include "ui/RibbonBar.h"

namespace {

// A started program on an empty settings store of its own.
class MainFrameTest : public FrameTestBase {
 protected:
  // The order matters: UseFolder points the store at the test's folder, the flag is then written
  // there, and StartApp reads it. Written later, the flag would miss the start it is meant for.
  void SetUp() override {
    UseFolder("frame");
    // No Welcome window takes the focus from the main window.
    MakeProgramSettings().WriteInt(kSettingsSection, L"WelcomeDlgFlag", 1);
    StartApp();
    // Key clicks reach the window's shortcuts only while it is active. If it does not become
    // active, the assertion fails in SetUp and gtest skips the test body but still runs TearDown.
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void TearDown() override {
    // Some tests leave the imitated run set, and it must be gone before the base class ends the
    // program. `frame` is used unchecked, so a test that calls StopApp has to call StartApp again.
    frame->RunState().buildRunning = 0;
    FrameTestBase::TearDown();
  }
  QDockWidget* Pane(int id) const { return frame->Pane(id); }
  // The text of the visible tab of the tab group that holds `caption`.
  QString ActiveTabOf(const QString& caption) const {
    // Qt shows tabbed dock widgets through tab bars that are children of the main window, so the
    // group is found by the caption on one of its tabs. An empty text means that no tab bar holds
    // the caption.
    for (QTabBar* bar : frame->findChildren<QTabBar*>())
      for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) return bar->tabText(bar->currentIndex());
    return {};
  }
};

TEST_F(MainFrameTest, FileMenuAndCategoriesAsTheRibbonLists) {
  ui::RibbonBar* ribbon = frame->Ribbon();
  EXPECT_EQ(ribbon->applicationButton()->text(), QStringLiteral("&File"));
  QStringList items;
  for (QAction* action : ribbon->applicationMenu()->actions())
    if (!action->isSeparator() && action->menu() == nullptr) items << action->text();
  EXPECT_EQ(items.size(), 15);
  EXPECT_EQ(items.first(), QStringLiteral("&New Project"));
  EXPECT_EQ(items[12], QStringLiteral("Proper&ties..."));
  EXPECT_EQ(items[13], QStringLiteral("Options..."));
  EXPECT_EQ(items[14], QStringLiteral("E&xit"));

  QStringList categories;
  for (int i = 0; i < ribbon->categoryCount(); ++i) categories << ribbon->categoryName(i);
  EXPECT_EQ(categories, (QStringList{QStringLiteral("Build"), QStringLiteral("Evaluation"),
                                     QStringLiteral("Position Sizing"), QStringLiteral("View"),
                                     QStringLiteral("Clipboard")}));
  EXPECT_EQ(ribbon->panelCaptions(0),
            (QStringList{QStringLiteral("Build Strategies"), QStringLiteral("Build Settings"),
                         QStringLiteral("Strategy Components"), QStringLiteral("Strategy Options"),
                         QStringLiteral("Market Sides"), QStringLiteral("Quenlor Editor"),
                         QStringLiteral("Market Prediction")}));
  // The gallery's buttons are numbered from 0 in the order of its table, so item 3 must carry the
  // tooltip of entry 3.
  for (int i = 0; i < 6; ++i) {
    auto* item = frame->findChild<QToolButton*>(QStringLiteral("command_525_item_%1").arg(i));
    ASSERT_NE(item, nullptr) << i;
    EXPECT_EQ(item->toolTip().toStdWString(), ribbon::CodeTypeGallery()[i].tooltip);
  }
  auto* varkel = qobject_cast<QToolButton*>(ribbon->element(cmd::kStrategyVarkel));
  ASSERT_NE(varkel, nullptr);
  EXPECT_EQ(varkel->text(), QStringLiteral("&Strategy\nVarkel"));  // large: on two lines
  EXPECT_FALSE(ribbon->element(cmd::kBuild)->isEnabled());  // no project is open
  ASSERT_NE(ribbon->element(cmd::kSaveProject), nullptr);     // on the Quick Access Toolbar
  // element() gives null for a command without a control on the ribbon or the toolbar. New Project
  // is an entry of the File menu, so a caller must not expect a control for it.
  EXPECT_EQ(ribbon->element(cmd::kNewProject), nullptr);
}

TEST_F(MainFrameTest, DefaultLayoutOfThePanes) {
  for (int id : {cmd::kPaneMessages, cmd::kPaneBuildResults, cmd::kPaneTopResults})
    EXPECT_EQ(frame->dockWidgetArea(Pane(id)), Qt::BottomDockWidgetArea) << id;
  EXPECT_EQ(frame->dockWidgetArea(Pane(cmd::kPaneSymbols)), Qt::LeftDockWidgetArea);
  for (int id : {cmd::kPaneEquityCurve, cmd::kPaneStrategyCode, cmd::kPaneTradeList, cmd::kPanePerformanceReport,
                 cmd::kPaneBuildReport})
    EXPECT_EQ(frame->dockWidgetArea(Pane(id)), Qt::RightDockWidgetArea) << id;
  EXPECT_TRUE(frame->tabifiedDockWidgets(Pane(cmd::kPaneBuildResults)).contains(Pane(cmd::kPaneTopResults)));
  // Qt leaves the pane itself out of this list, so the five panes on the right give four.
  EXPECT_EQ(frame->tabifiedDockWidgets(Pane(cmd::kPaneEquityCurve)).size(), 4);
  // Build Results shares its group with Top Results and must be the one in front. In the group on
  // the right, Strategy Code is in front.
  EXPECT_EQ(ActiveTabOf(QStringLiteral("Build Results")), QStringLiteral("Build Results"));
  EXPECT_EQ(ActiveTabOf(QStringLiteral("Strategy Code")), QStringLiteral("Strategy Code"));
  EXPECT_EQ(Pane(cmd::kPaneMessages)->windowTitle(), QStringLiteral("Messages"));
}

TEST_F(MainFrameTest, ResetLayoutAnsweredNoChangesNothingAndYesRestores) {
  // Hides a pane that the default layout shows, so that there is a difference for the reset to
  // undo.
  frame->RunCommand(cmd::kPaneSymbols);
  ASSERT_FALSE(frame->IsPaneVisible(cmd::kPaneSymbols));
  Answer(platform::kIdNo);
  frame->RunCommand(cmd::kResetLayout);
  // StartApp cleared the list, so this one entry also proves that the question was asked just
  // once.
  EXPECT_EQ(asked, QStringList{QStringLiteral(
                       "Reset Window Layout|Reset the window/pane layout to its default configuration?")});
  EXPECT_FALSE(frame->IsPaneVisible(cmd::kPaneSymbols));

  Answer(platform::kIdYes);
  frame->RunCommand(cmd::kResetLayout);
  EXPECT_TRUE(frame->IsPaneVisible(cmd::kPaneSymbols));
  EXPECT_EQ(frame->dockWidgetArea(Pane(cmd::kPaneSymbols)), Qt::LeftDockWidgetArea);
}

TEST_F(MainFrameTest, AcceleratorsReachTheirCommands) {
  // The commands run: their dialogs and questions are answered with Cancel.
  Answer(platform::kIdCancel);
  ui::SetModalHandler([](QDialog&) { return int(QDialog::Rejected); });
  platform::SetFileDialogHandler([](const platform::FileDialogRequest&) { return std::vector<std::wstring>{}; });
  QSignalSpy requested(frame, &MainFrame::commandRequested);
  for (const Accelerator& a : ribbon::Accelerators()) {
    // Emptied for each accelerator, so that a key that does nothing cannot pass on the signal of
    // the key before it.
    requested.clear();
    // An entry holds either a character key or the number of a function key. Qt's codes for
    // letters and digits equal their ASCII values, so the character is used as it is; function key
    // 5 becomes Key_F1 + 5 - 1, which is F5.
    const Qt::Key key = a.key != 0 ? static_cast<Qt::Key>(a.key) : static_cast<Qt::Key>(Qt::Key_F1 + a.functionKey - 1);
    Qt::KeyboardModifiers modifiers;
    if (a.ctrl) modifiers |= Qt::ControlModifier;
    if (a.shift) modifiers |= Qt::ShiftModifier;
    QTest::keyClick(frame, key, modifiers);
    // At least one, because a command may request others while it runs. The first signal is the
    // one the key itself caused.
    ASSERT_GE(requested.count(), 1) << "command " << a.command;
    EXPECT_EQ(requested.first().at(0).toInt(), a.command);
  }
}

TEST_F(MainFrameTest, PaneTogglesTick) {
  // Category 3 is View, counted from 0. Its controls have to be on show before the mouse can click
  // them.
  frame->Ribbon()->setActiveCategory(3);
  auto* messages = qobject_cast<QCheckBox*>(frame->Ribbon()->element(cmd::kPaneMessages));
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(messages->isChecked());
  QTest::mouseClick(messages, Qt::LeftButton);
  EXPECT_FALSE(frame->IsPaneVisible(cmd::kPaneMessages));
  EXPECT_FALSE(messages->isChecked());
  QTest::mouseClick(messages, Qt::LeftButton);
  EXPECT_TRUE(frame->IsPaneVisible(cmd::kPaneMessages));
  EXPECT_TRUE(messages->isChecked());

  // The button also stands for a group of panes: pressed while they are shown, it hides Build
  // Results and loses its tick. Messages is not part of that group and stays.
  frame->RunCommand(cmd::kStrategyVarkel);
  EXPECT_FALSE(frame->IsPaneVisible(cmd::kPaneBuildResults));
  EXPECT_FALSE(qobject_cast<QToolButton*>(frame->Ribbon()->element(cmd::kStrategyVarkel))->isChecked());
  EXPECT_TRUE(frame->IsPaneVisible(cmd::kPaneMessages));
}

TEST_F(MainFrameTest, ClosingDuringARunAsksAndNoKeepsEverything) {
  frame->RunState().buildRunning = 1;
  Answer(platform::kIdNo);
  // close() returns false when the window refuses the close event, which is how No is carried back
  // to the caller.
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(asked, QStringList{QStringLiteral("Exit|Calculations in progress. Exiting now will cancel. Continue?")});
  EXPECT_TRUE(frame->isVisible());
  // Both timers must go on after a refused close, since the window and the run it watches
  // continue.
  EXPECT_TRUE(frame->findChild<QTimer*>(QStringLiteral("timer5"))->isActive());
  EXPECT_TRUE(frame->findChild<QTimer*>(QStringLiteral("timer2"))->isActive());
  EXPECT_EQ(GlobalStopFlag.load(), 0);

  Answer(platform::kIdYes);
  EXPECT_TRUE(frame->close());
  // Yes raises the global stop flag, which tells the calculations to end. The flag outlives the
  // window, so the base class sets it back to 0 in TearDown.
  EXPECT_EQ(GlobalStopFlag.load(), 1);
  EXPECT_FALSE(frame->findChild<QTimer*>(QStringLiteral("timer5"))->isActive());
}

TEST_F(MainFrameTest, MessagesAreDrainedStampedCopiedAndCleared) {
  // Both messages posted with 1 are kept. Of the two posted in a row with 0 the first is kept and
  // the second is left out, so four posts make three lines.
  PostOutputMessage(L"first", 1);
  PostOutputMessage(L"second", 0);
  PostOutputMessage(L"dropped", 0);
  PostOutputMessage(L"third", 1);
  MessagesList* list = frame->Messages();
  // Posting does not write to the list; the lines arrive when the window next drains the messages.
  // The macro lets the event loop run until then, for at most 2 seconds.
  QTRY_COMPARE_WITH_TIMEOUT(list->count(), 3, 2000);
  EXPECT_TRUE(list->item(0)->text().startsWith(QLatin1Char('[')));
  EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("]  first")));
  EXPECT_TRUE(list->item(1)->text().endsWith(QStringLiteral("]  second")));
  EXPECT_TRUE(list->item(2)->text().endsWith(QStringLiteral("]  third")));

  list->selectAll();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  // Each copied line ends with a carriage return and line feed, the last one too, so three lines
  // give three pairs.
  EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 3);
  EXPECT_TRUE(copied.endsWith(QStringLiteral("]  third\r\n")));
  // Copying adds a line of its own at once, without waiting for a drain: 3 + 1 = 4. The assertion
  // guards the access to item 3 below.
  ASSERT_EQ(list->count(), 4);
  EXPECT_TRUE(list->item(3)->text().endsWith(QStringLiteral("]  Data copied to clipboard.")));

  list->clearAll();
  EXPECT_EQ(list->count(), 0);
  list->clearAll();
  EXPECT_EQ(list->count(), 0);
}

TEST_F(MainFrameTest, HelpOpensTheTopicOfTheActiveCategory) {
  std::vector<std::wstring> topics;
  platform::SetHelpTopicHandler([&](std::wstring_view topic) { topics.emplace_back(topic); });
  // Category 2 is Position Sizing and 3 is View. The first topic is requested by the command and
  // the second by F1, so both ways have to look at the active category.
  frame->Ribbon()->setActiveCategory(2);
  frame->RunCommand(cmd::kHelpFinder);
  frame->Ribbon()->setActiveCategory(3);
  QTest::keyClick(frame, Qt::Key_F1);
  EXPECT_EQ(topics, (std::vector<std::wstring>{L"Settings_PosSizing.htm", L"menu_view.htm"}));
}

TEST_F(MainFrameTest, ThemeCommandRecolours) {
  frame->RunCommand(598);  // Office 2022 Black
  EXPECT_EQ(CurrentThemeColours().VisualThemeId, 39);
  EXPECT_EQ(CurrentThemeColours().CodeKeywordColour, Rgb(100, 100, 255));
  const VisualTheme* theme = ThemeByCommand(598);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            QColor(RedOf(theme->look.face), GreenOf(theme->look.face), BlueOf(theme->look.face)));
  // rgb() carries the opacity in its top byte, so the mask keeps the lower 24 bits for the
  // comparison.
  EXPECT_EQ(frame->Messages()->palette().color(QPalette::Base).rgb() & 0xFFFFFF,
            CurrentThemeColours().CodeBackColour);
  // The store keeps the command number, 598, and not the theme's id, 39.
  EXPECT_EQ(app_->Settings().GetInt(kSettingsSection, kRecentVisualThemeValue, 0), 598);
  frame->RunCommand(596);
  EXPECT_EQ(CurrentThemeColours().VisualThemeId, 36);
}

TEST_F(MainFrameTest, AboutShowsTheVersionInTheDialogFont) {
  AboutDialog about(frame);
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Varkel"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("static_1209"))->text(), QStringLiteral("Version 5.0.1.0"));
  EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("static_1360"))->text(), QStringLiteral("Quenlor Varkel"));
  // toInt gives 0 for a text that is no number, so an empty or unfilled label fails here as well.
  EXPECT_GE(about.findChild<QLabel*>(QStringLiteral("static_1085"))->text().toInt(), 1);
  EXPECT_EQ(about.font().family().toStdWString(), ProgramDialogFonts().Face());
  EXPECT_EQ(about.font().pointSize(), 9);
  EXPECT_EQ(QApplication::font().family().toStdWString(), ProgramDialogFonts().Face());
  EXPECT_EQ(QApplication::font().pointSize(), 9);
}

TEST_F(MainFrameTest, ClosingWritesTheOptionsAndTheLayout) {
  // Closing the window does not end the program object, so its settings can still be read below.
  EXPECT_TRUE(frame->close());
  platform::SettingsStore& settings = app_->Settings();
  // The default of -1 differs from any state of the toggle, so a value that was never written
  // cannot pass for the expected 1.
  EXPECT_EQ(settings.GetInt(kSettingsSection, L"StratVarkel", -1), 1);
  EXPECT_TRUE(settings.HasValue(kSettingsSection, L"LastOpenDoc"));
  // The present layout and the default one are stored as separate values, and both have to be
  // there.
  EXPECT_FALSE(settings.GetBinary(kSettingsSection, kLayoutValue).empty());
  EXPECT_FALSE(settings.GetBinary(kSettingsSection, kDefaultLayoutValue).empty());
  EXPECT_NE(settings.FilePath().wstring().find(L"Quenlor Software"), std::wstring::npos);
}

TEST_F(MainFrameTest, OptionsCustomizesTheQuickAccessToolbarAndTheRibbonTabs) {
  ui::RibbonBar* ribbon = frame->Ribbon();
  QString page;
  QStringList topics;
  platform::SetHelpTopicHandler([&](std::wstring_view topic) { topics << QString::fromStdWString(std::wstring(topic)); });
  // Plays the user while the dialog is up. It returns Accepted so that the command applies the
  // choices to the ribbon; a dialog of another kind is cancelled.
  ui::SetModalHandler([&](QDialog& dialog) {
    auto* customize = qobject_cast<RibbonCustomizeDlg*>(&dialog);
    if (customize == nullptr) return static_cast<int>(QDialog::Rejected);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    page = QString::number(customize->Page());
    QTest::keyClick(&dialog, Qt::Key_F1);
    // The ribbon page: the Position Sizing tab is unticked.
    auto* tabs = dialog.findChild<QListWidget*>(QStringLiteral("categories"));
    tabs->item(2)->setCheckState(Qt::Unchecked);
    // The toolbar page: Build added from all commands, Save removed.
    auto* groups = dialog.findChild<QComboBox*>(QStringLiteral("toolbarCommandGroups"));
    // The choice of a group fills the command list, so it has to be made before the rows are
    // searched.
    groups->setCurrentIndex(2);
    auto* commands = dialog.findChild<QListWidget*>(QStringLiteral("toolbarCommands"));
    for (int row = 0; row < commands->count(); ++row)
      if (commands->item(row)->data(Qt::UserRole).toInt() == cmd::kBuild) commands->setCurrentRow(row);
    customize->AddChosen();
    auto* toolbar = dialog.findChild<QListWidget*>(QStringLiteral("quickAccess"));
    toolbar->setCurrentRow(0);  // Save
    customize->RemoveChosen();
    // The toolbar began with Save alone: adding Build makes two, and removing Save leaves one.
    EXPECT_EQ(toolbar->count(), 1);
    return static_cast<int>(QDialog::Accepted);
  });
  frame->RunCommand(cmd::kRibbonOptions);  // File > Options... opens the ribbon's page
  EXPECT_EQ(page, QStringLiteral("0"));
  EXPECT_EQ(topics, QStringList{QStringLiteral("hid_tools_options.htm")});
  EXPECT_EQ(ribbon->quickAccessCommands(), QList<int>{cmd::kBuild});
  EXPECT_FALSE(ribbon->isCategoryVisible(2));
  EXPECT_TRUE(ribbon->isCategoryVisible(1));
  // The toolbar's Build follows the command's state: no project, no build.
  EXPECT_FALSE(ribbon->quickAccessButton(cmd::kBuild)->isEnabled());

  // The next start brings the customization back.
  StopApp();
  // `ribbon` belonged to the window that StopApp destroyed, so the checks below ask the new frame
  // for its ribbon.
  StartApp();
  EXPECT_EQ(frame->Ribbon()->quickAccessCommands(), QList<int>{cmd::kBuild});
  EXPECT_FALSE(frame->Ribbon()->isCategoryVisible(2));
  // The base class does not reset this handler, and it refers to a local list of this test, so it
  // has to be removed here.
  platform::SetHelpTopicHandler(nullptr);
}

TEST_F(MainFrameTest, PrintPrintsTheReportInView) {
  frame->RunCommand(cmd::kNewProject);
  EXPECT_FALSE(frame->IsEnabled(cmd::kPrint));  // no strategy, no report
  GPGenome member;
  member.MemberNumber = 4;
  frame->Project()->buildResults.AddMember(member);
  frame->Project()->showBuildResults = 1;
  // The strategy was added behind the window's back, so the window must be told before its panes
  // and the Print command take notice.
  frame->OnResultsChanged(kHintFull);
  // Print follows the pane in view, so the report is brought to the front of its tab group first.
  frame->Pane(cmd::kPaneBuildReport)->raise();
  ASSERT_TRUE(frame->IsEnabled(cmd::kPrint));
  QStringList dialogs;
  ui::SetModalHandler([&](QDialog& dialog) {
    dialogs << dialog.objectName();
    return static_cast<int>(QDialog::Rejected);
  });
  // Emits the shortcut's signal directly, which tests its connection to the command without
  // depending on the keyboard focus. The print dialog is cancelled by the handler, so nothing is
  // sent to a printer.
  frame->findChild<QShortcut*>(QStringLiteral("accelerator_%1").arg(cmd::kPrint))->activated();
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("printDialog")});
  frame->Project()->modified = false;
}

}  // namespace
