/*
 * Checks a settings file that keeps typed values by section and name, as lines such as
 * AutoSave=int:1 under a [section] header. Reads fall back to a default when a value is absent,
 * damaged or of another kind, and leave the file alone. Writes go to disk, so separate stores with
 * the same two names share their values. A fixture moves the file into a scratch folder, where
 * some tests also write it directly.
 */
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "testsupport/ScratchFolder.h"

using namespace platform;

namespace {

// The store member is built before SetUp runs, so its path has to be worked out at the call, not
// in the constructor. The override is static and is cleared afterwards for later tests.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { SettingsStore::SetLocationOverride(scratch.path()); }
  void TearDown() override { SettingsStore::SetLocationOverride({}); }

  std::string FileText() const {
    std::ifstream file(store.FilePath(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Bypasses the store to plant raw bytes. The folder is made first, since an output stream does
  // not create it.
  void SetFileText(const std::string& text) const {
    std::filesystem::create_directories(store.FilePath().parent_path());
    std::ofstream(store.FilePath(), std::ios::binary) << text;
  }

  ScratchFolder scratch;
  SettingsStore store{L"Quenlor Software", L"Varkel"};
};

const wchar_t* const kSection = L"Settings501";

}  // namespace

TEST_F(SettingsStoreTest, AbsentValuesGiveDefaults) {
  EXPECT_EQ(store.FilePath(), scratch.path() / "Quenlor Software" / "Varkel.ini");
  EXPECT_EQ(store.GetInt(kSection, L"MaxWaitTime", 20000), 20000);
  EXPECT_EQ(store.GetString(kSection, L"LastOpenDoc", L"none"), L"none");
  EXPECT_TRUE(store.GetBinary(kSection, L"FolderPaths").empty());
  EXPECT_FALSE(store.HasValue(kSection, L"MaxWaitTime"));
  EXPECT_FALSE(std::filesystem::exists(store.FilePath()));
}

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheFile) {
  const std::wstring odd[] = {
      L"", L"C:\\Data\\ES.txt", L"a=b", L"[Settings501]", L"line1\nline2\r\n", L" padded ",
      L"tab\there", L"\\u{41}", L"\u00E9\u20AC\U0001F600", std::wstring{L'x', wchar_t(1), wchar_t(0xD800), L'y'},
  };
  const std::vector<std::uint8_t> binary = {0x00, 0x01, 0xFF, 0x7F, 0x80, 0x0A, 0x3D};
  ASSERT_TRUE(store.WriteInt(kSection, L"MaxProcesses", 8));
  // The smallest int, written as a difference because 2147483648 does not fit in an int before the
  // minus is applied.
  ASSERT_TRUE(store.WriteInt(kSection, L"Negative", -2147483647 - 1));
  ASSERT_TRUE(store.WriteBinary(kSection, L"FolderPaths", binary));
  ASSERT_TRUE(store.WriteBinary(kSection, L"Empty", {}));
  for (std::size_t i = 0; i < std::size(odd); ++i) {
    ASSERT_TRUE(store.WriteString(kSection, L"Odd " + std::to_wstring(i), odd[i]));
    ASSERT_TRUE(store.WriteString(odd[i] + L"=[x]", odd[i], L"v"));  // odd section and value names too
  }

  const SettingsStore other(L"Quenlor Software", L"Varkel");  // a second store sees the same file
  EXPECT_EQ(other.GetInt(kSection, L"MaxProcesses", 0), 8);
  EXPECT_EQ(other.GetInt(L"settings501", L"MAXPROCESSES", 0), 8);  // names ignore case, as in the registry
  EXPECT_EQ(other.GetInt(kSection, L"Negative", 0), -2147483647 - 1);
  EXPECT_EQ(other.GetBinary(kSection, L"FolderPaths"), binary);
  // GetBinary gives an empty result for an absent value too, so HasValue is what tells a stored
  // empty one apart.
  EXPECT_TRUE(other.HasValue(kSection, L"Empty"));
  for (std::size_t i = 0; i < std::size(odd); ++i) {
    EXPECT_EQ(other.GetString(kSection, L"Odd " + std::to_wstring(i), L"?"), odd[i]) << i;
    EXPECT_EQ(other.GetString(odd[i] + L"=[x]", odd[i], L"?"), L"v") << i;
  }
  // A value of another kind is not read as this kind.
  EXPECT_EQ(other.GetInt(kSection, L"Odd 1", 5), 5);
  EXPECT_EQ(other.GetString(kSection, L"MaxProcesses", L"d"), L"d");
  EXPECT_TRUE(other.GetBinary(kSection, L"MaxProcesses").empty());

  ASSERT_TRUE(store.WriteInt(kSection, L"maxprocesses", 3));  // overwrites, whatever the case
  EXPECT_EQ(store.GetInt(kSection, L"MaxProcesses", 0), 3);
  EXPECT_TRUE(store.RemoveValue(kSection, L"MaxProcesses"));
  EXPECT_FALSE(store.HasValue(kSection, L"MaxProcesses"));
  EXPECT_TRUE(store.RemoveValue(kSection, L"MaxProcesses"));
  EXPECT_EQ(FileText().find("MaxProcesses"), std::string::npos);
}

TEST_F(SettingsStoreTest, DamagedFileGivesDefaultsAndIsKeptWhenReplaced) {
  // After the sound first value come a number with trailing text, an unknown escape, a bad hex
  // digit, a line without a separator, invalid UTF-8 and an unclosed header.
  const std::string damaged =
      "[Settings501]\nMaxWaitTime=int:1500\nAutoSave=int:12x\nDNNFolder=str:bad\\q\n"
      "FolderPaths=hex:0g\nno separator\n\xFF\xFE garbage\n[unclosed\nMaxBuildTries=int:7\n";
  SetFileText(damaged);
  EXPECT_EQ(store.GetInt(kSection, L"MaxWaitTime", 0), 1500);  // the lines that are sound still count
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 0), 0);
  EXPECT_EQ(store.GetString(kSection, L"DNNFolder", L"d"), L"d");
  EXPECT_TRUE(store.GetBinary(kSection, L"FolderPaths").empty());
  EXPECT_EQ(store.GetInt(kSection, L"MaxBuildTries", 5), 5);  // after "[unclosed": outside any section
  EXPECT_EQ(FileText(), damaged);                              // reading never rewrites

  ASSERT_TRUE(store.WriteInt(kSection, L"AutoSave", 1));
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 0), 1);
  EXPECT_EQ(store.GetInt(kSection, L"MaxWaitTime", 0), 1500);
  // The write replaced the damaged file, whose old bytes must be in the .bad copy unchanged.
  std::ifstream bad(store.FilePath().native() + ".bad", std::ios::binary);
  std::ostringstream kept;
  kept << bad.rdbuf();
  EXPECT_EQ(kept.str(), damaged);

  SetFileText(std::string("\0\0\x01\x02", 4));
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 9), 9);
}

TEST_F(SettingsStoreTest, UnreadableFileIsNeverReplaced) {
  // A non-empty folder under the file's name makes reading fail for another reason than absence,
  // and the write must then refuse.
  std::filesystem::create_directories(store.FilePath() / "in the way");  // not a file
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 4), 4);
  EXPECT_FALSE(store.WriteInt(kSection, L"AutoSave", 0));
  EXPECT_TRUE(std::filesystem::exists(store.FilePath() / "in the way"));
  std::filesystem::remove_all(store.FilePath());

  if (::geteuid() == 0) return;  // root reads every file
  SetFileText("[Settings501]\nAutoSave=int:1\n");
  ::chmod(store.FilePath().c_str(), 0);
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 4), 4);
  // Writing without having read the file would drop its old values; the 1 read after the mode is
  // restored shows they survived.
  EXPECT_FALSE(store.WriteInt(kSection, L"AutoSave", 0));
  ::chmod(store.FilePath().c_str(), 0600);
  EXPECT_EQ(store.GetInt(kSection, L"AutoSave", 4), 1);
}

TEST_F(SettingsStoreTest, ConcurrentWritersLoseNothing) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      // Each thread has its own store, so the exclusion between writers cannot rest on one shared
      // object. Two threads that read the same old file and each wrote it back would lose a value.
      SettingsStore own(L"Quenlor Software", L"Varkel");
      for (int i = 0; i < 20; ++i) own.WriteInt(kSection, L"T" + std::to_wstring(t) + L"_" + std::to_wstring(i), i);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(store.GetInt(kSection, L"T" + std::to_wstring(t) + L"_19", -1), 19);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(store.FilePath().parent_path())) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary files left behind
}
