/*
 * Exercises the list of data folders: adding the folder of a chosen file, and finding a file again
 * by its bare name when its stored path no longer leads to it. The fixture counts calls of the
 * save handler, which shows that the list is saved when it grows and not otherwise.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "data/DataFolders.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace {

class DataFoldersTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
  int saves = 0;

  void SetUp() override { SetSaveDataFoldersHandler([this] { ++saves; }); }
  // The handler captures this fixture, so it must be removed before the fixture is destroyed.
  void TearDown() override { SetSaveDataFoldersHandler(nullptr); }

  std::wstring Folder(const char* name) {
    std::filesystem::create_directories(scratch.path() / name);
    return platform::FromNativePath(scratch.path() / name);
  }
  static void Touch(const std::wstring& path) { std::ofstream(platform::ToNativePath(path)) << "x"; }
};

TEST_F(DataFoldersTest, AddDataFolderAddsEachFolderOnce) {
  GPArray<std::wstring> folders;
  EXPECT_EQ(AddDataFolder(L"C:\\Data\\ES.txt", folders), L"ES.txt");
  EXPECT_EQ(AddDataFolder(L"C:\\Data\\NQ.txt", folders), L"NQ.txt");
  ASSERT_EQ(folders.count, 1);
  EXPECT_EQ(folders[0], L"C:\\Data\\");
  EXPECT_EQ(saves, 1);

  // Folders are compared with case, so the lower-case spelling is added as a second entry.
  EXPECT_EQ(AddDataFolder(L"c:\\data\\ES.txt", folders), L"ES.txt");  // exact comparison
  EXPECT_EQ(AddDataFolder(L"/home/u/data/CL.txt", folders), L"CL.txt");
  EXPECT_EQ(folders.count, 3);
  EXPECT_EQ(folders[2], L"/home/u/data/");
  EXPECT_EQ(saves, 3);

  EXPECT_EQ(AddDataFolder(L"GC.txt", folders), L"GC.txt");
  EXPECT_EQ(folders.count, 3);
  EXPECT_EQ(saves, 3);
}

TEST_F(DataFoldersTest, FindDataFileSearchesTheFoldersInOrder) {
  const std::wstring a = Folder("A");   // without a trailing separator
  const std::wstring b = Folder("B") + L"/";
  const std::wstring c = Folder("C");
  Touch(b + L"ES.txt");
  Touch(c + L"/ES.txt");
  Touch(c + L"/NQ.txt");
  GPArray<std::wstring> folders;
  for (const std::wstring& f : {a, b, c}) folders.Add(f);

  // B and C both hold ES.txt, and B comes first in the list.
  std::wstring path = L"D:\\old place\\ES.txt";
  EXPECT_TRUE(FindDataFile(path, folders));
  EXPECT_EQ(path, b + L"ES.txt");
  path = L"NQ.txt";
  EXPECT_TRUE(FindDataFile(path, folders));
  EXPECT_EQ(path, c + L"/NQ.txt");

  const std::wstring exact = c + L"/NQ.txt";
  path = exact;
  // A path that exists as given is accepted without any folders to search.
  EXPECT_TRUE(FindDataFile(path, GPArray<std::wstring>()));
  EXPECT_EQ(path, exact);

  path = L"D:\\old place\\GC.txt";
  EXPECT_FALSE(FindDataFile(path, folders));
  EXPECT_EQ(path, L"D:\\old place\\GC.txt");
}

}  // namespace
