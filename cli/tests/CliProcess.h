#pragma once
// Runs the built varkel-cli as a user does: by its path with arguments, with
// its standard output and error captured apart and its exit status.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cli_test {

struct CliResult {
  int status = -1;  // the exit status; 128 + the signal when a signal ended it
  std::string out, err;
};

struct CliSetting {
  std::vector<std::string> environment;  // "NAME=value" entries added to this process's own
  long fileSizeLimit = -1;               // bytes a file it writes may hold; -1 no limit
  // Sees the standard error as it grows and may act on the running process (its id).
  std::function<void(const std::string& err, pid_t child)> onError;
};

// Runs varkel-cli with `arguments` in `folder`.
CliResult RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 const CliSetting& setting = {});

}  // namespace cli_test
