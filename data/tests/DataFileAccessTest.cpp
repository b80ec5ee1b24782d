// Data files named by Linux paths and Windows paths alike, and files that are
// no price files at all: a folder, a pipe, a file whose read fails.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "data/DataFileAccess.h"
#include "data/DataFolders.h"
#include "data/tests/PriceFiles.h"
#include "platform/Paths.h"
#include "platform/WideString.h"

namespace {

TEST(DataFileNames, BackslashSeparatesOnlyInPathsNotOfThisSystem) {
  struct Case {
    std::wstring path, name, folder;
  } cases[] = {
      {L"C:\\Data\\ES.txt", L"ES.txt", L"C:\\Data\\"},
      {L"Data\\sub/ES.txt", L"ES.txt", L"Data\\sub/"},
      {L"/home/u/a\\b.txt", L"a\\b.txt", L"/home/u/"},
      {L"/home/u\\v/b.txt", L"b.txt", L"/home/u\\v/"},
      {L"ES.txt", L"ES.txt", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFileName(c.path), c.name) << c.path;
    EXPECT_EQ(DataFileFolder(c.path), c.folder) << c.path;
  }
  EXPECT_EQ(DataFileNativePath(L"/home/u/a\\b.txt").native(), "/home/u/a\\b.txt");
  EXPECT_EQ(DataFileNativePath(L"Data\\ES.txt").native(), "Data/ES.txt");
}

class DataFileAccessTest : public pricefiles::PriceFileTest, public ::testing::Test {
 protected:
  std::wstring Path(const std::string& name) { return platform::FromNativePath(folder_.path() / name); }
};

const char kDailyFile[] =
    "Date,Time,Open,High,Low,Close,Up,Down\n01/02/2020,0,1,2,0.5,1.5,1,1\n01/03/2020,0,1,2,0.5,1.75,1,1\n";

// A name with a backslash is one file of its folder, never the file of a
// folder named by the text before the backslash.
TEST_F(DataFileAccessTest, ABackslashInALinuxNameIsPartOfTheName) {
  std::filesystem::create_directory(folder_.path() / "a");
  Write("a/b.txt", "Date,Time,Open,High,Low,Close,Up,Down\n05/06/2021,0,7,8,6,7.5,1,1\n");
  const std::wstring literal = Write("a\\b.txt", kDailyFile);
  GPPrices p = Market(literal);
  ASSERT_EQ(Read(p), 1);
  ASSERT_EQ(p.rawCount, 2);
  EXPECT_EQ(p.rawClose[1], 1.75);
  EXPECT_TRUE(Posted(Messages(), L"Data file read OK: a\\b.txt."));

  GPArray<std::wstring> folders;
  folders.Add(Path(""));
  std::wstring moved = L"/elsewhere/a\\b.txt";
  ASSERT_TRUE(FindDataFile(moved, folders));
  EXPECT_EQ(moved, literal);
  std::wstring windows = L"C:\\Data\\a\\b.txt";  // from a Windows project: the bare name is b.txt
  EXPECT_FALSE(FindDataFile(windows, folders));
}

// None of these may block or read forever: each is refused or ends with a message.
TEST_F(DataFileAccessTest, WhatIsNoRegularFileIsRefusedAndAFailedReadEndsTheScan) {
  std::filesystem::create_directory(folder_.path() / "folder.txt");
  ASSERT_EQ(::mkfifo((folder_.path() / "pipe.txt").c_str(), 0600), 0);
  struct Case {
    std::wstring path, message;
  } cases[] = {
      {Path("folder.txt"), L"Can't open data file, folder.txt: it is a folder, not a file."},
      {Path("pipe.txt"), L"Can't open data file, pipe.txt: it is not a regular file."},
      {Path("none.txt"), L"Can't open data file, none.txt. Check available folder paths under Options."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.path));
    const OpenedDataFile opened = OpenDataFile(c.path);
    EXPECT_EQ(opened.fd, -1);
    EXPECT_EQ(opened.problem, c.message);
    GPPrices p = Market(c.path);
    EXPECT_EQ(Read(p), 0);
    EXPECT_TRUE(Posted(Messages(), c.message));
    SymbolData record;
    record.FileName = c.path;
    EXPECT_FALSE(record.ScanFileDates(GPArray<std::wstring>()));
    EXPECT_TRUE(Posted(Messages(), c.message));
  }
  // A regular file whose every read fails: the process's own memory from address 0.
  SymbolData record;
  record.FileName = L"/proc/self/mem";
  EXPECT_FALSE(record.ScanFileDates(GPArray<std::wstring>()));
  EXPECT_TRUE(Posted(Messages(), L"Problem reading from data file, mem: Input/output error."));
}

}  // namespace
