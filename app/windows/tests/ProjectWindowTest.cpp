// The main window with a project: the file commands, a build run offscreen with
// its status text and command states, and the Strategy Code pane.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "app/frame/CommandIds.h"
#include "app/windows/CodePane.h"
#include "app/windows/MainFrame.h"
#include "app/windows/MessagesPane.h"
#include "app/windows/VarkelApp.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "app/windows/tests/FrameTestBase.h"
#include "ui/RibbonBar.h"

namespace {

// Starts the application in a test folder and drives it through the main frame's commands. Enabled
// reads the command states back, and SampleProject supplies a project for the build test to open.
class ProjectWindowTest : public FrameTestBase {
 protected:
  // StartApp comes last, so the application starts with the folder and the process limit already
  // set.
  void SetUp() override {
    UseFolder("project-window");
    MaxProcesses = 2;
    StartApp();
  }
  // A project on the sample prices, saved in the test's folder.
  std::wstring SampleProject(std::int32_t generations) {
    CVarkelDoc doc;
    std::wstring error;
    // A failed import is recorded but does not end the test here: gtest's ASSERT macros return
    // void, which a method returning a string cannot use.
    EXPECT_TRUE(NewProjectFromFiles(doc, {std::filesystem::path(VARKEL_TESTDATA_DIR) / "../samples/daily.txt"}, error));
    doc.settings.PopSize = 16;
    doc.settings.NumTopStrats = 4;
    doc.settings.MaxGens = generations;
    const std::filesystem::path path = folder_ / "sample.gpstrat";
    SaveProjectFile(doc, path);
    return path.wstring();
  }
  // Looks on the ribbon first, then in the application menu, where actions carry their command id
  // as data. An unknown command fails the test as well as returning false, since false alone would
  // satisfy an EXPECT_FALSE.
  bool Enabled(int command) const {
    if (QWidget* element = frame->Ribbon()->element(command)) return element->isEnabled();
    for (QAction* action : frame->Ribbon()->applicationMenu()->actions())
      if (action->data().toInt() == command) return action->isEnabled();
    ADD_FAILURE() << "no element or menu item " << command;
    return false;
  }

};

TEST_F(ProjectWindowTest, ANewProjectEnablesTheSettingsAndTitlesTheWindow) {
  EXPECT_FALSE(Enabled(cmd::kGPSettings));
  frame->RunCommand(cmd::kNewProject);
  ASSERT_NE(frame->Project(), nullptr);
  EXPECT_TRUE(frame->windowTitle().startsWith(QStringLiteral("Quenlor Varkel - VarkelProject")));
  EXPECT_TRUE(Enabled(cmd::kGPSettings));
  EXPECT_TRUE(Enabled(cmd::kBuild));
  EXPECT_FALSE(Enabled(cmd::kEvaluate));  // nothing to evaluate yet

  frame->RunCommand(cmd::kCloseProject);
  EXPECT_EQ(frame->Project(), nullptr);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Quenlor Varkel"));
  EXPECT_FALSE(Enabled(cmd::kGPSettings));
}

TEST_F(ProjectWindowTest, ABuildRunsWithItsStatusAndCommandStates) {
  // So many generations are allowed that the build is still running when the test pauses and
  // cancels it.
  ASSERT_TRUE(frame->Projects().OpenProject(SampleProject(100000)));
  frame->RunCommand(cmd::kBuild);
  ASSERT_EQ(frame->RunState().buildRunning.load(), 1);
  EXPECT_FALSE(Enabled(cmd::kBuild));
  EXPECT_TRUE(Enabled(cmd::kCancelBuild));
  EXPECT_FALSE(Enabled(cmd::kNewProject));

  // The QTRY macros process events while they poll, which lets the frame update its status. A
  // plain comparison here could run before the first update.
  QTRY_VERIFY_WITH_TIMEOUT(frame->StatusText().startsWith(QStringLiteral("Total elapsed time: ")), 5000);
  frame->RunCommand(cmd::kPauseResume);
  QTRY_COMPARE_WITH_TIMEOUT(frame->StatusText(),
                            QStringLiteral("Build process paused. Click Pause button again to resume."), 2000);
  EXPECT_TRUE(Enabled(cmd::kSaveProjectAs));  // saving is allowed while paused
  frame->RunCommand(cmd::kCancelBuild);       // opens the gate and cancels

  // Cancelling takes effect later, so the running flag is polled for up to 60 seconds before the
  // idle states are checked.
  QTRY_COMPARE_WITH_TIMEOUT(frame->RunState().buildRunning.load(), 0, 60000);
  EXPECT_TRUE(Enabled(cmd::kBuild));
  EXPECT_FALSE(Enabled(cmd::kCancelBuild));
  EXPECT_TRUE(frame->StatusText().isEmpty());
  // Waits for messages to reach the pane before scanning them. The scan compares endings because
  // the wanted text follows a bracketed prefix.
  QTRY_VERIFY_WITH_TIMEOUT(frame->Messages()->count() > 2, 2000);
  bool cancelling = false;
  for (int i = 0; i < frame->Messages()->count(); ++i)
    cancelling = cancelling || frame->Messages()->item(i)->text().endsWith(QStringLiteral("]  Cancelling... Please wait."));
  EXPECT_TRUE(cancelling);

  // The code pane shows the selected member of the published results.
  QTRY_VERIFY_WITH_TIMEOUT(!frame->CodePane()->toPlainText().isEmpty(), 2000);
  EXPECT_TRUE(frame->Pane(cmd::kPaneStrategyCode)->windowTitle().startsWith(QStringLiteral("Strategy Code (")));
  // Hands the project to the teardown as unmodified.
  frame->Project()->modified = false;
}

TEST_F(ProjectWindowTest, ABuildWithoutPricesIsRefused) {
  frame->RunCommand(cmd::kNewProject);
  frame->RunCommand(cmd::kBuild);
  // A prompt is recorded as its caption, a bar and its text. The new project has no price symbols,
  // so the build stops at this one.
  EXPECT_EQ(asked.last(), QStringLiteral("Build Process|No primary price symbols found. Select at least one symbol "
                                         "on the Build Symbols window."));
  EXPECT_EQ(frame->RunState().buildRunning.load(), 0);
  // A refused build must leave the timer stopped as well as the running flag at 0.
  EXPECT_FALSE(frame->findChild<QTimer*>(QStringLiteral("timer1"))->isActive());
}

}  // namespace
