/*
 * Checks the helpers used around program start: options kept in the settings store, the byte
 * archives that hold lists in it, the About box texts and the font given to dialogs.
 * LoadAppOptions delivers its result in two ways, through the AppOptions it returns and through
 * globals such as MaxBuildTries and DataFolderList. The option tests therefore work on
 * process-wide state: the fixture points the store at a scratch folder, and the test that fills
 * the folder list empties it again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

#include "app/shell/AppOptions.h"
#include "app/shell/DialogFont.h"
#include "app/shell/ProgramInfo.h"
#include "core/SharedGlobals.h"
#include "core/UtilitiesNumberText.h"
#include "platform/SettingsStore.h"

namespace {

class AppOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs that overlap in time apart, and the removal clears anything
    // left by an earlier run with the same id.
    folder_ = std::filesystem::temp_directory_path() / ("varkel-app-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    platform::SettingsStore::SetLocationOverride(folder_);
  }
  void TearDown() override {
    // The store is pointed away first, before its folder disappears.
    platform::SettingsStore::SetLocationOverride({});
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
};

TEST_F(AppOptionsTest, EmptyStoreGivesTheDefaults) {
  const platform::SettingsStore settings = MakeProgramSettings();
  const AppOptions o = LoadAppOptions(settings);
  EXPECT_EQ(MaxWaitTime.load(), 20000);
  EXPECT_EQ(MaxBuildTries.load(), 5);
  // The standard lets hardware_concurrency return 0 when the count is unknown; the expected value
  // then is 0 as well.
  EXPECT_EQ(MaxProcesses.load(), static_cast<int>(std::thread::hardware_concurrency()));
  EXPECT_EQ(o.DefaultMetrics, DefaultMetricList());
  ASSERT_EQ(o.DefaultMetrics.size(), 20u);
  EXPECT_EQ(o.DefaultMetrics.front(), 0);
  EXPECT_EQ(o.DefaultMetrics.back(), 19);
  EXPECT_EQ(o.StratVarkel, 1);
  EXPECT_EQ(o.ShowProgWnd, 1);
  EXPECT_EQ(o.WelcomeDlgFlag, 0);
  EXPECT_EQ(o.AutoSave, 0);
  EXPECT_EQ(o.NumBackup, 1);
  EXPECT_TRUE(o.BuildProgRect.empty());
  EXPECT_EQ(DataFolderList.GetSize(), 0);
  // The section name carries digits of the program version, so a version with other digits reads a
  // different section.
  EXPECT_EQ(std::wstring(kSettingsSection), L"Settings" + FormatVersionDigits(kProgramVersionNumber, 3, 1));
}

TEST_F(AppOptionsTest, StoredValuesAndArchivesRoundTrip) {
  platform::SettingsStore settings = MakeProgramSettings();
  settings.WriteBinary(kSettingsSection, L"Metrics", ArchiveIntList({3, 7, 42}));
  settings.WriteBinary(kSettingsSection, L"FolderPaths", ArchiveStringList({L"/data/a", L"/data/b"}));
  settings.WriteBinary(kSettingsSection, L"BuildProgRect", ArchiveIntList({}));  // fewer than one: discarded
  AppOptions written;
  written.StratVarkel = 0;
  written.DNNConvergeRect = {10, 20, 300, 200};
  ASSERT_TRUE(SaveCloseOptions(settings, written, L"/p/x.gpstrat"));

  const AppOptions read = LoadAppOptions(settings);
  EXPECT_EQ(read.DefaultMetrics, (std::vector<std::int32_t>{3, 7, 42}));
  ASSERT_EQ(DataFolderList.GetSize(), 2);
  EXPECT_EQ(DataFolderList[1], L"/data/b");
  EXPECT_EQ(read.StratVarkel, 0);
  EXPECT_TRUE(read.BuildProgRect.empty());
  EXPECT_EQ(read.DNNConvergeRect, (std::vector<std::int32_t>{10, 20, 300, 200}));
  EXPECT_EQ(settings.GetString(kSettingsSection, L"LastOpenDoc", L"-"), L"/p/x.gpstrat");
  // The list is global, and the defaults test expects it to be empty.
  DataFolderList.RemoveAll();
}

TEST(SettingsArchives, SixteenBitCountsAndDamage) {
  const std::vector<std::uint8_t> bytes = ArchiveIntList({1, 2});
  // A two-byte count, low byte first, then four bytes per value: 2 0, then 1 0 0 0, then 2 0 0 0.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
  // 70000 is beyond the 65535 that two bytes can hold, so the writer and the reader must agree on
  // a longer form of the count.
  std::vector<std::int32_t> many(70000, 5);
  EXPECT_EQ(ReadIntList(ArchiveIntList(many)), many);
  EXPECT_TRUE(ReadIntList({9, 0, 1, 0}).empty());  // nine promised, too few bytes
  EXPECT_TRUE(ReadStringList({0xFF}).empty());
}

TEST(ProgramInfo, AboutTextsAndNewProjectTitle) {
  // Memory comes in as bytes and is shown in megabytes: 16 times 1024 gives 16384.
  const AboutTexts t = MakeAboutTexts(8, 16ull * 1024 * 1024 * 1024);
  EXPECT_EQ(t.title, L"About Varkel");
  EXPECT_EQ(t.version, L"Version 5.0.1.0");
  EXPECT_EQ(t.cores, L"8");
  EXPECT_EQ(t.memory, L"16384");
  EXPECT_EQ(t.coresLabel, L"Number of CPU cores: ");
  EXPECT_EQ(t.memoryLabel, L"Installed memory (MB):");
  EXPECT_EQ(t.helpHint, L"For help using this program, press F1");
  // Core counts that make no sense are shown as 1.
  for (long long odd : {0LL, -3LL, 2147483647LL}) EXPECT_EQ(MakeAboutTexts(odd, 0).cores, L"1") << odd;
  // Month, day, hour and minute are padded to two digits, so titles of the same length sort by
  // time.
  EXPECT_EQ(NewProjectTitle(2026, 3, 4, 5, 6), L"VarkelProject202603040506");
}

TEST(DialogFont, DialogsTakeTheInterfaceFont) {
  DialogFontManager fonts;
  EXPECT_EQ(fonts.FontFor({L"MS Shell Dlg", 8}).face, L"MS Shell Dlg");  // no face yet: as designed
  // Blanks and tabs around the face name are trimmed.
  fonts.SetFont(L"  DejaVu Sans \t", 9);
  EXPECT_EQ(fonts.Face(), L"DejaVu Sans");
  const DialogFontSpec shell = fonts.FontFor({L"MS Shell Dlg", 8});
  EXPECT_EQ(shell.face, L"DejaVu Sans");
  EXPECT_EQ(shell.pointSize, 9);
  EXPECT_EQ(fonts.FontFor({L"", 0}).face, L"");  // a dialog without a font keeps the default

  DialogFontManager sizeless;
  sizeless.SetFont(L"Sans", 0);
  EXPECT_EQ(sizeless.FontFor({L"Serif", 0}).face, L"Serif");  // no size anywhere: as designed
  EXPECT_EQ(sizeless.FontFor({L"Serif", 11}).pointSize, 11);
  // With no size set, the manager adopted the 11 of the previous call and now applies it to a
  // dialog designed with 7, so the order of these calls matters.
  EXPECT_EQ(sizeless.FontFor({L"Serif", 7}).pointSize, 11);    // the first size is kept
  EXPECT_EQ(ProgramDialogFonts().PointSize(), 9);
}

}  // namespace
