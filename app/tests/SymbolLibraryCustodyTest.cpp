// The symbol library's custody: where it is found, the rotating backups, saving.

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/SymbolLibraryCustody.h"
#include "data/SymbolLibFile.h"
#include "platform/UserPrompts.h"
#include "testsupport/QueuedBoxAnswers.h"
#include "testsupport/ScratchFolder.h"

namespace {

// Stands in for the user. File dialogs are recorded in `dialogs` and answered with `chosen`, where
// an empty list acts as a cancelled pick; message boxes take their answers from `answers`, and
// their texts collect in `asked` as "caption|text".
class SymbolLibraryCustodyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetFileDialogHandler([this](const platform::FileDialogRequest& request) {
      dialogs.push_back(request);
      return chosen;
    });
  }
  // The handler refers to this fixture and must be gone before the fixture is.
  void TearDown() override { platform::SetFileDialogHandler(nullptr); }
  // A library with `symbols` categories, written to `path`.
  void WriteLibrary(const std::filesystem::path& path, int categories) {
    std::filesystem::create_directories(path.parent_path());
    SymbolLib library;
    for (int i = 0; i < categories; ++i) {
      SymCat category;
      category.Id = i + 1;
      category.Name = L"Category " + std::to_wstring(i + 1);
      library.Categories.Add(category);
    }
    // Matches the highest id given out above, so the file looks like one whose categories were
    // added one by one.
    library.CategoryCounter = categories;
    SaveSymbolLibraryFile(library, path);
  }
  std::filesystem::path AppData() const { return scratch.path(); }

  ScratchFolder scratch;
  QueuedBoxAnswers boxes;
  // Both are references into `boxes`, which therefore has to be declared before them.
  std::vector<std::wstring>& asked = boxes.asked;
  std::deque<int>& answers = boxes.answers;
  std::vector<std::wstring> chosen;
  std::vector<platform::FileDialogRequest> dialogs;
};

TEST_F(SymbolLibraryCustodyTest, FirstStartCancelledStartsEmptyAndCreatesNothing) {
  SymbolLibraryCustody custody(AppData().wstring());
  int next = 1;
  // Answers the question whether to browse for a library; the second box only informs.
  answers = {platform::kIdCancel};
  EXPECT_FALSE(custody.Open(next));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0],
            L"Program Startup|Can't open symbol library. Do you want to select symbol library using file browser?");
  EXPECT_EQ(asked[1], L"Program Startup|Starting with empty symbol library. Rerun program to select symbol library.");
  // Without a library there is nothing to back up, so the backup number stays where it was.
  EXPECT_EQ(next, 1);
  EXPECT_FALSE(std::filesystem::exists(AppData() / kLibraryFolder));
}

TEST_F(SymbolLibraryCustodyTest, AnOlderLocationIsReadAndTheFirstSaveWritesTheStandardFile) {
  // Only an older folder name exists, so Open has to look beyond the standard place.
  WriteLibrary(AppData() / "QV_SymbolLib_v25" / kSymbolLibraryFileName, 2);
  SymbolLibraryCustody custody(AppData().wstring());
  int next = 1;
  ASSERT_TRUE(custody.Open(next));
  EXPECT_EQ(custody.Library().Categories.count, 2);
  EXPECT_EQ(next, 2);  // the copy into the missing folder failed, the number still moves on
  EXPECT_FALSE(std::filesystem::exists(custody.StandardFile()));
  // AutoSave skips an unmodified library, and merely reading it from the older place does not
  // count as a change. The save also creates the missing folder.
  custody.MarkModified();
  custody.AutoSave();
  EXPECT_TRUE(std::filesystem::exists(custody.StandardFile()));
  EXPECT_FALSE(custody.Modified());
}

TEST_F(SymbolLibraryCustodyTest, TheAutoSaveWaitsForAnEditThatHoldsTheLock) {
  SymbolLibraryCustody custody(AppData().wstring());
  std::filesystem::create_directories(custody.StandardFile().parent_path());
  custody.AutoSave();  // nothing changed
  EXPECT_FALSE(std::filesystem::exists(custody.StandardFile()));
  {
    // The edit holds the library's lock until the end of this block. Afterwards the lock is free
    // and the library counts as modified, so the next AutoSave writes it.
    SymbolLibEdit edit(custody.State());
    custody.AutoSave();  // never a half-made change
    EXPECT_FALSE(std::filesystem::exists(custody.StandardFile()));
  }
  EXPECT_TRUE(custody.Modified());
  custody.AutoSave();
  EXPECT_TRUE(std::filesystem::exists(custody.StandardFile()));
  EXPECT_FALSE(custody.Modified());
  // AutoSave has to give the lock back, or the next edit would find it taken.
  EXPECT_TRUE(custody.Lock().IsSet());
}

TEST_F(SymbolLibraryCustodyTest, BackupsRotateAndAnUnchangedLibraryMakesNone) {
  SymbolLibraryCustody custody(AppData().wstring());
  WriteLibrary(custody.StandardFile(), 3);
  WriteLibrary(custody.BackupFile(9), 1);  // an older state

  // The number names the slot to write next. Slot 9 holds one category and the library three, so a
  // backup goes to slot 10 and the number wraps round to 1.
  int next = 10;
  ASSERT_TRUE(custody.Open(next));
  EXPECT_TRUE(std::filesystem::exists(custody.BackupFile(10)));
  EXPECT_EQ(next, 1);

  // Unchanged since backup 1: nothing is written.
  std::filesystem::copy_file(custody.StandardFile(), custody.BackupFile(1));
  // The time stamp shows whether slot 1 was rewritten with the same content, which a check for its
  // existence would miss.
  const auto before = std::filesystem::last_write_time(custody.BackupFile(1));
  next = 2;
  // A second custody object plays the next program start. With the next number at 2 it compares
  // against slot 1, finds the same bytes and leaves the number alone.
  SymbolLibraryCustody again(AppData().wstring());
  ASSERT_TRUE(again.Open(next));
  EXPECT_EQ(next, 2);
  EXPECT_FALSE(std::filesystem::exists(custody.BackupFile(2)));
  EXPECT_EQ(std::filesystem::last_write_time(custody.BackupFile(1)), before);
}

TEST_F(SymbolLibraryCustodyTest, ALibraryChosenInTheBrowserBecomesTheStandardFile) {
  const std::filesystem::path elsewhere = AppData() / "mine" / "lib.symlib";
  WriteLibrary(elsewhere, 4);
  chosen = {elsewhere.wstring()};
  SymbolLibraryCustody custody(AppData().wstring());
  int next = 1;
  ASSERT_TRUE(custody.Open(next));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, L"Open Symbol Library File");
  // The dialog proposes the standard file, wherever the user then goes.
  EXPECT_EQ(dialogs[0].fileName, custody.StandardFile().wstring());
  // The chosen library is copied to the standard place, so the next start finds it without asking.
  // The first backup is made in the same Open, which moves the number to 2.
  EXPECT_TRUE(std::filesystem::exists(custody.StandardFile()));
  EXPECT_TRUE(std::filesystem::exists(custody.BackupFile(1)));
  EXPECT_EQ(next, 2);

  chosen.clear();
  // Backup 1 is still there, but Open does not fall back on it: it asks again and, with nothing
  // chosen, fails.
  std::filesystem::remove(custody.StandardFile());
  SymbolLibraryCustody none(AppData().wstring());
  EXPECT_FALSE(none.Open(next));
  EXPECT_EQ(asked.back(), L"Program Startup|No file selected. Please verify location of symbol library at " +
                              custody.StandardFile().wstring() + L". Rerun program to select symbol library.");
}

TEST_F(SymbolLibraryCustodyTest, AFailedSaveKeepsTheChangesAndDoesNotRetryUntilTheNextOne) {
  std::filesystem::create_directories(AppData() / kLibraryFolder);
  // Without write permission on the folder no file can be created in it, which makes the save
  // fail.
  std::filesystem::permissions(AppData() / kLibraryFolder, std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_exec);
  // A privileged user such as root can write regardless of the permission bits, so the failure
  // cannot be staged there.
  if (::access((AppData() / kLibraryFolder).c_str(), W_OK) == 0) GTEST_SKIP() << "the folder stays writable here";
  SymbolLibraryCustody custody(AppData().wstring());
  custody.MarkModified();
  custody.AutoSave();
  EXPECT_TRUE(custody.Modified());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind(L"Symbol Library|Can't open symbol library, ", 0), 0u);
  custody.AutoSave();  // no message every tick
  EXPECT_EQ(asked.size(), 1u);

  // A held lock skips the tick.
  std::filesystem::permissions(AppData() / kLibraryFolder, std::filesystem::perms::owner_all);
  // Marking the library again is what allows another attempt after a failed save. Write permission
  // is back by now, so only the lock can hold it up.
  custody.MarkModified();
  // Takes the lock without waiting, as an edit in progress would; Set below releases it.
  custody.Lock().WaitAndReset(0);
  custody.AutoSave();
  EXPECT_TRUE(custody.Modified());
  custody.Lock().Set();
  custody.AutoSave();
  EXPECT_FALSE(custody.Modified());
}

}  // namespace
