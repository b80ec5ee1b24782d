/*
 * Splits, joins and converts wide paths that may mix slashes and backslashes, then creates folders
 * and files with such paths on disk. The string tests touch no file; the last one works inside a
 * scratch folder.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <fstream>

#include "testsupport/ScratchFolder.h"

using namespace platform;

TEST(Paths, SplitsWithEitherSeparator) {
  struct Case {
    // The folder keeps its last separator, so folder and file name together give the path back.
    // The extension starts at the last dot of the file name; the dot in dir.d belongs to the
    // folder and does not count.
    std::wstring path, fileName, folder, extension;
  } cases[] = {
      {L"C:\\Data\\ES 5min.txt", L"ES 5min.txt", L"C:\\Data\\", L".txt"},
      {L"/home/u/p.v2/a.gpstrat", L"a.gpstrat", L"/home/u/p.v2/", L".gpstrat"},
      {L"mixed/dir\\file.tar.gz", L"file.tar.gz", L"mixed/dir\\", L".gz"},
      {L"dir.d\\noext", L"noext", L"dir.d\\", L""},
      {L"plain", L"plain", L"", L""},
      {L"folder/", L"", L"folder/", L""},
      {L"", L"", L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathFileName(c.path), c.fileName) << c.path;
    EXPECT_EQ(PathFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(PathExtension(c.path), c.extension) << c.path;
  }
}

TEST(Paths, JoinsAndConverts) {
  EXPECT_EQ(JoinPath(L"/a", L"b"), L"/a/b");
  EXPECT_EQ(JoinPath(L"C:\\a\\", L"b"), L"C:\\a\\b");
  EXPECT_EQ(JoinPath(L"", L"b"), L"b");
  EXPECT_EQ(ToNativePath(L"Quenlor Varkel\\Data Formats\\x\u00E9.fmt").native(),
            "Quenlor Varkel/Data Formats/x\xC3\xA9.fmt");
  EXPECT_EQ(FromNativePath(ToNativePath(L"/t/\u00E9\U0001F600")), L"/t/\u00E9\U0001F600");
}

TEST(Paths, ExistenceAndFolderCreation) {
  ScratchFolder scratch;
  const std::wstring root = FromNativePath(scratch.path());
  // Neither of the two nested folders exists yet, so EnsureFolder has to create both.
  const std::wstring nested = root + L"\\Quenlor Varkel\\DNN Files";
  EXPECT_FALSE(FolderExists(nested));
  EXPECT_TRUE(EnsureFolder(nested));
  EXPECT_TRUE(FolderExists(nested));
  EXPECT_TRUE(EnsureFolder(nested));  // already there

  const std::wstring file = JoinPath(nested, L"w.txt");
  EXPECT_FALSE(FileExists(file));
  std::ofstream(ToNativePath(file)) << "x";
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_FALSE(FileExists(nested));
  EXPECT_FALSE(EnsureFolder(file + L"/sub"));  // a file is in the way
  EXPECT_FALSE(FileExists(L""));
}
