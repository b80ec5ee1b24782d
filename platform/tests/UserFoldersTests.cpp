/*
 * Looks up the user's folders with HOME and the XDG variables pointed into a scratch folder.
 * Documents come from user-dirs.dirs, else from an existing Documents folder, else from HOME
 * itself; application data comes from XDG_DATA_HOME, else from .local/share under HOME. An
 * override replaces both lookups.
 */
#include "platform/UserFolders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "platform/Paths.h"
#include "platform/WideString.h"
#include "testsupport/ScratchFolder.h"

using namespace platform;

namespace {

// Sets an environment variable (or unsets it for nullptr) for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied at once, since the setenv below may invalidate the pointer getenv returned.
    if (const char* old = ::getenv(name)) old_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

 private:
  const char* name_;
  // Empty when the variable was unset, which the destructor restores by unsetting; a variable set
  // to an empty string stays distinct.
  std::optional<std::string> old_;
};

}  // namespace

TEST(UserFolders, FollowTheXdgVariables) {
  ScratchFolder scratch;
  const std::string home = scratch.path() / "home";
  const std::string config = scratch.path() / "config";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(config);
  ScopedEnv homeEnv("HOME", home.c_str());
  ScopedEnv configEnv("XDG_CONFIG_HOME", config.c_str());
  ScopedEnv dataEnv("XDG_DATA_HOME", nullptr);

  EXPECT_EQ(ToUtf8(DocumentsFolder()), home);  // no ~/Documents yet
  std::filesystem::create_directories(scratch.path() / "home" / "Documents");
  EXPECT_EQ(ToUtf8(DocumentsFolder()), home + "/Documents");

  std::ofstream(scratch.path() / "config" / "user-dirs.dirs")
      << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dok\\\"umente/\"\n";
  // $HOME is replaced, the escaped quote loses its backslash and the final slash is dropped.
  EXPECT_EQ(ToUtf8(DocumentsFolder()), home + "/Dok\"umente");
  std::ofstream(scratch.path() / "config" / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
  EXPECT_EQ(DocumentsFolder(), L"/srv/docs");

  EXPECT_EQ(ToUtf8(AppDataFolder()), home + "/.local/share");
  {
    ScopedEnv data("XDG_DATA_HOME", "/data/");
    EXPECT_EQ(AppDataFolder(), L"/data");
  }
  {
    ScopedEnv relative("XDG_DATA_HOME", "relative");  // ignored: not absolute
    EXPECT_EQ(ToUtf8(AppDataFolder()), home + "/.local/share");
  }
  EXPECT_FALSE(TempFolder().empty());
}

TEST(UserFolders, OverrideForTests) {
  SetUserFoldersOverride(L"/x/docs", L"/x/app");
  EXPECT_EQ(DocumentsFolder(), L"/x/docs");
  EXPECT_EQ(AppDataFolder(), L"/x/app");
  // Two empty strings take the override away again, so it does not leak into later tests.
  SetUserFoldersOverride(L"", L"");
  EXPECT_NE(DocumentsFolder(), L"/x/docs");
}
