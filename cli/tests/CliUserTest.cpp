// varkel-cli as a user meets it: bad input of every kind gets one clear line on
// the standard error, the status that says what happened and leaves the files
// it was given as they were; a run's output is quiet unless asked; Ctrl-C at
// the save lets the save complete.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli/tests/CliProcess.h"
#include "files/CVarkelDoc.h"
#include "files/NewProject.h"
#include "platform/Paths.h"
#include "testsupport/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using cli_test::CliResult;
using cli_test::RunCli;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A folder with the sample prices as d.txt and, on request, projects on them.
class Workspace {
 public:
  Workspace() { fs::copy_file(fs::path(VARKEL_SAMPLES) / "daily.txt", Path("d.txt")); }

  fs::path Path(const std::string& name) const { return scratch_.path() / name; }
  const fs::path& Folder() const { return scratch_.path(); }

  // A project on d.txt with a small population; `built` adds the strategies of
  // its initial population.
  std::string Project(const std::string& name, bool built) {
    CVarkelDoc doc;
    std::wstring error;
    EXPECT_TRUE(NewProjectFromFiles(doc, {Path("d.txt")}, error));
    doc.settings.PopSize = 12;
    doc.settings.NumTopStrats = 4;
    SaveProjectFile(doc, Path(name));
    if (built) {
      const CliResult run = RunCli({"build", name, "--threads", "2", "--generations", "0", "--seed", "5"}, Folder());
      EXPECT_EQ(run.status, 0) << run.err;
    }
    return name;
  }

 private:
  ScratchFolder scratch_;
};

struct BadInput {
  const char* what;
  std::function<std::vector<std::string>(Workspace&)> prepare;  // the arguments, after making the files
  int status;
  const char* errorLine;               // text the standard error holds
  std::vector<const char*> unchanged;  // files that must keep their bytes
  std::vector<const char*> absent;     // files that must not be made
};

TEST(CliUser, BadInputGetsAClearLineAndLeavesTheFilesAsTheyWere) {
  const BadInput cases[] = {
      {"a missing project", [](Workspace&) { return std::vector<std::string>{"build", "none.gpstrat"}; }, 2,
       "none.gpstrat does not exist.", {}, {"none.gpstrat"}},
      {"a folder as the project",
       [](Workspace& w) {
         fs::create_directory(w.Path("dir.gpstrat"));
         return std::vector<std::string>{"evaluate", "dir.gpstrat"};
       },
       2, "dir.gpstrat: it is a folder, not a file.", {}, {}},
      {"a folder as price data",
       [](Workspace& w) {
         fs::create_directory(w.Path("prices"));
         return std::vector<std::string>{"new", "x.gpstrat", "--data", "prices"};
       },
       2, "Can't open data file, prices: it is a folder, not a file.", {}, {"x.gpstrat"}},
      {"a pipe as price data",
       [](Workspace& w) {
         EXPECT_EQ(::mkfifo(w.Path("pipe.txt").c_str(), 0600), 0);
         return std::vector<std::string>{"new", "x.gpstrat", "--data", "pipe.txt"};
       },
       2, "Can't open data file, pipe.txt: it is not a regular file.", {}, {"x.gpstrat"}},
      {"a new project over an existing file",
       [](Workspace& w) { return std::vector<std::string>{"new", w.Project("p.gpstrat", false), "--data", "d.txt"}; },
       2, "already exists; give --force to replace it", {"p.gpstrat", "d.txt"}, {}},
      {"a new project over its own price file",
       [](Workspace&) { return std::vector<std::string>{"new", "d.txt", "--data", "d.txt", "--force"}; }, 2,
       "would replace its own price file d.txt", {"d.txt"}, {}},
      {"a project with a zeroed tail",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         std::string bytes = Bytes(w.Path(name));
         std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2), bytes.end(), '\0');
         WriteBytes(w.Path(name), bytes);
         return std::vector<std::string>{"build", name};
       },
       2, "Data not read. Incompatible file contents.", {"p.gpstrat"}, {}},
      {"a project with bytes after its end",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         WriteBytes(w.Path(name), Bytes(w.Path(name)) + "trailing garbage");
         return std::vector<std::string>{"evaluate", name};
       },
       2, "Data not read. Incompatible file contents.", {"p.gpstrat"}, {}},
      {"a build whose price file was deleted",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         fs::remove(w.Path("d.txt"));
         return std::vector<std::string>{"build", name};
       },
       2, "Can't open data file, d.txt.", {"p.gpstrat"}, {}},
      {"an evaluation whose price file was deleted",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         fs::remove(w.Path("d.txt"));
         return std::vector<std::string>{"evaluate", name};
       },
       2, "the evaluation could not read its price data", {"p.gpstrat"}, {}},
      {"an evaluation without strategies",
       [](Workspace& w) { return std::vector<std::string>{"evaluate", w.Project("p.gpstrat", false)}; }, 2,
       "the project holds no strategies in Build Results to evaluate", {"p.gpstrat"}, {}},
      {"a significance test whose price file was deleted",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         fs::remove(w.Path("d.txt"));
         return std::vector<std::string>{"significance", name};
       },
       2, "Can't open data file, d.txt.", {"p.gpstrat"}, {}},
      {"a significance test without strategies",
       [](Workspace& w) { return std::vector<std::string>{"significance", w.Project("p.gpstrat", false)}; }, 2,
       "the project holds no strategies in Build Results to test", {"p.gpstrat"}, {}},
      {"an export over the project",
       [](Workspace& w) {
         return std::vector<std::string>{"export", w.Project("p.gpstrat", false), "--trades", "./p.gpstrat"};
       },
       2, "an export would replace the project file", {"p.gpstrat"}, {}},
      {"code over the project",
       [](Workspace& w) {
         const std::string name = w.Project("p.gpstrat", true);
         return std::vector<std::string>{"code", name, "--strategy", "1", "--platform", "mt4", "--out", "./p.gpstrat"};
       },
       2, "the code would replace the project file", {"p.gpstrat"}, {}},
      {"an unknown option", [](Workspace&) { return std::vector<std::string>{"export", "p.gpstrat", "--out", "x"}; },
       2, "usage: varkel-cli", {}, {"x"}},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace w;
    const std::vector<std::string> arguments = c.prepare(w);
    std::map<std::string, std::string> before;
    for (const char* name : c.unchanged) before[name] = Bytes(w.Path(name));
    const CliResult run = RunCli(arguments, w.Folder());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.errorLine), std::string::npos) << run.err;
    for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(w.Path(name)), bytes) << name << " changed";
    for (const char* name : c.absent) EXPECT_FALSE(fs::exists(w.Path(name))) << name;
  }
}

// The save cannot write its whole file (the system allows files of a few
// bytes only): it says why, and the file stays whole.
TEST(CliUser, AFailedSaveSaysWhyAndKeepsTheFile) {
  Workspace w;
  const std::string name = w.Project("p.gpstrat", true);
  const std::string before = Bytes(w.Path(name));
  cli_test::CliSetting small;
  small.fileSizeLimit = 4096;
  const CliResult run = RunCli({"evaluate", name}, w.Folder(), small);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Unable to save project file. File too large."), std::string::npos) << run.err;
  EXPECT_EQ(Bytes(w.Path(name)), before);
  for (const auto& entry : fs::directory_iterator(w.Folder()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// By default a build prints a line per generation and its problems, not the
// steps of every member; --verbose prints those too, with their times.
TEST(CliUser, ABuildIsQuietUnlessAskedForEveryMessage) {
  Workspace w;
  const std::string name = w.Project("p.gpstrat", true);
  // A temporary file a killed save left goes with this build's save.
  WriteBytes(w.Path("p.gpstrat.tmp-Ab3dE9"), "left by a killed save");
  const CliResult quiet = RunCli({"build", name, "--threads", "2", "--generations", "2", "--seed", "3"}, w.Folder());
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  // One line for each generation, the initial population's included, however fast they come.
  for (const char* line : {"Generation 0 of 2: best fitness ", "Generation 1 of 2: best fitness ",
                           "Generation 2 of 2: best fitness "})
    EXPECT_NE(quiet.out.find(line), std::string::npos) << line << "\n" << quiet.out;
  for (const char* step : {"Generation 1: creating new population members", "Starting generation", "Saving top"}) {
    EXPECT_EQ(quiet.out.find(step), std::string::npos) << step;
    EXPECT_EQ(quiet.err.find(step), std::string::npos) << step;
  }
  EXPECT_FALSE(fs::exists(w.Path("p.gpstrat.tmp-Ab3dE9")));

  const CliResult verbose =
      RunCli({"build", name, "--threads", "2", "--generations", "1", "--verbose"}, w.Folder());
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.out.find("  Starting generation 1..."), std::string::npos) << verbose.out;
  EXPECT_NE(verbose.out.find("  Build process completed at "), std::string::npos) << verbose.out;
}

// The trade list and the equity curve of a strategy, as the main window writes them.
TEST(CliUser, ExportWritesTheTradeListAndTheEquityCurve) {
  Workspace w;
  const std::string name = w.Project("p.gpstrat", true);
  const CliResult run =
      RunCli({"export", name, "--strategy", "1", "--trades", "t.csv", "--equity", "e.csv"}, w.Folder());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string trades = Bytes(w.Path("t.csv"));
  const std::string equity = Bytes(w.Path("e.csv"));
  ASSERT_FALSE(trades.empty());
  // Ten fields a row, the last the symbol; rows apart by CR LF, none after the last.
  const std::string firstRow = trades.substr(0, trades.find("\r\n"));
  EXPECT_EQ(std::count(firstRow.begin(), firstRow.end(), ','), 9) << firstRow;
  EXPECT_EQ(firstRow.substr(firstRow.rfind(',') + 1), "D");
  EXPECT_NE(trades.back(), '\n');
  const std::size_t rows = static_cast<std::size_t>(std::count(trades.begin(), trades.end(), '\n')) + 1;
  // The starting equity, then the equity after each trade.
  EXPECT_EQ(static_cast<std::size_t>(std::count(equity.begin(), equity.end(), '\n')) + 1, rows + 1);
  EXPECT_NE(equity.find(",100000.00\r\n"), std::string::npos) << equity.substr(0, 80);

  const CliResult missing = RunCli({"export", name, "--strategy", "999", "--equity", "x.csv"}, w.Folder());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("strategy 999 is not in the project"), std::string::npos) << missing.err;
  EXPECT_FALSE(fs::exists(w.Path("x.csv")));
}

// A data file whose name holds a backslash is that file, not b.txt of a folder a.
TEST(CliUser, ABackslashIsPartOfADataFileName) {
  Workspace w;
  fs::copy_file(w.Path("d.txt"), w.Path("a\\b.txt"));
  const CliResult run = RunCli({"new", "p.gpstrat", "--data", "a\\b.txt"}, w.Folder());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(w.Path("p.gpstrat")));
}

// Ctrl-C while the project is being saved: the save completes and replaces the
// file whole, no temporary file is left, and the status says cancelled.
TEST(CliUser, CtrlCDuringTheSaveLetsItComplete) {
  Workspace w;
  const std::string name = w.Project("p.gpstrat", true);
  const std::string before = Bytes(w.Path(name));
  bool held = false;
  cli_test::CliSetting setting;
  setting.environment = {"VARKEL_CLI_HOLD_SAVE=1"};
  setting.onError = [&](const std::string& err, pid_t child) {
    if (held || err.find("holding the save\n") == std::string::npos) return;
    held = true;
    std::size_t temporaries = 0;
    for (const auto& entry : fs::directory_iterator(w.Folder()))
      if (entry.path().filename().string().rfind("p.gpstrat.tmp-", 0) == 0) ++temporaries;
    EXPECT_EQ(temporaries, 1u);
    ::kill(child, SIGINT);
  };
  const CliResult run =
      RunCli({"build", name, "--threads", "2", "--generations", "1", "--seed", "9"}, w.Folder(), setting);
  ASSERT_TRUE(held) << run.err;
  EXPECT_EQ(run.status, 130) << run.err;
  const std::string after = Bytes(w.Path(name));
  EXPECT_NE(after, before);
  CVarkelDoc doc;
  ASSERT_TRUE(LoadProjectFile(doc, w.Path(name)));
  EXPECT_EQ(doc.buildResults.generationCount, 1);
  for (const auto& entry : fs::directory_iterator(w.Folder()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

}  // namespace
