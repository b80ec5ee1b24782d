/*
 * Exercises starting, watching and ending a child process, and making folders and files that only
 * their owner can use. The process tests go through Start, Running and Terminate and then look in
 * /proc, to see that the child was reaped and not merely ended. The file tests read modes with
 * lstat, which reports a link as itself instead of following it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/PrivateFiles.h"
#include "testsupport/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// A zombie keeps its /proc entry until its parent waits for it, so a missing entry means the child
// has been reaped too.
bool Gone(pid_t pid) { return !fs::exists("/proc/" + std::to_string(pid)); }

}  // namespace

TEST(ChildProcess, RunsToItsEndAndLeavesNoZombie) {
  platform::ChildProcess child;
  std::string error;
  ASSERT_TRUE(child.Start("/bin/true", {}, error)) << error;
  const pid_t pid = child.Id();
  // Polls for at most 500 * 10 ms = 5 seconds, so a child that never ends fails the test instead
  // of hanging it.
  for (int i = 0; i < 500 && child.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(child.Running());
  EXPECT_TRUE(Gone(pid));
}

TEST(ChildProcess, TerminateEndsARunningChild) {
  platform::ChildProcess child;
  std::string error;
  // Thirty seconds far outlast the test, so the end must come from Terminate.
  ASSERT_TRUE(child.Start("/bin/sleep", {"30"}, error)) << error;
  EXPECT_TRUE(child.Running());
  child.Terminate();
  EXPECT_FALSE(child.Running());
  EXPECT_TRUE(Gone(child.Id()));
}

TEST(ChildProcess, OnlyAnAbsolutePathToAProgramStarts) {
  platform::ChildProcess child;
  std::string error;
  EXPECT_FALSE(child.Start("sleep", {"1"}, error));  // never looked up on the search path
  EXPECT_FALSE(error.empty());
  error.clear();
  // The failure has to come back from Start itself, with the path in the message, and not as a
  // child that ends early.
  EXPECT_FALSE(child.Start("/no/such/program", {}, error));
  EXPECT_NE(error.find("/no/such/program"), std::string::npos);
  EXPECT_EQ(child.Id(), 0);
}

TEST(ChildProcess, ExecutableFolderIsTheTestsOwn) {
  const fs::path folder = platform::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST(PrivateFiles, FolderAndFileAreTheUsersAlone) {
  ScratchFolder scratch;
  // Neither level exists yet, so the missing parent must be made as well.
  const fs::path folder = scratch.path() / "a" / "Temp";
  ASSERT_TRUE(platform::EnsurePrivateFolder(folder));
  struct stat info {};
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // An existing folder open to others is closed to them.
  ::chmod(folder.c_str(), 0777);
  ASSERT_TRUE(platform::EnsurePrivateFolder(folder));
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A link in place of the folder is refused.
  const fs::path link = scratch.path() / "linked";
  fs::create_directory_symlink(folder, link);
  EXPECT_FALSE(platform::EnsurePrivateFolder(link));

  // A link at the file's name is replaced, its target untouched.
  const fs::path target = scratch.path() / "target.txt";
  std::ofstream(target) << "keep";
  const fs::path file = folder / "f.gpcode";
  fs::create_symlink(target, file);
  ASSERT_TRUE(platform::WritePrivateFile(file, "new"));
  EXPECT_TRUE(platform::IsOwnRegularFile(file));
  ASSERT_EQ(::lstat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::ifstream kept(target);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
}
