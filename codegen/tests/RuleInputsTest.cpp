// Rule constants, shifts, network weights and the trade-entry window as inputs.
#include <gtest/gtest.h>

#include "codegen/tests/WriterFixture.h"

using namespace codegen_test;

namespace {

// Translates the rules and declares their inputs.
struct WithInputs {
  CodeWriter writer;
  explicit WithInputs(QWGenome& genome) : writer(&genome) {
    TranslateRulesAsWritten(writer);
    // Has to follow the translation, which gathers the constants and shifts out of the rule trees
    // that are declared here.
    writer.WriteRuleInputs();
  }
};

// Greater Than(SMA(Close, a), SMA(Close, b)) with a third length on a shifted SMA.
RuleTree ThreeLengths() {
  // Nodes are listed parent first, then the operands from left to right, so the lengths are met in
  // the order 10, 20, 14 and become inputs 1, 2 and 3.
  return MakeTree({{kAnd}, {kGreaterThan}, {kSMA}, {kClose}, {kConstant, 10, 1}, {kSMA}, {kClose},
                   {kConstant, 20, 1}, {kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kClose}});
}

TEST(RuleInputs, NinjaScriptFieldNamesByVersion) {
  for (std::int32_t codeType : {4, 8}) {
    QWGenome genome = MakeGenome(codeType, 2);
    genome.LongEntryTree = ThreeLengths();
    WithInputs w(genome);
    ASSERT_EQ(w.writer.InputDecls.size(), 3u);
    // Only the field's spelling depends on the code type: 4 gets a lower-case field, 8 an
    // upper-case one, while InputNames holds NL3 for both.
    EXPECT_EQ(w.writer.InputDecls[2], codeType == 4 ? L"private int nl3 = 14;" : L"private int NL3 = 14;");
    EXPECT_EQ(w.writer.InputNames[2], L"NL3");
    EXPECT_EQ(w.writer.InputDescriptions[2], L"Indicator look-back length (bars), long trades");
    EXPECT_EQ(w.writer.InputCount, 3);
  }
}

TEST(RuleInputs, AflParametersWithTheirRange) {
  QWGenome genome = MakeGenome(3, 0);
  // The look-back range supplies the last two Param arguments. 14 lies within 2 to 50 and leaves
  // it alone, while 70 lies above it and raises the maximum.
  genome.CodeSettings.IndLookbackMin = genome.BuildSettings.IndLookbackMin = 2;
  genome.CodeSettings.IndLookbackMax = genome.BuildSettings.IndLookbackMax = 50;
  genome.LongEntryTree = MakeTree({{kGreaterThan}, {kSMA}, {kClose}, {kConstant, 14, 1}, {kSMA}, {kClose},
                                   {kConstant, 70, 1}});
  WithInputs w(genome);
  ASSERT_EQ(w.writer.InputDecls.size(), 2u);
  EXPECT_EQ(w.writer.InputDecls[0], L"N1 = Param(\"N1\", 14, 2, 50);");
  EXPECT_EQ(w.writer.InputDecls[1], L"N2 = Param(\"N2\", 70, 2, 70);");  // widened to hold the value
}

TEST(RuleInputs, SymmetricShortSideSharesTheLongInputs) {
  QWGenome genome = MakeGenome(2, 2);
  // Without symmetry two sides get prefixed names such as NL3. Here both sides read the plain N1
  // to N3, so equal trees give three declarations, not six.
  genome.BuildSettings.LongShortSymmetry = 1;
  genome.LongEntryTree = ThreeLengths();
  genome.ShortEntryTree = ThreeLengths();
  WithInputs w(genome);
  EXPECT_EQ(w.writer.InputDecls,
            (StringList{L"extern int N1 = 10;", L"extern int N2 = 20;", L"extern int N3 = 14;"}));
}

TEST(RuleInputs, EntryWindowTimes) {
  struct Case {
    std::int32_t codeType;
    const wchar_t* first;
    const wchar_t* last;
  };
  for (const Case& c : {Case{2, L"extern int FirstEntryTm = 930;", L"extern int LastEntryTm = 1545;"},
                        Case{0, L"FirstEntryTm (930),", L"LastEntryTm (1545),"},
                        Case{3, L"FirstEntryTm = Param(\"FirstEntryTm\", 93000, 93000, 93000);",
                             L"LastEntryTm = Param(\"LastEntryTm\", 154500, 154500, 154500);"},
                        Case{4, L"private int firstentrytm = 93000;", L"private int lastentrytm = 154500;"}}) {
    QWGenome genome = MakeGenome(c.codeType, 0);
    genome.CodeSettings.EntryWindow = 1;
    // The date is day zero of OLE dates, which leaves a bare time of day. 9:30 is written as 930
    // for code types 2 and 0, and with seconds as 93000 for 3 and 4.
    genome.CodeSettings.EntryStartTime = platform::DateTime(1899, 12, 30, 9, 30, 0);
    genome.CodeSettings.EntryEndTime = platform::DateTime(1899, 12, 30, 15, 45, 0);
    WithInputs w(genome);
    EXPECT_EQ(w.writer.InputDecls, (StringList{c.first, c.last})) << c.codeType;
    if (c.codeType == 4) {
      // Each time bounds the other: the first entry may not pass the last one's 154500, and the
      // last may not precede 93000 and can run to the final second of the day.
      EXPECT_EQ(w.writer.InputLimits[0].maximum, 154500.0);
      EXPECT_EQ(w.writer.InputLimits[1].minimum, 93000.0);
      EXPECT_EQ(w.writer.InputLimits[1].maximum, 235959.0);
      EXPECT_EQ(w.writer.InputDescriptions[0], L"Earliest allowable trade entry time (HHMMSS)");
    }
  }
  QWGenome old = MakeGenome(2, 0);
  old.Version = 12310;
  old.CodeSettings.EntryWindow = 1;
  // The invalid start time is written as -101, which is what hour * 100 + minute gives when both
  // are -1.
  old.CodeSettings.EntryStartTime = platform::DateTime(0.0, platform::DateTime::Invalid);
  WithInputs w(old);
  EXPECT_EQ(w.writer.InputDecls[0], L"extern int FirstTradeTm = -101;");
  EXPECT_EQ(w.writer.InputDescriptions[1], L"Latest allowable trade time (HHMM)");
}

TEST(RuleInputs, NetworkWeightsWithFourDecimals) {
  QWGenome genome = MakeGenome(0, 0);
  genome.CodeSettings.UseNNIndicator = 1;
  genome.NNInputTrees.Add(MakeTree({{kClose}}));
  genome.NNWeights.Add(0.25);
  genome.NNWeights.Add(-0.123456);
  WithInputs w(genome);
  // Each weight becomes an input with its value rounded to four decimals, so -0.123456 is written
  // as -0.1235.
  EXPECT_EQ(w.writer.InputDecls, (StringList{L"Wgt1 (0.2500),", L"Wgt2 (-0.1235),"}));
  EXPECT_EQ(w.writer.InputDescriptions[0], L"Neural network weight value (-1 to 1)");
  EXPECT_EQ(w.writer.NNInputVars.count, 1);
  EXPECT_EQ(w.writer.NNVarCount, 1);
}

}  // namespace
