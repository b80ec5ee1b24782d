#pragma once
// Switches the C library to German (decimal comma) for tests that prove number
// texts never follow the process-wide locale. A machine without that locale gets
// one compiled into a scratch folder, when localedef and its sources are there.

#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/ScratchFolder.h"

extern char** environ;

class CommaLocaleSwitch {
 public:
  // True when the C library now formats with a decimal comma.
  bool Enter() {
    if (Switch()) return true;
    const std::filesystem::path& folder = scratch_.emplace().path();
    const std::string target = (folder / "de_DE.UTF-8").string();
    const char* const argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    pid_t child = 0;
    int status = 0;
    for (const char* program : {"/usr/bin/localedef", "/usr/sbin/localedef"}) {
      if (::posix_spawn(&child, program, nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) continue;
      ::waitpid(child, &status, 0);
      ::setenv("LOCPATH", folder.c_str(), 1);
      if (Switch()) return true;
      break;
    }
    return false;
  }

  // Back to the "C" locale, dropping any compiled one.
  void Leave() {
    std::setlocale(LC_ALL, "C");
    if (scratch_) {
      ::unsetenv("LOCPATH");
      scratch_.reset();
    }
  }

 private:
  static bool Switch() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
      if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point == std::string(",")) return true;
    return false;
  }
  std::optional<ScratchFolder> scratch_;
};
