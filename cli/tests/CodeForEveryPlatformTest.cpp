// From the user's side: varkel-cli makes a project from price files, builds a
// few generations and writes every strategy of the result for every platform;
// what it writes compiles (NinjaScript with mcs against the stand-ins, MQL4 with
// g++ after the prelude) or passes the structural check (EasyLanguage, AFL).
// A strategy a platform cannot express is refused with its reason, never
// written. The window's choice of population size and platform is made on the
// project file between "new" and "build"; builds run on one thread, so that the
// seed repeats them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/tests/CliProcess.h"
#include "files/CVarkelDoc.h"
#include "platform/WideString.h"
#include "testsupport/ExternalCompiler.h"
#include "testsupport/ScratchFolder.h"
#include "testsupport/StructureCheck.h"

using namespace codegen_test;
namespace fs = std::filesystem;

namespace {

const fs::path kSamples = VARKEL_SAMPLES;
const std::string kTestData = VARKEL_TESTDATA_DIR;

enum class Check { kEasyLanguage, kAfl, kMql4, kNinja7, kNinja8 };

struct Platform {
  const char* name;
  std::int32_t codeType;
  const char* extension;
  Check check;
};
constexpr Platform kPlatforms[] = {
    {"tradestation", 0, "txt", Check::kEasyLanguage}, {"tradestation2000i", 1, "txt", Check::kEasyLanguage},
    {"multicharts", 9, "txt", Check::kEasyLanguage},  {"amibroker", 3, "afl", Check::kAfl},
    {"mt4", 2, "mq4", Check::kMql4},                  {"ninjatrader7", 4, "cs", Check::kNinja7},
    {"ninjatrader8", 8, "cs", Check::kNinja8}};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A run of varkel-cli: its status, and its outputs together.
struct Run {
  int status;
  std::string output;
};

Run Cli(const std::vector<std::string>& arguments, const fs::path& folder) {
  const cli_test::CliResult result = cli_test::RunCli(arguments, folder);
  return {result.status, result.out + result.err};
}

// A project of the given price files built for a platform: `new`, a small
// population chosen on the project, then `build`. The number of strategies made.
std::int32_t BuildProject(const fs::path& project, const std::vector<fs::path>& data, std::int32_t codeType) {
  std::vector<std::string> arguments = {"new", project.string(), "--data"};
  for (const fs::path& file : data) arguments.push_back(file.string());
  const fs::path folder = project.parent_path();
  const Run made = Cli(arguments, folder);
  EXPECT_EQ(made.status, 0) << made.output;
  CVarkelDoc doc;
  if (!LoadProjectFile(doc, project)) return 0;
  doc.settings.PopSize = 12;
  doc.settings.CodeType = codeType;
  SaveProjectFile(doc, project);
  const Run built = Cli({"build", project.string(), "--threads", "1", "--generations", "3", "--seed", "11"}, folder);
  EXPECT_EQ(built.status, 0) << built.output;
  CVarkelDoc result;
  if (!LoadProjectFile(result, project)) return 0;
  return (result.showBuildResults != 0 ? result.buildResults : result.topResults).members.count;
}

// Writes strategies 1 to `count` for every platform and checks each platform's
// files together; a refusal must name what the platform lacks and may only come
// from a platform other than the project's own.
void ExpectCodeForEveryPlatform(const fs::path& project, std::int32_t count, std::int32_t projectCodeType) {
  ASSERT_GT(count, 0);
  const fs::path folder = project.parent_path();
  for (const Platform& platform : kPlatforms) {
    std::vector<std::pair<std::string, std::string>> written;
    for (std::int32_t k = 1; k <= count; ++k) {
      const std::string name = "S" + std::to_string(k) + "." + platform.extension;
      const fs::path out = folder / platform.name / name;
      fs::create_directories(out.parent_path());
      const Run run = Cli({"code", project.string(), "--strategy", std::to_string(k), "--platform", platform.name,
                           "--out", out.string()},
                          folder);
      if (run.status == 1 && run.output.find("cannot be written for") != std::string::npos) {
        EXPECT_NE(platform.codeType, projectCodeType) << platform.name << " " << k << ": " << run.output;
        EXPECT_FALSE(fs::exists(out)) << out;
        continue;
      }
      ASSERT_EQ(run.status, 0) << platform.name << " " << k << ": " << run.output;
      written.emplace_back(name, Bytes(out));
    }
    if (platform.codeType == projectCodeType) {
      EXPECT_EQ(written.size(), static_cast<std::size_t>(count)) << platform.name;
    }
    if (written.empty()) continue;
    switch (platform.check) {
      case Check::kEasyLanguage:
      case Check::kAfl:
        for (const auto& [name, bytes] : written) {
          const std::wstring code = platform::FromUtf8(bytes);
          EXPECT_EQ(platform.check == Check::kAfl ? CheckAfl(code) : CheckEasyLanguage(code), L"")
              << platform.name << " " << name << "\n" << bytes;
        }
        break;
      case Check::kMql4: {
        const std::string gxx = FindProgram("g++");
        ASSERT_FALSE(gxx.empty());
        std::string all = "#include <QuenlorVarkelInclude.mqh>\n";
        for (const auto& [name, bytes] : written)
          all += "namespace " + name.substr(0, name.find('.')) + " {\n" + bytes + "\n}\n";
        const CompileResult result =
            CompileSource(gxx, {"-fsyntax-only", "-x", "c++", "-w", "-I", kTestData + "/codegen/mql4", "{source}"},
                          "Strategies.mq4", all);
        EXPECT_TRUE(result.passed) << project << "\n" << result.messages.substr(0, 20000);
        break;
      }
      case Check::kNinja7:
      case Check::kNinja8: {
        const std::string mcs = FindProgram("mcs");
        ASSERT_FALSE(mcs.empty()) << "mcs is missing: install the Debian package mono-mcs (scripts/test does)";
        const std::string api = kTestData + "/codegen/ninjascript/" +
                                (platform.check == Check::kNinja7 ? "NinjaTrader7Api.cs" : "NinjaTrader8Api.cs");
        const CompileResult result = CompileSources(
            mcs, {"-target:library", "-nologo", "-warn:0", "-out:{folder}/strategies.dll", api, "{sources}"}, written);
        EXPECT_TRUE(result.passed) << project << " " << platform.name << "\n" << result.messages.substr(0, 20000);
        break;
      }
    }
  }
}

TEST(CodeForEveryPlatform, DailyProjectForTradeStation) {
  ScratchFolder scratch;
  const fs::path project = scratch.path() / "daily.gpstrat";
  ExpectCodeForEveryPlatform(project, BuildProject(project, {kSamples / "daily.txt"}, 0), 0);
}

TEST(CodeForEveryPlatform, HourlyProjectForMetaTrader) {
  ScratchFolder scratch;
  const fs::path project = scratch.path() / "hourly.gpstrat";
  ExpectCodeForEveryPlatform(project, BuildProject(project, {kSamples / "hourly.txt"}, 2), 2);
}

// Two markets, the second read from a file whose name holds characters whose low
// bytes are "*", "/", a line break and a quote: the name reaches the header
// comment and string literals, and must stay whole and inside them.
TEST(CodeForEveryPlatform, TwoMarketProjectForAmiBroker) {
  ScratchFolder scratch;
  const fs::path second = scratch.path() / fs::path(u8"\u4E2A\u4E2F\u010A#error INJECTED\u4E22 \"Q\".txt");
  fs::copy_file(kSamples / "daily.txt", second);
  const fs::path project = scratch.path() / "two.gpstrat";
  ExpectCodeForEveryPlatform(project, BuildProject(project, {kSamples / "daily.txt", second}, 3), 3);
  const std::string header = Bytes(scratch.path() / "ninjatrader8" / "S1.cs");
  EXPECT_NE(header.find("\xE4\xB8\xAA\xE4\xB8\xAF\xC4\x8A#ERROR INJECTED"), std::string::npos) << header.substr(0, 1200);
}

}  // namespace
