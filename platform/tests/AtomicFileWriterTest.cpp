/*
 * Checks that AtomicFileWriter either puts a whole new file in place or leaves the old one as it
 * was. Tests save through the constructor, Write and Commit sequence that Save wraps, then read
 * the target back and count the folder's entries, so that a leftover temporary file shows up as a
 * wrong count. The last test plants temporary files by hand and holds a flock on one of them to
 * play a save that is still running.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/ArchiveException.h"
#include "platform/AtomicFileWriter.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// Binary mode compares the bytes as they lie on disk. A file that can't be opened gives an empty
// string.
std::string Contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void Save(const fs::path& path, const std::string& text) {
  platform::AtomicFileWriter writer(path);
  writer.Write(text.data(), text.size());
  writer.Commit();
}

// Counts direct entries of any kind, links and subfolders included, without going down into them.
std::size_t Entries(const fs::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFileWriter, NamesUpToTheLongestTheFolderAllowsCanBeSaved) {
  ScratchFolder scratch;
  // A suffix like ".tmp-a1B2c3" takes 11 bytes: 200 + 11 fits into 255, but 245 + 11 = 256 does
  // not, and 255 leaves no room at all.
  for (const std::size_t length : {std::size_t{200}, std::size_t{245}, std::size_t{255}}) {
    const fs::path target = scratch.path() / std::string(length, 'n');
    Save(target, "first");
    Save(target, "second");
    EXPECT_EQ(Contents(target), "second") << length;
  }
  // Two-byte characters cut by the shortening leave no half character behind.
  std::string name = "a";
  // The leading one-byte letter shifts the pairs: keeping 244 bytes to fit an 11-byte suffix would
  // hold 1 + 121 * 2 = 243 whole bytes and half a character.
  for (int i = 0; i < 127; ++i) name += "\xC3\xA9";  // 255 bytes
  const fs::path accented = scratch.path() / name;
  Save(accented, "accented");
  EXPECT_EQ(Contents(accented), "accented");
  EXPECT_EQ(Entries(scratch.path()), 4u);  // no temporary file is left
}

TEST(AtomicFileWriter, SavingThroughALinkReplacesTheFileItNames) {
  ScratchFolder scratch;
  fs::create_directories(scratch.path() / "real");
  const fs::path file = scratch.path() / "real" / "settings.txt";
  std::ofstream(file) << "old";
  const fs::path link = scratch.path() / "link.txt";
  // A relative target is resolved from the folder that holds the link, not from the working
  // directory.
  fs::create_symlink(fs::path("real") / "settings.txt", link);  // relative, as users make them
  const fs::path chain = scratch.path() / "chain.txt";
  fs::create_symlink(link, chain);

  Save(chain, "new");
  EXPECT_TRUE(fs::is_symlink(chain));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Contents(file), "new");
  EXPECT_EQ(Entries(scratch.path() / "real"), 1u);
}

TEST(AtomicFileWriter, UncommittedWriteLeavesTheOldFile) {
  ScratchFolder scratch;
  const fs::path target = scratch.path() / "kept.txt";
  Save(target, "old");
  {
    // The block destroys the writer without a Commit before the checks below run.
    platform::AtomicFileWriter writer(target);
    writer.Write("partial", 7);
  }
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Entries(scratch.path()), 1u);
  // The constructor itself has to throw when the folder is missing, before a Write.
  EXPECT_THROW(platform::AtomicFileWriter(scratch.path() / "missing" / "x.txt"), platform::ArchiveException);
}

// Temporary files of the same target left by killed saves go with the next
// save; one a live save holds, and the files of other targets, stay.
TEST(AtomicFileWriter, ASaveRemovesItsTargetsStaleTemporaryFiles) {
  ScratchFolder scratch;
  const fs::path target = scratch.path() / "p.gpstrat";
  Save(target, "old");
  const char* stale[] = {"p.gpstrat.tmp-a1B2c3", "p.gpstrat.tmp-ZZZZZZ"};
  // Each name fails one condition for removal: locked, five characters after the dash, a character
  // that is no letter or digit, another target, a directory.
  const char* kept[] = {"p.gpstrat.tmp-held00", "p.gpstrat.tmp-short", "p.gpstrat.tmp-a1B2c!", "q.gpstrat.tmp-a1B2c3",
                        "p.gpstrat.tmp-dir000"};
  for (const char* name : stale) std::ofstream(scratch.path() / name) << "left by a killed save";
  for (const char* name : kept) std::ofstream(scratch.path() / name) << "not stale";
  // The loop above made a regular file of this name, which has to go before the directory can take
  // it.
  fs::remove(scratch.path() / "p.gpstrat.tmp-dir000");
  fs::create_directory(scratch.path() / "p.gpstrat.tmp-dir000");
  const int held = ::open((scratch.path() / "p.gpstrat.tmp-held00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // A flock belongs to the open file description, so it also blocks a second open in this same
  // process. The descriptor stays open until Save has returned, as closing it drops the lock.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Save(target, "new");
  ::close(held);
  EXPECT_EQ(Contents(target), "new");
  for (const char* name : stale) EXPECT_FALSE(fs::exists(scratch.path() / name)) << name;
  for (const char* name : kept) EXPECT_TRUE(fs::exists(scratch.path() / name)) << name;
  // The target and the five kept entries: 6.
  EXPECT_EQ(Entries(scratch.path()), 1u + std::size(kept));
}

}  // namespace
