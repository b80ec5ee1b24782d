// The NinjaScript sizing code runs: compiled by mcs and run under mono over a
// few equities and prices, it sizes as the evaluation's PositionSize does.
#include <gtest/gtest.h>

#include <sstream>

#include "codegen/tests/FrameFixture.h"
#include "data/GPPrices.h"
#include "eval/PositionSizing.h"
#include "platform/WideString.h"
#include "testsupport/ExternalCompiler.h"

using namespace codegen_test;

namespace {

// Used by the harness and by the expected sizes alike, so both sides measure profit from the same
// starting point.
constexpr double kStartEquity = 100000.0;
constexpr double kPointValue = 50.0;

struct Method {
  std::int32_t method;
  double parameter;
};
// Each entry becomes a method of its own in the harness, named after the number, so a number may
// appear only once.
constexpr Method kMethods[] = {{0, 7.0}, {1, 60000.0}, {2, 5.0}, {5, 20000.0}};
// Covers equity equal to the start, above it and below it, with one fractional amount.
constexpr double kEquities[] = {100000.0, 250000.0, 37000.5, 1234567.0};
constexpr double kCloses[] = {100.0, 2512.25, 7.5, 61.3};

QWGenome SizedStrategy(std::int32_t codeType, const Method& m) {
  QWGenome genome = SampleStrategy(codeType, 0);
  // Both settings get the same sizing, so the result does not depend on which of them the writer
  // reads.
  for (GPSettings* s : {&genome.BuildSettings, &genome.CodeSettings}) {
    s->SizingMethod = m.method;
    s->SetSizingParameter(m.parameter);
    // The increment of 2 and the limits 1 and 100 are repeated as RoundTo, MinSize and SizeLimit
    // in the harness. Change them in both places, or the code written and the values it runs on
    // will disagree.
    s->SizeIncrement = 2;
    s->MinSize = 1;
    s->MaxSize = 100;
    s->RoundSize = 1;
    s->AccumulateEquity = 1;
  }
  return genome;
}

// The sizing section of the frame: plain statements over the strategy's members.
std::wstring SizingCode(const std::wstring& code) {
  return SizingSectionOf(code);
}

// A program that declares the members the sizing code reads and prints the size
// of every (method, equity, close) given on its command line.
std::string Harness(std::int32_t codeType) {
  std::wstring methods;
  for (const Method& m : kMethods) {
    // Wraps the sizing section of a freshly written strategy in a method, such as Size5() for
    // method 5, so that one program holds the code of all methods.
    methods += platform::FormatW(L"    public void Size%d()\n    {\n", m.method) +
               SizingCode(WriteFrame(SizedStrategy(codeType, m)).code) + L"    }\n";
  }
  std::wstring dispatch;
  // The parameter is set just before the call because all methods share the one PSParam field. The
  // format %.17g keeps every digit a double needs to be read back unchanged.
  for (const Method& m : kMethods)
    dispatch += platform::FormatW(L"            if (method == %d) { h.PSParam = %.17g; h.Size%d(); }\n", m.method,
                                  m.parameter, m.method);
  // Declares just the platform members the sizing code reads. Performance and SystemPerformance
  // are one object, so the profit set through one is seen through the other. Main turns an equity
  // into profit, for example 250000 into a GrossProfit of 150000, while GrossLoss stays 0. Close
  // has a single element, which is why BTAdjust must be 0.
  const std::wstring text = L"using System;\nusing System.Globalization;\n"
                            L"public class Harness\n{\n"
                            L"    public class TradesPerformance { public double GrossProfit; public double GrossLoss; }\n"
                            L"    public class TradeCollection { public TradesPerformance TradesPerformance = new TradesPerformance(); }\n"
                            L"    public class StrategyPerformance { public TradeCollection AllTrades = new TradeCollection(); }\n"
                            L"    public class MasterInfo { public double PointValue; }\n"
                            L"    public class InstrumentInfo { public MasterInfo MasterInstrument = new MasterInfo(); }\n"
                            L"    public StrategyPerformance SystemPerformance = new StrategyPerformance();\n"
                            L"    public StrategyPerformance Performance;\n"
                            L"    public InstrumentInfo Instrument = new InstrumentInfo();\n"
                            L"    public double[] Close = new double[1];\n"
                            L"    public int BTAdjust = 0;\n"
                            L"    public int NShares = 0;\n"
                            L"    public double Equity = 0;\n"
                            L"    public double StartEquity, PSParam;\n"
                            L"    public bool RoundPS = true;\n"
                            L"    public int RoundTo = 2, MinSize = 1, SizeLimit = 100;\n"
                            L"    public Harness() { Performance = SystemPerformance; }\n" +
                            methods +
                            L"    public static void Main(string[] args)\n    {\n"
                            L"        var h = new Harness();\n" +
                            platform::FormatW(L"        h.StartEquity = %.17g;\n", kStartEquity) +
                            platform::FormatW(L"        h.Instrument.MasterInstrument.PointValue = %.17g;\n", kPointValue) +
                            L"        for (int i = 0; i + 2 < args.Length; i += 3)\n        {\n"
                            L"            int method = int.Parse(args[i], CultureInfo.InvariantCulture);\n"
                            L"            double equity = double.Parse(args[i + 1], CultureInfo.InvariantCulture);\n"
                            L"            h.SystemPerformance.AllTrades.TradesPerformance.GrossProfit = equity - h.StartEquity;\n"
                            L"            h.Close[0] = double.Parse(args[i + 2], CultureInfo.InvariantCulture);\n" +
                            dispatch +
                            L"            Console.WriteLine(h.NShares.ToString(CultureInfo.InvariantCulture));\n"
                            L"        }\n    }\n}\n";
  return platform::ToUtf8(text);
}

TEST(SizingRun, NinjaScriptSizesAsTheEvaluation) {
  const std::string mcs = FindProgram("mcs");
  const std::string mono = FindProgram("mono");
  if (mcs.empty() || mono.empty())
    GTEST_SKIP() << "mcs or mono is missing: install the Debian packages mono-mcs and mono-runtime to run this check";

  // Runs parallel to expected, with three strings for each size: method, equity and close. Four
  // methods, four equities and four closes make 64 sizes and 192 arguments.
  std::vector<std::string> cases;
  std::vector<double> expected;
  GPPrices market;
  market.symbol.PointValue = kPointValue;
  for (const Method& m : kMethods) {
    for (double equity : kEquities) {
      for (double close : kCloses) {
        cases.push_back(std::to_string(m.method));
        cases.push_back(platform::ToUtf8(platform::FormatW(L"%.17g", equity)));
        cases.push_back(platform::ToUtf8(platform::FormatW(L"%.17g", close)));
        // Only the method, its parameter and the lot size are set; other fields keep the defaults
        // of SizingSpec. The lot size must equal the increment given to the strategy.
        SizingSpec spec;
        spec.method = m.method;
        spec.parameter = m.parameter;
        spec.lotSize = 2;
        expected.push_back(PositionSize(spec, market, close, 0.0, equity, kStartEquity, 0.0));
      }
    }
  }
  // The path must match the -out option below. The arguments after it are the same for both code
  // types, so they are put together once.
  std::vector<std::string> run = {"{folder}/harness.exe"};
  run.insert(run.end(), cases.begin(), cases.end());
  for (std::int32_t codeType : {kCodeNT7, kCodeNT8}) {
    const std::string source = Harness(codeType);
    const CompileResult result = CompileAndRun(mcs, {"-nologo", "-warn:0", "-out:{folder}/harness.exe", "{source}"},
                                               "Harness.cs", source, mono, run);
    // Stops at the first code type that does not compile or run, and prints the whole generated
    // program so that the compiler's messages can be matched to it.
    ASSERT_TRUE(result.passed) << result.messages << source;
    // After a passing run the messages hold the program's output, one size per line in the order
    // of the cases.
    std::istringstream lines(result.messages);
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // If the output ends early, the read leaves this value alone, so a missing line shows up as
      // -1 and not as the size of an earlier case.
      double size = -1.0;
      lines >> size;
      EXPECT_EQ(size, expected[i]) << codeType << ": method " << cases[3 * i] << ", equity " << cases[3 * i + 1]
                                   << ", close " << cases[3 * i + 2];
    }
  }
}

}  // namespace
