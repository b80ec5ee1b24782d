// The main window's editor programs (Edit Strategy with its poll and the close
// request, Open Editor), its strategy-file commands and the status-bar prompt.

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/frame/CommandIds.h"
#include "app/frame/RibbonLayout.h"
#include "app/windows/CodePane.h"
#include "app/windows/MainFrame.h"
#include "app/windows/MainFrameEditors.h"
#include "app/windows/VarkelApp.h"
#include "app/windows/views/ResultsPane.h"
#include "core/SharedGlobals.h"
#include "files/CVarkelDoc.h"
#include "files/EditorChannel.h"
#include "files/EditorProcesses.h"
#include "files/GPCodeDoc.h"
#include "files/StatementExtraction.h"
#include "files/tests/StatementFixture.h"
#include "files/tests/StrategyFileFixture.h"
#include "platform/Archive.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "platform/UserPrompts.h"
#include "rules/CodeTypeQueries.h"
#include "app/windows/tests/FrameTestBase.h"
#include "ui/RibbonBar.h"
#include "ui/VirtualGrid.h"

namespace fs = std::filesystem;

namespace {

// The program started as a real child process in place of the editor. Its path comes from the
// build as a macro, and the environment variables below steer it.
const fs::path kFakeEditor = VARKEL_FAKE_EDITOR;
// The environment belongs to the whole process and is inherited by each editor it starts, so these
// are cleared before and after a test; one left set would change how the next test's editor
// behaves.
const char* const kEditorSettings[] = {"VARKEL_FAKE_EDITOR_MODE", "VARKEL_FAKE_EDITOR_CLOSE_SAVE",
                                       "VARKEL_FAKE_EDITOR_SILENT", "VARKEL_FAKE_EDITOR_LOG"};

// A strategy told apart from its edited versions by its bar size.
GPGenome Strategy(std::int32_t memberNumber, std::int32_t barSize = 0) {
  GPGenome genome(files_test::LongStrategy(files_test::SampleEntryTree()));
  // With the metrics reset the strategy has no trades, which the test of the code-file commands
  // relies on to find kSaveToPNR disabled.
  for (CMetric& set : genome.Results.metrics) set.Reset();
  genome.MemberNumber = memberNumber;
  genome.OptimalBarSize = barSize;
  return genome;
}

// A child that has ended keeps its /proc entry until its parent has waited for it, so true means
// both that the process ended and that it was reaped.
bool ProcessGone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

class EditorsWindowTest : public FrameTestBase {
 protected:
  void SetUp() override {
    UseFolder("editors-window");
    for (const char* name : kEditorSettings) ::unsetenv(name);
    StartApp();
    // The program can be set only after StartApp, which creates the frame, and must be set before
    // a test runs an editor command.
    frame->Editors().SetProgram(kFakeEditor);
  }
  void TearDown() override {
    FrameTestBase::TearDown();
    for (const char* name : kEditorSettings) ::unsetenv(name);
  }

  // A new project whose Build Results hold members 5, 6 and 7, member 6 selected.
  CVarkelDoc& ProjectWithStrategies() {
    frame->RunCommand(cmd::kNewProject);
    CVarkelDoc& project = *frame->Project();
    for (std::int32_t number : {5, 6, 7}) project.buildResults.AddMember(Strategy(number));
    project.showBuildResults = 1;
    // An index into the members, not a member number: 1 selects member 6, which is why the tests
    // look at members[1]. The fields are written directly, so UpdateCommandUI has to be called to
    // bring the commands in line with them.
    project.selectedBuild = 1;
    frame->UpdateCommandUI();
    return project;
  }
  // Writes a strategy file that stands for an edited version. The name follows the bar size, so
  // Version(77) gives v77.gpcode, and a test recognises the version it got back by finding 77 in
  // the member.
  fs::path Version(std::int32_t barSize, std::int32_t memberNumber = 6) {
    const fs::path path = folder_ / ("v" + std::to_string(barSize) + ".gpcode");
    files_test::WriteStrategyFile(path, Strategy(memberNumber, barSize));
    return path;
  }
  fs::path TempFolder() const { return folder_ / "Quenlor Varkel" / "Temp"; }
  // The file ending in .ready marks that the editor with this process id is listening. Tests wait
  // for it before they send a request, since a process that has just started cannot answer yet.
  static bool Listening(pid_t pid) { return fs::exists(EditorChannelPath(pid).string() + ".ready"); }
  // Clears away the channel files of an editor that has ended. fs::remove returns false for a
  // missing file and does not throw, so it does not matter whether the editor removed them itself.
  static void ForgetChannel(pid_t pid) {
    fs::remove(EditorChannelPath(pid).string() + ".ready");
    fs::remove(EditorChannelPath(pid));
  }
  // Looks through the application menu's own actions, not its submenus, by the command id kept in
  // their data. A missing item is recorded as a failure, so that it cannot pass for a disabled
  // one.
  bool MenuItemEnabled(int command) const {
    for (QAction* action : frame->Ribbon()->applicationMenu()->actions())
      if (action->data().toInt() == command) return action->isEnabled();
    ADD_FAILURE() << "no menu item " << command;
    return false;
  }
};

}  // namespace

// Follows one strategy through an editor's whole life: started on a temporary file, saved and read
// back by the poll, raised instead of started twice, and closed with the project. The variables
// are set before kEditStrategy runs, because a child process gets its environment when it starts.
TEST_F(EditorsWindowTest, EditStrategyReadsSavesBackAndClosingTheProjectEndsTheEditor) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "serve", 1);
  // The version the editor saves when it is asked to close; bar size 77 tells it from the 11 saved
  // earlier.
  const std::string closeSave = Version(77).string();
  ::setenv("VARKEL_FAKE_EDITOR_CLOSE_SAVE", closeSave.c_str(), 1);
  const fs::path log = folder_ / "editor.log";
  ::setenv("VARKEL_FAKE_EDITOR_LOG", log.c_str(), 1);
  CVarkelDoc& project = ProjectWithStrategies();
  EXPECT_TRUE(MenuItemEnabled(cmd::kEditStrategy));

  frame->RunCommand(cmd::kEditStrategy);
  const EditorProcesses* editors = frame->Editors().Strategies();
  ASSERT_NE(editors, nullptr);
  ASSERT_EQ(editors->Records().size(), 1u);
  const pid_t pid = editors->Records()[0].process.Id();
  const fs::path file = TempFolder() / "Strategy_2-6.gpcode";
  EXPECT_TRUE(fs::exists(file));
  auto* poll = frame->findChild<QTimer*>(QStringLiteral("timer586"));
  ASSERT_NE(poll, nullptr);
  EXPECT_TRUE(poll->isActive());
  EXPECT_EQ(poll->interval(), 250);

  // The editor saves: a poll reads the newer file back into member 6.
  fs::copy_file(Version(11), file, fs::copy_options::overwrite_existing);
  // The macro runs the event loop while it waits, which lets the poll timer fire; 2000 ms leaves
  // room for eight periods of 250 ms.
  QTRY_COMPARE_WITH_TIMEOUT(project.buildResults.members[1].OptimalBarSize, 11, 2000);
  EXPECT_EQ(project.buildResults.members[1].MemberNumber, 6);
  EXPECT_TRUE(project.modified);

  // Closing asks the editor, which saves once more and answers "saved": the
  // save question already sees that version.
  ASSERT_TRUE(QTest::qWaitFor([pid] { return Listening(pid); }, 10000));
  // Editing the same strategy again brings its editor forward and starts no other.
  frame->RunCommand(cmd::kEditStrategy);
  // The editor logs its file argument at start and a line when it is raised. One path followed by
  // "raised" therefore shows a single start. The log is read without waiting, so the raise must be
  // finished when RunCommand returns.
  EXPECT_EQ(editors->Records().size(), 1u);
  std::ifstream logged(log);
  const std::string lines((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lines, file.string() + "\nraised\n");
  // Stays -1 if the question is never asked. The bar size is taken inside the handler, because
  // after the command the project is gone and the order of saving and asking could no longer be
  // seen.
  int barSizeAtQuestion = -1;
  platform::SetMessageBoxHandler([&](std::wstring_view caption, std::wstring_view text, int) {
    asked << QString::fromStdWString(std::wstring(caption) + L"|" + std::wstring(text));
    if (frame->Project() != nullptr) barSizeAtQuestion = frame->Project()->buildResults.members[1].OptimalBarSize;
    // No lets the project close without saving, so the test needs no file dialog.
    return platform::kIdNo;
  });
  frame->RunCommand(cmd::kCloseProject);
  EXPECT_EQ(barSizeAtQuestion, 77);
  EXPECT_EQ(frame->Project(), nullptr);
  // Closing the project also removes the temporary file, ends the process and stops the poll,
  // since no editor is left to watch.
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_FALSE(poll->isActive());
  ForgetChannel(pid);
}

// The editor runs and listens but does not reply to the close request. The project then has to
// stay open, as closing it could lose what the editor still holds.
TEST_F(EditorsWindowTest, AnEditorThatDoesNotAnswerKeepsTheProjectOpen) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "serve", 1);
  ::setenv("VARKEL_FAKE_EDITOR_SILENT", "1", 1);
  // Shortens the wait for the editor's answer, so that the refusal comes quickly.
  frame->Editors().SetAnswerWait(300);
  ProjectWithStrategies();
  frame->RunCommand(cmd::kEditStrategy);
  ASSERT_EQ(frame->Editors().Strategies()->Records().size(), 1u);
  const pid_t pid = frame->Editors().Strategies()->Records()[0].process.Id();
  // Without this wait the close request could meet an editor that has not opened its channel yet,
  // which is a different case from one that listens and stays silent.
  ASSERT_TRUE(QTest::qWaitFor([pid] { return Listening(pid); }, 10000));

  frame->RunCommand(cmd::kCloseProject);
  EXPECT_NE(frame->Project(), nullptr);
  ASSERT_EQ(asked.size(), 1);
  // Entries have the form caption|text, so the start is the box's caption and the text names the
  // file that is still being edited.
  EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Quenlor Editor|")));
  EXPECT_TRUE(asked[0].contains(QStringLiteral("Strategy_2-6.gpcode")));

  // Once the user ends the editor, the poll lets go of it and its file.
  ::kill(pid, SIGTERM);
  QTRY_VERIFY_WITH_TIMEOUT(frame->Editors().Strategies()->Empty(), 5000);
  EXPECT_FALSE(fs::exists(TempFolder() / "Strategy_2-6.gpcode"));
  ForgetChannel(pid);
}

TEST_F(EditorsWindowTest, OpenEditorStartsWithoutAStrategyAndIsClosedWithTheWindow) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "serve", 1);
  const std::string log = (folder_ / "arguments.txt").string();
  ::setenv("VARKEL_FAKE_EDITOR_LOG", log.c_str(), 1);
  EXPECT_TRUE(frame->Ribbon()->element(cmd::kOpenEditor)->isEnabled());  // with no project too
  frame->RunCommand(cmd::kOpenEditor);
  ASSERT_EQ(frame->Editors().OpenEditors().size(), 1u);
  const pid_t pid = frame->Editors().OpenEditors()[0].Id();
  ASSERT_TRUE(QTest::qWaitFor([pid] { return Listening(pid); }, 10000));
  // The editor writes its argument to the log, so an empty log means that it got none. file_size
  // throws when the file is missing, so this also proves that the editor created it.
  EXPECT_EQ(fs::file_size(log), 0u);  // no argument

  EXPECT_TRUE(frame->Editors().CloseAllEditors());
  EXPECT_TRUE(frame->Editors().OpenEditors().empty());
  EXPECT_TRUE(ProcessGone(pid));
  ForgetChannel(pid);

  // A program that cannot be started is reported in a message box, and no record of it is kept.
  frame->Editors().SetProgram(folder_ / "NoSuchEditor");
  frame->RunCommand(cmd::kOpenEditor);
  EXPECT_EQ(asked, QStringList{QStringLiteral("Quenlor Editor|Unable to run editor.")});
  EXPECT_TRUE(frame->Editors().OpenEditors().empty());
}

// Makes a round trip through files: rows 0 and 2, members 5 and 7, are exported and imported again
// into the same project.
TEST_F(EditorsWindowTest, ExportThenImportTheSelectedRows) {
  CVarkelDoc& project = ProjectWithStrategies();
  auto* pane = frame->Pane(cmd::kPaneBuildResults)->findChild<ResultsPane*>();
  ASSERT_NE(pane, nullptr);
  pane->SetDocument(&project);
  ui::VirtualGrid* grid = pane->Grid();
  grid->selectionModel()->clearSelection();
  // The flags contain no Clear, so the second row is added to the first; the gap between them
  // shows that the selection is exported and not a range.
  for (int row : {0, 2})
    grid->selectionModel()->select(grid->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(pane->SelectedMembers().size(), 2u);

  std::vector<platform::FileDialogRequest> requests;
  const fs::path root = folder_ / "Best.gpcode";
  // One handler serves both commands. A save request gets the single name Best.gpcode, which the
  // export numbers into Best_1 and Best_2 for two strategies; an open request gets those two
  // files.
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest& request) {
    requests.push_back(request);
    if (!request.open) return std::vector<std::wstring>{root.wstring()};
    return std::vector<std::wstring>{(folder_ / "Best_1.gpcode").wstring(), (folder_ / "Best_2.gpcode").wstring()};
  });
  frame->RunCommand(cmd::kExportStrategies);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(fs::exists(folder_ / "Best_1.gpcode"));
  EXPECT_TRUE(fs::exists(folder_ / "Best_2.gpcode"));

  frame->RunCommand(cmd::kImportStrategies);
  // Three members and two imported ones make 5. The imports go to the end in file order and keep
  // their numbers, so 5 and 7 now occur twice in the list.
  ASSERT_EQ(project.buildResults.members.count, 5);
  EXPECT_EQ(project.buildResults.members[3].MemberNumber, 5);
  EXPECT_EQ(project.buildResults.members[4].MemberNumber, 7);
  EXPECT_TRUE(project.modified);
}

TEST_F(EditorsWindowTest, CodeFileSavesFollowTheSelectedStrategysCodeType) {
  CVarkelDoc& project = ProjectWithStrategies();
  EXPECT_FALSE(MenuItemEnabled(cmd::kSaveToPNR));  // no trades
  EXPECT_FALSE(MenuItemEnabled(cmd::kSaveDNNs));   // no network
  // The type is changed directly in the selected member, so the commands follow it only after
  // UpdateCommandUI.
  project.buildResults.members[1].CodeTextType = kCodeMQL4;
  frame->UpdateCommandUI();
  EXPECT_TRUE(MenuItemEnabled(cmd::kSaveMT4));
  EXPECT_FALSE(MenuItemEnabled(cmd::kSaveNinjaScript));

  const fs::path target = folder_ / "Strategy.mq4";
  platform::SetFileDialogHandler([&](const platform::FileDialogRequest&) {
    return std::vector<std::wstring>{target.wstring()};
  });
  frame->RunCommand(cmd::kSaveMT4);
  ASSERT_TRUE(fs::exists(target));
  EXPECT_GT(fs::file_size(target), 0u);

  frame->RunCommand(cmd::kCloseProject);
  EXPECT_FALSE(MenuItemEnabled(cmd::kSaveMT4));
  EXPECT_FALSE(MenuItemEnabled(cmd::kImportStrategies));
}

TEST_F(EditorsWindowTest, ACommandsPromptShowsInTheStatusBarForFourSeconds) {
  QWidget* button = frame->Ribbon()->element(cmd::kOpenEditor);
  ASSERT_NE(button, nullptr);
  const QString prompt = QStringLiteral("Open strategy editor with a new/empty strategy.");
  EXPECT_EQ(button->statusTip(), prompt);
  // Qt sends this event when the pointer enters a widget with a status tip. It passes from the
  // button up through its parents, so sending it to the button tests the same path to the window.
  QStatusTipEvent tip(button->statusTip());
  QApplication::sendEvent(button, &tip);
  EXPECT_EQ(frame->StatusText(), prompt);
  auto* clear = frame->findChild<QTimer*>(QStringLiteral("timer4"));
  ASSERT_NE(clear, nullptr);
  EXPECT_TRUE(clear->isActive());
  EXPECT_TRUE(clear->isSingleShot());
  EXPECT_EQ(clear->interval(), 4000);
  // start(1) also replaces the interval, so the check for 4000 has to come before it.
  clear->start(1);  // rather than wait the four seconds
  QTRY_VERIFY_WITH_TIMEOUT(frame->StatusText().isEmpty(), 1000);
  EXPECT_FALSE(clear->isActive());
}

TEST_F(EditorsWindowTest, TheStrategyCodePanesMenuOffersTheWindowsCommands) {
  CVarkelDoc& project = ProjectWithStrategies();
  project.buildResults.members[1].CodeTextType = kCodeMQL4;
  frame->UpdateCommandUI();
  StrategyCodePane* pane = frame->CodePane();
  ASSERT_NE(pane, nullptr);
  QStringList enabled;
  // Queued before the event is sent, because the menu runs an event loop of its own: the shot
  // fires inside that loop, reads the actions and closes the menu. Without it sendEvent would not
  // return.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      // Actions without the command_ prefix, such as a text widget's own editing items, are left
      // out of the comparison.
      for (QAction* action : menu->actions())
        if (action->isEnabled() && action->objectName().startsWith(QStringLiteral("command_")))
          enabled << action->objectName();
      menu->close();
    }
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), pane->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(pane->viewport(), &event);
  EXPECT_EQ(enabled, (QStringList{QStringLiteral("command_584"), QStringLiteral("command_32808")}));
}
