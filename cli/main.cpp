// varkel-cli: the program's commands without a window.
//   varkel-cli new P.gpstrat --data FILE... [--force]
//   varkel-cli build P.gpstrat [--threads N] [--generations G] [--seed S]
//   varkel-cli evaluate P.gpstrat
//   varkel-cli significance P.gpstrat
//   varkel-cli code P.gpstrat [--strategy K] --platform NAME [--out FILE]
//   varkel-cli report P.gpstrat [--strategy K] [--build] [--out FILE]
//   varkel-cli export P.gpstrat [--strategy K] [--trades FILE] [--equity FILE]
// Every command takes --verbose: every message of a run, with its time.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace {

// Turns the command line into a call of one command function, whose result becomes the exit
// status. The command and the project come first, in fixed places; a loop then reads the options,
// matching each one together with the commands that accept it. An option given to the wrong
// command therefore ends in the usage text, just as an unknown one does. No command function is
// called until the whole line has been read, so a mistake in the last option leaves the project
// untouched.
constexpr const char* kUsage =
    "usage: varkel-cli new P.gpstrat --data FILE... [--force]\n"
    "       varkel-cli build P.gpstrat [--threads N] [--generations G] [--seed S]\n"
    "       varkel-cli evaluate P.gpstrat\n"
    "       varkel-cli significance P.gpstrat\n"
    "       varkel-cli code P.gpstrat [--strategy K] --platform NAME [--out FILE]\n"
    "       varkel-cli report P.gpstrat [--strategy K] [--build] [--out FILE]\n"
    "       varkel-cli export P.gpstrat [--strategy K] [--trades FILE] [--equity FILE]\n"
    "       (any command: --verbose prints every message with its time)\n";

// Returns the status as well as printing, so that a caller can end with it in one statement.
int Usage() {
  std::fputs(kUsage, stderr);
  return kExitBadInput;
}

// The whole text must be the number: "12x" stops at the x, short of the end, and fails. Empty
// text, a leading space or plus sign, and a value too large for T fail too, as does a minus sign
// when T is unsigned.
template <class T>
bool ParseNumber(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  const std::string project = argv[2];
  std::vector<std::string> data;
  RunOptions options;
  // Without --strategy, code takes strategy 1, while report and export pass on an empty value,
  // which ChooseStrategy answers with the project's stored selection.
  std::int32_t strategy = 1;
  std::optional<std::int32_t> reportStrategy;
  bool buildReport = false, force = false;
  std::string platform, out, trades, equity;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Moves i on to the option's value, so the loop doesn't read that value as an option. The
    // target changes only on success.
    auto number = [&](auto& target) {
      using T = std::remove_reference_t<decltype(target)>;
      T value{};
      if (!hasValue || !ParseNumber(argv[++i], value)) return false;
      target = value;
      return true;
    };
    if (arg == "--verbose") {
      SetVerbose(true);
    } else if (arg == "--force" && command == "new") {
      force = true;
    } else if (arg == "--data" && command == "new") {
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) data.emplace_back(argv[++i]);
    } else if (arg == "--threads" && command == "build") {
      std::int32_t n = 0;
      if (!number(n) || n < 1) return Usage();
      options.threads = n;
    } else if (arg == "--generations" && command == "build") {
      std::int32_t n = 0;
      // Zero is allowed: the build then makes just the initial population.
      if (!number(n) || n < 0) return Usage();
      options.generations = n;
    } else if (arg == "--seed" && command == "build") {
      std::uint32_t n = 0;
      if (!number(n)) return Usage();
      options.seed = n;
    } else if (arg == "--strategy" && command == "code") {
      if (!number(strategy)) return Usage();
    } else if (arg == "--strategy" && (command == "report" || command == "export")) {
      std::int32_t k = 0;
      // Only the form is checked here; ChooseStrategy knows how many strategies there are and
      // refuses 0 or 999 of 12.
      if (!number(k)) return Usage();
      reportStrategy = k;
    } else if (arg == "--build" && command == "report") {
      buildReport = true;
    } else if (arg == "--platform" && command == "code" && hasValue) {
      platform = argv[++i];
    } else if (arg == "--out" && (command == "code" || command == "report") && hasValue) {
      out = argv[++i];
    } else if (arg == "--trades" && command == "export" && hasValue) {
      trades = argv[++i];
    } else if (arg == "--equity" && command == "export" && hasValue) {
      equity = argv[++i];
    } else {
      return Usage();
    }
  }
  if (command == "new") return data.empty() ? Usage() : NewProject(project, data, force);
  if (command == "build") return RunProject(project, RunKind::Build, options);
  if (command == "evaluate") return RunProject(project, RunKind::Evaluate, options);
  if (command == "significance") return RunProject(project, RunKind::Significance, options);
  if (command == "code") return platform.empty() ? Usage() : WriteProjectCode(project, strategy, platform, out);
  if (command == "report") return WriteProjectReport(project, reportStrategy, buildReport, out);
  if (command == "export")
    return trades.empty() && equity.empty() ? Usage() : ExportProject(project, reportStrategy, trades, equity);
  // Reached by an unknown command with no option other than --verbose.
  return Usage();
}
