// The project file commands: routing by extension, the new project's name, the
// save question and Save As, with the prompts answered by the test.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame/CommandIds.h"
#include "app/frame/CommandState.h"
#include "app/shell/ProjectCommands.h"
#include "files/CVarkelDoc.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompts.h"
#include "testsupport/QueuedBoxAnswers.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Replaces the user with queues. File dialogs take their answer from `files`, message boxes from
// `answers`, and the questions and requests are recorded for checking. The hooks given to
// ProjectCommands count calls or return what the members say at that moment, so a test can change
// the outcome between two commands.
class ProjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler is global and captures this fixture, so TearDown has to clear it before the
    // fixture is gone.
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      dialogs.push_back(request);
      std::vector<std::wstring> chosen;
      if (!files.empty()) {
        // An empty string in the queue stands for a cancelled dialog, and so does an exhausted
        // queue: in both cases no file is returned.
        if (!files.front().empty()) chosen.push_back(files.front());
        files.pop_front();
      }
      return chosen;
    });
  }
  void TearDown() override { platform::SetFileDialogHandler(nullptr); }

  // The hooks hold a pointer to the fixture. Tests create their ProjectCommands as a local, so it
  // is destroyed first.
  ProjectHooks Hooks() {
    ProjectHooks hooks;
    hooks.closeEditorProcesses = [this] { return editorsClose; };
    hooks.opened = [this](CVarkelDoc&) { ++opened; };
    hooks.closed = [this] { ++closed; };
    hooks.startEditor = [this](const std::wstring& path) {
      editorPaths.push_back(path);
      return editorResult;
    };
    // A fixed time makes the new project's name predictable: 2026, 03, 14, 12, 05 run together as
    // digits, without the seconds.
    hooks.clock = [] { return platform::DateTime(2026, 3, 14, 12, 5, 0); };
    return hooks;
  }
  std::wstring Path(const char* name) const { return (scratch.path() / name).wstring(); }

  ScratchFolder scratch;
  QueuedBoxAnswers boxes;
  // These two are references into `boxes`, which must therefore be declared before them, since
  // members are initialised in order of declaration.
  std::vector<std::wstring>& asked = boxes.asked;
  std::deque<int>& answers = boxes.answers;
  std::deque<std::wstring> files;
  std::vector<platform::FileDialogRequest> dialogs;
  std::vector<std::wstring> editorPaths;
  EditorStart editorResult = EditorStart::kStarted;
  bool editorsClose = true;
  int opened = 0, closed = 0;
};

TEST_F(ProjectCommandsTest, ANewProjectIsNamedByTheTimeAndItsFirstSaveIsASaveAs) {
  ProjectCommands commands(Hooks());
  commands.OnFileNew();
  ASSERT_NE(commands.Project(), nullptr);
  EXPECT_EQ(commands.Title(), L"VarkelProject202603141205");
  EXPECT_TRUE(commands.IsUnsaved());
  // A project without a file has no path to list, so it joins the recent files with its first
  // save.
  EXPECT_TRUE(commands.Recent().Paths().empty());

  files.push_back(Path("first.gpstrat"));
  EXPECT_TRUE(commands.OnFileSave());
  ASSERT_EQ(dialogs.size(), 1u);
  // False marks a save dialog. Its suggested name is the generated title.
  EXPECT_FALSE(dialogs[0].open);
  EXPECT_EQ(dialogs[0].title, L"Save Project File As");
  EXPECT_EQ(dialogs[0].fileName, L"VarkelProject202603141205");
  EXPECT_TRUE(std::filesystem::exists(Path("first.gpstrat")));
  EXPECT_EQ(commands.Title(), L"first.gpstrat");
  EXPECT_FALSE(commands.IsUnsaved());
  EXPECT_EQ(commands.Recent().Paths(), std::vector<std::wstring>{Path("first.gpstrat")});

  // Opened again, as the recent-file command does.
  EXPECT_TRUE(commands.OpenProject(Path("first.gpstrat")));
  EXPECT_EQ(commands.Title(), L"first.gpstrat");
  // Counts the new project and the reopened one; saving under a name does not count as opening.
  EXPECT_EQ(opened, 2);
}

TEST_F(ProjectCommandsTest, FilesAreRoutedByTheirExtension) {
  ProjectCommands commands(Hooks());
  commands.OnFileNew();
  // The pointer is kept to show that neither a refused file nor a strategy file replaces the open
  // project.
  CVarkelDoc* before = commands.Project();

  commands.OpenShellFile(Path("report.txt"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], L"Quenlor Varkel|Varkel can only open project (.gpstrat) and strategy (.gpcode) files.");
  EXPECT_EQ(commands.Project(), before);

  // The extension is compared without regard to case, and the path is passed on as it was given.
  commands.OpenShellFile(Path("strategy.GPCODE"));
  EXPECT_EQ(editorPaths, std::vector<std::wstring>{Path("strategy.GPCODE")});
  EXPECT_EQ(commands.Project(), before);  // the project stays, nothing asked
  EXPECT_EQ(asked.size(), 1u);
  // The start result is read at each call, so the next strategy file meets a missing editor and
  // gets the message box.
  editorResult = EditorStart::kNotFound;
  commands.OpenShellFile(Path("other.gpcode"));
  EXPECT_EQ(asked.back(), L"Quenlor Editor|Editor could not be found.");

  // A project file in capitals is a project; one that cannot be read leaves no project.
  commands.OpenShellFile(Path("missing.GPSTRAT"));
  // The current project is closed before the new file is read, so a failed read ends with no
  // project instead of the old one.
  EXPECT_EQ(commands.Project(), nullptr);
  EXPECT_EQ(closed, 1);
}

TEST_F(ProjectCommandsTest, TheSaveQuestionGoesOnOnlyWhenTheProjectWasWritten) {
  ProjectCommands commands(Hooks());
  commands.OnFileNew();
  // Set by hand, because the save question is put for modified projects.
  commands.Project()->modified = true;

  answers = {platform::kIdYes};
  files.push_back(L"");  // the Save As dialog is cancelled
  // Yes leads to Save As, as the project has no file yet. Cancelling that dialog means nothing was
  // written, so the whole answer is false.
  EXPECT_FALSE(commands.SaveAllModified());
  EXPECT_EQ(asked.back(), L"Quenlor Varkel|Save changes to VarkelProject202603141205?");
  CVarkelDoc* kept = commands.Project();
  // Both queues were used up by the previous call and are filled again for the next question and
  // dialog.
  answers = {platform::kIdYes};
  files.push_back(L"");
  commands.OnFileNew();  // the failed save keeps the project
  // Had the failed save been taken for a success, the new project would have replaced this one and
  // its changes would be lost.
  EXPECT_EQ(commands.Project(), kept);
  EXPECT_TRUE(kept->modified);

  answers = {platform::kIdCancel};
  EXPECT_FALSE(commands.CanCloseProject());
  // No allows closing without a save. CanCloseProject merely gives the answer; the project stays
  // open for the check below.
  answers = {platform::kIdNo};
  EXPECT_TRUE(commands.CanCloseProject());

  // The editors are asked to close before the save question is put, so their refusal ends the
  // command with no new box.
  editorsClose = false;  // an editor refused to close: nothing is asked
  const std::size_t questions = asked.size();
  EXPECT_FALSE(commands.CanCloseProject());
  EXPECT_EQ(asked.size(), questions);
}

TEST_F(ProjectCommandsTest, SaveAsAsksBeforeReplacingAFileWithContents) {
  ProjectCommands commands(Hooks());
  commands.OnFileNew();
  std::ofstream(std::filesystem::path(Path("full.gpstrat"))) << "keep me";
  // Opening and closing the stream creates a file of zero length, which has no contents to lose.
  std::ofstream(std::filesystem::path(Path("empty.gpstrat"))).close();

  files = {Path("full.gpstrat")};
  answers = {platform::kIdNo};
  // No to the replacement ends the command with false, before the file is opened for writing: its
  // old line is still there afterwards.
  EXPECT_FALSE(commands.OnFileSaveAs());
  EXPECT_EQ(asked.back(), L"Save Project File As|Are you sure you want to replace contents of " +
                              Path("full.gpstrat") + L"?");
  std::ifstream kept{std::filesystem::path(Path("full.gpstrat"))};
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "keep me");

  const std::size_t questions = asked.size();
  files = {Path("empty.gpstrat")};
  EXPECT_TRUE(commands.OnFileSaveAs());
  // No box was added, so the empty file was replaced without a question.
  EXPECT_EQ(asked.size(), questions);
  EXPECT_GT(std::filesystem::file_size(Path("empty.gpstrat")), 0u);

  // The folder does not exist, so the file cannot be created. The failure is reported, and the
  // project keeps the name of its last successful save.
  files = {(scratch.path() / "no-such-folder" / "x.gpstrat").wstring()};
  EXPECT_FALSE(commands.OnFileSaveAs());
  EXPECT_EQ(asked.back(),
            L"Save Project File As|Can't open file. Possible reasons: (1) file is already open or (2) don't have "
            L"permission.");
  EXPECT_EQ(commands.Title(), L"empty.gpstrat");
}

TEST_F(ProjectCommandsTest, ARecentEntryThatNoLongerOpensLeavesTheList) {
  ProjectCommands commands(Hooks());
  commands.OnFileNew();
  files.push_back(Path("kept.gpstrat"));
  ASSERT_TRUE(commands.OnFileSave());
  // The file does not exist. Add puts a path at the front, so this entry stands before
  // kept.gpstrat and answers to the first recent command.
  commands.Recent().Add(Path("gone.gpstrat"));  // newest, so the first entry

  // The user keeps the modified project: the entry is not tried and stays.
  commands.Project()->modified = true;
  answers = {platform::kIdCancel};
  // Cancel stops the command before the file is tried. Removing the entry here would drop a file
  // whose state is still unknown.
  commands.OnOpenRecentFile(cmd::kRecentFirst);
  EXPECT_EQ(commands.Recent().EntryOfCommand(cmd::kRecentFirst), Path("gone.gpstrat"));

  commands.Project()->modified = false;
  // With nothing to save, the project is closed and the missing file fails to open. Its entry is
  // removed, which moves kept.gpstrat up to the first command.
  commands.OnOpenRecentFile(cmd::kRecentFirst);
  EXPECT_EQ(commands.Project(), nullptr);
  EXPECT_EQ(commands.Recent().Paths(), std::vector<std::wstring>{Path("kept.gpstrat")});

  commands.OnOpenRecentFile(cmd::kRecentFirst);
  ASSERT_NE(commands.Project(), nullptr);
  EXPECT_EQ(commands.Title(), L"kept.gpstrat");
  // Opening a listed file does not add it a second time.
  EXPECT_EQ(commands.Recent().Paths(), std::vector<std::wstring>{Path("kept.gpstrat")});

  // A pinned entry stays until the user unpins it (its folder may only be away).
  commands.Recent().Add(Path("away.gpstrat"));
  commands.Recent().SetPinned(Path("away.gpstrat"), true);
  commands.OnOpenRecentFile(cmd::kRecentFirst);
  EXPECT_EQ(commands.Recent().EntryOfCommand(cmd::kRecentFirst), Path("away.gpstrat"));
}

TEST_F(ProjectCommandsTest, RecentFilesKeepFifteenNewestFirstAcrossRuns) {
  RecentFiles recent;
  // Adding 0 to 16 leaves the fifteen newest, 16 down to 2. Adding 5 again moves it to the front
  // instead of duplicating it, so 2 remains the oldest.
  for (int i = 0; i < 17; ++i) recent.Add(L"/p/" + std::to_wstring(i) + L".gpstrat");
  recent.Add(L"/p/5.gpstrat");
  ASSERT_EQ(recent.Paths().size(), 15u);
  EXPECT_EQ(recent.Paths()[0], L"/p/5.gpstrat");
  EXPECT_EQ(recent.Paths()[1], L"/p/16.gpstrat");
  EXPECT_EQ(recent.EntryOfCommand(cmd::kRecentFirst + 1), L"/p/16.gpstrat");
  // A command id past the last recent entry yields an empty path.
  EXPECT_EQ(recent.EntryOfCommand(cmd::kRecentLast + 1), L"");

  // A pinned entry is never the one pushed out, even as the oldest.
  ASSERT_EQ(recent.Paths().back(), L"/p/2.gpstrat");
  recent.SetPinned(L"/p/2.gpstrat", true);
  // The sixteenth entry pushes out the oldest one that is not pinned. With 2 pinned that is 3, so
  // the list ends in 4 and 2.
  recent.Add(L"/p/20.gpstrat");
  ASSERT_EQ(recent.Paths().size(), 15u);
  EXPECT_EQ(recent.Paths()[13], L"/p/4.gpstrat");
  EXPECT_EQ(recent.Paths()[14], L"/p/2.gpstrat");
  EXPECT_TRUE(recent.IsPinned(L"/p/2.gpstrat"));

  // Sends the settings to the scratch folder, so the test does not touch the user's own. The
  // override is global and is cleared at the end, since later tests would otherwise point at a
  // deleted folder.
  platform::SettingsStore::SetLocationOverride(scratch.path());
  {
    platform::SettingsStore settings(L"Quenlor Software", L"Varkel");
    recent.Save(settings);
    RecentFiles loaded;
    loaded.Load(settings);
    // Order and pins both have to survive the round trip through the store.
    EXPECT_EQ(loaded.Paths(), recent.Paths());
    EXPECT_TRUE(loaded.IsPinned(L"/p/2.gpstrat"));
    EXPECT_FALSE(loaded.IsPinned(L"/p/20.gpstrat"));
  }
  platform::SettingsStore::SetLocationOverride({});
}

TEST(ProjectCommandState, ProjectCommandsFollowTheProjectAndTheRun) {
  FrameView view;
  FrameRunState runs;
  // With no project open, the commands that bring one in are available, while those that act on a
  // project are not.
  for (int id : {cmd::kNewProject, cmd::kOpenProject, cmd::kRecentFirst})
    EXPECT_TRUE(IsCommandEnabled(id, view, runs)) << id;
  for (int id : {cmd::kCloseFile, cmd::kSaveProject, cmd::kSaveProjectAs, cmd::kBuild, cmd::kEvaluate})
    EXPECT_FALSE(IsCommandEnabled(id, view, runs)) << id;

  view.projectOpen = true;
  view.modified = true;
  // A paused build still counts as running: it can be resumed or cancelled and the project saved,
  // but the project cannot be replaced or closed under it.
  runs.buildRunning = 1;
  runs.paused = 1;  // a paused build: saving only
  // The settings pop-ups stay: a run works on copies of the settings.
  for (int id : {cmd::kSaveProject, cmd::kSaveProjectAs, cmd::kPauseResume, cmd::kCancelBuild, cmd::kGPSettings})
    EXPECT_TRUE(IsCommandEnabled(id, view, runs)) << id;
  // Cancelling an evaluation stays off, because the run in progress is a build.
  for (int id : {cmd::kNewProject, cmd::kOpenProject, cmd::kRecentFirst, cmd::kCloseFile, cmd::kBuild,
                 cmd::kCancelEvaluation})
    EXPECT_FALSE(IsCommandEnabled(id, view, runs)) << id;

  runs.buildRunning = 0;
  runs.paused = 0;
  EXPECT_TRUE(IsCommandEnabled(cmd::kGPSettings, view, runs));  // the settings pop-ups edit the open project
  // An open project and the end of the run are not enough; the command becomes available once the
  // view also carries the file version and the build count set below.
  EXPECT_FALSE(IsCommandEnabled(cmd::kSignificanceTest, view, runs));
  view.fileVersion = 50100;
  view.buildCount = 3;
  EXPECT_TRUE(IsCommandEnabled(cmd::kSignificanceTest, view, runs));
}

}  // namespace
