// The frames of generated code go through the platforms' compilers where one
// runs here (C# for NinjaScript, C++ syntax for MQL4) and through structural
// checks for EasyLanguage and AFL. A broken snippet must fail each check, so a
// check that passes means something.
#include <gtest/gtest.h>

#include "codegen/CodeLiterals.h"
#include "codegen/tests/FrameFixture.h"
#include "codegen/tests/OrderFixture.h"
#include "platform/WideString.h"
#include "testsupport/ExternalCompiler.h"
#include "testsupport/StructureCheck.h"

using namespace codegen_test;

namespace {

const std::string kTestData = VARKEL_TESTDATA_DIR;

CompileResult CompileNinjaScript(std::int32_t codeType, const std::wstring& code) {
  const std::string mcs = FindProgram("mcs");
  if (mcs.empty()) return {false, "mcs is missing: install the Debian package mono-mcs (scripts/test does)"};
  const std::string api = kTestData + (codeType == kCodeNT7 ? "/codegen/ninjascript/NinjaTrader7Api.cs"
                                                            : "/codegen/ninjascript/NinjaTrader8Api.cs");
  return CompileSource(mcs, {"-target:library", "-nologo", "-warn:0", "-out:{folder}/strategy.dll", api, "{source}"},
                       "Strategy.cs", CodeFileBytes(code));
}

CompileResult CompileMql4(const std::wstring& code) {
  const std::string gxx = FindProgram("g++");
  if (gxx.empty()) return {false, "g++ is missing"};
  return CompileSource(gxx, {"-fsyntax-only", "-x", "c++", "-w", "-I", kTestData + "/codegen/mql4", "{source}"},
                       "Strategy.mq4", CodeFileBytes(code));
}

// Strategies whose frames differ: both sides with secondary series, entries
// limit, end-of-day exits and an entry window; a long-only one without them; a
// network indicator with an input on the second series; a time exit; a deep
// network where the platform runs one; each method of position sizing; and
// strategies over every order type with price levels in each side mode.
std::vector<QWGenome> Strategies(std::int32_t codeType) {
  const std::int32_t sides = codeType == kCodeAFL ? 0 : 2;
  QWGenome plain = MakeGenome(codeType, 0);
  QWGenome network = SampleStrategy(codeType, 0);
  network.CodeSettings.UseNNIndicator = 1;
  network.NNInputTrees.Add(MakeTree({{kClose}}));
  network.NNInputTrees.Add(MakeTree({{kSMA, 0, kValUndefined, 1}, {kClose, 0, kValUndefined, 1}, {kConstant, 9, 1}}));
  for (double weight : {0.5, -0.25, 0.75}) network.NNWeights.Add(weight);
  QWGenome timed = SampleStrategy(codeType, sides);
  GPOrder timeExit(0);
  timeExit.type = kExitAfterTime;
  timed.LongOrders.Add(timeExit);
  std::vector<QWGenome> strategies = {SampleStrategy(codeType, sides), plain, network, timed};
  if (IsNinjaScriptCode(codeType) || IsModernEasyLanguageCode(codeType)) {
    QWGenome deep = SampleStrategy(codeType, 0);
    deep.IsDNN = 1;
    deep.CodeSettings.IncludeDNN = 1;
    for (std::int32_t i = 0; i < 2; ++i) {
      deep.NeuralNet.inputTrees.Add(MakeTree({{kClose}}));
      deep.NNInputTrees.Add(MakeTree({{kClose}}));
    }
    deep.NeuralNet.weightFileName = L"net.nnwgts";
    strategies.push_back(deep);
  }
  for (std::int32_t method : {0, 1, 2, 4, 5}) {
    QWGenome sized = SampleStrategy(codeType, sides);
    sized.CodeSettings.SizingMethod = method;
    strategies.push_back(sized);
  }
  for (auto& [name, genome] : GoldenStrategies(codeType)) strategies.push_back(genome);
  for (QWGenome& genome : EveryOrderTypeStrategies(codeType)) {
    genome.CountInputs();
    strategies.push_back(genome);
  }
  return strategies;
}

TEST(CompileChecks, NinjaScriptFramesCompile) {
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    for (const QWGenome& genome : Strategies(codeType)) {
      const Frame frame = WriteFrame(genome);
      const CompileResult result = CompileNinjaScript(codeType, frame.code);
      EXPECT_TRUE(result.passed) << codeType << "\n" << result.messages << platform::ToUtf8(frame.code);
    }
  }
}

// Crossover can leave two orders of one family on a side; each declares its own
// input, so the strategy still compiles.
TEST(CompileChecks, RepeatedOrderInputsCompile) {
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    QWGenome genome = SampleStrategy(codeType, 0);
    GPOrder target, trail;
    target.type = kExitAtTargetMoney;
    target.amount = 800.0;
    trail.type = kTrailingStopMoney;
    trail.amount = 300.0;
    trail.secondAmount = 20.0;
    for (const GPOrder& order : {target, trail, trail}) genome.LongOrders.Add(order);
    const Frame frame = WriteFrame(genome);
    const CompileResult result = CompileNinjaScript(codeType, frame.code);
    EXPECT_TRUE(result.passed) << codeType << "\n" << result.messages << platform::ToUtf8(frame.code);
  }
}

// Names from outside reach the header comment (symbols, descriptions, the
// project path) and string literals (the second series' symbol). Characters
// outside ASCII whose low bytes are "*", "/", a line break or a quote, line
// separators and quotes leave the code file compiling and the names whole.
TEST(CompileChecks, OutsideTextsKeepTheCodeValid) {
  const std::wstring odd = L"\x4E2A\x4E2F\x010A#error INJECTED\x4E22\x2028\x0085\x2029\"\\";
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8, kCodeMQL4}) {
    QWGenome genome = SampleStrategy(codeType);
    genome.BuildMarkets.markets[1].symbol.Symbol = L"N\"Q\\ 03-26" + odd;
    genome.BuildMarkets.markets[0].symbol.Description = L"S&P */ } \"quoted\"" + odd;
    genome.EvalMarkets = genome.BuildMarkets;
    const Frame frame = WriteFrame(genome, L"C:\\Projects\\odd */ name }" + odd + L".gpstrat");
    const CompileResult result =
        codeType == kCodeMQL4 ? CompileMql4(frame.code) : CompileNinjaScript(codeType, frame.code);
    EXPECT_TRUE(result.passed) << codeType << "\n" << result.messages << CodeFileBytes(frame.code);
    EXPECT_NE(CodeFileBytes(frame.code).find("\xE4\xB8\xAA\xE4\xB8\xAF\xC4\x8A#error INJECTED"), std::string::npos);
  }
  QWGenome quoted = SampleStrategy(kCodeNT8);
  quoted.BuildMarkets.markets[1].symbol.Symbol = L"N\"Q\\ 03-26\x2028";
  quoted.EvalMarkets = quoted.BuildMarkets;
  EXPECT_NE(WriteFrame(quoted).code.find(L"AddDataSeries(\"N\\\"Q\\\\ 03-26\\u2028\", Data.BarsPeriodType.Minute, 15);"),
            std::wstring::npos);
}

// Strategy classes named after keywords, the base class and the platform's types
// the code names, after an empty file name and after a path: each compiles.
TEST(CompileChecks, StrategyClassNamesFromAnyFileCompile) {
  const std::string mcs = FindProgram("mcs");
  ASSERT_FALSE(mcs.empty()) << "mcs is missing: install the Debian package mono-mcs (scripts/test does)";
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    std::vector<std::pair<std::string, std::string>> sources;
    for (const wchar_t* file : {L"class.cs", L"Strategy.cs", L"MarketPosition.cs", L"Math.cs", L"State.cs",
                                L"PeriodType.cs", L".cs", L"dir\\with\\slashes.cs"}) {
      QWGenome genome = SampleStrategy(codeType);
      CodeWriter writer(&genome);
      writer.Now = [] { return platform::DateTime(2026, 3, 5, 8, 0, 0); };
      writer.SetStrategyNameFromFile(file);
      sources.emplace_back("S" + std::to_string(sources.size()) + ".cs", CodeFileBytes(writer.WriteCode(L"")));
    }
    const std::string api = kTestData + (codeType == kCodeNT7 ? "/codegen/ninjascript/NinjaTrader7Api.cs"
                                                              : "/codegen/ninjascript/NinjaTrader8Api.cs");
    const CompileResult result =
        CompileSources(mcs, {"-target:library", "-nologo", "-warn:0", "-out:{folder}/s.dll", api, "{sources}"}, sources);
    EXPECT_TRUE(result.passed) << codeType << "\n" << result.messages;
  }
}

TEST(CompileChecks, Mql4FramesPassTheSyntaxCheck) {
  for (const QWGenome& genome : Strategies(kCodeMQL4)) {
    const Frame frame = WriteFrame(genome, L"C:\\odd */ path.gpstrat");
    const CompileResult result = CompileMql4(frame.code);
    EXPECT_TRUE(result.passed) << result.messages << platform::ToUtf8(frame.code);
  }
}

TEST(CompileChecks, EasyLanguageAndAflFramesAreWellFormed) {
  for (std::int32_t codeType : {0, 1, 9}) {
    for (const QWGenome& genome : Strategies(codeType)) {
      const Frame frame = WriteFrame(genome, L"C:\\odd } path.gpstrat");
      EXPECT_EQ(CheckEasyLanguage(frame.code), L"") << codeType << "\n" << platform::ToUtf8(frame.code);
    }
  }
  for (const QWGenome& genome : Strategies(kCodeAFL)) {
    const Frame frame = WriteFrame(genome, L"C:\\odd */ path.gpstrat");
    EXPECT_EQ(CheckAfl(frame.code), L"") << platform::ToUtf8(frame.code);
  }
}

TEST(CompileChecks, BrokenSnippetsFailEveryCheck) {
  const Frame nt8 = WriteFrame(SampleStrategy(kCodeNT8));
  std::wstring broken = nt8.code;
  broken.replace(broken.find(L"IsUnmanaged = true;"), 19, L"IsUnmanaged = true");
  EXPECT_FALSE(CompileNinjaScript(kCodeNT8, broken).passed);
  const Frame nt7 = WriteFrame(SampleStrategy(kCodeNT7));
  broken = nt7.code;
  broken.replace(broken.find(L"Unmanaged = true;"), 17, L"Unmanaged = QW_Unknown;");
  EXPECT_FALSE(CompileNinjaScript(kCodeNT7, broken).passed);

  const Frame mql4 = WriteFrame(SampleStrategy(kCodeMQL4));
  broken = mql4.code;
  broken.replace(broken.find(L"int MaxSlippage = 3;"), 20, L"int MaxSlippage = ;");
  EXPECT_FALSE(CompileMql4(broken).passed);
  broken = mql4.code;  // MQL4 refuses a global initialised from a series
  broken.replace(broken.find(L"datetime LastBarTime = 0;"), 25, L"datetime LastBarTime = Time[0];");
  EXPECT_FALSE(CompileMql4(broken).passed);

  const Frame el = WriteFrame(SampleStrategy(0));
  broken = el.code;
  broken.replace(broken.find(L"PSParam (2.00),"), 15, L"PSParam (2.00);");  // the list closed early
  EXPECT_NE(CheckEasyLanguage(broken), L"");
  EXPECT_NE(CheckEasyLanguage(el.code + L"If C > O then begin\r\n  Buy next bar at market;\r\nend;\r\nelse begin\r\nend;\r\n"),
            L"");
  EXPECT_NE(CheckEasyLanguage(el.code + L"{ not closed"), L"");

  const Frame afl = WriteFrame(SampleStrategy(kCodeAFL, 0));
  broken = afl.code;
  broken.replace(broken.find(L"LStop = 0;"), 10, L"LStop = (0;");
  EXPECT_NE(CheckAfl(broken), L"");
  EXPECT_NE(CheckAfl(afl.code + L"x = 1"), L"");
}

}  // namespace
