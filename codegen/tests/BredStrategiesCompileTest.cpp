// A thousand strategies as the genetic operators make them (fixed seed), under
// varied trading logic, sizing and vocabulary, half on intraday bars with a
// second series and half on one market of daily bars, written for NinjaScript 7
// and 8 and MQL4 and put through the compilers: the goldens cover chosen shapes,
// this covers what a build actually produces.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "codegen/tests/FrameFixture.h"
#include "genome/GPGenome.h"
#include "genome/tests/BredGenomes.h"
#include "platform/Random.h"
#include "platform/WideString.h"
#include "testsupport/ExternalCompiler.h"

using namespace codegen_test;

namespace {

const std::string kTestData = VARKEL_TESTDATA_DIR;
constexpr std::int32_t kStrategies = 1000;

// The settings of the n-th strategy: every side mode, network on and off, each
// sizing method, the whole order vocabulary for half of them, time windows,
// time and day exits, waiting for the exit and limited entries per day.
GPSettings SettingsFor(std::int32_t n) {
  GPSettings s;
  s.MarketSides = n % 3;
  s.UseNNIndicator = (n / 3) % 2;
  s.SizingMethod = (n / 6) % 6;
  if ((n / 2) % 2 == 1)
    for (std::int32_t i = 0; i < s.BuildSetOrd.count; ++i) s.BuildSetOrd[i] = 1;
  s.EntryWindow = (n / 5) % 2;
  s.EntryStartTime = platform::DateTime(1899, 12, 30, 9, 30, 0);
  s.EntryEndTime = platform::DateTime(1899, 12, 30, 15, 0, 0);
  s.ExitAtTime = (n / 7) % 2;
  s.ExitTime = platform::DateTime(1899, 12, 30, 15, 45, 0);
  s.ExitDay = (n / 11) % 2;
  s.WaitForExit = (n / 13) % 2;
  s.LimitEntriesPerDay = (n / 17) % 2;
  s.MaxEntriesPerDay = 2;
  s.PointValue = 50.0;
  s.ComputeSessionLength();  // as a build does: an exit time makes the time exit required
  return s;
}

// Bred under the settings above, each kept with its markets as a published one.
std::vector<QWGenome> BredStrategies(std::int32_t codeType) {
  const GPMarkets intraday = test_support::MakeMarkets({{L"ES", 0, 5, 0, 1}, {L"NQ", 0, 15, 1, 1}});
  const GPMarkets daily = test_support::MakeMarkets({{L"CL", 1, 0, 0, 1}});
  UseCodeType(codeType);
  platform::SeedRand(20261214);
  std::vector<QWGenome> made;
  for (const GPMarkets* markets : {&intraday, &daily}) {
    const std::int32_t barType = markets->GetMarket(0).barType;
    for (GPGenome& bred : genome_test::BreedGenomes(kStrategies / 2, *markets, [codeType, barType](std::int32_t n) {
           GPSettings settings = SettingsFor(n / 4);
           settings.CodeType = codeType;
           settings.BarType = barType;
           return settings;
         })) {
      QWGenome strategy(static_cast<const QWGenome&>(bred));
      strategy.BuildMarkets = *markets;
      strategy.EvalMarkets = *markets;
      strategy.CreatedTime = platform::DateTime(2026, 12, 14, 9, 30, 0);
      strategy.MemberNumber = static_cast<std::int32_t>(made.size());
      strategy.CountInputs();
      made.push_back(std::move(strategy));
    }
  }
  return made;
}

// One source file per strategy, each under its own project name so the classes differ.
std::vector<std::pair<std::string, std::string>> Sources(std::int32_t codeType, const char* extension) {
  std::vector<std::pair<std::string, std::string>> sources;
  std::int32_t n = 0;
  for (const QWGenome& genome : BredStrategies(codeType)) {
    char name[32];
    std::snprintf(name, sizeof name, "Bred%04d", n++);
    const Frame frame = WriteFrame(genome, L"C:\\Projects\\" + platform::FromUtf8(name) + L".gpstrat");
    sources.emplace_back(std::string(name) + extension, platform::ToUtf8(frame.code));
  }
  return sources;
}

TEST(BredStrategiesCompile, NinjaScript) {
  const std::string mcs = FindProgram("mcs");
  ASSERT_FALSE(mcs.empty()) << "mcs is missing: install the Debian package mono-mcs (scripts/test does)";
  for (const auto& [codeType, api] : {std::pair{kCodeNT7, "NinjaTrader7Api.cs"}, std::pair{kCodeNT8, "NinjaTrader8Api.cs"}}) {
    const CompileResult result =
        CompileSources(mcs,
                       {"-target:library", "-nologo", "-warn:0", "-out:{folder}/strategies.dll",
                        kTestData + "/codegen/ninjascript/" + api, "{sources}"},
                       Sources(codeType, ".cs"));
    EXPECT_TRUE(result.passed) << codeType << "\n" << result.messages.substr(0, 20000);
  }
}

// One translation unit, each strategy in a namespace of its own: a compiler run per
// file would spend minutes starting up. The prelude comes first, so the include
// line of each strategy adds nothing.
TEST(BredStrategiesCompile, Mql4) {
  const std::string gxx = FindProgram("g++");
  ASSERT_FALSE(gxx.empty());
  std::string all = "#include <QuenlorVarkelInclude.mqh>\n";
  for (const auto& [name, text] : Sources(kCodeMQL4, "")) all += "namespace " + name + " {\n" + text + "\n}\n";
  const CompileResult result =
      CompileSource(gxx, {"-fsyntax-only", "-x", "c++", "-w", "-I", kTestData + "/codegen/mql4", "{source}"},
                    "Strategies.mq4", all);
  EXPECT_TRUE(result.passed) << result.messages.substr(0, 20000);
}

}  // namespace
