// The header comment, includes, library declarations and the NinjaScript frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "codegen/tests/FrameFixture.h"
#include "platform/WideString.h"

using namespace codegen_test;

namespace {

// WriteFrame copies the genome and reseeds the generator, so a test may change its genome and call
// this again without one frame affecting the next.
std::vector<std::wstring> FrameLines(const QWGenome& genome, const std::wstring& project = L"C:\\P\\Sample.gpstrat") {
  return Lines(WriteFrame(genome, project).code);
}

// Compares whole lines, leading blanks included. A line that merely contains the text does not
// count.
bool Has(const std::vector<std::wstring>& lines, const std::wstring& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t Count(const std::wstring& text, const std::wstring& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The first block checks header lines by index, so a line added or dropped near the top shifts the
// rest. The order id begins with 1260305, which is the fixture's clock, 5 March 2026, as year
// minus 1900, month and day.
TEST(Header, CommentLines) {
  QWGenome genome = SampleStrategy(2);
  // An empty project path stands for a strategy that was not saved, which the header reports as
  // "unsaved file".
  const std::vector<std::wstring> lines = FrameLines(genome, L"");
  EXPECT_EQ(lines[0], L"/*-------------------------------------------------------------------------------");
  EXPECT_EQ(lines[1], L" Trading Strategy Code");
  EXPECT_EQ(lines[2], L" Population member: 12");
  EXPECT_EQ(lines[3], L" Max bars back: 50");
  EXPECT_EQ(lines[5], L" Created by: Quenlor Varkel version 5.0.1.0");
  EXPECT_EQ(lines[8], L" Scripting language: MetaTrader 4 (MQL4)");
  EXPECT_EQ(lines[10], L" Symbols:  Primary: ES (Intraday, 5 min bars), Primary (Data1)");
  EXPECT_EQ(lines[11], L"           (E-mini S&P 500)");
  // Only the first 48 characters are compared, enough to fix the alignment under the primary
  // market and the bar text.
  EXPECT_EQ(lines[12].substr(0, 48), L"           Data2: NQ (Intraday, 15 min bars), Da");
  EXPECT_TRUE(Has(lines, L" Project file: unsaved file"));
  // The generator and the clock are the caller's: the order id is that of the
  // injected date and draw.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::wstring& l) { return l.rfind(L"#define STRATORDERID  1260305", 0) == 0; }),
            1);

  genome.EditedInEditor = 1;
  // The version is stored as one integer and printed with dots: 50000 becomes 5.0.0.0.
  genome.EditorVersion = 50000;
  // With a single market the label turns to the singular "Symbol", and bar type 1 prints as "Daily
  // bars" without a size. The empty description set next drops the bracketed line, so a blank line
  // follows the market directly.
  genome.BuildMarkets = test_support::MakeMarkets({{L"CL", 1, 0, 0, 1}});
  genome.BuildMarkets.markets[0].symbol.Description = L"";
  const std::vector<std::wstring> edited = FrameLines(genome);
  EXPECT_EQ(edited[5], L" Created in Quenlor Editor version 5.0.0.0 (Quenlor Varkel version 5.0.1.0)");
  EXPECT_EQ(edited[10], L" Symbol:  CL (Daily bars), Primary (Data1)");
  EXPECT_EQ(edited[11], L"");
  EXPECT_EQ(edited[12], L" Project file: C:\\P\\Sample.gpstrat");
  EXPECT_FALSE(std::any_of(edited.begin(), edited.end(), [](const std::wstring& l) { return l.find(L"Build dates") == 0; }));

  // Without markets the symbol lines vanish altogether. The prefix tested covers both the singular
  // and the plural label.
  genome.BuildMarkets = GPMarkets();
  const std::vector<std::wstring> noMarkets = FrameLines(genome);
  EXPECT_FALSE(std::any_of(noMarkets.begin(), noMarkets.end(),
                           [](const std::wstring& l) { return l.rfind(L" Symbol", 0) == 0; }));
}

TEST(Header, OutsideTextsCannotEndTheComment) {
  for (std::int32_t codeType : {0, 2, 3, 8}) {
    QWGenome genome = SampleStrategy(codeType, codeType == 3 ? 0 : 2);
    // Holds the comment ends of both language families: the star and slash of MQL4, AFL and C#,
    // and the braces of EasyLanguage.
    genome.BuildMarkets.markets[0].symbol.Description = L"ends */ here } {";
    const std::wstring code = WriteFrame(genome, L"C:\\odd */ dir }\\**//x.gpstrat").code;
    if (IsEasyLanguageCode(codeType)) {
      // The first closing brace is the one after the dashes, and no brace opens before it.
      const std::size_t close = code.find(L"-}\r\n");
      EXPECT_EQ(code.find(L'}'), close + 1) << codeType;
      // The search starts at 1 to pass over the brace that opens the header. When no other brace
      // exists, find returns npos, which is larger than any position, and the check still holds.
      EXPECT_EQ(code.find(L'{', 1) > close, true) << codeType;
    } else {
      EXPECT_EQ(Count(code, L"*/"), 1u) << codeType;
    }
    // The start of the path must survive, so dropping the whole text is no way to pass the checks
    // above.
    EXPECT_NE(code.find(L" Project file: C:\\odd "), std::wstring::npos);
  }
}

// A strategy with a deep network of two inputs.
QWGenome DeepStrategy(std::int32_t codeType) {
  QWGenome genome = SampleStrategy(codeType, 0);
  genome.IsDNN = 1;
  genome.NeuralNet.inputTrees.Add(MakeTree({{kClose}}));
  genome.NeuralNet.inputTrees.Add(MakeTree({{kClose}}));
  genome.NeuralNet.weightFolder = L"C:\\W";
  // The quote in the file name is there to test how each language writes it inside a string
  // literal.
  genome.NeuralNet.weightFileName = L"a\"b.nnwgts";
  return genome;
}

TEST(Header, InferenceLibraryDeclarations) {
  const std::wstring ts6 = WriteFrame(DeepStrategy(0)).code;
  EXPECT_NE(ts6.find(L"external: \"C:\\Program Files\\Quenlor Software\\bin\\Ombrel.dll\", int, \"DNNInit\", "
                     L"int, int, int, int, String;\r\n"),
            std::wstring::npos);
  EXPECT_NE(WriteFrame(DeepStrategy(9)).code.find(L"bin\\Corvanel.dll\", double, \"DNNInference\", "
                                                   L"IEasyLanguageObject, int, String;\r\n"),
            std::wstring::npos);
  // Code type 1 gets neither the library declaration nor the initialising call, even though the
  // strategy has a deep network.
  EXPECT_EQ(WriteFrame(DeepStrategy(1)).code.find(L"external:"), std::wstring::npos);
  EXPECT_EQ(WriteFrame(DeepStrategy(1)).code.find(L"DNNInit"), std::wstring::npos);

  const std::wstring nt8 = WriteFrame(DeepStrategy(8)).code;
  // C# string literals need each backslash doubled, and this C++ literal doubles them again, hence
  // four. The EasyLanguage path above has single backslashes in the generated code.
  EXPECT_NE(nt8.find(L"        [DllImport(\"C:\\\\Program Files\\\\Quenlor Software\\\\bin\\\\Corvanel.dll\", "
                     L"CallingConvention = CallingConvention.StdCall)]\r\n"),
            std::wstring::npos);
  EXPECT_NE(nt8.find(L"using System.Runtime.InteropServices;\r\n"), std::wstring::npos);
  // The weight file's path lands in string literals: its quote cannot end them.
  EXPECT_EQ(ts6.find(L"a\"b"), std::wstring::npos);
  EXPECT_NE(ts6.find(L"InitOK = DNNInit(2, 0, 0, 0, \""), std::wstring::npos);
  // C# keeps the quote by escaping it, whereas the EasyLanguage text must not contain it between
  // the two letters at all.
  EXPECT_NE(nt8.find(L"a\\\"b.nnwgts\");"), std::wstring::npos);
}

TEST(NinjaFrame, ConfigurationBlocksFollowTheStrategy) {
  // One market and no added settings: the blocks for configuration and position updates must be
  // left out, while the session times stay.
  QWGenome plain = MakeGenome(kCodeNT8, 0);
  const std::wstring code = WriteFrame(plain).code;
  EXPECT_EQ(code.find(L"State.Configure"), std::wstring::npos);
  EXPECT_EQ(code.find(L"OnPositionUpdate"), std::wstring::npos);
  EXPECT_NE(code.find(L"// Get session times\r\n"), std::wstring::npos);

  // Same symbol as the only primary market: the two-argument form.
  QWGenome same = SampleStrategy(kCodeNT8);
  same.BuildMarkets.markets[1].symbol.Symbol = L"ES";
  // Only the bar type is changed, so the sample's bar size of 15 is still set. The daily series is
  // nevertheless added with a period of 1.
  same.BuildMarkets.markets[1].barType = 1;
  EXPECT_NE(WriteFrame(same).code.find(L"AddDataSeries(Data.BarsPeriodType.Day, 1);"), std::wstring::npos);

  // NinjaTrader keeps 256 values of a series by default. A look-back of 256 still fits, and 257 is
  // the first that needs an infinite one.
  for (std::int32_t barsBack : {256, 257}) {
    QWGenome genome = SampleStrategy(kCodeNT8);
    genome.BarsBack = barsBack;
    const std::wstring text = WriteFrame(genome).code;
    EXPECT_EQ(text.find(L"VarL1 = new Series<double>(this, MaximumBarsLookBack.Infinite);") != std::wstring::npos,
              barsBack == 257);
  }
  const std::wstring nt7 = WriteFrame(SampleStrategy(kCodeNT7)).code;
  EXPECT_NE(nt7.find(L"            Add(\"NQ\", PeriodType.Minute, 15);\r\n"), std::wstring::npos);
  // The second market's close is stored through a one-bar average, which equals the close itself.
  EXPECT_NE(nt7.find(L"                VarL2 = new DataSeries(SMA(BarsArray[1], 1));\r\n"), std::wstring::npos);
  EXPECT_NE(nt7.find(L"            SMA(Close, NL1).Plots[0].Pen.Color = Color.Blue;\r\n"), std::wstring::npos);
  EXPECT_NE(nt7.find(L"            SMA(Close, NS1).Plots[0].Pen.Color = Color.Red;\r\n"), std::wstring::npos);
}

TEST(NinjaFrame, PlotColoursCycle) {
  QWGenome genome = MakeGenome(kCodeNT8, 0);
  // 22 averages on the primary series, each compared with the close.
  std::vector<NodeSpec> specs;
  // Joining 22 comparisons takes 21 Ands. With five nodes for each comparison the tree has 21 + 22
  // * 5 = 131 nodes.
  for (int i = 0; i < 21; ++i) specs.push_back({kAnd});
  for (int i = 0; i < 22; ++i) {
    specs.push_back({kGreaterThan});
    specs.push_back({kSMA});
    specs.push_back({kClose});
    // Lengths 10 to 31 differ from each other, so no two averages are the same indicator.
    specs.push_back({kConstant, 10.0 + i, 1});
    specs.push_back({kClose});
  }
  RuleTree made;
  made.SetSize(static_cast<std::int32_t>(specs.size()));
  // Each node is made as a one-node tree and copied out of it, since the list is built at run
  // time. The size must be set before the elements are assigned.
  for (std::size_t i = 0; i < specs.size(); ++i) made[static_cast<std::int32_t>(i)] = MakeTree({specs[i]})[0];
  // A left-leaning chain of Ands: And(And(...), comparison), in prefix order.
  genome.LongEntryTree = made;
  const std::wstring code = WriteFrame(genome).code;
  // The palette has 21 colours, so the 22nd average starts again at Blue, while MediumBlue, the
  // last colour, is used once.
  EXPECT_EQ(Count(code, L".Plots[0].Brush = Brushes.Blue;"), 2u);
  EXPECT_EQ(Count(code, L".Plots[0].Brush = Brushes.MediumBlue;"), 1u);
}

}  // namespace
