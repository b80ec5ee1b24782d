/*
 * Runs the cycle of editing a strategy in a separate program, with a fake editor in that program's
 * place. EditorProcesses writes the selected strategy to a temporary file, starts the editor on
 * it, and reads saved changes back into the document when polled or when closing. Environment
 * variables steer the fake editor, and they must be set before it starts because a child process
 * inherits them at that moment. Real processes and signals are involved, so the tests wait for a
 * result with a time limit instead of expecting it at once.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "files/CVarkelDoc.h"
#include "files/EditorChannel.h"
#include "files/EditorProcesses.h"
#include "files/GPCodeDoc.h"
#include "files/StatementExtraction.h"
#include "files/tests/PromptScript.h"
#include "files/tests/StatementFixture.h"
#include "files/tests/StrategyFileFixture.h"
#include "genome/GPGenome.h"
#include "platform/Archive.h"
#include "platform/UserFolders.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;
using namespace files_test;

namespace {

// The path comes from a macro that the build has to define.
const fs::path kFakeEditor = VARKEL_FAKE_EDITOR;

// A strategy told apart from its edited versions by its bar size.
GPGenome Strategy(std::int32_t memberNumber, std::int32_t barSize = 0) {
  GPGenome genome(LongStrategy(SampleEntryTree()));
  genome.MemberNumber = memberNumber;
  // The default 0 marks a strategy that no read-back has replaced; the edited versions use sizes
  // such as 11 or 22.
  genome.OptimalBarSize = barSize;
  return genome;
}

// An ended child keeps its /proc entry until it is waited for, so true also means that it has been
// reaped.
bool ProcessGone(pid_t pid) {
  // Neither running nor a zombie: no trace of it in /proc.
  return !fs::exists("/proc/" + std::to_string(pid));
}

// Tries the condition every 10 ms, up to 1000 times by default, and once more after the last
// pause. Only the pauses count towards the limit, so a slow condition makes the wait longer.
template <class Test>
bool WaitUntil(Test test, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return test();
}

// A project whose Top Results hold members 1, 2 and 117 (index 2), Top Results
// active; the documents folder and the fake editor's settings are the test's.
class EditorRoundTrip : public ::testing::Test {
 protected:
  // The order of these members matters: the paths below are built from the scratch folder and from
  // each other, in order of declaration.
  ScratchFolder scratch;
  // Spaces, quotes and a command substitution in the folder name would show up if the editor were
  // started through a shell: the path would be split, or a file named "pwned" would appear.
  fs::path documents = scratch.path() / "My Docs $(touch pwned) 'q'";
  fs::path temp = documents / "Quenlor Varkel" / "Temp";
  fs::path log = scratch.path() / "arguments.txt";
  CVarkelDoc doc;
  PromptScript prompts;

  void SetUp() override {
    doc.OnNewDocument();
    fs::create_directories(documents);
    platform::SetUserFoldersOverride(documents.wstring(), (scratch.path() / "app").wstring());
    for (std::int32_t number : {1, 2, 117}) doc.topResults.AddMember(Strategy(number));
    for (std::int32_t number : {5, 6}) doc.buildResults.AddMember(Strategy(number));
    doc.showBuildResults = 0;
    // Index 2 is member 117, the third in the list, which is why the temporary file is named
    // TopStrategy_3-117.
    doc.selectedTop = 2;
    ::setenv("VARKEL_FAKE_EDITOR_LOG", log.c_str(), 1);
    ::setenv("VARKEL_FAKE_EDITOR_MODE", "wait", 1);
    // Clears what the surrounding environment or an earlier test may have set, so that each test
    // starts with an editor that only waits.
    for (const char* name : {"VARKEL_FAKE_EDITOR_SAVES", "VARKEL_FAKE_EDITOR_GO", "VARKEL_FAKE_EDITOR_CLOSE_SAVE",
                             "VARKEL_FAKE_EDITOR_SILENT"})
      ::unsetenv(name);
  }
  // Runs after a failed assertion too, so redirected folders do not carry over into the next test.
  void TearDown() override {
    platform::SetUserFoldersOverride(L"", L"");
    for (const char* name : {"VARKEL_FAKE_EDITOR_LOG", "VARKEL_FAKE_EDITOR_MODE", "VARKEL_FAKE_EDITOR_SAVES",
                             "VARKEL_FAKE_EDITOR_GO", "VARKEL_FAKE_EDITOR_CLOSE_SAVE"})
      ::unsetenv(name);
  }

  // Writes a complete strategy file outside the editor's folder. Copying it over the temporary
  // file, or naming it to the fake editor, then acts as a save. The name depends on the bar size
  // alone, so a second call with the same size overwrites the first file.
  fs::path Version(std::int32_t barSize, std::int32_t memberNumber = 117) {
    const fs::path path = scratch.path() / ("v" + std::to_string(barSize) + ".gpcode");
    WriteStrategyFile(path, Strategy(memberNumber, barSize));
    return path;
  }

  // Polls as the main window's timer does until the editors are gone.
  void PollUntilEmpty(EditorProcesses& editors) {
    // Each try polls before it looks, because the poll is what reads the file back and drops the
    // record of an ended editor.
    EXPECT_TRUE(WaitUntil([&] {
      editors.PollEditedStrategies();
      return editors.Empty();
    }));
  }
};

}  // namespace

TEST(EditorTempFileName, NamesListIndexAndMemberNumber) {
  // The index counts from zero and the name from one: index 2 gives 3. The first argument chooses
  // between the two result lists.
  EXPECT_EQ(EditorTempFileName(false, 2, 117), L"TopStrategy_3-117.gpcode");
  EXPECT_EQ(EditorTempFileName(false, 0, 5), L"TopStrategy_1-5.gpcode");
  EXPECT_EQ(EditorTempFileName(true, 9, 40), L"Strategy_10-40.gpcode");
}

TEST_F(EditorRoundTrip, StartsTheEditorOnAPrivateFileOnce) {
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  const fs::path file = temp / "TopStrategy_3-117.gpcode";
  // The editor is a process of its own and may write its log only after the call above has
  // returned.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(log).size() > 0; }));
  // One argument, the path exactly: no shell read the spaces, quotes or "$(...)".
  EXPECT_EQ(ReadFile(log), file.string() + "\n");
  EXPECT_FALSE(fs::exists(documents / "Quenlor Varkel" / "Temp" / "pwned"));
  // A relative name is looked up in the test's working directory, where a "touch" run by a shell
  // would have left the file.
  EXPECT_FALSE(fs::exists("pwned"));

  struct stat info {};
  // lstat looks at the entry itself, so a link in its place would not pass for the folder or file
  // it points to.
  ASSERT_EQ(::lstat(temp.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::lstat(file.c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // The file holds the strategy, without long/short symmetry.
  GPCodeDoc written;
  platform::Archive in = platform::Archive::OpenForLoad(file);
  written.Serialize(in);
  EXPECT_TRUE(written.errorText.empty());
  EXPECT_EQ(written.genome.MemberNumber, 117);
  EXPECT_EQ(written.genome.BuildSettings.LongShortSymmetry, 0);

  // A second Edit of the same strategy starts nothing and writes nothing.
  EXPECT_EQ(editors.EditStrategyInEditor(), 0);
  EXPECT_EQ(editors.Records().size(), 1u);
  // Gives a second editor, if one had been started by mistake, time to write to the log; without
  // the pause an unchanged log would prove little.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ReadFile(log), file.string() + "\n");

  // Nothing changed: polling reads nothing back.
  EXPECT_FALSE(editors.PollEditedStrategies());
  EXPECT_FALSE(doc.modified);
}

TEST_F(EditorRoundTrip, NothingIsStartedWithoutASelection) {
  EditorProcesses editors(doc, kFakeEditor);
  // The list has indexes 0 to 2, so 3 is one past its end.
  doc.selectedTop = 3;
  EXPECT_EQ(editors.EditStrategyInEditor(), 0);
  EXPECT_TRUE(editors.Empty());
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(EditorRoundTrip, AnEditorThatCannotStartIsReported) {
  EditorProcesses editors(doc, scratch.path() / "NoSuchEditor");
  EXPECT_EQ(editors.EditStrategyInEditor(), 0);
  EXPECT_EQ(prompts.questions, std::vector<std::wstring>{L"Unable to run editor."});
  EXPECT_EQ(prompts.captions, std::vector<std::wstring>{L"Quenlor Editor"});
  // A failed start must leave no record behind, or a later Edit of the strategy would take it for
  // one already open.
  EXPECT_TRUE(editors.Empty());
}

TEST_F(EditorRoundTrip, TwoSavesWithinASecondReadBackTheSecondThenTheFileGoes) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "exit", 1);
  // Two versions separated by a colon, which the fake editor saves in turn before it exits; the
  // second, 22, has to win.
  const std::string saves = Version(11).string() + ":" + Version(22).string();
  ::setenv("VARKEL_FAKE_EDITOR_SAVES", saves.c_str(), 1);
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  // Taken before polling, since the record goes away together with the editor.
  const pid_t pid = editors.Records()[0].process.Id();
  PollUntilEmpty(editors);
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 22);
  EXPECT_EQ(doc.topResults.members[2].MemberNumber, 117);
  EXPECT_TRUE(doc.modified);
  EXPECT_FALSE(fs::exists(temp / "TopStrategy_3-117.gpcode"));
  EXPECT_TRUE(ProcessGone(pid));
}

TEST_F(EditorRoundTrip, ASaveWithTheSameStampIsStillReadBackBeforeTheFileGoes) {
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  const fs::path file = temp / "TopStrategy_3-117.gpcode";
  fs::copy_file(Version(11), file, fs::copy_options::overwrite_existing);
  EXPECT_TRUE(editors.PollEditedStrategies());  // the selected strategy: the panes refresh
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 11);

  // A second save that leaves time and size as they were.
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  fs::copy_file(Version(33), file, fs::copy_options::overwrite_existing);
  // Access and modification times are taken to the nanosecond, as utimensat sets them, so the
  // second save carries the stamp of the first.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  // The versions differ only in the number for the bar size, so their sizes match. Unequal sizes
  // would give the save away and the test would miss its case.
  ASSERT_EQ(fs::file_size(file), static_cast<std::uintmax_t>(before.st_size));
  // This poll sees the same time and size and reads nothing, so the bar size stays 11.
  editors.PollEditedStrategies();
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 11);

  // The editor ends: the file is read once more before it is removed.
  ::kill(editors.Records()[0].process.Id(), SIGTERM);
  PollUntilEmpty(editors);
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 33);
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(EditorRoundTrip, TheStrategyIsFoundByItsMemberNumber) {
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  // The list changed meanwhile: the strategy moved to the front.
  std::swap(doc.topResults.members[0], doc.topResults.members[2]);
  fs::copy_file(Version(44), temp / "TopStrategy_3-117.gpcode", fs::copy_options::overwrite_existing);
  // The selection is still index 2, which now holds member 1. The edited strategy is at index 0,
  // so the result is false although a read-back took place.
  EXPECT_FALSE(editors.PollEditedStrategies());  // no longer the selected one
  EXPECT_EQ(doc.topResults.members[0].OptimalBarSize, 44);
  EXPECT_EQ(doc.topResults.members[2].MemberNumber, 1);
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 0);

  // Gone from the list: nothing is replaced.
  doc.topResults.members[0].MemberNumber = 99;
  fs::copy_file(Version(55), temp / "TopStrategy_3-117.gpcode", fs::copy_options::overwrite_existing);
  editors.PollEditedStrategies();
  // Looks at the whole list, because a wrong replacement could land at any index.
  for (const GPGenome& member : doc.topResults.members) EXPECT_NE(member.OptimalBarSize, 55);
}

TEST_F(EditorRoundTrip, ADamagedFileChangesNothing) {
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // poll.
  std::ofstream(temp / "TopStrategy_3-117.gpcode", std::ios::binary | std::ios::trunc) << "not a strategy";
  EXPECT_FALSE(editors.PollEditedStrategies());
  EXPECT_FALSE(doc.modified);
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 0);
}

TEST_F(EditorRoundTrip, ReadBackWaitsWhileARunIsActive) {
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  doc.buildRunning = 1;
  fs::copy_file(Version(66), temp / "TopStrategy_3-117.gpcode", fs::copy_options::overwrite_existing);
  const pid_t pid = editors.Records()[0].process.Id();
  ::kill(pid, SIGTERM);
  // The ended editor must be reaped even while the run holds up the read-back, so the loop polls
  // until the process is gone.
  ASSERT_TRUE(WaitUntil([&] {
    editors.PollEditedStrategies();
    return ProcessGone(pid);
  }));
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 0);
  EXPECT_FALSE(editors.Empty());  // the file is kept for the read-back
  EXPECT_TRUE(fs::exists(temp / "TopStrategy_3-117.gpcode"));
  doc.buildRunning = 0;
  PollUntilEmpty(editors);
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 66);
}

TEST_F(EditorRoundTrip, APlantedLinkIsNotFollowed) {
  fs::create_directories(temp);
  const fs::path elsewhere = scratch.path() / "elsewhere.txt";
  std::ofstream(elsewhere) << "keep";
  fs::create_symlink(elsewhere, temp / "TopStrategy_3-117.gpcode");
  ::chmod(temp.c_str(), 0755);
  // The folder was just set to 0755, so the 0700 expected below shows that the mode of an existing
  // folder is tightened too.
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  // Writing through the link would have replaced this text; a regular file must have taken the
  // link's place instead.
  EXPECT_EQ(ReadFile(elsewhere), "keep");
  EXPECT_FALSE(fs::is_symlink(temp / "TopStrategy_3-117.gpcode"));
  struct stat info {};
  ASSERT_EQ(::lstat(temp.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(EditorRoundTrip, ClosingAsksEachEditorToSaveThenEndsIt) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "serve", 1);
  const std::string closeSave = Version(77).string();
  ::setenv("VARKEL_FAKE_EDITOR_CLOSE_SAVE", closeSave.c_str(), 1);
  EditorProcesses editors(doc, kFakeEditor);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  const pid_t pid = editors.Records()[0].process.Id();
  // The editor listens once it has started.
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(EditorChannelPath(pid).string() + ".ready"); }));
  // Editing the strategy again brings its editor forward, and starts nothing.
  EXPECT_EQ(editors.EditStrategyInEditor(), 0);
  // One path line and then "raised": the second Edit reached the running editor, and no second one
  // wrote its path.
  EXPECT_EQ(ReadFile(log), (temp / "TopStrategy_3-117.gpcode").string() + "\nraised\n");
  EXPECT_EQ(editors.CloseEditorProcesses(), 1);
  EXPECT_TRUE(editors.Empty());
  // The version saved on closing has to be read back before the file is removed, or the last
  // changes would be lost.
  EXPECT_EQ(doc.topResults.members[2].OptimalBarSize, 77);
  EXPECT_FALSE(fs::exists(temp / "TopStrategy_3-117.gpcode"));
  EXPECT_TRUE(ProcessGone(pid));
  fs::remove(EditorChannelPath(pid).string() + ".ready");
  fs::remove(EditorChannelPath(pid));
}

TEST_F(EditorRoundTrip, AnEditorThatDoesNotAnswerIsNamedAndKeptWithItsFile) {
  ::setenv("VARKEL_FAKE_EDITOR_MODE", "serve", 1);
  ::setenv("VARKEL_FAKE_EDITOR_SILENT", "1", 1);
  EditorProcesses editors(doc, kFakeEditor);
  // A short wait of 300 ms keeps the test quick; the limit of five seconds below shows that
  // closing gives up on a silent editor instead of blocking.
  editors.SetAnswerWait(300);
  ASSERT_EQ(editors.EditStrategyInEditor(), 1);
  const pid_t pid = editors.Records()[0].process.Id();
  ASSERT_TRUE(WaitUntil([&] { return fs::exists(EditorChannelPath(pid).string() + ".ready"); }));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(editors.CloseEditorProcesses(), 0);  // the caller stops: nothing the user may still save is lost
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_NE(prompts.questions[0].find(L"TopStrategy_3-117.gpcode"), std::wstring::npos);
  EXPECT_EQ(prompts.captions[0], L"Quenlor Editor");
  EXPECT_EQ(editors.Records().size(), 1u);
  EXPECT_TRUE(fs::exists(temp / "TopStrategy_3-117.gpcode"));
  // The editor is left running, so the user can still save in it.
  EXPECT_FALSE(ProcessGone(pid));
  ::unsetenv("VARKEL_FAKE_EDITOR_SILENT");
  fs::remove(EditorChannelPath(pid).string() + ".ready");
  fs::remove(EditorChannelPath(pid));
}

// The id is 2147483632, far above the highest process id Linux gives out, so no running process
// can have it.
TEST(EditorChannel, NobodyListeningIsToldApart) {
  // A process id with no editor behind it.
  EXPECT_EQ(RequestEditorClose(0x7ffffff0, 200), kEditorNotListening);
}

TEST_F(EditorRoundTrip, EditorsEndWhenTheMainProgramIsKilled) {
  // This process adopts orphans, so that the editor's end can be seen here.
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The forked process has its own memory, so the editor's process id must come back through a
  // pipe.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t main = ::fork();
  ASSERT_GE(main, 0);
  if (main == 0) {  // the "main program": starts an editor, then waits to be killed
    platform::ChildProcess editor;
    std::string error;
    // A failed start sends 0, which the test rejects before it uses the id in a signal or a wait.
    pid_t pid = editor.Start(kFakeEditor, {"file.gpcode"}, error) ? editor.Id() : 0;
    (void)!::write(report[1], &pid, sizeof pid);
    // Keeps the forked process from running on into the test framework, and its editor from losing
    // its parent too early.
    for (;;) ::pause();
  }
  ::close(report[1]);
  pid_t editor = 0;
  // Blocks until the id arrives. This process has already closed its own write end, so the read
  // returns 0 bytes instead of hanging if the forked process dies first.
  ASSERT_EQ(::read(report[0], &editor, sizeof editor), static_cast<ssize_t>(sizeof editor));
  ::close(report[0]);
  ASSERT_GT(editor, 0);
  // The editor must be alive here, or its absence later would say nothing. SIGKILL then gives the
  // main program no chance to clean up, so the editor has to end without its help.
  EXPECT_FALSE(ProcessGone(editor));
  ::kill(main, SIGKILL);
  ::waitpid(main, nullptr, 0);
  // The editor ends and, adopted here, is reaped here.
  EXPECT_TRUE(WaitUntil([&] {
    ::waitpid(editor, nullptr, WNOHANG);
    // The wait above does not block, so the time limit of WaitUntil still holds if the editor
    // never ends.
    return ProcessGone(editor);
  }));
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}
